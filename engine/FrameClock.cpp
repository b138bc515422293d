#include "engine/FrameClock.h"

#include <charconv>
#include <string_view>

#include "engine/ParseDouble.h"

namespace engine {

// Not inline on purpose. Inlined into a coroutine that waits in a loop (WaitSeconds(2.2f) in a
// for), clang 14 for arm64 keeps the digit buffer's stack address in the coroutine frame across
// the suspension; resumed from another stack depth, the buffer it reads is someone else's, the
// text does not parse, and the wait runs a frame long (LLVM issue 49918). Called, the buffer is
// in this function's own frame.
int64_t FrameClock::ToTicks(float seconds) {
  char digits[32];
  auto written = std::to_chars(digits, digits + sizeof digits, seconds);
  double exact = seconds;
  if (written.ec == std::errc())
    ParseDouble(std::string_view(digits, static_cast<size_t>(written.ptr - digits)), exact);
  return ToTicks(exact);
}

}  // namespace engine
