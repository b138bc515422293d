/*
 * Plays a list of script commands against the host and turns the outcome into an exit code. Run
 * resets the state left by an earlier run, then passes the commands in order to Execute, whose
 * Step says whether to go on, quit or stop with a failure. Game time passes only in Frame, which
 * the wait and frames commands reach through RunFrames; the other commands act on or inspect the
 * world between frames. Failed checks go through Fail, which records and reports the message. From
 * construction to destruction the runner is also a log sink, and expect-log searches the lines
 * gathered that way.
 */
#include "app/Runner.h"

#include <cstdio>
#include <iostream>
#include <thread>

#include "app/SceneQuery.h"
#include "app/TraceWriter.h"
#include "engine/Application.h"
#include "engine/Host.h"
#include "engine/physics/VehicleInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

// Virtual time runs far ahead of real time, so a request to a real server would otherwise time out
// after a few frames of game time. While requests are in flight, each frame gives the network up
// to this many milliseconds of real time.
constexpr int kHttpWaitMilliseconds = 5;

std::string Quoted(std::string_view s) { return std::string(1, '"').append(s).append(1, '"'); }

std::string JoinPaths(const std::vector<engine::Object*>& objects) {
  std::string out;
  for (auto* o : objects) out += (out.empty() ? "" : ", ") + o->Path();
  return out;
}

}  // namespace

// The log holds a pointer to this object from here on, so the destructor has to take it out again.
// A null trace is allowed; each use of trace_ tests for it.
Runner::Runner(engine::Host& host, TraceWriter* trace) : host_(host), trace_(trace) { engine::Log::AddSink(this); }

Runner::~Runner() { engine::Log::RemoveSink(this); }

// The level is dropped, so expect-log matches a warning just as it matches a plain line.
void Runner::Write(engine::LogLevel, std::string_view text) { logLines_.emplace_back(text); }

// Goes in front because the sink may already have gathered lines since construction; this keeps
// logLines_ in the order the lines were logged.
void Runner::AddEarlierLog(const std::vector<std::string>& lines) {
  logLines_.insert(logLines_.begin(), lines.begin(), lines.end());
}

// The quit request and the vehicle input are static state that outlives a runner, so both are
// cleared before the first command. The gathered log is kept, which lets a script expect lines
// logged before it began.
int Runner::Run(const std::vector<ScriptCommand>& commands) {
  failure_.clear();
  engine::Application::ResetQuit();
  engine::VehicleInput::Clear();
  nextFrameDue_ = std::chrono::steady_clock::now();
  for (const ScriptCommand& command : commands) {
    Step step = Execute(command);
    if (step == Step::Quit) break;
    if (step == Step::ExpectFailed) return kExitExpectFailed;
    if (step == Step::ScriptError) return kExitScriptError;
  }
  // Reached by a quit and by running out of commands alike. A failed run returns earlier and
  // leaves the error written by Fail in the trace instead.
  if (trace_) trace_->WriteQuit();
  return kExitOk;
}

void Runner::Frame() {
  host_.Frame(kFrameSeconds);
  if (host_.http.pending() > 0) host_.http.WaitForActivity(kHttpWaitMilliseconds);
  if (observer_) observer_->AfterFrame();
  if (realtime_) {
    // The due time moves on from the last due time, not from now, so oversleeping does not add up;
    // after a slow frame the next ones run without sleep until they have caught up. The integer
    // division drops fractions: 60 frames a second would give 16666 microseconds.
    nextFrameDue_ += std::chrono::microseconds(1'000'000 / Script::kFramesPerSecond);
    std::this_thread::sleep_until(nextFrameDue_);
  }
}

// Quit is tested before each frame and once more after the last, so a quit raised by the final
// frame ends the run before the next command acts. With zero frames a pending quit is still
// reported.
Runner::Step Runner::RunFrames(int64_t frames) {
  for (int64_t i = 0; i < frames; ++i) {
    if (engine::Application::quitRequested()) return Step::Quit;
    Frame();
  }
  return engine::Application::quitRequested() ? Step::Quit : Step::Next;
}

