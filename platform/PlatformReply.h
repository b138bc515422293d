#pragma once
// PlatformReply: what the game reads of one inbound bridge message: whether it is a JSON object,
// and its top-level "iMsgId" and "iPararm1" when they are 32-bit integers. The receive entry
// parses each text once into this fixed record (no JSON tree is built), the bridge queues it, and
// the drain and the vendor components read it. A plain value; copies are cheap.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct PlatformReply {
  bool isObject = false;            // a JSON object at the top; anything else is dropped
  std::optional<int32_t> iMsgId;    // absent: missing, not an integer, or outside 32 bits
  std::optional<int32_t> iPararm1;  // the same rules

  // Nothing when the text is not exactly one JSON value, or is nested deeper than
  // engine::ParseJson allows (the receive entry drops it); then *error says why, in
  // engine::ParseJson's words. Members are read as a JSON object keeps them: the last of
  // duplicate keys holds; nested objects' members of the same names are not the reply's.
  static std::optional<PlatformReply> Parse(std::string_view text, std::string* error = nullptr);

  friend bool operator==(const PlatformReply&, const PlatformReply&) = default;
};
