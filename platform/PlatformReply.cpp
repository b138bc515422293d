#include "platform/PlatformReply.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <string>

#include "engine/ParseJson.h"

namespace {

std::optional<int32_t> InRange(int64_t v) {
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(v);
}

enum class Member { None, MsgId, Param };

Member MemberNamed(std::string_view key) {
  if (key == "iMsgId") return Member::MsgId;
  if (key == "iPararm1") return Member::Param;
  return Member::None;
}

void Store(PlatformReply& reply, Member member, std::optional<int32_t> value) {
  if (member == Member::MsgId) reply.iMsgId = value;
  if (member == Member::Param) reply.iPararm1 = value;
}

// The shape every reply of the Android side has: one flat object whose keys and string values
// are printable ASCII without escapes, and whose values are short integers, such strings, true,
// false or null. Read in one pass without the general parser; any other text (a float, an
// escape, nesting, non-ASCII bytes, a syntax error) is left to the general parser, so this
// path never decides what is or is not JSON.
class FlatObjectReader {
 public:
  explicit FlatObjectReader(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

  std::optional<PlatformReply> Read() {
    PlatformReply reply;
    reply.isObject = true;
    SkipSpace();
    if (!Take('{')) return std::nullopt;
    SkipSpace();
    if (!Take('}')) {
      while (true) {
        std::string_view key;
        if (!String(key)) return std::nullopt;
        SkipSpace();
        if (!Take(':')) return std::nullopt;
        SkipSpace();
        std::optional<int32_t> value;
        if (!Value(value)) return std::nullopt;
        Store(reply, MemberNamed(key), value);
        SkipSpace();
        if (Take('}')) break;
        if (!Take(',')) return std::nullopt;
        SkipSpace();
      }
    }
    SkipSpace();
    if (at_ != end_) return std::nullopt;
    return reply;
  }

 private:
  void SkipSpace() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\n' || *at_ == '\r')) ++at_;
  }
  bool Take(char c) {
    if (at_ == end_ || *at_ != c) return false;
    ++at_;
    return true;
  }
  bool String(std::string_view& out) {
    if (!Take('"')) return false;
    const char* start = at_;
    for (; at_ != end_; ++at_) {
      const unsigned char c = static_cast<unsigned char>(*at_);
      if (c == '"') {
        out = std::string_view(start, static_cast<size_t>(at_ - start));
        ++at_;
        return true;
      }
      if (c < 0x20 || c > 0x7e || c == '\\') return false;
    }
    return false;
  }
  bool Literal(std::string_view word) {
    if (static_cast<size_t>(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }
  // An integer of at most 18 digits (it fits 64 bits), a string or a literal; sets value for an
  // integer in the 32-bit range and leaves it absent for the rest.
  bool Value(std::optional<int32_t>& value) {
    if (at_ == end_) return false;
    if (*at_ == '"') {
      std::string_view ignored;
      return String(ignored);
    }
    if (*at_ == 't') return Literal("true");
    if (*at_ == 'f') return Literal("false");
    if (*at_ == 'n') return Literal("null");
    const bool negative = *at_ == '-';
    if (negative) ++at_;
    const char* digits = at_;
    int64_t magnitude = 0;
    while (at_ != end_ && *at_ >= '0' && *at_ <= '9' && at_ - digits < 18) magnitude = magnitude * 10 + (*at_++ - '0');
    const size_t count = static_cast<size_t>(at_ - digits);
    if (count == 0 || (count > 1 && *digits == '0')) return false;
    // A fraction, an exponent or more digits: the general parser reads it.
    if (at_ != end_ && ((*at_ >= '0' && *at_ <= '9') || *at_ == '.' || *at_ == 'e' || *at_ == 'E')) return false;
    value = InRange(negative ? -magnitude : magnitude);
    return true;
  }

  const char* at_;
  const char* end_;
};

// The general parser's events, reduced to the record: only the top level's members count.
// Documents nested deeper than engine::ParseJson allows are refused, as it refuses them.
class ReplyEvents {
 public:
  using Json = nlohmann::json;
  PlatformReply reply;

  bool null() { return Scalar(std::nullopt); }
  bool boolean(bool) { return Scalar(std::nullopt); }
  bool number_integer(Json::number_integer_t v) { return Scalar(InRange(v)); }
  bool number_unsigned(Json::number_unsigned_t v) {
    return Scalar(v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                      ? std::nullopt
                      : std::optional<int32_t>(static_cast<int32_t>(v)));
  }
  bool number_float(Json::number_float_t, const Json::string_t&) { return Scalar(std::nullopt); }
  bool string(Json::string_t&) { return Scalar(std::nullopt); }
  bool binary(Json::binary_t&) { return Scalar(std::nullopt); }
  bool start_object(std::size_t) {
    if (depth_ == 0) reply.isObject = true;
    return Open();
  }
  bool key(Json::string_t& name) {
    if (depth_ == 1) pending_ = MemberNamed(name);
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  bool Scalar(std::optional<int32_t> value) {
    if (depth_ == 1) Store(reply, pending_, value);
    pending_ = Member::None;
    return true;
  }
  bool Open() {
    if (depth_ >= static_cast<int64_t>(engine::kMaxJsonDepth)) return false;
    Scalar(std::nullopt);  // a container as a member's value is not an integer
    ++depth_;
    return true;
  }
  bool Close() {
    --depth_;
    return true;
  }

  int64_t depth_ = 0;
  Member pending_ = Member::None;
};

}  // namespace

std::optional<PlatformReply> PlatformReply::Parse(std::string_view text, std::string* error) {
  if (std::optional<PlatformReply> flat = FlatObjectReader(text).Read()) return flat;
  // The general parser would end the text at a NUL byte; it is refused, as ParseJson refuses it.
  if (text.find('\0') != std::string_view::npos) {
    if (error) engine::ParseJson(text, error);
    return std::nullopt;
  }
  ReplyEvents events;
  // The parser is iterative and rejects invalid UTF-8, so any text is safe to hand it.
  if (nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &events)) return events.reply;
  // Refused: the general reader says why (only on this path, so a reply costs nothing for it).
  if (error) engine::ParseJson(text, error);
  return std::nullopt;
}
