// The consent start pages (StartAll, Advise) and the privacy window template.
#include <string>
#include <string_view>

#include "content/StartScene.h"
#include "content/UiBuild.h"
#include "startup/Advise.h"
#include "startup/PrivacyWnd.h"
#include "startup/StartAll.h"
#include "uiframework/BackButtons.h"
#include "uiframework/CanvasOrder.h"

namespace {

using namespace uibuild;
using namespace uitheme;
using engine::Object;
using engine::Rect;
using engine::World;

// "COMPANY" stands for the company's name wherever it occurs.
constexpr std::string_view kPrivacyText =
    "用户协议与隐私政策\n欢迎使用本游戏！COMPANY非常重视您的个人信息和隐私保护。请您在使用前仔细阅读"
    "《用户协议》和《隐私政策》，了解我们如何收集、使用和保护您的信息。点击“同意”即表示您已阅读并同意"
    "上述协议的全部内容。本游戏由COMPANY提供。";

// The three icons "8", "12", "16" (or age8, age12, age16) under `parent`, at its top right.
struct AgeIcons {
  Object* age8;
  Object* age12;
  Object* age16;
};
AgeIcons BuildAgeIcons(World& w, Object* parent, std::string_view prefix) {
  Object* made[3] = {};
  const std::string_view years[] = {"8", "12", "16"};
  for (int i = 0; i < 3; ++i) {
    const Layout at = At({1, 1}, {-kMargin - 60, -kMargin - 60}, {120, 120});
    made[i] =
        &Panel(w, parent, std::string(prefix) + std::string(years[i]), at, kAgeBadge, "age" + std::string(years[i]))
             ->object();
    Label(w, made[i], "Text", Fill(), std::string(years[i]) + "+", kFontLarge);
  }
  return {made[0], made[1], made[2]};
}

// The advisory texts: the health advice in the middle, the rights-holder and registration lines
// at the bottom, as wide as the screen allows.
void BuildAdviseLines(World& w, Object* page, const Frame& f) {
  Rect area = f.Safe();
  const float width = Stretch(f.width, 1100);
  const Rect lines = CentreIn(TakeBottom(area, 80), {width, 80});
  const auto rows = Column(lines, 2, {width, 36}, 8);
  Label(w, page, "tip", Place(CentreIn(area, {width, f.portrait ? 260.f : 170.f}), f), HealthAdvice(f.portrait),
        kFontBody);
  Label(w, page, "company", Place(rows[0], f, {0.5f, 0}), "", kFontSmall);
  Label(w, page, "accession", Place(rows[1], f, {0.5f, 0}), "", kFontSmall);
}

// A privacy page's panel contents: the text in a scroll area over the consent buttons at the
// bottom; acknowledge takes the place of agree and disagree when the page is shown for reading.
Object* BuildPrivacyContents(World& w, Object* panel, engine::Vec2 size) {
  Rect inner{kMargin, kMargin, size.x - 2 * kMargin, size.y - 2 * kMargin};
  const Rect buttons = TakeBottom(inner, 64);
  const auto pair = Row(buttons, 2, {200, 64}, 60);
  Object* scroll = Node(w, panel, "Scroll View", Place(inner, size));
  MakeButton(w, panel, "ysok", Place(pair[0], size, {0.5f, 0}), "同意");
  MakeButton(w, panel, "ysno", Place(pair[1], size, {0.5f, 0}), "不同意", kCancel);
  MakeButton(w, panel, "ysknow", Place(CentreIn(buttons, {200, 64}), size, {0.5f, 0}), "我知道了")
      ->object()
      .SetActive(false);
  return scroll;
}

}  // namespace

Object* BuildStartAllStart(World& w) {
  const Frame f = ScreenFrame();
  Object* root = CanvasRoot(w, "StartAll", canvasorder::kConsentStartPage);
  Object* panel = Node(w, root, "Panel", Fill());
  Object* advise = &Panel(w, panel, "advise", Fill(), kScreenStart)->object();
  BuildAgeIcons(w, Node(w, advise, "age", Fill()), "");
  BuildAdviseLines(w, advise, f);

  const engine::Vec2 size{Stretch(f.width, 1000), f.portrait ? 760.f : 520.f};
  Object* ys = &Panel(w, panel, "YS", Place(CentreIn(f.Safe(), size), f), kPanel)->object();
  Object* scroll = BuildPrivacyContents(w, ys, size);
  Object* content = Node(w, Node(w, scroll, "Viewport", Fill()), "Content", Fill());
  Label(w, content, "Text", Fill(), kPrivacyText, kFontBody);
  ys->SetActive(false);

  auto* page = root->AddComponent<StartAll>();
  page->InAdvise = true;
  page->StartAllPanel = panel;
  return root;
}

Object* BuildAdviseStart(World& w) {
  const Frame f = ScreenFrame();
  Object* root = CanvasRoot(w, "Advise", canvasorder::kConsentStartPage);
  root->AddComponent<engine::Image>()->color = kScreenStart;
  auto* page = root->AddComponent<Advise>();
  AgeIcons icons = BuildAgeIcons(w, root, "age");
  page->age8 = icons.age8;
  page->age12 = icons.age12;
  page->age16 = icons.age16;
  BuildAdviseLines(w, root, f);
  return root;
}

// The window fits its panel to the orientation once, when it is made: the sizes it takes are
// those that fit this screen. The scroll area is laid out here to fill the panel above the
// buttons, so it is not handed to the window to resize.
Object* BuildPrivacyWindow(World& w) {
  const Frame f = ScreenFrame();
  Object* root = CanvasRoot(w, "PrivacyWnd", canvasorder::kPrivacy);
  root->AddComponent<engine::Image>()->color = kBackdrop;
  auto* window = root->AddComponent<PrivacyWnd>();
  window->landscapeSize = {1000, 520};
  window->portraitSize = {Stretch(f.width, 1000), 760};
  const engine::Vec2 size = f.portrait ? window->portraitSize : window->landscapeSize;
  Object* panel = &Panel(w, root, "Panel", Place(CentreIn(f.Safe(), size), f), kPanel)->object();
  window->StartAllPanel = panel;
  Object* scroll = BuildPrivacyContents(w, panel, size);
  window->ysText = Label(w, scroll, "Text", Fill(), kPrivacyText, kFontBody);
  window->ysok = panel->FindChild("ysok")->GetComponent<engine::Button>();
  window->ysno = panel->FindChild("ysno")->GetComponent<engine::Button>();
  window->ysknow = panel->FindChild("ysknow")->GetComponent<engine::Button>();
  // The back key closes the window shown for reading; asking for consent, it has no way out.
  root->AddComponent<BackButtons>()->buttons = {window->ysknow};
  return root;
}
