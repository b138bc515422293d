/*
 * Plays script commands in order: Run hands each one to Execute, and the Step that comes back
 * decides whether the run goes on, ends or fails. Game time passes only in RunFrames; the other
 * verbs act between frames, on the state the last frame left. Verbs that use the pointer rebuild
 * the UI draw list just before hit-testing. Failed steps pass through Fail, which records the
 * message, and Run turns the step into the exit code. Log lines arrive on the side through Write
 * and collect for the log expectation.
 */
#include "runner/Runner.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <thread>

#include "engine/AndroidSide.h"
#include "engine/Application.h"
#include "engine/Host.h"
#include "engine/Screen.h"
#include "engine/physics/VehicleInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Text.h"
#include "runner/RunStop.h"
#include "runner/SceneQuery.h"
#include "runner/TraceWriter.h"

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

// A point as scripts write it: screen pixels from the top-left corner.
std::string Point(float x, float yFromTop) {
  // Rounded to a tenth, and %g drops trailing zeros: 12.34 prints as 12.3 and 40 as 40.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "(%g, %g)", std::round(x * 10) / 10, std::round(yFromTop * 10) / 10);
  return buffer;
}

// The control must be a Button or a Toggle, as FindControl returns them: whatever is not a Button
// is cast to Toggle without a check.
bool Pressable(engine::Component& control) {
  if (auto* button = dynamic_cast<engine::Button*>(&control)) return button->pressable();
  return static_cast<engine::Toggle&>(control).pressable();
}

bool Press(engine::Component& control) {
  if (auto* button = dynamic_cast<engine::Button*>(&control)) return button->Press();
  return static_cast<engine::Toggle&>(control).Press();
}

// What a press at a point meets, for messages.
std::string Describe(const engine::PointerHit& hit) {
  // An overlay wins over any element of the game. When the element belongs to a control on another
  // object, both paths are named.
  if (!hit.overlay.empty()) return "the " + std::string(hit.overlay);
  if (!hit.element) return "nothing that takes presses";
  std::string out = hit.element->object->Path();
  if (hit.control && &hit.control->object() != hit.element->object)
    out += " (part of " + hit.control->object().Path() + ")";
  return out;
}

}  // namespace

Runner::Runner(engine::Host& host, TraceWriter* trace) : host_(host), trace_(trace), keys_(host.world) {
  // The log is given this object's address, so the destructor has to take it out again before the
  // memory goes.
  engine::Log::AddSink(this);
}

Runner::~Runner() { engine::Log::RemoveSink(this); }

// The level is dropped, so a script can match a line's text but not its severity.
void Runner::Write(engine::LogLevel, std::string_view text) { logLines_.emplace_back(text); }

void Runner::AddEarlierLog(const std::vector<std::string>& lines) {
  // Put in front, so the lines stay in the order they were written.
  logLines_.insert(logLines_.begin(), lines.begin(), lines.end());
}

// Clears what an earlier run may have left: the quit request, vehicle input, held keys and
// fingers. The collected log lines stay, and so does a stop signal.
int Runner::Run(const std::vector<ScriptCommand>& commands) {
  failure_.clear();
  engine::Application::ResetQuit();
  engine::VehicleInput::Clear();
  keys_.Forget();
  pointer_.Cancel();
  nextFrameDue_ = std::chrono::steady_clock::now();
  for (const ScriptCommand& command : commands) {
    Step step = Execute(command);
    // Tested before the step itself, so lost output outranks a failed expect: the exit code is
    // then 3 and not 1. RunFrames relies on this when it answers Quit for a failed write.
    if ((trace_ && !trace_->ok()) || !RunStop::outputError().empty()) return kExitNotSaved;  // the app says why
    // Leaves the loop instead of returning, so that a signal also reaches the closing log line and
    // WriteQuit below.
    if (step == Step::Quit || RunStop::signal()) break;
    if (step == Step::ExpectFailed) return kExitExpectFailed;
    if (step == Step::ScriptError) return kExitScriptError;
  }
  // Told to stop: the run ends as at `quit`.
  if (int signal = RunStop::signal()) engine::Log::Info("stopped by " + std::string(RunStop::SignalName(signal)));
  if (trace_) trace_->WriteQuit();
  // Checked once more, because writing the quit record can itself be the write that fails.
  return (trace_ && !trace_->ok()) || !RunStop::outputError().empty() ? kExitNotSaved : kExitOk;
}

