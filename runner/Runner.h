#pragma once
// Runner: plays a parsed script against a running game, one fixed 1/60 s frame at a time, and
// turns its outcome into the process's exit code (0 ran to its end or quit, 1 a failed expect,
// 2 a script error, 3 the trace could not be written). It keeps every log line of the run for `expect log`. Made by the
// app for one run (or by a test), after the host, content and first scene load are set up; it must not outlive the host
// or the trace writer it is given. Taps, touches and pressable checks go through the pointer's hit-testing
// (engine::PointerInput over the frame's engine::UiDrawList): headless against the game's UI alone, in the window also
// against what the window draws over it. A script's fingers stay down across its waits, holding what they hold, until
// their touch up (or the end of the run).
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/UiDrawList.h"
#include "runner/KeyControls.h"
#include "runner/Script.h"

namespace engine {
class Host;
}  // namespace engine

class TraceWriter;

class Runner : public engine::LogSink {
 public:
  static constexpr int kExitOk = 0;
  static constexpr int kExitExpectFailed = 1;
  static constexpr int kExitScriptError = 2;
  // The run's output could not be written: the preference store (progress not saved, the data
  // folder in use by another game) or the trace.
  static constexpr int kExitNotSaved = 3;
  static constexpr double kFrameSeconds = 1.0 / Script::kFramesPerSecond;

  // trace may be null (no --trace).
  Runner(engine::Host& host, TraceWriter* trace);
  ~Runner() override;
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  // Pace frames in real time (the built-in demo) instead of as fast as the machine allows.
  void SetRealtime(bool realtime) { realtime_ = realtime; }

  // What the desktop player adds to a run: it handles input and draws after every frame, and
  // takes the screenshot verb. Without one (headless) a screenshot is skipped with a warning.
  class FrameObserver {
   public:
    virtual ~FrameObserver() = default;
    virtual void AfterFrame() = 0;
    // False with a message when the file could not be written (the script then fails).
    virtual bool Screenshot(const std::filesystem::path& file, std::string& error) = 0;
    // What the window draws over the game and takes presses first, laid out for this moment;
    // nullptr when nothing is.
    virtual engine::PointerOverlay* PointerOverlay() { return nullptr; }
    // The window's keyboard controls, so the key verb and the keyboard hold the same keys;
    // nullptr: the runner's own.
    virtual KeyControls* Keys() { return nullptr; }
  };
  // The observer must outlive the runs it watches; nullptr removes it.
  void SetFrameObserver(FrameObserver* observer) { observer_ = observer; }

  // Log lines written before the runner existed (opening the store, installing content), so that
  // `expect log` sees the whole run.
  void AddEarlierLog(const std::vector<std::string>& lines);

  int Run(const std::vector<ScriptCommand>& commands);
  // The message of the failure that ended the run; empty after a clean run.
  const std::string& failure() const { return failure_; }

  // engine::LogSink
  void Write(engine::LogLevel level, std::string_view text) override;

 private:
  enum class Step { Next, Quit, ExpectFailed, ScriptError };

  Step Execute(const ScriptCommand& command);
  Step RunFrames(int64_t frames);
  void Frame();
  Step Click(const ScriptCommand& command);
  // The one active button or toggle whose path ends with the command's target; on failure the
  // step to return (notFound for no match at all, a script error for several).
  engine::Component* FindControl(const ScriptCommand& command, Step notFound, Step& failed);
  void PreparePointer();
  Step ExpectPressable(const ScriptCommand& command);
  Step Tap(const ScriptCommand& command);
  Step Touch(const ScriptCommand& command);
  // A script error when the command's point lies outside the screen.
  std::optional<Step> OffScreen(const ScriptCommand& command);
  void Key(const ScriptCommand& command);
  Step ExpectText(const ScriptCommand& command);
  Step ExpectPref(const ScriptCommand& command);
  Step Fail(Step kind, const ScriptCommand& command, std::string_view message);

  engine::Host& host_;
  TraceWriter* trace_;
  bool realtime_ = false;
  FrameObserver* observer_ = nullptr;
  std::vector<std::string> logLines_;
  std::string failure_;
  std::chrono::steady_clock::time_point nextFrameDue_{};
  engine::UiDrawList ui_;
  engine::PointerInput pointer_;
  KeyControls keys_;
};
