/*
 * Turns script text into a list of ready-checked commands, or into one error describing the first
 * bad line. Script::Load reads the file and hands its text to Script::Parse, which cuts it into
 * lines, skips blanks and comments, and gives each remaining line to a fresh LineParser. That
 * class picks a handler by the first word, and the handler fills the parser's single command.
 * Handlers report through an optional string: a value is the reason for failure, nullopt is
 * success. Parsing works on views into the source text, so whatever a command or an error keeps is
 * copied into a std::string.
 */
#include "runner/Script.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/ParseDouble.h"
#include "engine/ReadTextFile.h"

namespace {

// Longest run a script may ask for: keeps seconds x 60 far inside int64 and a typo like
// "wait 1e300" from meaning "forever".
constexpr double kMaxWaitSeconds = 1e6;
// 1,000,000 s x 60 = 60,000,000 frames, the same ceiling that the longest wait reaches. The error
// texts in ParseWait and ParseFrames spell these limits out as digits, so change them together.
constexpr int64_t kMaxFrames = static_cast<int64_t>(kMaxWaitSeconds) * Script::kFramesPerSecond;
// Far beyond any screen; whether a tap lies on this run's screen is checked when it runs.
constexpr double kMaxScreenPixels = 100000;
// Fingers are named by small numbers in scripts.
constexpr int64_t kMaxFinger = 1000;

// '\r' counts as blank, so a file with CRLF line ends parses the same as one with LF. '\n' is
// absent because Script::Parse has already split on it.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Returns a view into the same characters, without copying; a string of blanks only gives an empty
// view.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Splits off the first blank-separated word; rest is what follows, trimmed.
std::string_view FirstWord(std::string_view s, std::string_view& rest) {
  // s must not start with a blank: for " a" the word would come out empty and rest would be "a".
  // Callers pass text that is already trimmed.
  size_t end = 0;
  while (end < s.size() && !IsBlank(s[end])) ++end;
  // s is a copy of the caller's view, so Words may pass one variable as both arguments; writing
  // rest here leaves s intact for the return below.
  rest = Trim(s.substr(end));
  return s.substr(0, end);
}

std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> out;
  // Trimming first guarantees that a non-empty rest starts with a non-blank, so each pass takes at
  // least one character and the loop ends. "10  20" gives "10" and "20".
  std::string_view rest = Trim(s);
  while (!rest.empty()) out.push_back(FirstWord(rest, rest));
  return out;
}

