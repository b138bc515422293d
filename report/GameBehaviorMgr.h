#pragma once
// GameBehaviorMgr: reports player milestones (levels, rewarded videos, native ads shown and clicked,
// minutes played, first activation) to the attribution server, for players who came through a paid
// campaign (buy users). It owns the device identifier and the counter record in the preference
// store. One instance per process: the first one created registers itself and survives scene
// changes; any later one destroys its own object. Placed in the menu scene (after consent).
// When the store cannot save (read-only, or unreadable), nothing is sent and no answer stored:
// whatever a run sent then would be sent again by every later run, as from a new device.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ads/AdParamScriptObject.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ProcessState.h"
#include "engine/Routine.h"

class GameBehaviorMgr : public engine::Component {
 public:
  // The counters, stored as compact JSON with the four members in this order.
  struct BehaviorData {
    int32_t level_num = 0;
    int32_t video_num = 0;
    int32_t screen_num = 0;
    int32_t click_num = 0;
    std::string ToJson() const;
    // nullopt when the text is not a JSON object; members missing or not 32-bit integers read as 0.
    static std::optional<BehaviorData> FromJson(std::string_view text);
    friend bool operator==(const BehaviorData&, const BehaviorData&) = default;
  };
  // The buy-user check's reply.
  struct JsonResponse {
    int32_t code = 0;
    int32_t status = 0;
  };

  static GameBehaviorMgr* Instance() { return instance_.get(); }

  std::string packageName = "com.velkor.drive.huawei";
  std::string appId = "C100246813";
  BehaviorData behaviorData;
  std::string userUUID;
  bool isBuyUser = false;
  std::shared_ptr<const Vessa::AdFrame::AdParamScriptObject> adParamScriptObject;

  // The report server's addresses: "https://" + the "attribution" service host + these paths.
  static constexpr std::string_view baseUrlPath = "api/";
  static constexpr std::string_view actionUrlPath = "api/index/huawei";
  static constexpr std::string_view UUID_KEY = "user_uuid";
  static constexpr std::string_view BEHAVIOR_DATA_KEY = "behavior_data";
  static constexpr std::string_view GAME_TIME_KEY = "game_time";
  static constexpr std::string_view ACTIVE_KEY = "is_active";
  static constexpr std::string_view IS_MAILAING_KEY = "ismailiang";
  static constexpr std::string_view CHARS = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static constexpr int UUID_LENGTH = 16;

  void LevelComplete(int levelNumber);
  void VideoComplete();
  void AdShow();
  void AdClick();
  engine::Routine ReportAction(std::string action);
  static std::string GenerateUUID();
  virtual void OnInit();

  void Init();
  void InitUUID();
  void LoadBehaviorData();
  void SaveBehaviorData();
  void CheckIsBuyUser();
  engine::Routine CheckPackageConfig();
  void IndexRes();
  void UserActiveReport();
  engine::Routine GameTimeCounter();

  std::string CheckQuery() const;                          // "api/?pkg=..."
  std::string ReportQuery(std::string_view action) const;  // "api/index/huawei?pkg=...&APPID=..."

  static void ResetForTests() { instance_ = nullptr; }

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void Report(std::string action);
  static inline engine::Ref<GameBehaviorMgr> instance_;
  static inline const bool resetRegistered_ = engine::ProcessState::RegisterReset(&ResetForTests);
  std::array<int, 3> subscriptions_{};
  bool withheld_ = false;  // the store cannot save: nothing is sent this run
};
