/*
 * Gives the button on its own object, if there is one, a click listener that captures nothing from
 * the component.
 */
#include "adplacement/BannerAdBtn.h"

#include "ads/AdMgr.h"
#include "engine/Object.h"

namespace Vessa::AdFrame {

void BannerAdBtn::OnFirstFrame() {
  currentBtn = object().GetComponent<engine::Button>();
  if (engine::Button* button = currentBtn.get()) button->AddListener([] { AdMgr::Instance()->ShowBanner(); });
}

}  // namespace Vessa::AdFrame