std::optional<double> ParseNumber(std::string_view s) {
  double value = 0;
  // NaN has to be stopped here: it compares false with everything, so it would slip through the
  // callers' tests of the form "below minimum or above maximum".
  if (!engine::ParseDouble(s, value) || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The whole word must be a decimal integer. "12x" and "1.5" fail because from_chars stops before
// the end, an empty word or a leading '+' fails outright, and a value beyond int64 comes back as
// an error code.
std::optional<int64_t> ParseInteger(std::string_view s) {
  int64_t value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

std::string Quoted(std::string_view s) { return std::string(1, '"').append(s).append(1, '"'); }

// Parses one line into one command. Fields the verb doesn't use keep the defaults of
// ScriptCommand. After a failure the command may be half filled, so command() is meaningful only
// once Parse has returned nullopt.
class LineParser {
 public:
  LineParser(std::string_view text, int line) : text_(text) {
    command_.line = line;
    command_.text = std::string(text);
  }

  // Fills the command, or returns the reason the line is wrong.
  std::optional<std::string> Parse() {
    std::string_view rest;
    // The line arrives trimmed and non-empty, so verb has at least one character. Whole words are
    // compared, case included, so "screen" and "screenshot" can't be confused.
    std::string_view verb = FirstWord(text_, rest);
    if (verb == "wait") return ParseWait(rest);
    if (verb == "frames") return ParseFrames(rest);
    if (verb == "click") return RestOfLine(ScriptVerb::Click, rest, "click NAME");
    if (verb == "android") return ParseAndroid(rest);
    if (verb == "clock") return ParseClock(rest);
    if (verb == "drive") return ParseDrive(rest);
    if (verb == "autopilot") return ParseAutopilot(rest);
    if (verb == "screen") return NoArguments(ScriptVerb::Screen, rest, "screen");
    if (verb == "expect") return ParseExpect(rest);
    if (verb == "tap") return ParseTap(rest);
    if (verb == "touch") return ParseTouch(rest);
    if (verb == "key") return ParseKey(rest);
    if (verb == "screenshot") return RestOfLine(ScriptVerb::Screenshot, rest, "screenshot FILE");
    if (verb == "quit") return NoArguments(ScriptVerb::Quit, rest, "quit");
    return "unknown verb " + Quoted(verb);
  }

  // A mutable reference, so that Script::Parse can move the command out instead of copying its
  // strings.
  ScriptCommand& command() { return command_; }

 private:
  static std::string Usage(std::string_view form) {
    return "wrong number of arguments, expected: " + std::string(form);
  }

  std::optional<std::string> ParseWait(std::string_view rest) {
    command_.verb = ScriptVerb::Wait;
    auto words = Words(rest);
    if (words.size() != 1) return Usage("wait SECONDS");
    auto seconds = ParseNumber(words[0]);
    // The emptiness test must come first, since the others dereference the optional. The range
    // test also keeps the product below well within what llround can return.
    if (!seconds || *seconds < 0 || *seconds > kMaxWaitSeconds)
      return "bad number " + Quoted(words[0]) + " (seconds from 0 to 1000000)";
    // Rounds to the nearest frame: 0.5 s is 30 frames, 0.01 s (0.6) becomes 1, and 0.008 s (0.48)
    // becomes 0.
    command_.frames = std::llround(*seconds * Script::kFramesPerSecond);
    return std::nullopt;
  }

  std::optional<std::string> ParseFrames(std::string_view rest) {
    command_.verb = ScriptVerb::Frames;
    auto words = Words(rest);
    if (words.size() != 1) return Usage("frames N");
    // Read as an integer, unlike the seconds of wait, so "1.5" is refused rather than rounded.
    auto frames = ParseInteger(words[0]);
    if (!frames || *frames < 0 || *frames > kMaxFrames)
      return "bad number " + Quoted(words[0]) + " (a whole number of frames from 0 to 60000000)";
    command_.frames = *frames;
    return std::nullopt;
  }

  std::optional<std::string> ParseAndroid(std::string_view rest) {
    if (auto error = RestOfLine(ScriptVerb::Android, rest, "android JSON")) return error;
    // accept only checks the syntax, without throwing or building a value; the command keeps the
    // JSON as text, exactly as it stood in the script.
    if (!nlohmann::json::accept(command_.target)) return "bad JSON " + Quoted(command_.target);
    return std::nullopt;
  }

  std::optional<std::string> ParseClock(std::string_view rest) {
    command_.verb = ScriptVerb::Clock;
    auto words = Words(rest);
    // The date and time must form one word: with a blank in place of the 'T' there are two words,
    // and the usage text is returned.
    if (words.size() != 1) return Usage("clock YYYY-MM-DDTHH:MM:SS");
    auto when = engine::DateTime::Parse(words[0]);
    if (!when) return "bad clock " + Quoted(words[0]) + " (expected a real date-time YYYY-MM-DDTHH:MM:SS)";
    command_.clock = *when;
    return std::nullopt;
  }

  std::optional<std::string> ParseDrive(std::string_view rest) {
    command_.verb = ScriptVerb::Drive;
    auto words = Words(rest);
    if (words.size() != 2) return Usage("drive THROTTLE STEER");
    // Pairs each word with its field by position. If the second word is bad the first field is
    // already written, but Script::Parse then drops the whole command.
    float* into[2] = {&command_.throttle, &command_.steer};
    for (size_t i = 0; i < 2; ++i) {
      auto v = ParseNumber(words[i]);
      if (!v || *v < -1 || *v > 1) return "bad number " + Quoted(words[i]) + " (from -1 to 1)";
      *into[i] = static_cast<float>(*v);
    }
    return std::nullopt;
  }

  std::optional<std::string> ParseAutopilot(std::string_view rest) {
    command_.verb = ScriptVerb::Autopilot;
    auto words = Words(rest);
    if (words.size() != 1) return Usage("autopilot on|off");
    if (words[0] != "on" && words[0] != "off") return "autopilot takes on or off, not " + Quoted(words[0]);
    // Only "on" and "off" get this far, so anything that isn't "on" means off.
    command_.on = words[0] == "on";
    return std::nullopt;
  }

  std::optional<std::string> ParseTap(std::string_view rest) {
    command_.verb = ScriptVerb::Tap;
    auto words = Words(rest);
    if (words.size() != 2) return Usage("tap X Y");
    return ParsePoint(words[0], words[1]);
  }

  // Shared by tap and by touch down|move; sets x and y but not the verb, which the caller has set
  // already.
  std::optional<std::string> ParsePoint(std::string_view x, std::string_view y) {
    const std::string_view words[2] = {x, y};
    float* into[2] = {&command_.x, &command_.y};
    for (size_t i = 0; i < 2; ++i) {
      auto v = ParseNumber(words[i]);
      // The upper bound is below 2^24, so whole pixel numbers survive the narrowing to float
      // exactly.
      if (!v || *v < 0 || *v > kMaxScreenPixels)
        return "bad number " + Quoted(words[i]) + " (screen pixels from the top-left corner, 0 or more)";
      *into[i] = static_cast<float>(*v);
    }
    return std::nullopt;
  }

  std::optional<std::string> ParseTouch(std::string_view rest) {
    command_.verb = ScriptVerb::Touch;
    constexpr std::string_view kForm = "touch ID down X Y, touch ID move X Y or touch ID up";
    auto words = Words(rest);
    // Only the two words common to all forms are checked here, which makes words[0] and words[1]
    // safe to read. The exact count depends on the action: two for up, four for down and move.
    if (words.size() < 2) return Usage(kForm);
    auto finger = ParseInteger(words[0]);
    if (!finger || *finger < 0 || *finger > kMaxFinger)
      return "bad finger " + Quoted(words[0]) + " (a whole number from 0 to " + std::to_string(kMaxFinger) + ")";
    command_.finger = *finger;
    if (words[1] == "up") {
      command_.touch = ScriptCommand::Touch::Up;
      return words.size() == 2 ? std::nullopt : std::optional<std::string>(Usage(kForm));
    }
    // Tested before the count, so that "touch 1 press" names the wrong word instead of complaining
    // about the number of arguments.
    if (words[1] != "down" && words[1] != "move")
      return "touch takes down, move or up after its ID, not " + Quoted(words[1]);
    command_.touch = words[1] == "down" ? ScriptCommand::Touch::Down : ScriptCommand::Touch::Move;
    if (words.size() != 4) return Usage(kForm);
    return ParsePoint(words[2], words[3]);
  }

  std::optional<std::string> ParseKey(std::string_view rest) {
    command_.verb = ScriptVerb::Key;
    auto words = Words(rest);
    if (words.empty() || words.size() > 2) return Usage("key NAME [down|up]");
    auto key = KeyControls::FromName(words[0]);
    if (!key) return "unknown key " + Quoted(words[0]) + " (" + std::string(KeyControls::kNames) + ")";
    command_.key = *key;
    if (words.size() == 2) {
      if (words[1] != "down" && words[1] != "up") return "key takes down or up after its name, not " + Quoted(words[1]);
      // Reached only with a second word; "key NAME" alone leaves stroke at its default, Press.
      command_.stroke = words[1] == "down" ? ScriptCommand::Stroke::Down : ScriptCommand::Stroke::Up;
    }
    return std::nullopt;
  }

  std::optional<std::string> ParseExpect(std::string_view rest) {
    std::string_view args;
    // For a bare "expect" the kind is empty, which gets the usage text below rather than an
    // "unknown expectation" message with empty quotes.
    std::string_view kind = FirstWord(rest, args);
    if (kind == "visible") return RestOfLine(ScriptVerb::ExpectVisible, args, "expect visible PATH");
    if (kind == "hidden") return RestOfLine(ScriptVerb::ExpectHidden, args, "expect hidden PATH");
    if (kind == "log") return RestOfLine(ScriptVerb::ExpectLog, args, "expect log TEXT");
    if (kind == "text") return KeyAndRest(ScriptVerb::ExpectText, args, "expect text PATH TEXT");
    if (kind == "pref") return KeyAndRest(ScriptVerb::ExpectPref, args, "expect pref KEY VALUE");
    if (kind == "pressable") return RestOfLine(ScriptVerb::ExpectPressable, args, "expect pressable NAME");
    if (kind.empty()) return Usage("expect visible|hidden|text|log|pref|pressable ...");
    return "unknown expectation " + Quoted(kind) + " (visible, hidden, text, log, pref or pressable)";
  }

  // rest comes trimmed from FirstWord, so "click" followed by blanks counts as having no argument.
  // Blanks inside the argument are kept: "click Big  Button" gives the target "Big  Button".
  std::optional<std::string> RestOfLine(ScriptVerb verb, std::string_view rest, std::string_view form) {
    command_.verb = verb;
    if (rest.empty()) return Usage(form);
    command_.target = std::string(rest);
    return std::nullopt;
  }

  // Splits only at the first blank run: "expect text HUD/Score 1 200" gives target "HUD/Score" and
  // value "1 200". The key therefore can't hold blanks, and an empty value can't be asked for.
  std::optional<std::string> KeyAndRest(ScriptVerb verb, std::string_view rest, std::string_view form) {
    command_.verb = verb;
    std::string_view value;
    std::string_view key = FirstWord(rest, value);
    if (key.empty() || value.empty()) return Usage(form);
    command_.target = std::string(key);
    command_.value = std::string(value);
    return std::nullopt;
  }

  std::optional<std::string> NoArguments(ScriptVerb verb, std::string_view rest, std::string_view form) {
    command_.verb = verb;
    if (!rest.empty()) return Usage(form);
    return std::nullopt;
  }

  // A view into the source given to Script::Parse, which must outlive this parser.
  std::string_view text_;
  ScriptCommand command_;
};

}  // namespace

std::string ScriptError::Describe() const {
  // Real lines count from 1, which leaves 0 free for errors that concern no line, such as an
  // unreadable file.
  if (line == 0) return message;
  return "line " + std::to_string(line) + " (" + Quoted(text) + "): " + message;
}

ParsedScript Script::Parse(std::string_view source) {
  ParsedScript out;
  int lineNumber = 0;
  // The second condition lets an empty source through for one pass, which finds a blank line and
  // ends. A newline at the end of the text starts no further line.
  while (!source.empty() || lineNumber == 0) {
    size_t newline = source.find('\n');
    std::string_view raw = source.substr(0, newline);
    // The npos case needs its own branch: npos + 1 wraps to 0, so the last line would be parsed
    // again without end.
    source = newline == std::string_view::npos ? std::string_view() : source.substr(newline + 1);
    ++lineNumber;
    std::string_view line = Trim(raw);
    // The line has been counted by now, so numbers in messages match the file even after comments
    // and blank lines.
    if (line.empty() || line.front() == '#') continue;
    LineParser parser(line, lineNumber);
    if (auto message = parser.Parse()) {
      // Drops the good commands before the mistake, so a result with an error never carries a
      // partial script.
      out.commands.clear();
      out.error = ScriptError{lineNumber, std::string(line), std::move(*message)};
      return out;
    }
    out.commands.push_back(std::move(parser.command()));
  }
  return out;
}

ParsedScript Script::Load(const std::filesystem::path& file) {
  std::string reason;
  std::optional<std::string> text = engine::ReadTextFile(file, reason);
  if (!text) {
    ParsedScript out;
    // A read failure uses the same error member as a parse error, so callers have one thing to
    // check.
    out.error = ScriptError{0, "", "cannot read script " + file.string() + " (" + reason + ")"};
    return out;
  }
  // text dies on return, which is fine because the result holds its own copies.
  return Parse(*text);
}
