// The remote parameter service's answer, read by the remote-switch policies (RemoteSwitch::Parse).
#include <cstddef>
#include <cstdint>

#include "ads/RemoteSwitch.h"
#include "fuzz/FuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto answer = Vessa::AdFrame::RemoteSwitch::Parse(fuzzing::AsText(data, size));
  // The switches are single digits.
  if (answer.gg && (*answer.gg < 0 || *answer.gg > 9)) __builtin_trap();
  if (answer.gd && (*answer.gd < 0 || *answer.gd > 9)) __builtin_trap();
  return 0;
}
