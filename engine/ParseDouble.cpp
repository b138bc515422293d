#include "engine/ParseDouble.h"

#include <charconv>
#include <cmath>

#ifndef __cpp_lib_to_chars
#include <locale.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#endif

namespace engine {

bool ParseDouble(std::string_view text, double& value) {
#ifdef __cpp_lib_to_chars
  const char* end = text.data() + text.size();
  double parsed = 0;
  auto [stop, error] = std::from_chars(text.data(), end, parsed);
  if (error != std::errc() || stop != end) return false;
  value = parsed;
  return true;
#else
  // What from_chars takes and strtod would take besides: a sign other than '-', leading space,
  // "0x".
  const size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
  if (first >= text.size()) return false;
  const char lead = text[first];
  const bool digitOrPoint = (lead >= '0' && lead <= '9') || lead == '.';
  const bool word = lead == 'i' || lead == 'I' || lead == 'n' || lead == 'N';  // inf, nan
  if (!digitOrPoint && !word) return false;
  if (lead == '0' && first + 1 < text.size() && (text[first + 1] == 'x' || text[first + 1] == 'X')) return false;

  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  char small[64];
  std::string large;
  const char* terminated = small;
  if (text.size() < sizeof small) {
    std::memcpy(small, text.data(), text.size());
    small[text.size()] = '\0';
  } else {
    large.assign(text);
    terminated = large.c_str();
  }
  char* stop = nullptr;
  errno = 0;
  const double parsed = strtod_l(terminated, &stop, cLocale);
  if (stop != terminated + text.size()) return false;
  // Out of range as from_chars has it: an overflow, or digits that round to zero. (strtod flags
  // subnormal results too; from_chars returns them.)
  if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) return false;
  value = parsed;
  return true;
#endif
}

}  // namespace engine