void Runner::Frame() {
  host_.Frame(kFrameSeconds);
  // Comes after the game's frame, so requests started in that frame are already counted as
  // pending.
  if (host_.http.pending() > 0) host_.http.WaitForActivity(kHttpWaitMilliseconds);
  if (observer_) observer_->AfterFrame();
  pointer_.Watch(host_.clock.unscaledTicks());
  if (realtime_) {
    // The due time advances from the previous due time, not from now, so sleep errors do not add
    // up. After a slow frame the next sleeps are shorter or return at once until the run has
    // caught up.
    nextFrameDue_ += std::chrono::microseconds(1'000'000 / Script::kFramesPerSecond);
    std::this_thread::sleep_until(nextFrameDue_);
  }
}

Runner::Step Runner::RunFrames(int64_t frames) {
  for (int64_t i = 0; i < frames; ++i) {
    // Tested before each frame, so a request made between frames stops the run without playing
    // another one. Quit stands for several causes here; Run tells them apart afterwards.
    if (engine::Application::quitRequested() || RunStop::requested()) return Step::Quit;
    // A trace that cannot be written ends the run: what follows could not be shown.
    if (trace_ && !trace_->ok()) return Step::Quit;
    Frame();
  }
  // Catches a quit requested during the last frame, which the loop no longer tests. Without it the
  // script's next command would still execute.
  return engine::Application::quitRequested() ? Step::Quit : Step::Next;
}

Runner::Step Runner::Execute(const ScriptCommand& command) {
  engine::World& world = host_.world;
  switch (command.verb) {
    case ScriptVerb::Wait:
    case ScriptVerb::Frames: return RunFrames(command.frames);
    case ScriptVerb::Click: return Click(command);
    case ScriptVerb::Android: engine::AndroidSide::Deliver(world, command.target); return Step::Next;
    case ScriptVerb::Clock: host_.localClock.Set(command.clock); return Step::Next;
    case ScriptVerb::Drive:
      // Plain assignments that no frame count limits: the values stay for the following waits
      // until something else sets them.
      engine::VehicleInput::throttle = command.throttle;
      engine::VehicleInput::steer = command.steer;
      return Step::Next;
    case ScriptVerb::Autopilot: engine::VehicleInput::autopilot = command.on; return Step::Next;
    case ScriptVerb::Screen:
      if (trace_) {
        trace_->WriteScreen(world);
      } else {
        // Without a trace the same verb lists the visible UI on stdout instead.
        for (auto& element : SceneQuery::VisibleUi(world)) {
          const SceneQuery::ScreenRect& r = element.rect;
          std::cout << "[screen] " << element.path << (element.text ? " \"" + *element.text + "\"" : "") << " [" << r.x
                    << ", " << r.y << ", " << r.width << ", " << r.height << "]\n";
        }
      }
      return Step::Next;
    case ScriptVerb::ExpectVisible:
      if (SceneQuery::FindActive(world, command.target).empty())
        return Fail(Step::ExpectFailed, command, "no active object matches " + Quoted(command.target));
      return Step::Next;
    case ScriptVerb::ExpectHidden: {
      auto found = SceneQuery::FindActive(world, command.target);
      if (!found.empty()) return Fail(Step::ExpectFailed, command, "visible: " + JoinPaths(found));
      return Step::Next;
    }
    case ScriptVerb::ExpectText: return ExpectText(command);
    case ScriptVerb::ExpectLog:
      // Searches from the first line of the run, so a line that satisfied an earlier expect
      // matches again.
      for (auto& line : logLines_)
        if (line.find(command.target) != std::string::npos) return Step::Next;
      return Fail(Step::ExpectFailed, command, "no log line so far contains " + Quoted(command.target));
    case ScriptVerb::ExpectPref: return ExpectPref(command);
    case ScriptVerb::ExpectPressable: return ExpectPressable(command);
    case ScriptVerb::Tap: return Tap(command);
    case ScriptVerb::Touch: return Touch(command);
    case ScriptVerb::Key: Key(command); return Step::Next;
    case ScriptVerb::Screenshot: {
      if (!observer_) {
        // Only a warning, so one script can run both headless and in the window.
        engine::Log::Warning("screenshot " + command.target + ": no window in headless mode, skipped");
        return Step::Next;
      }
      std::string error;
      if (!observer_->Screenshot(command.target, error)) return Fail(Step::ScriptError, command, error);
      return Step::Next;
    }
    case ScriptVerb::Quit: return Step::Quit;
  }
  return Step::Next;
}

