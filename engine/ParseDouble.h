#pragma once
// ParseDouble: a whole text read as a double the way std::from_chars reads one: to the nearest
// double, in the C locale's form (a '.' point), with no leading space, '+' or hex prefix. libc++
// before 20 has no floating-point from_chars (the phone's NDK among them); there strtod_l in the
// C locale reads it, behind the same checks, so every build reads the same texts the same way.
#include <string_view>

namespace engine {

// True, and value set, when the whole of text is a number within the range of a double.
bool ParseDouble(std::string_view text, double& value);

}  // namespace engine
