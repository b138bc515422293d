#pragma once
// PlatformMessage: the platform constants and the platform info of this run. Static state for the
// life of the process: the boot entry writes the info once at start-up (and mNetSwitch when the
// remote switch file arrives); everything else only reads it. Every new host resets it (ProcessState).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ProcessState.h"

class PlatformMessage {
 public:
  // Store builds; a vendor's constant times 100 is its message-id base.
  static constexpr int32_t PLATFORM_EDITOR = 0;
  static constexpr int32_t PLATFORM_OPPO = 1;
  static constexpr int32_t PLATFORM_VIVO = 2;
  static constexpr int32_t PLATFORM_HUAWEI = 3;
  static constexpr int32_t PLATFORM_Ohayoo = 4;
  static constexpr int32_t PLATFORM_XiaoMi = 5;
  static constexpr int32_t PLATFORM_HONOR = 6;

  static constexpr std::string_view SERVER_DEV = "dev_server";
  static constexpr std::string_view SERVER_PUBLIC = "public_server";

  static constexpr int32_t PROTOCOL_TEXTONE = 1;
  static constexpr int32_t PROTOCOL_TEXTTWO = 2;

  static constexpr std::string_view SCENE_STARE = "Start";
  static constexpr std::string_view SCENE_GAME = "Game";

  // Address of the remote switch file; the boot entry builds it from the "switchFile" service host.
  static inline std::string url;

  // Platform info, as the Android side reported it.
  static inline std::optional<std::string> mServertype;  // SERVER_DEV or SERVER_PUBLIC once set
  static inline int32_t mChannel = PLATFORM_EDITOR;
  static inline std::string mCompany;
  static inline std::string mQQ;
  static inline bool mNetSwitch = false;

  static void ResetForTests() {
    url.clear();
    mServertype.reset();
    mChannel = PLATFORM_EDITOR;
    mCompany.clear();
    mQQ.clear();
    mNetSwitch = false;
  }
  static inline const bool resetRegistered_ = engine::ProcessState::RegisterReset(&ResetForTests);
};
