/*
 * Decodes UTF-8 and UTF-16 by hand and replaces ill-formed input with U+FFFD instead of reporting
 * an error. Both directions go by way of code points: Utf8ToUtf16 splits those above U+FFFF into
 * surrogate pairs, and Utf16ToUtf8 joins the pairs again and lets AppendUtf8 write the bytes.
 */
#include "engine/android/Utf16.h"

namespace engine {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// cp must be at most U+10FFFF and no surrogate. U+20AC takes the three-byte branch: E2, 82, AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough for any input: a byte yields at most one unit, and a four-byte sequence yields two.
  out.reserve(utf8.size());
  const size_t n = utf8.size();
  size_t i = 0;
  while (i < n) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    // The lead byte fixes the length and the range of the second byte, which rules out
    // overlong forms, surrogates (ED A0..BF) and code points above U+10FFFF.
    size_t length = 0;
    char32_t cp = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      cp = lead & 0x0F;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      cp = lead & 0x07;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      // A stray continuation byte, C0, C1, or F5 and above: one U+FFFD each.
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    size_t taken = 1;
    for (; taken < length && i + taken < n; ++taken) {
      const auto next = static_cast<unsigned char>(utf8[i + taken]);
      // Only the second byte has the narrowed range. E2 82 41 stops at 41 and gives U+FFFD, 'A';
      // E0 80 stops at 80, which then gives a second U+FFFD as a stray.
      if (next < low || next > high) break;
      low = 0x80;
      high = 0xBF;
      cp = (cp << 6) | (next & 0x3F);
    }
    i += taken;
    if (taken < length) {
      out.push_back(kReplacement);  // the byte that broke the sequence starts the next one
      continue;
    }
    if (cp >= 0x10000) {
      // U+1F600 leaves F600: F600 >> 10 is 3D, giving D83D, and the low ten bits are 200, giving
      // DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() * 3);
  const size_t n = utf16.size();
  for (size_t i = 0; i < n; ++i) {
    const char16_t c = utf16[i];
    if (IsHighSurrogate(c) && i + 1 < n && IsLowSurrogate(utf16[i + 1])) {
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      // A high surrogate followed by something else loses only itself; the next unit is read
      // afresh.
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

}  // namespace engine
