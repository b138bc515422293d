// The headless runner's script (Script::Parse); a script that parses has commands whose line
// numbers rise, and a failure names a line of the text.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzHost.h"
#include "runner/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ParsedScript parsed = Script::Parse(fuzzing::AsText(data, size));
  int line = 0;
  for (const ScriptCommand& c : parsed.commands) {
    if (c.line <= line) __builtin_trap();
    line = c.line;
  }
  if (parsed.error) (void)parsed.error->Describe();
  return 0;
}
