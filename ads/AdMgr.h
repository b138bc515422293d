#pragma once
// AdMgr: the process-wide ad manager, the one entry point through which the game asks for ads.
// It lives on a persistent object ("AdMgr", or the object of a manager placed in a scene) for the
// whole process. Initialisation loads the ad configuration, installs the adapter of the configured
// platform and the configured ad-limit policy on its own object, and from then on it asks the
// policy before banners, Other natives and the treasure box. Callers reach it through Instance().
// Its statics (instance, adapter, policy, loop flags, the fourteen events) live for the process;
// ResetForTests() returns them to their initial values; every new host calls it (ProcessState).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ads/AdConfigEnums.h"
#include "ads/AdEvent.h"
#include "ads/AdParamScriptObject.h"
#include "ads/NativeType.h"
#include "ads/Platform.h"
#include "ads/SelectedDatesScriptObject.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ProcessState.h"

namespace Vessa::AdFrame {

class AdSdk;
class AdLimit;

// AdMgr's process-wide settings and loop flags with their initial values, written once:
// AdMgr::ResetForTests returns them to a fresh AdMgrState. Reached through AdMgr's names.
struct AdMgrState {
  AdLimitType ADLimitType = AdLimitType::正常屏蔽;
  std::string Player_Power = "power";
  float LoopNativeTime = 30;
  float LoopBannerTime = 30;
  bool HasLoopBanner = false;
  bool HasLoopNative = false;
};

class AdMgr : public engine::Component {
 public:
  // The one manager; found in the loaded scenes or created on a new object "AdMgr". Never nullptr.
  static AdMgr* Instance();
  // Starts the manager as a shipped build places it, on a new object "AdMgr" whose configuration
  // "广告参数SO" is set before it starts (so it neither looks it up nor warns); nothing when a
  // manager is recorded already. Called where the player's consent is there: the official start page
  // at the end of its chain, the consent pages at agree (or a consent found stored), and the menu scene.
  static void StartWithConsent();

  // Idempotent: returns at once once it has run to completion. Runs when the component is created.
  virtual void OnInit();
  virtual void GetDevices();
  virtual void Login() {}
  virtual void CreateVideoAD() {}

  void ShowBanner();
  // hasEyeTip has no effect.
  void ShowNative(NativeType type, bool hasEyeTip = false);
  // Handed to the adapter without asking the policy; the adapter decides whether the callback runs.
  void ShowReward(std::function<void()> rewardSuccess);
  bool CanShowTreasure();

  // Ask at once, then every 30 s of game time, each time subject to the policy.
  void LoopBanner();
  void CancelLoopBanner();
  void LoopNative();
  void CancelLoopNative();

  // The build target; after initialisation the record's platform. (The field carries the type's
  // name, so the type is written qualified.)
  Vessa::AdFrame::Platform Platform = Vessa::AdFrame::Platform::VivoApk;
  // May be preset before the component is created (a scene's manager); otherwise loaded.
  std::shared_ptr<const AdParamScriptObject> adParamSO;
  std::shared_ptr<const SelectedDatesScriptObject> selectedDatesSO;

  // The installed adapter and policy; nullptr before (or after a failed) initialisation.
  static AdSdk* CurSDK();
  static AdLimit* CurLimit();
  static bool hasInit() { return hasInit_; }

 private:
  static inline AdMgrState state_;

 public:
  static inline AdLimitType& ADLimitType = state_.ADLimitType;
  static inline std::string& Player_Power = state_.Player_Power;
  static inline float& LoopNativeTime = state_.LoopNativeTime;
  static inline float& LoopBannerTime = state_.LoopBannerTime;
  static inline bool& HasLoopBanner = state_.HasLoopBanner;
  static inline bool& HasLoopNative = state_.HasLoopNative;

  // Ad notification events. The Android-app channel raises OnRewardFinish when a rewarded video
  // pays out (code 1); the Android side reports no other outcome, so the rest stay silent. The
  // list is written once: X(Name) stands for the event OnName and its InvokeOnName().
#define VESSA_AD_EVENTS(X) \
  X(LevelComplete)         \
  X(BannerShow)            \
  X(BannerError)           \
  X(BannerClose)           \
  X(BannerClick)           \
  X(NativeShow)            \
  X(NativeError)           \
  X(NativeClose)           \
  X(NativeClick)           \
  X(RewardShow)            \
  X(RewardError)           \
  X(RewardClose)           \
  X(RewardClick)           \
  X(RewardFinish)
#define VESSA_AD_EVENT(Name)      \
  static inline AdEvent On##Name; \
  static void InvokeOn##Name() { On##Name.Invoke(); }
  VESSA_AD_EVENTS(VESSA_AD_EVENT)
#undef VESSA_AD_EVENT

  // Process-wide state back to its initial values: the manager, adapter and policy records, the
  // loop flags and periods, the events, and the policies' shared state.
  static void ResetForTests();

 protected:
  void OnCreate() override { OnInit(); }
  void OnFirstFrame() override { GetDevices(); }

 private:
  void InstallAdapter();
  void InstallPolicy();

  static inline engine::Ref<AdMgr> instance_;
  static inline engine::Ref<AdSdk> curSDK_;
  static inline engine::Ref<AdLimit> curLimit_;
  static inline bool hasInit_ = false;
  static inline const bool resetRegistered_ = engine::ProcessState::RegisterReset(&ResetForTests);
};

}  // namespace Vessa::AdFrame
