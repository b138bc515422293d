#pragma once
// Script: the runner's command list, parsed once from a script file before the game starts, so a
// mistake anywhere in the file stops the run before the first frame. Owned by the caller of
// Runner::Run; the commands are plain values.
//
// One command a line; a line whose first non-blank character is '#' is a comment. Arguments are
// split at blanks, except the last argument of click, expect visible|hidden|text|log|pref|pressable,
// android and screenshot, which is the rest of the line (names, texts and JSON may hold blanks).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/LocalClock.h"
#include "runner/KeyControls.h"

enum class ScriptVerb {
  Wait,
  Frames,
  Click,
  Android,
  Clock,
  Drive,
  Autopilot,
  Screen,
  ExpectVisible,
  ExpectHidden,
  ExpectText,
  ExpectLog,
  ExpectPref,
  ExpectPressable,
  Tap,
  Touch,
  Key,
  Screenshot,
  Quit,
};

struct ScriptCommand {
  ScriptVerb verb = ScriptVerb::Quit;
  int line = 0;        // 1-based line number in the file
  std::string text;    // the line as written, trimmed
  std::string target;  // click NAME, expect PATH, expect pref KEY, android JSON, screenshot FILE, expect log TEXT,
                       // expect pressable NAME
  std::string value;   // expect text TEXT, expect pref VALUE
  int64_t frames = 0;  // wait (seconds x 60) and frames
  float throttle = 0;
  float steer = 0;
  bool on = false;  // autopilot
  engine::DateTime clock;
  float x = 0, y = 0;  // tap, touch down|move: screen pixels from the top-left corner
  int64_t finger = 0;  // touch ID
  enum class Touch { Down, Move, Up } touch = Touch::Down;
  ControlKey key = ControlKey::Esc;
  enum class Stroke { Press, Down, Up } stroke = Stroke::Press;  // key NAME, key NAME down|up
};

struct ScriptError {
  int line = 0;  // 0: the file itself
  std::string text;
  std::string message;
  // `line 12 ("jump 3"): unknown verb "jump"`
  std::string Describe() const;
};

struct ParsedScript {
  std::vector<ScriptCommand> commands;
  std::optional<ScriptError> error;  // set: the script must not run
};

class Script {
 public:
  static ParsedScript Parse(std::string_view source);
  static ParsedScript Load(const std::filesystem::path& file);
  static constexpr int kFramesPerSecond = 60;
};
