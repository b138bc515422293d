// The consent start pages (StartAll, Advise) and the privacy window template.
#include <string>
#include <string_view>

#include "content/StartScene.h"
#include "content/UiBuild.h"
#include "startup/Advise.h"
#include "startup/PrivacyWnd.h"
#include "startup/StartAll.h"

namespace {

using namespace uibuild;
using engine::Object;
using engine::World;

// The first scene holds nothing else; the privacy window is kept above the menu's window groups
// and under the dialogs.
constexpr int kStartPageOrder = 100;
constexpr int kPrivacyOrder = 450;

const engine::Color kBackground{0.08f, 0.1f, 0.16f, 1};
const engine::Color kPanel{0.12f, 0.14f, 0.2f, 0.98f};
const engine::Color kCancel{0.45f, 0.48f, 0.55f, 1};

constexpr std::string_view kHealthAdvice =
    "健康游戏忠告\n抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。\n"
    "适度游戏益脑，沉迷游戏伤身。合理安排时间，享受健康生活。";
// "COMPANY" stands for the company's name wherever it occurs.
constexpr std::string_view kPrivacyText =
    "用户协议与隐私政策\n欢迎使用本游戏！COMPANY非常重视您的个人信息和隐私保护。请您在使用前仔细阅读"
    "《用户协议》和《隐私政策》，了解我们如何收集、使用和保护您的信息。点击“同意”即表示您已阅读并同意"
    "上述协议的全部内容。本游戏由COMPANY提供。";

// The three icons "8", "12", "16" (or age8, age12, age16) under `parent`; returned in that order.
struct AgeIcons {
  Object* age8;
  Object* age12;
  Object* age16;
};
AgeIcons BuildAgeIcons(World& w, Object* parent, std::string_view prefix) {
  Object* made[3] = {};
  const std::string_view years[] = {"8", "12", "16"};
  for (int i = 0; i < 3; ++i) {
    const Layout at = At({1, 1}, {-90, -90}, {120, 120});
    made[i] = &Panel(w, parent, std::string(prefix) + std::string(years[i]), at, {0.2f, 0.6f, 0.3f, 1},
                     "age" + std::string(years[i]))->object();
    Label(w, made[i], "Text", Fill(), std::string(years[i]) + "+", 40);
  }
  return {made[0], made[1], made[2]};
}

// The advisory texts: the health advice and the rights-holder and registration lines.
void BuildAdviseLines(World& w, Object* page) {
  Label(w, page, "tip", At({0.5f, 0.3f}, {}, {1100, 150}), kHealthAdvice, 26);
  Label(w, page, "company", At({0.5f, 0.12f}, {0, 20}, {900, 36}), "", 22);
  Label(w, page, "accession", At({0.5f, 0.12f}, {0, -20}, {900, 36}), "", 22);
}

// The consent buttons at the bottom of a privacy page.
void BuildConsentButtons(World& w, Object* page) {
  MakeButton(w, page, "ysok", At({0.5f, 0}, {-130, 55}, {200, 64}), "同意");
  MakeButton(w, page, "ysno", At({0.5f, 0}, {130, 55}, {200, 64}), "不同意", kCancel);
  MakeButton(w, page, "ysknow", At({0.5f, 0}, {0, 55}, {200, 64}), "我知道了");
}

}  // namespace

Object* BuildStartAllStart(World& w) {
  Object* root = CanvasRoot(w, "StartAll", kStartPageOrder);
  Object* panel = Node(w, root, "Panel", Fill());
  Object* advise = &Panel(w, panel, "advise", Fill(), kBackground)->object();
  BuildAgeIcons(w, Node(w, advise, "age", Fill()), "");
  BuildAdviseLines(w, advise);

  Object* ys = &Panel(w, panel, "YS", At({0.5f, 0.5f}, {}, {1000, 560}), kPanel)->object();
  Object* scroll = Node(w, ys, "Scroll View", At({0.5f, 0.5f}, {0, 40}, {920, 380}));
  Object* content = Node(w, Node(w, scroll, "Viewport", Fill()), "Content", Fill());
  Label(w, content, "Text", Fill(), kPrivacyText, 26);
  BuildConsentButtons(w, ys);
  ys->SetActive(false);

  auto* page = root->AddComponent<StartAll>();
  page->InAdvise = true;
  page->StartAllPanel = panel;
  return root;
}

Object* BuildAdviseStart(World& w) {
  Object* root = CanvasRoot(w, "Advise", kStartPageOrder);
  root->AddComponent<engine::Image>()->color = kBackground;
  auto* page = root->AddComponent<Advise>();
  AgeIcons icons = BuildAgeIcons(w, root, "age");
  page->age8 = icons.age8;
  page->age12 = icons.age12;
  page->age16 = icons.age16;
  BuildAdviseLines(w, root);
  return root;
}

Object* BuildPrivacyWindow(World& w) {
  Object* root = CanvasRoot(w, "PrivacyWnd", kPrivacyOrder);
  root->AddComponent<engine::Image>()->color = {0, 0, 0, 0.6f};
  auto* window = root->AddComponent<PrivacyWnd>();
  Object* panel = &Panel(w, root, "Panel", At({0.5f, 0.5f}, {}, {1000, 500}), kPanel)->object();
  window->StartAllPanel = panel;
  Object* scroll = Node(w, panel, "Scroll View", At({0.5f, 0.5f}, {0, 40}, {1280, 300}));
  window->scollViewRect = scroll->GetComponent<engine::RectTransform>();
  window->ysText = Label(w, scroll, "Text", Fill(), kPrivacyText, 24);
  BuildConsentButtons(w, panel);
  window->ysok = panel->FindChild("ysok")->GetComponent<engine::Button>();
  window->ysno = panel->FindChild("ysno")->GetComponent<engine::Button>();
  window->ysknow = panel->FindChild("ysknow")->GetComponent<engine::Button>();
  return root;
}
