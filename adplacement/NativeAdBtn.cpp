/*
 * Hooks its object's button through WeakCall, because OnClick needs the live component to read
 * nativeType at the time of each click.
 */
#include "adplacement/NativeAdBtn.h"

#include "ads/AdMgr.h"
#include "adplacement/WeakCall.h"

namespace Vessa::AdFrame {

void NativeAdBtn::OnFirstFrame() {
  currentBtn = object().GetComponent<engine::Button>();
  if (engine::Button* button = currentBtn.get()) button->AddListener(WeakCall(this, &NativeAdBtn::OnClick));
}

void NativeAdBtn::OnClick() { AdMgr::Instance()->ShowNative(nativeType, false); }

}  // namespace Vessa::AdFrame
