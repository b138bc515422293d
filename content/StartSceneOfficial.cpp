// The official start page of a store build: the boot entry and its children.
#include <cassert>
#include <string>
#include <string_view>

#include "boot/GameEntry.h"
#include "boot/SceneComponent.h"
#include "boot/UIComponent.h"
#include "content/StartScene.h"
#include "content/UiBuild.h"
#include "platform/CommonSDKComponent.h"
#include "platform/VendorChannel.h"
#include "uiframework/CanvasOrder.h"

namespace {

using namespace uibuild;
using namespace uitheme;
using engine::Object;
using engine::World;

// Builds the official start page as one tree under a root that carries GameEntry.
// BuildOfficialStart makes the canvas and its UIComponent first, then passes that component
// through the three page builders, which store in it the objects and controls other code needs.
// The vendor registry drives both the hidden store images on the pages and the vendor components
// under the root. The canvas is left inactive.
constexpr std::string_view kProtocolText =
    "用户协议与隐私政策\n欢迎使用本游戏。本游戏由@Pararm1运营，我们依据《用户协议》和《隐私政策》"
    "收集、使用和保护您的个人信息。如有疑问，请联系客服QQ：@Pararm2。";

// Returns its argument so that it can wrap a creation call; the hidden object still takes its
// place among its siblings.
Object* Hidden(Object* object) {
  object->SetActive(false);
  return object;
}

// Children 0, 1 and 2 are the advisory variants (common, VIVO, HUAWEI), then the store images, the
// company line and the age icons.
void BuildAdvisePage(World& w, Object* canvas, UIComponent& page, const Frame& f) {
  Object* advise = &Panel(w, canvas, "pag_Advise", Fill(), kScreenStart)->object();
  page.pag_Advise = advise;
  const float width = Stretch(f.width, 1100);
  // Each TakeBottom cuts its strip and a gap of 20 off area, so the order of calls stacks the
  // page: company lines lowest, advice above them, store image centred in what is left. The advice
  // strip is taller in portrait because its text has five lines there instead of three.
  engine::Rect area = f.Safe();
  const engine::Rect lines = CentreIn(TakeBottom(area, 80), {width, 80});
  const engine::Rect advice = CentreIn(TakeBottom(area, f.portrait ? 260 : 170), {width, f.portrait ? 260.f : 170.f});
  const engine::Rect store = CentreIn(area, {360, 200});
  Label(w, advise, "AdviseCommon", Place(advice, f), HealthAdvice(f.portrait), kFontBody);
  Hidden(&Label(w, advise, "AdviseVIVO", Place(advice, f), HealthAdvice(f.portrait), kFontAdviceVivo)->object());
  Hidden(&Label(w, advise, "AdviseHUAWEI", Place(advice, f), HealthAdvice(f.portrait), kFontAdviceHuawei)->object());
  for (const VendorChannel& row : VendorChannels()) {
    // A row without an image adds no child, so store images are better found by name than by
    // index.
    if (row.adviseImage.empty()) continue;
    const std::string image(row.adviseImage);
    Object* o = &Panel(w, advise, image, Place(store, f), kPanel, image)->object();
    Label(w, o, "Text", Fill(), row.storeLabel, kFontLarge);
    Hidden(o);
  }
  // Two rows of 36 and a gap of 8 fill the 80-unit strip exactly, which puts rows[0] at its top.
  // The number hangs from that line as its child, 4 to 40 units below it, so it moves and hides
  // with it.
  const auto rows = Column(lines, 2, {width, 36}, 8);
  engine::Text* line = Label(w, advise, "adviseComp", Place(rows[0], f, {0.5f, 0}), "", kFontSmall);
  page.adviseComp = line;
  Label(w, &line->object(), "adviseNUM", At({0.5f, 0}, {0, -22}, {width, 36}), "", kFontFine);
  Object* age = Node(w, advise, "age", At({1, 1}, {-kMargin - 60, -kMargin - 60}, {120, 120}));
  page.age = age;
  for (std::string_view years : {"8", "12", "16"}) {
    Object* icon = &Panel(w, age, std::string(years), Fill(), kAgeBadge, "age" + std::string(years))->object();
    Label(w, icon, "Text", Fill(), std::string(years) + "+", kFontLarge);
  }
}

void BuildProtocolPage(World& w, Object* canvas, UIComponent& page, const Frame& f) {
  const engine::Vec2 size{Stretch(f.width, 900), 520};
  // The panel is 900 wide in landscape, but 688 on a 720-unit portrait frame (720 less two margins
  // of 16).
  Object* protocol = &Panel(w, canvas, "pag_Protocol", Place(CentreIn(f.Safe(), size), f), kPanel)->object();
  page.pag_Protocol = protocol;
  // In the 520-high panel the mask spans 100 to 480 from the bottom; the button row below spans 20
  // to 100, so the two just meet. Changing one height means changing the other.
  Object* mask = Node(w, protocol, "rt_mask", At({0.5f, 0.5f}, {0, 30}, {size.x - 60, 380}));
  page.rt_mask = mask->GetComponent<engine::RectTransform>();
  Object* content = Node(w, mask, "rt_content", Fill());
  page.rt_content = content->GetComponent<engine::RectTransform>();
  page.text_protocol = Label(w, content, "text_protocol", Fill(), kProtocolText, kFontBody);
  for (const VendorChannel& row : VendorChannels()) {
    if (row.protocolImage.empty()) continue;
    const std::string image(row.protocolImage);
    Hidden(&Panel(w, content, image, Fill(), kPanel, image)->object());
  }
  page.btn_close = MakeButton(w, protocol, "btn_close", At({1, 1}, {-36, -36}, {56, 56}), "X", kCancel);
  Hidden(&page.btn_close->object());
  Object* buttons = Node(w, protocol, "pag_btn", At({0.5f, 0}, {0, 60}, {460, 80}));
  page.pag_btn = buttons;
  page.btn_ok = MakeButton(w, buttons, "btn_ok", At({0.5f, 0.5f}, {-120, 0}, {200, 70}), "同意");
  page.btn_no = MakeButton(w, buttons, "btn_no", At({0.5f, 0.5f}, {120, 0}, {200, 70}), "拒绝", kCancel);
}

void BuildHuaweiLoginPage(World& w, Object* canvas, UIComponent& page, const Frame& f) {
  Object* login = &Panel(w, canvas, "pag_hwlogin", Fill(), kScreenStart)->object();
  page.pag_hwlogin = login;
  Label(w, login, "Text", At({0.5f, 0.6f}, {}, {Stretch(f.width, 800), 100}), "华为账号登录失败，请重新登录",
        kFontHeading);
  MakeButton(w, login, "BtnExit", At({0.5f, 0.4f}, {-140, 0}, {220, 80}), "退出游戏", kCancel);
  MakeButton(w, login, "BtnEnter", At({0.5f, 0.4f}, {140, 0}, {220, 80}), "重新登录");
  // Starts hidden on its own account, so activating the canvas does not bring it up with the other
  // two pages.
  Hidden(login);
}

template <class T>
void Child(World& w, Object* root, std::string name) {
  w.CreateObject(std::move(name), root)->AddComponent<T>();
}

// One child a published vendor, named after its registry entry.
void VendorChildren(World& w, Object* root) {
  for (const VendorChannel& row : VendorChannels()) {
    // Unpublished rows get no object. A published one must carry addComponent, since it is called
    // even where NDEBUG removes the assert.
    if (!row.published()) continue;
    assert(row.addComponent && "a published row says how to add its component");
    row.addComponent(*w.CreateObject(std::string(row.entry), root));
  }
}

}  // namespace

Object* BuildOfficialStart(World& w) {
  // The root is `mysdk`: everything under it is kept when the menu scene replaces this one.
  Object* root = w.CreateObject("GameEntry");
  root->AddComponent<GameEntry>();

  // Measured once, so all three pages share one arrangement, fixed at build time.
  const Frame f = ScreenFrame();
  Object* canvas = CanvasRoot(w, "Canvas", canvasorder::kOfficialStartPage);
  // CanvasRoot makes a parentless object; without this the canvas would not be kept along with the
  // root.
  canvas->SetParent(root);
  auto* page = canvas->AddComponent<UIComponent>();
  page->mysdk = root;
  BuildAdvisePage(w, canvas, *page, f);
  BuildProtocolPage(w, canvas, *page, f);
  BuildHuaweiLoginPage(w, canvas, *page, f);
  // Shown by GameEntry once the platform info is in.
  canvas->SetActive(false);

  Child<CommonSDKComponent>(w, root, "CommonSDK");
  VendorChildren(w, root);
  Child<SceneComponent>(w, root, "SceneMgr");
  return root;
}
