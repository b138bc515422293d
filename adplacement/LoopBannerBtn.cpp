#include "adplacement/LoopBannerBtn.h"

#include "ads/AdMgr.h"
#include "engine/Log.h"
#include "engine/Object.h"

namespace Vessa::AdFrame {

void LoopBannerBtn::OnFirstFrame() {
  currentBtn = object().GetComponent<engine::Button>();
  if (engine::Button* button = currentBtn.get()) button->AddListener(&LoopBannerBtn::OnClick);
}

void LoopBannerBtn::OnClick() {
  AdMgr* manager = AdMgr::Instance();
  if (manager->Platform == Platform::HuaweiRpkTest) {
    manager->ShowBanner();
  } else if (hasLoop) {
    engine::Log::Info("已经启动Loop Banner了");
  } else {
    manager->LoopBanner();
    hasLoop = true;
  }
}

}  // namespace Vessa::AdFrame