// The caller's notFound decides how a missing control counts: a script error for a click, a failed
// expect for a pressable check. Several matches are a script error either way, as the target is
// ambiguous. The out parameter is written only when null is returned.
engine::Component* Runner::FindControl(const ScriptCommand& command, Step notFound, Step& failed) {
  std::vector<engine::Object*> clickable;
  auto found = SceneQuery::FindActive(host_.world, command.target);
  // Objects without a button or toggle are dropped before counting, so a label sharing the name
  // does not make the target ambiguous.
  for (auto* o : found)
    if (o->GetComponent<engine::Button>() || o->GetComponent<engine::Toggle>()) clickable.push_back(o);
  if (clickable.empty()) {
    if (found.empty())
      failed = Fail(notFound, command, "no active object matches " + Quoted(command.target));
    else
      failed = Fail(notFound, command, "no button or toggle on " + JoinPaths(found));
    return nullptr;
  }
  if (clickable.size() > 1) {
    failed = Fail(
        Step::ScriptError, command,
        Quoted(command.target) + " matches " + std::to_string(clickable.size()) + " objects: " + JoinPaths(clickable));
    return nullptr;
  }
  engine::Object& target = *clickable.front();
  // An object carrying both components is treated as a button.
  if (auto* button = target.GetComponent<engine::Button>()) return button;
  return target.GetComponent<engine::Toggle>();
}

Runner::Step Runner::Click(const ScriptCommand& command) {
  Step failed = Step::Next;
  engine::Component* control = FindControl(command, Step::ScriptError, failed);
  if (!control) return failed;
  // Goes straight to the control without hit-testing, so what lies on top of it is not considered
  // here. A refused press is logged and the script goes on.
  if (!Press(*control)) engine::Log::Warning("click " + command.target + ": not pressable");
  return Step::Next;
}

// Call this right before using pointer_ with ui_, since frames and earlier commands may have
// changed the UI. Setting the overlay each time also removes one that is no longer shown.
void Runner::PreparePointer() {
  ui_.Build(host_.world);
  pointer_.SetOverlay(observer_ ? observer_->PointerOverlay() : nullptr);
}

