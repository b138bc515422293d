#pragma once
// AdLimit: the base of the ad-limit policies, a component on the ad manager's object installed
// once and living as long as it. It holds the policy parameters of the record in use as state
// shared by every policy (statics, filled by OnInit), the release, working-time and region rules,
// and the IP-location lookup that the region rule needs. Asked by AdMgr before each banner, Other
// native and treasure box, and by the placement components. Each query leaves the name of the
// rule that refused it in refusedBy() (for the trace).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdConfigEnums.h"
#include "ads/AdParamScriptObject.h"
#include "ads/LimitStrategy.h"
#include "ads/SelectedDatesScriptObject.h"
#include "engine/Component.h"
#include "engine/LocalClock.h"
#include "engine/Routine.h"
#include "engine/net/HttpClient.h"

namespace Vessa::AdFrame {

class AdLimit : public engine::Component {
 public:
  virtual bool CanShowBanner() { return canShowBanner || Refuse("AdLimit"); }
  virtual bool CanShowOtherNative() { return canShowOtherNative || Refuse("AdLimit"); }
  virtual bool CanShowTreasure() { return canShowTreasure || Refuse("AdLimit"); }
  virtual void OnInit(std::shared_ptr<const AdParamScriptObject> param,
                      std::shared_ptr<const SelectedDatesScriptObject> selectedParam);
  virtual std::string_view ClassName() const { return "AdLimit"; }

  void GetParamData(const AdParamScriptObject& param);

  // Release rules: true (withhold) strictly before limitTime / limitTime_treasure.
  bool IsLimitTime();
  bool IsLimitOver_treasure();
  // Whole seconds since the Unix epoch of a local date-time, in the device's zone.
  static int64_t ToUnixEpochDate(const engine::DateTime& local);

  // Region rule: withholds when the lookup named a listed region, and while it has not answered.
  static bool IsLimitLocation();
  // Starts the IP-location lookup when the region rule is on and it has not answered yet.
  bool CheckLimitLocalition();
  engine::Routine GetLocationAndCheckLimit(std::shared_ptr<engine::HttpRequest> request);

  // Working-time rule: withholds inside the window on Monday to Friday.
  static bool IsWorkingDay();
  static bool IsWorkingHour();
  static bool IsWorkingTime();

  // The rule that refused the latest query of this policy; nullopt after an allowed one.
  std::optional<std::string_view> refusedBy() const { return refusedBy_; }
  void ClearDecision() { refusedBy_.reset(); }

  // Base answers; nothing sets them.
  bool canShowBanner = false;
  bool canShowOtherNative = false;
  bool canShowTreasure = false;

  static inline const std::map<AdLocal, std::vector<std::string>> limitLocationDict = {
      {AdLocal::少量地区屏蔽, {"北京市", "东莞市", "深圳市", "上海市", "厦门市", "广州市"}},
      {AdLocal::少量地区屏蔽加部分屏蔽,
       {"北京市", "东莞市", "深圳市", "上海市", "厦门市", "广州市", "长沙市", "武汉市", "杭州市", "南京市"}},
      {AdLocal::大量地区屏蔽,
       {"襄阳市", "石家庄", "太原市", "沈阳市", "长春市", "哈尔滨市", "南京市", "杭州市", "合肥市", "福州市",
        "南昌市", "济南市", "郑州市", "长沙市", "武汉市", "海口市",   "成都市", "贵阳市", "昆明市", "西安市",
        "兰州市", "西宁市", "北京市", "天津市", "上海市", "重庆市",   "大连市", "厦门市", "青岛市", "广东省"}},
  };

  // Shared by every policy object.
  static inline bool isAdInit = false;
  static inline bool isLimitLocation = false;
  static inline bool BlackWhiteOpen = true;
  static inline bool HasTreasure = false;
  static inline bool LimitLocationOpen = false;
  static inline bool LimitWorkingTimeOpen = false;
  // Before OnInit the release moments lie in the past, so the release rules withhold nothing.
  static inline engine::DateTime limitTime{};
  static inline engine::DateTime limitTime_treasure{};
  static inline time_h_m limit_start;
  static inline time_h_m limit_end;
  static inline AdLocal limitLocaltionType = AdLocal::少量地区屏蔽;
  static inline std::shared_ptr<const SelectedDatesScriptObject> selectedDatesSO;

  // The shared state back to the static initial values (tests).
  static void ResetSharedForTests();

 protected:
  // Records the refusing rule and answers false.
  bool Refuse(std::string_view rule) {
    refusedBy_ = rule;
    return false;
  }
  // Release moment, then working time, then region, stopping at the first that withholds.
  bool ReleasedOutsideWorkAndRegion();

 private:
  std::optional<std::string_view> refusedBy_;
};

}  // namespace Vessa::AdFrame
