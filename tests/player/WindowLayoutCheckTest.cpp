// The layout check on a frame of the window: each kind of fault it must see, named with the two
// elements, and the layouts it must leave alone (a label on its button, a screen behind a dialog).
#include "PlayerTestSupport.h"
#include "engine/ui/UiDrawList.h"
#include "player/LayoutCheck.h"

namespace {

using namespace player_test;

class WindowLayoutCheckTest : public WindowFixture {
 protected:
  std::vector<LayoutFault> Check() {
    host.Frame(1.0 / 60);
    ui.Build(world);
    return LayoutCheck::Check(ui, LayoutCheck::OverlaysOf(window->androidScreens(), 1280, 720), window->texts(), 1280,
                              720);
  }
  engine::UiDrawList ui;
};

TEST_F(WindowLayoutCheckTest, FindsEachKindOfFaultNamingBothElements) {
  // The banner strip of the simulated Android side: the bottom of the screen.
  window->androidScreens().AndroidOut(203, std::string("banner-1"));
  Object* canvas = MakeCanvas(world, "Canvas");
  MakeButton(world, canvas, "LeftBtn", {-300, 100, 200, 80});
  MakeButton(world, canvas, "RightBtn", {-150, 120, 200, 80});  // overlaps LeftBtn
  MakeButton(world, canvas, "LowBtn", {0, -300, 200, 80});      // under the banner
  MakeButton(world, canvas, "EdgeBtn", {600, 0, 200, 80});      // past the right edge
  Object* panel = MakeImage(world, canvas, "Panel", {300, 200, 240, 80}, {0.2f, 0.2f, 0.3f, 1});
  MakeText(world, panel, "Long", {0, 0, 600, 80}, "比面板宽得多的说明", 40);  // wider than its panel
  MakeText(world, canvas, "Edge", {-620, -100, 200, 60}, "切到边缘", 40);     // past the left edge
  // A label on its own button and a screen under an opaque dialog are no faults.
  CountedButton ok = MakeButton(world, canvas, "OkBtn", {300, -120, 240, 80});
  MakeText(world, ok.object, "Text", {0, 0, 240, 80}, "确定", 40);
  Object* dialogCanvas = MakeCanvas(world, "DialogCanvas", 10);
  MakeImage(world, dialogCanvas, "Dialog", {-400, -150, 300, 200}, {0.1f, 0.1f, 0.1f, 1});
  MakeButton(world, canvas, "BehindBtn", {-400, -150, 200, 80});
  MakeButton(world, canvas, "BehindTooBtn", {-350, -150, 200, 80});
  // A text under a panel that is not quite opaque shows through it.
  MakeText(world, canvas, "Under", {-300, 260, 300, 60}, "底下的字", 40);
  MakeImage(world, dialogCanvas, "Glass", {-300, 260, 400, 100}, {0.1f, 0.1f, 0.1f, 0.9f});

  std::vector<LayoutFault> faults = Check();
  std::vector<LayoutFault> expected = {
      {"controls overlap", "Canvas/LeftBtn", "Canvas/RightBtn"},
      {"control under an ad", "Canvas/LowBtn", "Android banner"},
      {"control cut by the screen's edge", "Canvas/EdgeBtn", "the screen's right edge"},
      {"text outside its panel", "Canvas/Panel/Long \"比面板宽得多的说明\"", "Canvas/Panel"},
      {"text cut by the screen's edge", "Canvas/Edge \"切到边缘\"", "the screen's left edge"},
      {"text shows through a panel", "Canvas/Under \"底下的字\"", "DialogCanvas/Glass"},
  };
  for (const LayoutFault& e : expected)
    EXPECT_NE(std::find(faults.begin(), faults.end(), e), faults.end()) << "not found: " << e.Describe();
  for (const LayoutFault& f : faults)
    EXPECT_NE(std::find(expected.begin(), expected.end(), f), expected.end()) << "not a fault: " << f.Describe();
}

TEST_F(WindowLayoutCheckTest, ATextMeasuredWithTheFontFitsWhereItsBoxDoes) {
  // The same label in a box that holds it and in one a line too low for the font: only the
  // second runs outside its panel, which the box's own size alone would not tell.
  Object* canvas = MakeCanvas(world, "Canvas");
  Object* roomy = MakeImage(world, canvas, "Roomy", {0, 150, 400, 100}, {0.2f, 0.2f, 0.3f, 1});
  MakeText(world, roomy, "Label", {0, 0, 400, 100}, "开始游戏", 48);
  Object* tight = MakeImage(world, canvas, "Tight", {0, -150, 400, 30}, {0.2f, 0.2f, 0.3f, 1});
  MakeText(world, tight, "Label", {0, 0, 400, 30}, "开始游戏", 48);
  std::vector<LayoutFault> faults = Check();
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].Describe(), "text outside its panel: Canvas/Tight/Label \"开始游戏\" and Canvas/Tight");
}