// Passes only if the control accepts presses, is drawn, has its centre on the screen and is what a
// press at that centre meets. Each test has its own message, so the first one to fail names the
// cause.
Runner::Step Runner::ExpectPressable(const ScriptCommand& command) {
  Step failed = Step::Next;
  engine::Component* control = FindControl(command, Step::ExpectFailed, failed);
  if (!control) return failed;
  const std::string path = control->object().Path();
  if (!Pressable(*control))
    return Fail(Step::ExpectFailed, command, path + " does not take presses (not interactable)");
  PreparePointer();
  const engine::UiElement* drawn = nullptr;
  // No break, so the last of several elements drawn for the same object is the one measured.
  for (const engine::UiElement& e : ui_.elements())
    if (e.object == &control->object()) drawn = &e;
  if (!drawn) return Fail(Step::ExpectFailed, command, path + " is not drawn (no canvas above it)");
  const float height = static_cast<float>(engine::Screen::height);
  // In UI coordinates, with y running up. On a screen 1080 high, an element at y 100 with height
  // 60 has its centre at 130, which the messages report as 950.
  float x = drawn->pixels.x + drawn->pixels.width / 2, y = drawn->pixels.y + drawn->pixels.height / 2;
  if (x < 0 || y < 0 || x >= engine::Screen::width || y >= height)
    return Fail(Step::ExpectFailed, command,
                path + ": its centre " + Point(x, height - y) + " lies outside the " +
                    std::to_string(engine::Screen::width) + "x" + std::to_string(engine::Screen::height) + " screen");
  engine::PointerHit hit = pointer_.At(ui_, x, y);
  // Compares controls and not elements, so a hit on another part of the same control still passes.
  if (hit.control == control) return Step::Next;
  return Fail(Step::ExpectFailed, command,
              path + ": at its centre " + Point(x, height - y) + " " + Describe(hit) + " is on top");
}

std::optional<Runner::Step> Runner::OffScreen(const ScriptCommand& command) {
  // The limits are exclusive: on a screen 1920 wide, x 1919 is inside and 1920 is not.
  if (command.x < engine::Screen::width && command.y < engine::Screen::height) return std::nullopt;
  return Fail(Step::ScriptError, command,
              Point(command.x, command.y) + " lies outside the " + std::to_string(engine::Screen::width) + "x" +
                  std::to_string(engine::Screen::height) + " screen");
}

Runner::Step Runner::Tap(const ScriptCommand& command) {
  if (auto failed = OffScreen(command)) return *failed;
  PreparePointer();
  // The UI's y runs up from the bottom; the script's down from the top, as in a screenshot.
  const float x = command.x, y = static_cast<float>(engine::Screen::height) - command.y;
  engine::PointerHit hit = pointer_.At(ui_, x, y);
  // Built before the press, because the button's action may change or remove the object that was
  // met.
  std::string met = Describe(hit);
  if (pointer_.guarding()) met += ", ignored: a screen has just closed under the pointer";
  pointer_.Down(ui_, x, y);
  // Down and up follow each other with no frame between. A tap that presses nothing is logged and
  // does not fail the script.
  bool pressed = pointer_.Up(ui_, x, y);
  engine::Log::Info("tap " + Point(command.x, command.y) + ": " + (pressed ? "pressed " : "met ") + met);
  return Step::Next;
}

