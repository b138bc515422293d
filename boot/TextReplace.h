#pragma once
// ReplaceAll: fills the start pages' text templates ("@Pararm1", "COMPANY"). Every occurrence is
// replaced; the scan goes on after the inserted text, so a replacement that itself holds the
// placeholder is kept as it is.
#include <string>
#include <string_view>

inline void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}
