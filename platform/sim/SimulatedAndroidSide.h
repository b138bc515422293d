#pragma once
// SimulatedAndroidSide: the desktop build's stand-in for the app's Java layer. It answers getInfo
// from the "android" settings and replies to outbound messages with {"iMsgId":N,"iPararm1":code}
// after a delay of unscaled time, through the receiver object's message-by-object-name delivery,
// in Poll (each frame, main thread). Default rules: code 1 after 0.5 s for ad init, game centre,
// login and rewarded video (event 1, 2, 7, 5 of every vendor range); nothing for anything else.
// "replies" in the settings overrides a rule per id. Owned by the Host for its whole life; the
// desktop player watches outbound messages through onOutbound and answers videos it shows.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/AndroidSide.h"
#include "engine/HeldVideos.h"

namespace engine {
class Host;
}

class SimulatedAndroidSide : public engine::AndroidSide, public engine::HeldVideos {
 public:
  static constexpr double kDefaultDelay = 0.5;

  // androidSettings: the "android" settings object ("info", "replies"); other members are ignored.
  SimulatedAndroidSide(engine::Host& host, const nlohmann::ordered_json& androidSettings);

  void SendGameMessageToPlatform(int id, const std::optional<std::string>& payload) override;
  std::string getInfo() override { return info_; }
  void Poll() override;

  // Called with every outbound message, before its reply is scheduled (the player's banners,
  // cards and videos).
  std::function<void(int id, const std::optional<std::string>& payload)> onOutbound;
  // engine::HeldVideos
  bool holdVideos() const override { return holdVideos_; }
  void SetHoldVideos(bool hold) override { holdVideos_ = hold; }
  bool AnswerVideo(int32_t code) override;
  std::optional<double> VideoReplyIn(int32_t id) const override;

 private:
  struct Rule {
    bool reply = false;
    int32_t code = 1;
    double after = kDefaultDelay;
  };
  struct Pending {
    int32_t id;
    int32_t code;
    double due;
    uint64_t order;
    bool held;
  };

  Rule RuleFor(int32_t id) const;
  void ReadRules(const nlohmann::ordered_json& replies);

  engine::Host& host_;
  std::string info_;
  std::map<int32_t, Rule> overrides_;
  std::vector<Pending> pending_;
  std::vector<Pending> due_;  // Poll's scratch, kept to avoid allocating each frame
  uint64_t order_ = 0;
  bool holdVideos_ = false;
};
