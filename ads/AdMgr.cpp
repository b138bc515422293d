/*
 * Sets up the one ad manager and routes the game's ad requests through policy and adapter, tracing
 * the outcome. Initialisation must load the configuration first, because the adapter and the
 * policy are both chosen from its record. Banners, Other natives and the treasure box are put to
 * the policy, while Pause and Result natives and rewarded videos go straight to the adapter. The
 * two loops repeat their request through a named timer that re-arms itself until it is cancelled
 * by that name.
 */
#include "ads/AdMgr.h"

#include <cassert>

#include "ads/AdConfigAssets.h"
#include "ads/AdLimit.h"
#include "ads/AdSdk.h"
#include "ads/BuildTarget.h"
#include "ads/MorrowAdLimit.h"
#include "ads/MorrowOppoRpkAdLimit.h"
#include "ads/MorrowVivoRpkADLimit.h"
#include "ads/NomalAdLimit.h"
#include "ads/QuenbyAdLimit.h"
#include "ads/TarskAdLimit.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/Trace.h"

namespace Vessa::AdFrame {
namespace {
constexpr std::string_view kFrameTag = "Vessa_AD_Frame";

// Names of the checks outside the policy that withhold a request, for the trace.
constexpr std::string_view kNoPolicy = "NoAdLimit";
constexpr std::string_view kNoAdapter = "NoAdSdk";

std::string_view NativeRequestName(NativeType type) {
  switch (type) {
    case NativeType::Pause: return "native:Pause";
    case NativeType::Result: return "native:Result";
    // Any other value is traced as Other, in line with ShowNative, which puts it to the policy.
    default: return "native:Other";
  }
}

// Asks the installed policy; the refusing rule comes back in `rule`.
bool Ask(AdLimit* limit, bool (AdLimit::*query)(), std::optional<std::string_view>& rule) {
  if (!limit) {
    rule = kNoPolicy;
    return false;
  }
  // The policy object keeps its last refusal, so without this an old rule name could be reported
  // for the new query.
  limit->ClearDecision();
  // The member pointer still dispatches virtually, so an override in the installed policy answers.
  bool allowed = (limit->*query)();
  // A policy that answers false without recording a rule is traced under its class name.
  if (!allowed) rule = limit->refusedBy().value_or(limit->ClassName());
  return allowed;
}
}  // namespace

AdSdk* AdMgr::CurSDK() { return curSDK_.get(); }
AdLimit* AdMgr::CurLimit() { return curLimit_.get(); }

AdMgr* AdMgr::Instance() {
  // A recorded manager is returned as it is, even if its initialisation stopped for lack of a
  // configuration; it is not retried here.
  if (AdMgr* recorded = instance_.get()) return recorded;
  // Single-threaded host: the creation lock of the original design has nothing to guard here.
  engine::World& world = engine::host().world;
  AdMgr* found = world.FindFirst<AdMgr>();
  if (!found) {
    engine::Object* object = world.CreateObject("AdMgr");
    found = object->AddComponent<AdMgr>();  // initialises itself while it is created
  }
  // Creation normally records the manager through OnInit already; this covers one found in a scene
  // that has not recorded itself.
  if (!instance_) instance_ = found;
  AdMgr* manager = instance_.get();
  world.MarkPersistent(&manager->object());
  // Returns at once if creation completed the initialisation, otherwise makes another attempt.
  manager->OnInit();
  return manager;
}

void AdMgr::StartWithConsent() {
  if (hasInit_ || instance_) return;
  engine::World& world = engine::host().world;
  // In a scope, so that the configuration is set before the component's creation runs OnInit.
  engine::World::BuildScope scope(world);
  // If the load yields null, OnInit warns and tries the load itself.
  world.CreateObject("AdMgr")->AddComponent<AdMgr>()->adParamSO = AdConfigAssets::LoadAdParams();
}

void AdMgr::OnInit() {
  if (hasInit_) return;
  // Reached only while no initialisation has completed. A second manager then removes its whole
  // object, not just the component, and leaves the recorded one in place.
  if (AdMgr* recorded = instance_.get(); recorded && recorded != this) {
    world().Destroy(&object());
    return;
  }
  // Recorded before anything is loaded or installed, so a call to Instance() from that work gets
  // this manager instead of creating another.
  instance_ = this;
  world().MarkPersistent(&object());

  if (!adParamSO) {
    engine::Log::Warning("广告参数为空，请检查ADSDK");
    adParamSO = AdConfigAssets::LoadAdParams();
    if (!adParamSO) {
      engine::Log::Error("广告参数SO没找到");
      // hasInit_ stays false, so a later OnInit can try again. Until then, with nothing installed,
      // a banner is refused as NoAdLimit and a reward as NoAdSdk.
      return;
    }
  }
  if (!selectedDatesSO) selectedDatesSO = AdConfigAssets::LoadSelectedDates();

  const AdParam& param = adParamSO->GetAdParam();
  engine::Log::Info("获取广告参数，当前广告参数为：" + param.projectName + "，当前平台为：" + ToString(param.platform));
  // Both fields must be set before the install calls below, which read them rather than the
  // record.
  Platform = param.platform;
  ADLimitType = param.ADLimitType;

  InstallAdapter();
  if (!curLimit_) InstallPolicy();

  if (AdSdk* sdk = curSDK_.get()) sdk->OnInit(adParamSO);
  if (AdLimit* limit = curLimit_.get()) {
    limit->OnInit(adParamSO, selectedDatesSO);
    engine::Log::Info(std::string(limit->ClassName()));
  }
  // Set last, so an early return above never counts as done. A missing adapter does not prevent
  // completion.
  hasInit_ = true;
}

void AdMgr::InstallAdapter() {
  const BuildTarget* target = FindBuildTarget(Platform);
  if (!target) {
    engine::Log::Error("No ad adapter for platform " + ToString(Platform));
    // Initialisation goes on without an adapter; requests the policy allows are then refused as
    // NoAdSdk.
    curSDK_ = nullptr;
    return;
  }
  assert(target->installAdapter && "every build target names its adapter");
  curSDK_ = target->installAdapter(object());
  if (target->consentAsked) engine::host().prefs->SetInt("PrivacyWnd", 2);
}

void AdMgr::InstallPolicy() {
  engine::Object& self = object();
  AdLimit* limit = nullptr;
  switch (ADLimitType) {
    case AdLimitType::Tarsk开关屏蔽: limit = self.AddComponent<TarskAdLimit>(); break;
    case AdLimitType::Quenby开关屏蔽: limit = self.AddComponent<QuenbyAdLimit>(); break;
    case AdLimitType::Morrow开关屏蔽: limit = self.AddComponent<MorrowAdLimit>(); break;
    // Takes 正常屏蔽 and also any stored number outside the enumeration, such as 7, so some policy is
    // installed in every case.
    default: limit = self.AddComponent<NomalAdLimit>(); break;
  }
  curLimit_ = limit;
}

void AdMgr::GetDevices() { engine::Log::Info("现在是ANDROID"); }

void AdMgr::ShowBanner() {
  std::optional<std::string_view> rule;
  bool allowed = Ask(curLimit_.get(), &AdLimit::CanShowBanner, rule);
  AdSdk* sdk = curSDK_.get();
  // Checked after the policy, so a policy refusal keeps its own name in the trace even when the
  // adapter is missing too. Past this point, allowed implies a non-null sdk.
  if (allowed && !sdk) {
    allowed = false;
    rule = kNoAdapter;
  }
  engine::Trace::Ad("banner", allowed, rule);
  if (allowed) sdk->ShowBannerAd();
}

void AdMgr::ShowNative(NativeType type, bool hasEyeTip) {
  engine::Log::Info(std::string(kFrameTag) + " " + std::string(ToString(type)) + " Native ");
  std::optional<std::string_view> rule;
  bool allowed = true;
  if (type != NativeType::Pause && type != NativeType::Result) {
    const BuildTarget* target = FindBuildTarget(Platform);
    // A refusal set by the build target comes first, and the policy is then not asked at all.
    if (target && !target->otherNativeRefusal.empty()) {
      allowed = false;
      rule = target->otherNativeRefusal;
    } else {
      allowed = Ask(curLimit_.get(), &AdLimit::CanShowOtherNative, rule);
    }
  }
  AdSdk* sdk = curSDK_.get();
  if (allowed && !sdk) {
    allowed = false;
    rule = kNoAdapter;
  }
  engine::Trace::Ad(NativeRequestName(type), allowed, rule);
  if (allowed) sdk->ShowNativeAd(type);
}

void AdMgr::ShowReward(std::function<void()> rewardSuccess) {
  AdSdk* sdk = curSDK_.get();
  engine::Trace::Ad("reward", sdk != nullptr, sdk ? std::nullopt : std::optional(kNoAdapter));
  // Without an adapter the callback is dropped and never runs.
  if (sdk) sdk->Reward(std::move(rewardSuccess));
}

// Needs no adapter: the policy alone decides, and each call writes a trace entry.
bool AdMgr::CanShowTreasure() {
  std::optional<std::string_view> rule;
  bool allowed = Ask(curLimit_.get(), &AdLimit::CanShowTreasure, rule);
  engine::Trace::Ad("treasure", allowed, rule);
  return allowed;
}

void AdMgr::LoopBanner() {
  ShowBanner();
  HasLoopBanner = true;
  // Re-armed whether or not the banner was allowed, so a refusal does not end the loop. The period
  // is read anew each time: at 30 the requests come at 0, 30 and 60 s, and a changed value applies
  // from the next re-arming.
  Invoke("LoopBanner", LoopBannerTime, [this] { LoopBanner(); });
}

void AdMgr::CancelLoopBanner() {
  HasLoopBanner = false;
  engine::Log::Info("CancelLoopBanner");
  // This is what stops the loop; the name must equal the one used in LoopBanner. Clearing the flag
  // alone would not.
  CancelInvoke("LoopBanner");
}

void AdMgr::LoopNative() {
  // Being of type Other, each round is subject to the build target's refusal as well as the
  // policy.
  ShowNative(NativeType::Other, false);
  HasLoopNative = true;
  Invoke("LoopNative", LoopNativeTime, [this] { LoopNative(); });
}

void AdMgr::CancelLoopNative() {
  HasLoopNative = false;
  engine::Log::Info("CancelLoopNative");
  CancelInvoke("LoopNative");
}

void AdMgr::ResetForTests() {
  // Only the records are dropped here; the objects themselves are not destroyed.
  instance_ = nullptr;
  curSDK_ = nullptr;
  curLimit_ = nullptr;
  hasInit_ = false;
  // Assigns into the existing object, so the public references bound to its members stay valid and
  // read the initial values.
  state_ = {};
#define VESSA_AD_EVENT_CLEAR(Name) On##Name.Clear();
  // Expands over the event list, so an event added there is cleared here without further change.
  VESSA_AD_EVENTS(VESSA_AD_EVENT_CLEAR)
#undef VESSA_AD_EVENT_CLEAR
  AdLimit::ResetSharedForTests();
  TarskAdLimit::ResetForTests();
  QuenbyAdLimit::ResetForTests();
  MorrowAdLimit::ResetForTests();
  MorrowOppoRpkAdLimit::ResetForTests();
  MorrowVivoRpkADLimit::ResetForTests();
}

}  // namespace Vessa::AdFrame