Runner::Step Runner::Touch(const ScriptCommand& command) {
  using Phase = ScriptCommand::Touch;
  const engine::PointerId finger = command.finger;
  const std::string name = "touch " + std::to_string(finger);
  // The finger's state must fit the phase: down needs a lifted finger, move and up need one that
  // is down. Anything else is a mistake in the script.
  const bool down = pointer_.IsDown(finger);
  if (command.touch == Phase::Down && down)
    return Fail(Step::ScriptError, command, "finger " + std::to_string(finger) + " is down already");
  if (command.touch != Phase::Down && !down)
    return Fail(Step::ScriptError, command, "finger " + std::to_string(finger) + " is not down");
  // A finger goes down on the screen; it may slide off it, which lets go of what it held.
  if (command.touch == Phase::Down)
    if (auto failed = OffScreen(command)) return *failed;
  PreparePointer();
  const float x = command.x, y = static_cast<float>(engine::Screen::height) - command.y;
  switch (command.touch) {
    case Phase::Down: {
      std::string met = Describe(pointer_.At(ui_, x, y));
      // A finger already down was ruled out above, so a refusal here is reported as the finger
      // limit.
      if (!pointer_.Down(ui_, finger, x, y))
        return Fail(Step::ScriptError, command,
                    "more than " + std::to_string(engine::PointerInput::kMaxPointers) + " fingers are down");
      engine::Log::Info(name + " down " + Point(command.x, command.y) + ": met " + met);
      return Step::Next;
    }
    case Phase::Move: {
      engine::Component* before = pointer_.Holding(finger);
      pointer_.Move(ui_, finger, x, y);
      engine::Component* now = pointer_.Holding(finger);
      // Logged only when the held control changes, so sliding about within one control adds no
      // lines.
      if (now != before)
        engine::Log::Info(name + " move " + Point(command.x, command.y) + ": holds " +
                          (now ? now->object().Path() : std::string("nothing")));
      return Step::Next;
    }
    case Phase::Up: {
      // Holding, target and path are read before Up, which ends the touch and may run a press
      // action that changes the scene.
      engine::Component* holding = pointer_.Holding(finger);
      engine::Component* target = pointer_.Target(finger);
      std::string path = holding ? holding->object().Path() : target ? target->object().Path() : std::string();
      bool pressed = pointer_.Up(ui_, finger);
      // A held control is reported as let go even if Up returns true; a press is named only when
      // nothing was held.
      engine::Log::Info(name + " up: " + (holding ? "let go of " + path : pressed ? "pressed " + path : "let go"));
      return Step::Next;
    }
  }
  return Step::Next;
}

// Uses the window's controls when there are some, so that script and keyboard share one held
// table. A stroke that is neither down nor up does both with no frame between: enough for R or
// Esc, but a driving key is released before the car moves.
void Runner::Key(const ScriptCommand& command) {
  KeyControls* window = observer_ ? observer_->Keys() : nullptr;
  KeyControls& keys = window ? *window : keys_;
  if (command.stroke != ScriptCommand::Stroke::Up) keys.Key(command.key, true);
  if (command.stroke != ScriptCommand::Stroke::Down) keys.Key(command.key, false);
}

Runner::Step Runner::ExpectText(const ScriptCommand& command) {
  std::vector<engine::Object*> texts;
  // Objects without a Text are dropped before counting. No text left is a failed expect, while
  // several are a script error.
  for (auto* o : SceneQuery::FindActive(host_.world, command.target))
    if (o->GetComponent<engine::Text>()) texts.push_back(o);
  if (texts.empty()) return Fail(Step::ExpectFailed, command, "no active text matches " + Quoted(command.target));
  if (texts.size() > 1)
    return Fail(Step::ScriptError, command,
                Quoted(command.target) + " matches " + std::to_string(texts.size()) + " texts: " + JoinPaths(texts));
  const std::string& actual = texts.front()->GetComponent<engine::Text>()->text();
  // An exact comparison: case and spaces count.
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
  int b = prefs.GetInt(command.target, 1);
  // A stored 5 answers 5 both times and becomes "5"; a text value answers 0 and then 1, so it is
  // read as a string.
  std::string actual = a == b ? std::to_string(a) : prefs.GetString(command.target);
  if (actual != command.value)
    return Fail(Step::ExpectFailed, command, "pref " + Quoted(command.target) + " is " + Quoted(actual));
  return Step::Next;
}

// Keeps the message for failure(), prints it to stderr and adds it to the trace if there is one.
// Returning kind lets callers report and return in one statement; the exit code is chosen later,
// in Run.
Runner::Step Runner::Fail(Step kind, const ScriptCommand& command, std::string_view message) {
  ScriptError error{command.line, command.text, std::string(message)};
  failure_ = (kind == Step::ExpectFailed ? "expect failed at " : "script error at ") + error.Describe();
  std::cerr << "drive: " << failure_ << '\n';
  if (trace_) trace_->WriteRunnerError(failure_);
  return kind;
}
