/*
 * Plays the platform's end of the message channel on the desktop. The constructor reads the
 * settings into an info text and a map of rules by message id; sending looks up the rule and
 * queues a reply with a due time on the host's unscaled clock. Sending itself delivers nothing:
 * replies leave through Poll, which hands over whatever has come due. A video queued as held is
 * passed over by Poll until AnswerVideo gives it a code and a due time.
 */
#include "platform/sim/SimulatedAndroidSide.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/Host.h"
#include "engine/Log.h"

namespace {

// Frame lengths are sums of floating steps: a reply due at 0.5 s must not slip a frame.
constexpr double kDueSlack = 1e-9;

// Event 5 of the ranges 100 to 699: 105, 205 and so on up to 605, but not 5 or 705.
bool IsVideo(int32_t id) { return id >= 100 && id <= 699 && id % 100 == 5; }

std::optional<int32_t> ParseId(const std::string& text) {
  int32_t id = 0;
  auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), id);
  // from_chars stops at the first character that is no digit, so the end must be checked too:
  // "105x" is refused instead of being read as 105. A number too large for 32 bits comes back as
  // an error.
  if (err != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return id;
}

std::optional<int32_t> AsInt32(const nlohmann::ordered_json& v) {
  if (!v.is_number_integer()) return std::nullopt;
  // Unsigned values are compared as unsigned first; one above the int64 range would turn negative
  // if it were read as int64.
  if (v.is_number_unsigned())
    return v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
               ? std::optional<int32_t>(static_cast<int32_t>(v.get<uint64_t>()))
               : std::nullopt;
  int64_t n = v.get<int64_t>();
  if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(n);
}

}  // namespace

SimulatedAndroidSide::SimulatedAndroidSide(engine::Host& host, const nlohmann::ordered_json& androidSettings)
    : host_(host) {
  if (androidSettings.is_object()) {
    if (auto it = androidSettings.find("info"); it != androidSettings.end()) {
      // A string is answered as it stands, so that a broken info text can be given.
      info_ = it->is_string() ? it->get<std::string>()
                              : it->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
    if (auto it = androidSettings.find("replies"); it != androidSettings.end()) ReadRules(*it);
  }
}

void SimulatedAndroidSide::ReadRules(const nlohmann::ordered_json& replies) {
  if (!replies.is_object()) {
    engine::Log::Warning("android/replies is not an object; the default replies apply");
    return;
  }
  for (auto& [key, value] : replies.items()) {
    std::optional<int32_t> id = ParseId(key);
    // "none" keeps the rule's initial reply = false, which silences the id once stored. An empty
    // object means a reply with code 1 after 0.5 s.
    Rule rule;
    bool valid = id.has_value();
    if (valid && value.is_string()) {
      valid = value.get<std::string>() == "none";
    } else if (valid && value.is_object()) {
      rule.reply = true;
      if (auto c = value.find("code"); c != value.end()) {
        std::optional<int32_t> code = AsInt32(*c);
        valid = code.has_value();
        rule.code = code.value_or(1);
      }
      // valid is tested first, so that a good "after" can't hide a bad "code".
      if (auto a = value.find("after"); valid && a != value.end()) {
        valid = a->is_number() && std::isfinite(a->get<double>()) && a->get<double>() >= 0;
        if (valid) rule.after = a->get<double>();
      }
    } else {
      valid = false;
    }
    if (!valid) {
      engine::Log::Warning("android/replies/" + key +
                           " is not {\"code\": N, \"after\": seconds} or \"none\"; the default reply applies");
      continue;
    }
    overrides_[*id] = rule;
  }
}

SimulatedAndroidSide::Rule SimulatedAndroidSide::RuleFor(int32_t id) const {
  // An override replaces the default whole, and also works for ids outside the vendor ranges.
  if (auto it = overrides_.find(id); it != overrides_.end()) return it->second;
  Rule rule;
  if (id >= 100 && id <= 699) {
    int32_t event = id % 100;
    rule.reply = event == 1 || event == 2 || event == 5 || event == 7;
  }
  return rule;
}

void SimulatedAndroidSide::SendGameMessageToPlatform(int id, const std::optional<std::string>& payload) {
  // The listener runs before the rule and the hold flag are read, so a change it makes to holding
  // already counts for this message.
  if (onOutbound) onOutbound(id, payload);
  Rule rule = RuleFor(id);
  if (!rule.reply) return;
  // A video with a rule in the settings isn't held: its configured code and delay stand even while
  // holding is on.
  bool held = holdVideos_ && IsVideo(id) && !overrides_.contains(id);
  pending_.push_back({id, rule.code, host_.clock.unscaledTime() + rule.after, order_++, held});
}

bool SimulatedAndroidSide::AnswerVideo(int32_t code) {
  // pending_ stays in sending order, so with several held videos the one sent first is answered.
  auto it = std::find_if(pending_.begin(), pending_.end(), [](const Pending& p) { return p.held; });
  if (it == pending_.end()) return false;
  it->held = false;
  it->code = code;
  it->due = host_.clock.unscaledTime();
  return true;
}

// Empty when no reply to this id is queued or when it is held, since a held one has no time yet. A
// reply overdue but not yet polled gives 0, not a negative time.
std::optional<double> SimulatedAndroidSide::VideoReplyIn(int32_t id) const {
  for (const Pending& p : pending_)
    if (p.id == id && !p.held) return std::max(0.0, p.due - host_.clock.unscaledTime());
  return std::nullopt;
}

void SimulatedAndroidSide::Poll() {
  if (pending_.empty()) return;
  double now = host_.clock.unscaledTime() + kDueSlack;
  due_.clear();
  auto isDue = [now](const Pending& p) { return !p.held && p.due <= now; };
  std::copy_if(pending_.begin(), pending_.end(), std::back_inserter(due_), isDue);
  if (due_.empty()) return;
  // The same test with the same now picks the copies and the removals, so no reply is lost or sent
  // twice.
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(), isDue), pending_.end());
  // Replies due at the same moment go out in sending order; std::sort doesn't keep equal elements
  // in place, hence the order number.
  std::sort(due_.begin(), due_.end(),
            [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  // Delivering may send new requests (a reply's callback): they land in pending_, not in due_.
  for (const Pending& p : due_) {
    std::string text = "{\"iMsgId\":" + std::to_string(p.id) + ",\"iPararm1\":" + std::to_string(p.code) + "}";
    Deliver(host_.world, text);
  }
}