TEST_F(WindowLayoutCheckTest, ADimmingBackdropBehindADialogIsNoFault) {
  Object* canvas = MakeCanvas(world, "Canvas");
  MakeButton(world, canvas, "MenuBtn", {0, 0, 300, 100});
  MakeText(world, canvas, "Title", {0, 200, 400, 80}, "菜单", 40);
  Object* dialogs = MakeCanvas(world, "Dialogs", 10);
  MakeImage(world, dialogs, "Backdrop", {0, 0, 1280, 720}, {0, 0, 0, 0.5f});
  CountedButton ok = MakeButton(world, dialogs, "OkBtn", {0, -200, 240, 80});
  MakeText(world, ok.object, "Text", {0, 0, 240, 80}, "确定", 40);
  std::vector<LayoutFault> faults = Check();
  for (const LayoutFault& f : faults) ADD_FAILURE() << f.Describe();
}

// What passes over the game or comes with the Android side: a toast strip over a button, a text
// that wraps with one character left on its last line, and an ad card whose close button lies
// over its own title.
TEST_F(WindowLayoutCheckTest, FindsToastsOverControlsLoneLastCharactersAndAdButtonsOverAdTexts) {
  Object* canvas = MakeCanvas(world, "Canvas");
  MakeButton(world, canvas, "PauseBtn", {560, 280, 100, 100});
  Object* toast = MakeCanvas(world, "Toast", 20);
  MakeImage(world, toast, "toastBg", {380, 300, 600, 80}, {0, 0, 0, 0.8f})
      ->GetComponent<engine::Image>()
      ->raycastTarget = false;
  // A width at which the advice's first line leaves "当。" alone on a line, measured with the font.
  const std::string advice = "抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。";
  int narrow = 0;
  for (int w = 300; w < 1200 && narrow == 0; w += 2) {
    std::string lines = window->texts().WrappedLines(advice, 26, w);
    if (lines.size() >= 7 && lines.compare(lines.size() - 7, 7, "\n当。") == 0) narrow = w;
  }
  ASSERT_GT(narrow, 0);
  MakeText(world, canvas, "Advice", {-200, -100, static_cast<float>(narrow), 200}, advice, 26);

  host.Frame(1.0 / 60);
  ui.Build(world);
  const engine::Rect card{40, 40, 300, 150};
  std::vector<LayoutCheck::Overlay> overlays = {
      {card, "Android native card", "原生广告", 40, false},
      {{card.x + 150, card.y + 80, 150, 60}, "Android native card", "关闭", 26, true},
  };
  std::vector<LayoutFault> faults = LayoutCheck::Check(ui, overlays, window->texts(), 1280, 720);
  std::vector<LayoutFault> expected = {
      {"control under a toast", "Canvas/PauseBtn", "Toast/toastBg"},
      {"text wraps into a one-character last line", "Canvas/Advice \"" + advice.substr(0, 36) + "…\"",
       "its last line \"当。\""},
      {"ad button over an ad text", "Android native card \"原生广告\"", "Android native card button \"关闭\""},
  };
  for (const LayoutFault& e : expected)
    EXPECT_NE(std::find(faults.begin(), faults.end(), e), faults.end()) << "not found: " << e.Describe();
  for (const LayoutFault& f : faults)
    EXPECT_NE(std::find(expected.begin(), expected.end(), f), expected.end()) << "not a fault: " << f.Describe();
}

}  // namespace
