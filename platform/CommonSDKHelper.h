#pragma once
// CommonSDKHelper: the inbound half of the Android message bridge. It sits alone on the receiver
// object "PlatformReceiverObject" (created by CommonSDKComponent::Init, kept for the life of the
// app), takes each reply the Android side delivers by object name, parses it once into a
// PlatformReply on msgQueue, and every frame hands the queued replies to the vendor component of
// their id range. The queue keeps its storage, so steady traffic allocates nothing.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "platform/PlatformReply.h"

class CommonSDKHelper : public engine::Component {
 public:
  // Larger inbound texts are refused before parsing.
  static constexpr size_t kMaxMessageBytes = 1024 * 1024;

  // The receive entry: parses and queues one reply; text that is not JSON is dropped.
  void OnMessageFromPlatform2Game(const std::string& strJson);
  bool OnMessage(std::string_view operation, const std::string& argument) override;

  // A member of a JSON object read as a 32-bit signed integer: floats, strings and values
  // outside the range read as absent.
  static std::optional<int32_t> ReadInt32(const nlohmann::json& message, std::string_view key);

  std::vector<PlatformReply> msgQueue;  // oldest first

 protected:
  void OnFrame() override { Drain(); }

 private:
  void Drain();
  static void Route(const PlatformReply& message);

  std::vector<PlatformReply> draining_;  // the replies of the drain under way
};
