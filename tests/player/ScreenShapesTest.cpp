// Every screen and dialog of the game at every phone shape it ships for, played headless through
// the start-up, the menu, the treasure box, the level list, the pause window and the win dialog,
// and measured as the pointer meets it: every control the player can press now (topmost at its
// centre) lies whole on screen, above the banner's strip and outside the native card's room, and
// overlaps no other; every text shown lies inside the screen and inside its panel.
#include <cmath>
#include <string>
#include <vector>

#include "PlayerTestSupport.h"
#include "adplacement/AdRoom.h"
#include "engine/PhoneShapes.h"
#include "engine/Screen.h"
#include "engine/ui/UiDrawList.h"
#include "player/NativeCardRoom.h"
#include "tests/reliability/HeadlessGame.h"

namespace {

using engine::UiDrawList;
using engine::UiElement;

using Shape = engine::PhoneShape;
constexpr const auto& kShapes = engine::kPhoneShapes;

// A step of play, the screen it leads to and, for a modal screen, a control under it that a tap
// must not reach.
struct Step {
  const char* screen;
  const char* script;
  const char* behind = nullptr;
};

// What a tap at the centre of the named control reaches now (it is under a modal screen).
std::string TapBehind(const engine::World& world, std::string_view name) {
  UiDrawList ui;
  ui.Build(world);
  for (const UiElement& e : ui.elements()) {
    if (!e.button || e.object->name() != name) continue;
    engine::Component* reached = ui.PressTargetAt(e.pixels.x + e.pixels.width / 2, e.pixels.y + e.pixels.height / 2);
    return reached ? "a tap on " + std::string(name) + " behind the screen reached " + reached->object().Path() : "";
  }
  return std::string(name) + " is not there";
}

bool Inside(const engine::Rect& inner, const engine::Rect& outer, float slack = 0.5f) {
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
         inner.x + inner.width <= outer.x + outer.width + slack &&
         inner.y + inner.height <= outer.y + outer.height + slack;
}
bool Overlap(const engine::Rect& a, const engine::Rect& b, float slack = 0.5f) {
  return a.x + slack < b.x + b.width && b.x + slack < a.x + a.width && a.y + slack < b.y + b.height &&
         b.y + slack < a.y + a.height;
}
std::string Describe(const engine::Rect& r) {
  return "(" + std::to_string(std::lround(r.x)) + "," + std::to_string(std::lround(r.y)) + " " +
         std::to_string(std::lround(r.width)) + "x" + std::to_string(std::lround(r.height)) + ")";
}

// The problems of the screen now shown, each naming the element(s).
std::vector<std::string> Problems(const engine::World& world) {
  UiDrawList ui;
  ui.Build(world);
  const engine::Rect screen{0, 0, static_cast<float>(engine::Screen::width),
                            static_cast<float>(engine::Screen::height)};
  const float banner = Vessa::AdFrame::BannerStripPixels(engine::Screen::width, engine::Screen::height);
  const std::optional<engine::Rect> card = TopNativeRoom(world, ui);
  std::vector<std::string> problems;
  std::vector<const UiElement*> pressable;
  for (const UiElement& e : ui.elements()) {
    engine::Component* control = e.button ? static_cast<engine::Component*>(e.button) : e.toggle;
    if (!control || !e.interactable || e.alpha < 0.5f) continue;
    const engine::Rect& r = e.pixels;
    if (ui.PressTargetAt(r.x + r.width / 2, r.y + r.height / 2) != control) continue;  // covered
    pressable.push_back(&e);
    const std::string name = e.object->Path();
    if (!Inside(r, screen)) problems.push_back(name + " " + Describe(r) + " is cut by the screen's edge");
    if (r.y < banner - 0.5f) problems.push_back(name + " " + Describe(r) + " lies under the banner strip");
    if (card && Overlap(r, *card)) problems.push_back(name + " " + Describe(r) + " lies under the native card");
  }
  for (size_t i = 0; i < pressable.size(); ++i)
    for (size_t j = i + 1; j < pressable.size(); ++j)
      if (Overlap(pressable[i]->pixels, pressable[j]->pixels))
        problems.push_back(pressable[i]->object->Path() + " overlaps " + pressable[j]->object->Path());
  for (const UiElement& e : ui.elements()) {
    if (!e.text || e.text->text().empty() || e.alpha < 0.5f) continue;
    const engine::Rect& r = e.pixels;
    const UiElement* top = ui.HitTest(r.x + r.width / 2, r.y + r.height / 2);
    if (top && top->object != e.object && !(top->object == e.object->parent())) {
      bool under = true;  // drawn under another screen: not shown
      for (const engine::Object* o = e.object; o; o = o->parent())
        if (o == top->object) under = false;
      if (under) continue;
    }
    const std::string name = e.object->Path();
    if (!Inside(r, screen)) problems.push_back("text " + name + " " + Describe(r) + " is cut by the screen's edge");
    for (const engine::Object* o = e.object->parent(); o; o = o->parent()) {
      auto* image = o->GetComponent<engine::Image>();
      auto* rect = o->GetComponent<engine::RectTransform>();
      if (!image || !rect) continue;
      const UiElement* panel = nullptr;
      for (const UiElement& p : ui.elements())
        if (p.object == o) panel = &p;
      if (panel && !Inside(r, panel->pixels))
        problems.push_back("text " + name + " " + Describe(r) + " runs outside its panel " + o->Path());
      break;
    }
  }
  return problems;
}

void Walk(const nlohmann::ordered_json& settings, const std::vector<Step>& steps) {
  for (const Shape& shape : kShapes) {
    const std::string at = std::to_string(shape.width) + "x" + std::to_string(shape.height);
    nlohmann::ordered_json overrides = settings;
    overrides["screen"] = {{"width", shape.width}, {"height", shape.height}};
    HeadlessGame game(overrides);
    ASSERT_EQ(game.settingsError, "") << at;
    for (const Step& step : steps) {
      ASSERT_EQ(game.Play(step.script), Runner::kExitOk) << at << " " << step.screen << ": " << game.failure;
      for (const std::string& problem : Problems(game.host.world))
        ADD_FAILURE() << at << " " << step.screen << ": " << problem;
      if (step.behind)
        if (std::string reached = TapBehind(game.host.world, step.behind); !reached.empty())
          ADD_FAILURE() << at << " " << step.screen << ": " << reached;
    }
  }
}

TEST(ScreenShapes, TheGameFromTheOfficialStartPageToTheWinDialogHoldsAtEveryShape) {
  Walk(nlohmann::ordered_json::object(),
       {{"start page", "wait 3"},
        {"menu", "wait 3\nexpect visible MenuWnd/StartBtn"},
        {"currency prompt", "click CoinAddBtn\nwait 1\nexpect visible HUDWnd/cancleBtn", "TreasureBtn"},
        {"stamina offer", "click HUDWnd/cancleBtn\nwait 1\nclick PowerTag/add\nwait 1\nexpect visible PowerAdd/BtnNo",
         "StartBtn"},
        {"menu after the offer", "click PowerAdd/BtnNo\nwait 1"},
        {"treasure window", "click TreasureBtn\nwait 1\nexpect visible TreasureWnd/open", "StartBtn"},
        {"level list", "click TreasureWnd/closeBtn\nwait 1\nexpect hidden TreasureWnd\nclick MenuWnd/StartBtn\nwait 1"},
        {"driving", "click Level1\nwait 4\nexpect visible PauseBtn"},
        {"pause window", "click PauseBtn\nwait 1\nexpect visible returnToMainMenuButton", "ResetBtn"},
        {"win dialog",
         "click continueGameButton\nautopilot on\nwait 45\nexpect log Win\nexpect visible HUDWnd/cancleBtn",
         "PauseBtn"}});
}

TEST(ScreenShapes, TheConsentStartPagesHoldAtEveryShape) {
  Walk({{"start", "startall"}}, {{"advisory page", "wait 1"}, {"privacy page", "wait 3\nexpect visible YS/ysok"}});
  Walk({{"start", "advise"}},
       {{"advisory page", "wait 1"}, {"privacy window", "wait 3\nexpect visible PrivacyWnd/Panel/ysok"}});
}

}  // namespace
