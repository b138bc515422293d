#pragma once
// LogLine: one log line formatted into a buffer its thread keeps, so that writing a line of text
// and numbers allocates nothing once the buffer has grown to the longest line. A LogLine lives
// for one statement or block: build it, hand text() to Log. Lines may be built inside each other
// (a few deep per thread; deeper ones use a buffer of their own).
#include <array>
#include <charconv>
#include <concepts>
#include <string>
#include <string_view>

namespace engine {

class LogLine {
 public:
  LogLine();
  ~LogLine();
  LogLine(const LogLine&) = delete;
  LogLine& operator=(const LogLine&) = delete;

  LogLine& operator<<(std::string_view text) {
    buffer_->append(text);
    return *this;
  }
  LogLine& operator<<(const char* text) { return *this << std::string_view(text); }
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>) LogLine& operator<<(T value) {
    std::array<char, 24> digits;
    auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    buffer_->append(digits.data(), static_cast<size_t>(end - digits.data()));
    return *this;
  }

  std::string_view text() const { return *buffer_; }

 private:
  std::string* buffer_;
  std::string own_;  // when the thread's kept buffers are all in use
};

}  // namespace engine
