#pragma once
// UTF-8 <-> UTF-16 conversion for texts that cross the JNI boundary. JNI's own "UTF" calls use
// modified UTF-8 (a two-byte NUL, surrogates encoded one by one), which would corrupt emoji and
// NULs, so every string crosses as UTF-16 through these two functions. Pure functions, any thread.
#include <string>
#include <string_view>

namespace engine {

// Each maximal ill-formed subsequence of the input becomes one U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
// A surrogate without its partner becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace engine
