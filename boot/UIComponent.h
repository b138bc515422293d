#pragma once
// UIComponent: the official start page of a store build, on the boot scene's "Canvas" object. It
// shows the age advisory, the store's official images and the protocol text, records "IsAgree",
// and runs the vendor start-up chain (ad SDK, splash, game centre, HUAWEI login) through the
// vendor components; when the chain ends it starts the ad manager and has GameEntry::Scene load the
// menu behind the advisory page, 3 s later. Published as GameEntry::UI; GameEntry calls OnShow
// once, on its first frame. It lives with the boot objects (`mysdk`) for the life of the app.
//
// The chain runs once per launch. The vendor components keep each result callback and call it
// for every reply of its kind, so each step acts on a reply only while the chain waits for that
// step; a reply that comes after the chain has moved on (a duplicate, or a stray one during a
// level) changes nothing and is logged once per step as a warning. The menu is entered once.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ads/AdConfigEnums.h"
#include "ads/AdParamScriptObject.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class UIComponent : public engine::Component {
 public:
  static constexpr float kDefaultDelay = 3;

  // Set in the scene; loaded from "广告参数SO" at creation when not set.
  std::shared_ptr<const Vessa::AdFrame::AdParamScriptObject> startAllData;
  // Marked to survive the change to the menu scene: the boot objects and the loading cover.
  engine::Ref<engine::Object> mysdk;
  // The advisory page, also the loading cover; children 0, 1, 2 are its per-channel variants.
  engine::Ref<engine::Object> pag_Advise;
  engine::Ref<engine::Object> pag_Protocol;
  // Shown when the HUAWEI login fails; holds "BtnExit" and "BtnEnter".
  engine::Ref<engine::Object> pag_hwlogin;
  engine::Ref<engine::Button> btn_close;
  // Not connected by the page's own flow.
  engine::Ref<engine::Button> btn_ok;
  engine::Ref<engine::Button> btn_no;
  engine::Ref<engine::Object> pag_btn;
  engine::Ref<engine::RectTransform> rt_mask;
  engine::Ref<engine::RectTransform> rt_content;
  // Holds "@Pararm1" (company) and "@Pararm2" (contact number).
  engine::Ref<engine::Text> text_protocol;

  // The advisory line and age rating; from the configuration when it loads.
  std::string comp;
  std::string versionNum;
  engine::Ref<engine::Text> adviseComp;
  engine::Ref<engine::Text> adviseNUM;  // adviseComp's first child, found by OnShow
  Vessa::AdFrame::Age ageIndex = Vessa::AdFrame::Age::Age_12;
  engine::Ref<engine::Object> age;  // one icon per Age value, in value order

  float delay = kDefaultDelay;  // seconds from the end of the chain to loading the menu

  // Where the start-up chain stands; each step names the reply (or the delay) it waits for.
  enum class ChainStep : uint8_t {
    NotStarted,      // shown without a chain (no store, HONOR), or not shown yet
    AdInit,          // ad SDK initialisation sent
    GameCenter,      // game centre initialisation sent
    Login,           // HUAWEI login sent
    LoginPage,       // HUAWEI login failed; the login page offers retry and exit
    WaitingToEnter,  // gameIn scheduled
    Entered,         // the menu scene has been asked for
  };
  ChainStep chainStep() const { return chain_; }

  void OnShow();
  void initoffcial();
  void OnClickBtnClose();
  void OnClickBtnNO();
  void OnClickBtnOK();
  void PlatformADinitCallBack(int code);
  void PlatformGameCenterinitCallBack(int code);
  void PlatformHWloginCallBack(int code);
  void gameIn();

 protected:
  void OnCreate() override;

 private:
  void ShowAdvisoryLine();
  void ShowAgeIcon();
  void ShowAdvisoryVariant();
  void FillProtocolText();
  void ShowAgreedState();
  // The channel's ad SDK initialisation; `withOhayoo` false leaves channel 4 out (the agree button).
  void StartAdInit(bool withOhayoo);
  void RetryHuaweiLogin();
  void HuaweiLogin();
  void ScheduleGameIn();
  // True when the chain waits at `step`; otherwise the late reply is logged (once per step).
  bool Expecting(ChainStep step, std::string_view what, int code);

  // Result callbacks handed to the vendor components; they do nothing once the page is gone.
  std::function<void(int)> Callback(void (UIComponent::*handler)(int));

  ChainStep chain_ = ChainStep::NotStarted;
  uint32_t warnedLate_ = 0;  // one bit per ChainStep whose late replies have been logged
};
