/*
 * Hooks its object's toggle through WeakCall, so a change after the component is gone does
 * nothing; nativeType is read when the toggle is switched on.
 */
#include "adplacement/NativeAdToggle.h"

#include "ads/AdMgr.h"
#include "adplacement/WeakCall.h"

namespace Vessa::AdFrame {

void NativeAdToggle::OnFirstFrame() {
  btn = object().GetComponent<engine::Toggle>();
  if (engine::Toggle* toggle = btn.get()) toggle->AddListener(WeakCall(this, &NativeAdToggle::OnValueChange));
}

void NativeAdToggle::OnValueChange(bool _changeValue) {
  if (_changeValue) AdMgr::Instance()->ShowNative(nativeType, false);
}

}  // namespace Vessa::AdFrame