Runner::Step Runner::Execute(const ScriptCommand& command) {
  engine::World& world = host_.world;
  switch (command.verb) {
    case ScriptVerb::Wait:
    case ScriptVerb::Frames:
      return RunFrames(command.frames);
    case ScriptVerb::Click:
      return Click(command);
    case ScriptVerb::Android:
      // Traced before the message is sent, so the entry comes ahead of whatever the receiver
      // causes.
      engine::Trace::AndroidIn(command.target);
      world.SendMessage("PlatformReceiverObject", "OnMessageFromPlatform2Game", command.target);
      return Step::Next;
    case ScriptVerb::Clock:
      host_.localClock.Set(command.clock);
      return Step::Next;
    case ScriptVerb::Drive:
      engine::VehicleInput::throttle = command.throttle;
      engine::VehicleInput::steer = command.steer;
      return Step::Next;
    case ScriptVerb::Autopilot:
      engine::VehicleInput::autopilot = command.on;
      return Step::Next;
    case ScriptVerb::Screen:
      if (trace_) {
        trace_->WriteScreen(world);
      } else {
        for (auto& element : SceneQuery::VisibleUi(world))
          std::cout << "[screen] " << element.path << (element.text ? " \"" + *element.text + "\"" : "") << '\n';
      }
      return Step::Next;
    // Both visibility checks go by FindActive: an object counts when it is active in the hierarchy
    // and not being destroyed. The hidden flag, which the screen listing honours, plays no part.
    case ScriptVerb::ExpectVisible:
      if (SceneQuery::FindActive(world, command.target).empty())
        return Fail(Step::ExpectFailed, command, "no active object matches " + Quoted(command.target));
      return Step::Next;
    case ScriptVerb::ExpectHidden: {
      auto found = SceneQuery::FindActive(world, command.target);
      if (!found.empty()) return Fail(Step::ExpectFailed, command, "visible: " + JoinPaths(found));
      return Step::Next;
    }
    case ScriptVerb::ExpectText:
      return ExpectText(command);
    case ScriptVerb::ExpectLog:
      // Searches everything gathered so far, so a line logged well before this command satisfies
      // it too.
      for (auto& line : logLines_)
        if (line.find(command.target) != std::string::npos) return Step::Next;
      return Fail(Step::ExpectFailed, command, "no log line so far contains " + Quoted(command.target));
    case ScriptVerb::ExpectPref:
      return ExpectPref(command);
    case ScriptVerb::Screenshot: {
      if (!observer_) {
        engine::Log::Warning("screenshot " + command.target + ": no window in headless mode, skipped");
        return Step::Next;
      }
      std::string error;
      if (!observer_->Screenshot(command.target, error)) return Fail(Step::ScriptError, command, error);
      return Step::Next;
    }
    case ScriptVerb::Quit:
      return Step::Quit;
  }
  return Step::Next;
}

Runner::Step Runner::Click(const ScriptCommand& command) {
  std::vector<engine::Object*> clickable;
  auto found = SceneQuery::FindActive(host_.world, command.target);
  for (auto* o : found)
    if (o->GetComponent<engine::Button>() || o->GetComponent<engine::Toggle>()) clickable.push_back(o);
  if (clickable.empty()) {
    if (found.empty()) return Fail(Step::ScriptError, command, "no active object matches " + Quoted(command.target));
    return Fail(Step::ScriptError, command, "no button or toggle on " + JoinPaths(found));
  }
  // More than one match is an error because pressing the first would make the result depend on the
  // order in which objects are visited.
  if (clickable.size() > 1)
    return Fail(
        Step::ScriptError, command,
        Quoted(command.target) + " matches " + std::to_string(clickable.size()) + " objects: " + JoinPaths(clickable));
  engine::Object& target = *clickable.front();
  bool pressed = false;
  // An object with both components is pressed as a button. The else branch can use the toggle
  // unchecked, since the filter above let in only objects with one or the other.
  if (auto* button = target.GetComponent<engine::Button>())
    pressed = button->Press();
  else
    pressed = target.GetComponent<engine::Toggle>()->Press();
  if (!pressed) engine::Log::Warning("click " + command.target + ": not pressable");
  return Step::Next;
}

// No match is a failed expectation, but several matches are a script error, so the two end the run
// with different exit codes.
Runner::Step Runner::ExpectText(const ScriptCommand& command) {
  std::vector<engine::Object*> texts;
  for (auto* o : SceneQuery::FindActive(host_.world, command.target))
    if (o->GetComponent<engine::Text>()) texts.push_back(o);
  if (texts.empty()) return Fail(Step::ExpectFailed, command, "no active text matches " + Quoted(command.target));
  if (texts.size() > 1)
    return Fail(Step::ScriptError, command,
                Quoted(command.target) + " matches " + std::to_string(texts.size()) + " texts: " + JoinPaths(texts));
  const std::string& actual = texts.front()->GetComponent<engine::Text>()->text();
  if (actual != command.value)
    return Fail(Step::ExpectFailed, command, "text of " + texts.front()->Path() + " is " + Quoted(actual));
  return Step::Next;
}

Runner::Step Runner::ExpectPref(const ScriptCommand& command) {
  const engine::PreferenceStore& prefs = *host_.prefs;
  if (!prefs.HasKey(command.target))
    return Fail(Step::ExpectFailed, command, "pref " + Quoted(command.target) + " is not set");
  // GetInt answers its fallback for a text value; two different fallbacks tell the kinds apart.
  int a = prefs.GetInt(command.target, 0);
  // A stored 7 answers 7 both times and is compared as "7"; a stored text such as "abc" answers 0
  // and then 1, so the text itself is read. The comparison is on text, so an expected "07" does
  // not match the number 7.
  int b = prefs.GetInt(command.target, 1);
  std::string actual = a == b ? std::to_string(a) : prefs.GetString(command.target);
  if (actual != command.value)
    return Fail(Step::ExpectFailed, command, "pref " + Quoted(command.target) + " is " + Quoted(actual));
  return Step::Next;
}

// Returns the kind it was given, so a caller can report and stop in one statement.
Runner::Step Runner::Fail(Step kind, const ScriptCommand& command, std::string_view message) {
  ScriptError error{command.line, command.text, std::string(message)};
  failure_ = (kind == Step::ExpectFailed ? "expect failed at " : "script error at ") + error.Describe();
  std::cerr << "drive: " << failure_ << '\n';
  if (trace_) trace_->WriteRunnerError(failure_);
  return kind;
}
