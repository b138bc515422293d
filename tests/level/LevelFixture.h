#pragma once
// The driving level's test fixture: its own host (a fresh game: ProcessState) with ground, the
// shipped ad configuration, and small stand-ins for the dialog, dialog parent
// and toast templates (the content's own are not linked here) built from the real components.
// Records the "ad" trace lines (through the ad tests' recorder) and counts the toasts made.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ads/AdMgr.h"
#include "boot/GameEntry.h"
#include "core/EventMgr.h"
#include "economy/CurrencyMgr.h"
#include "engine/Assets.h"
#include "engine/Host.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Pose.h"
#include "engine/physics/TriggerVolume.h"
#include "engine/physics/Vehicle.h"
#include "engine/physics/VehicleInput.h"
#include "engine/physics/VehicleReset.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/PlatformMessage.h"
#include "support/LogCapture.h"
#include "tests/ads/AdTestSupport.h"
#include "uiframework/HUDMgr.h"
#include "uiframework/HUDWnd.h"
#include "uiframework/Toast.h"
#include "uiframework/UIMgr.h"

namespace level_test {

// Raised by the toast template's builder and zeroed by each LevelTest constructor. It is an inline
// variable, so all test files that include this header share one count.
inline int g_toastsMade = 0;

inline engine::Object* AddText(engine::World& world, std::string name, engine::Object* parent) {
  engine::Object* o = world.CreateObject(std::move(name), parent);
  o->AddComponent<engine::RectTransform>()->SetSize(300, 60);
  o->AddComponent<engine::Text>();
  return o;
}

// The button sits on the same object as its text, which is why the dialog builder below can take
// both confirmBtn and confirmText from one object.
inline engine::Object* AddButton(engine::World& world, std::string name, engine::Object* parent) {
  engine::Object* o = AddText(world, std::move(name), parent);
  o->AddComponent<engine::Button>();
  return o;
}

// The builders capture nothing and work only on the world they are handed, so they can stay
// registered apart from any one host. A path added here must also go into the list in ~LevelTest,
// or its template outlives the test.
inline void RegisterStandInTemplates() {
  engine::Assets::RegisterTemplate("UI/Wnd/HUDParent", [](engine::World& world) {
    engine::Object* parent = world.CreateObject("HUDParent");
    parent->AddComponent<engine::Canvas>()->sortingOrder = 500;
    parent->AddComponent<engine::RectTransform>()->Stretch();
    return parent;
  });
  engine::Assets::RegisterTemplate("UI/Wnd/HUDWnd", [](engine::World& world) {
    engine::Object* root = world.CreateObject("HUDWnd");
    root->AddComponent<engine::RectTransform>()->Stretch();
    root->AddComponent<engine::CanvasGroup>();
    // The fields are wired by hand to the child objects made here. Tests read the captions and
    // press the buttons through these same fields.
    auto* wnd = root->AddComponent<HUDWnd>();
    wnd->titleText = AddText(world, "Title", root)->GetComponent<engine::Text>();
    wnd->contentText = AddText(world, "Content", root)->GetComponent<engine::Text>();
    engine::Object* confirm = AddButton(world, "ConfirmBtn", root);
    wnd->confirmBtn = confirm->GetComponent<engine::Button>();
    wnd->confirmText = confirm->GetComponent<engine::Text>();
    engine::Object* cancel = AddButton(world, "CancelBtn", root);
    wnd->cancleBtn = cancel->GetComponent<engine::Button>();
    wnd->cancelText = cancel->GetComponent<engine::Text>();
    wnd->closeBtn = AddButton(world, "CloseBtn", root)->GetComponent<engine::Button>();
    return root;
  });
  engine::Assets::RegisterTemplate("Utilities/Toast", [](engine::World& world) {
    // Counted when a toast is built, so the number still includes toasts that have since gone from
    // the world.
    ++g_toastsMade;
    engine::Object* root = world.CreateObject("Toast");
    root->AddComponent<engine::RectTransform>()->SetSize(600, 100);
    auto* toast = root->AddComponent<Toast>();
    engine::Object* bg = world.CreateObject("Bg", root);
    bg->AddComponent<engine::RectTransform>()->SetSize(600, 80);
    toast->toastBg = bg->AddComponent<engine::Image>();
    toast->toastText = AddText(world, "Text", bg)->GetComponent<engine::Text>();
    return root;
  });
}

class LevelTest : public ::testing::Test {
 protected:
  // The members exist before this body runs, so the world is ready for the ground object.
  LevelTest() {
    g_toastsMade = 0;
    // Read before SetRoot replaces it; the destructor needs the old value.
    previousRoot_ = engine::Assets::Root();
    engine::Assets::SetRoot(std::string(DRIVE_SOURCE_DIR) + "/assets");
    RegisterStandInTemplates();
    engine::Object* ground = world.CreateObject("Ground");
    // With the centre at y = -0.5 and a half height of 0.5, the ground's top face lies at y = 0,
    // and the heights in the tests count from there.
    ground->localPosition = {0, -0.5f, 0};
    ground->AddComponent<engine::BoxCollider>(engine::Vec3{200, 0.5f, 200});
  }
  // This body runs before the members are destroyed, so the host still exists while the templates
  // are taken away.
  ~LevelTest() override {
    for (const char* path : {"UI/Wnd/HUDParent", "UI/Wnd/HUDWnd", "Utilities/Toast"})
      engine::Assets::UnregisterTemplate(path);
    engine::Assets::SetRoot(previousRoot_);
  }

  // The player's car, tagged like the game's, with its reset component.
  engine::Object* AddCar(engine::Vec3 at, engine::Quat rotation = {}) {
    engine::Object* car = world.CreateObject("Player");
    car->SetTag("Player");
    car->localPosition = at;
    car->localRotation = rotation;
    car->AddComponent<engine::Vehicle>();
    car->AddComponent<engine::VehicleReset>();
    return car;
  }

  // A trigger volume on a new object, with the level component T on it.
  template <class T>
  T* AddTriggered(std::string name, engine::Vec3 at, engine::Vec3 halfExtents = {4, 2, 4}) {
    // The default half extents reach 4 to each side, 2 up and down, and 4 along z. A volume at {0,
    // 1, 0} thus spans y from -1 to 3 and x from -4 to 4.
    engine::Object* o = world.CreateObject(std::move(name));
    o->localPosition = at;
    o->AddComponent<engine::TriggerVolume>(halfExtents);
    return o->AddComponent<T>();
  }

  int Stamina() const { return CurrencyMgr::GetCurrency(CurrencyType::Power); }

  // The order of these members matters. The log and the ad recorder come before the host, so they
  // already exist while it is built and are destroyed only after it. The world reference must
  // follow the host it is bound to.
  testing_support::LogCapture log;
  ads_test::AdTrace ads;
  engine::Host host;
  engine::World& world = host.world;

 private:
  std::filesystem::path previousRoot_;
};

}  // namespace level_test
