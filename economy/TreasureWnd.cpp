/*
 * Runs a tap-to-fill bar in a window that is created on demand. Open first reuses a window that
 * ShowActiveWindow finds; otherwise it instantiates the template and searches again, so both paths
 * record the scene root that OnFrame later watches. The first frame sets the threshold and wires
 * the taps; from then on OnTap raises the fill and OnFrame drains it. The level is kept nowhere
 * but in the width of the fill rectangle.
 */
#include "economy/TreasureWnd.h"

#include <string>

#include "ads/AdMgr.h"
#include "engine/Assets.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/WeakCall.h"
#include "engine/ui/RectTransform.h"

namespace {
constexpr std::string_view kNoTreasure = "没有宝箱";

engine::RectTransform* RectOf(const engine::Ref<engine::Image>& image) {
  engine::Image* i = image.get();
  return i ? i->object().GetComponent<engine::RectTransform>() : nullptr;
}

void SetWidth(engine::RectTransform& rect, float width) { rect.SetSize(width, rect.height()); }
}  // namespace

bool TreasureWnd::ShowActiveWindow() {
  TreasureWnd* window = engine::host().world.FindFirst<TreasureWnd>();
  if (!window) return false;
  window->object().SetActive(true);
  const auto& roots = engine::host().world.sceneRoots();
  // With no roots the handle stays empty; OnFrame tells that apart from a handle whose object has
  // died, and keeps the window.
  window->openedOver_ = roots.empty() ? nullptr : roots.front().get();
  if (engine::Object* box = window->treasureGO.get()) box->SetActive(true);
  return true;
}

void TreasureWnd::Open() {
  if (ShowActiveWindow()) return;
  const engine::Template* tmpl = engine::Assets::LoadTemplate(kTemplatePath);
  engine::World& world = engine::host().world;
  engine::Object* window = tmpl ? world.Instantiate(*tmpl) : nullptr;
  if (!window) {
    engine::Log::Error(kNoTreasure);
    return;
  }
  world.MarkPersistent(window);
  // A copy that holds no active window would otherwise be made again on every Open.
  if (!ShowActiveWindow()) {
    engine::Log::Error("宝箱模板 " + std::string(kTemplatePath) + " 上没有可用的 TreasureWnd");
    world.Destroy(window);
  }
}

void TreasureWnd::OnFirstFrame() {
  // The way out works whatever else the window lacks.
  if (engine::Button* button = close.get()) button->AddListener(engine::WeakCall(this, &TreasureWnd::Close));
  if (!treasureGO) treasureGO = object().FindChild("Treasure");
  engine::Object* box = treasureGO.get();
  if (!box) {
    engine::Log::Error(kNoTreasure);
    return;
  }
  const bool allowed = Vessa::AdFrame::AdMgr::Instance()->CanShowTreasure();
  engine::Log::Info(allowed ? "宝箱显示成功" : "宝箱显示失败");
  box->SetActive(allowed);

  engine::RectTransform* track = RectOf(slider);
  engine::RectTransform* fill = RectOf(hander);
  // Stopping here leaves taps unwired, but the close button is already connected.
  if (!track || !fill || !open) {
    engine::Log::Error("宝箱窗口缺少 slider、hander 或 open");
    return;
  }
  maxWidth = kThresholdFactor * track->width();
  SetWidth(*fill, 0);
  open->AddListener(engine::WeakCall(this, &TreasureWnd::OnTap));
}

void TreasureWnd::Close() { engine::host().world.Destroy(&object()); }

void TreasureWnd::OnFrame() {
  // The scene it was opened over is gone: the window goes with it.
  if (!openedOver_ && !(openedOver_ == engine::Ref<engine::Object>())) {
    Close();
    return;
  }
  engine::RectTransform* fill = RectOf(hander);
  if (!fill) return;
  const float width = fill->width();
  // The last step may pass zero: 0.1 becomes -0.05, and draining then stops.
  if (width > 0) SetWidth(*fill, width - kDrainPerFrame);
}

void TreasureWnd::OnTap() {
  engine::RectTransform* fill = RectOf(hander);
  if (!fill) return;
  float width = fill->width();
  // Tested before the gain, so the tap that crosses the mark only fills. With a track of 400 the
  // mark is 280: a tap at 270 that adds 40 gives 310, and a later tap plays the video if it comes
  // within about 200 frames of drain.
  if (width >= maxWidth) {
    engine::Log::Info("激励视频");
    // The box grants nothing of its own: the video is the end of the game.
    Vessa::AdFrame::AdMgr::Instance()->ShowReward([] {});
    object().SetActive(false);
    width = 0;
  } else {
    width += static_cast<float>(engine::host().random.Range(kGainMin, kGainMaxExclusive));
  }
  SetWidth(*fill, width);
}
