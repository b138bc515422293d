#pragma once
// ParseJson: the one way JSON from outside the process is read (settings, configuration assets,
// Android messages, service answers, stored records). It never throws and it refuses documents
// nested deeper than a limit far above any real one (they hold a few levels): the parser itself
// is iterative, but copying, comparing and writing a value recurse once per level, so a hostile
// depth would overflow the stack later, far from the input. On failure it returns a discarded
// value and, when asked, a message without nlohmann's exception prefix, naming the key under
// which the problem lies ("nested deeper than 256 levels under \"android/info\"").
// Header only; called on the main thread and by tools.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr std::size_t kMaxJsonDepth = 256;

namespace json_detail {

// nlohmann's DOM builder with a depth count and the path of keys above the current value.
template <class Json>
class DepthLimitedSax : public nlohmann::detail::json_sax_dom_parser<Json> {
  using Base = nlohmann::detail::json_sax_dom_parser<Json>;
  static constexpr std::size_t kPathLevels = 6;  // levels of keys kept for messages (the outermost)

 public:
  DepthLimitedSax(Json& result, std::size_t maxDepth) : Base(result, false), maxDepth_(maxDepth) {}

  bool start_object(std::size_t elements) { return Enter() && Base::start_object(elements); }
  bool end_object() {
    Leave();
    return Base::end_object();
  }
  bool start_array(std::size_t elements) { return Enter() && Base::start_array(elements); }
  bool end_array() {
    Leave();
    return Base::end_array();
  }
  bool key(typename Json::string_t& name) {
    if (depth_ > 0 && depth_ <= kPathLevels) path_[depth_ - 1] = name;
    return Base::key(name);
  }
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& exception) {
    std::string_view what = exception.what();
    if (auto bracket = what.find("] "); what.starts_with("[json.exception.") && bracket != std::string_view::npos)
      what.remove_prefix(bracket + 2);
    message_ = std::string(what) + Under();
    return Base::parse_error(position, token, exception);
  }

  const std::string& message() const { return message_; }

 private:
  bool Enter() {
    if (depth_ >= maxDepth_) {
      message_ = "nested deeper than " + std::to_string(maxDepth_) + " levels" + Under();
      return false;
    }
    ++depth_;
    if (depth_ <= kPathLevels) path_.resize(depth_);
    return true;
  }
  void Leave() {
    if (depth_ > 0) --depth_;
    if (path_.size() > depth_) path_.resize(depth_);
  }
  // ` under "a/b"` for the keys above the current value, or nothing at the top.
  std::string Under() const {
    std::string joined;
    for (const std::string& name : path_)
      if (!name.empty()) joined += (joined.empty() ? "" : "/") + name;
    if (joined.empty()) return {};
    return " under \"" + joined + "\"";
  }

  std::size_t maxDepth_;
  std::size_t depth_ = 0;
  std::vector<std::string> path_;
  std::string message_;
};

}  // namespace json_detail

// The document in text, or a discarded value (is_discarded()) with the reason in *error.
// A NUL byte is refused wherever it stands: the parser would take it for the end of the text
// and read what comes before as the whole document.
template <class Json = nlohmann::json>
Json ParseJson(std::string_view text, std::string* error = nullptr, std::size_t maxDepth = kMaxJsonDepth) {
  if (std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    if (error) *error = "a NUL byte at byte " + std::to_string(nul + 1);
    return Json(Json::value_t::discarded);
  }
  Json result;
  json_detail::DepthLimitedSax<Json> sax(result, maxDepth);
  const bool ok = Json::sax_parse(text, &sax);
  if (ok) return result;
  if (error) *error = sax.message().empty() ? std::string("not valid JSON") : sax.message();
  return Json(Json::value_t::discarded);
}

}  // namespace engine
