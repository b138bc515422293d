// The runner playing scripts against the placeholder scenes: verbs, checks and exit codes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/AndroidSide.h"
#include "engine/Application.h"
#include "engine/Host.h"
#include "engine/Screen.h"
#include "engine/physics/VehicleInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "runner/Runner.h"
#include "runner/TraceWriter.h"
#include "support/LogCapture.h"
#include "ui/PauseBtn.h"

namespace {

using Json = nlohmann::ordered_json;

// Accepts every operation and keeps its name beside the argument, so a test can check which
// operation the message came under.
class Receiver : public engine::Component {
 public:
  std::vector<std::pair<std::string, std::string>> messages;
  bool OnMessage(std::string_view operation, const std::string& argument) override {
    messages.emplace_back(std::string(operation), argument);
    return true;
  }
};

// Stands for game code that ends the application by itself, with no quit verb in the script.
class Quitter : public engine::Component {
 protected:
  void OnFrame() override {
    // Equality, not "at least", so the request is made on one frame only.
    if (world().clock().frameCount() == 10) engine::Application::Quit();
  }
};

// Makes an object with a RectTransform and, when text is not null, a Text. A null parent makes it
// a root, so its path is its bare name.
engine::Object* Ui(engine::World& world, const char* name, engine::Object* parent, const char* text = nullptr) {
  engine::Object* o = world.CreateObject(name, parent);
  o->AddComponent<engine::RectTransform>();
  if (text) o->AddComponent<engine::Text>()->SetText(text);
  return o;
}

// Scene 0 "First":  Canvas/Title "First", Canvas/NextBtn (+ Text "Next") -> scene 1,
//                   Canvas/SoundToggle -> pref "Sound" and a log line, Canvas/Dialog/OkBtn (inactive)
// Scene 1 "Second": Canvas/Title "Second", Canvas/Clock (local time at build)
void BuildFirst(engine::World& world) {
  engine::Log::Info("scene First built");
  engine::Object* canvas = Ui(world, "Canvas", nullptr);
  Ui(world, "Title", canvas, "First");
  engine::Object* next = Ui(world, "NextBtn", canvas);
  next->AddComponent<engine::Button>()->AddListener([&world] { world.LoadSceneAsync(1); });
  Ui(world, "Text", next, "Next");
  Ui(world, "SoundToggle", canvas)->AddComponent<engine::Toggle>()->AddListener([](bool on) {
    engine::host().prefs->SetInt("Sound", on ? 1 : 0);
    engine::Log::Info(on ? "sound on" : "sound off");
  });
  engine::Object* dialog = Ui(world, "Dialog", canvas);
  Ui(world, "OkBtn", dialog)->AddComponent<engine::Button>();
  // Only the dialog is switched off. OkBtn keeps its own active flag and is hidden through its
  // parent, which is the case the "no active object" checks rely on.
  dialog->SetActive(false);
}

void BuildSecond(engine::World& world) {
  engine::Object* canvas = Ui(world, "Canvas", nullptr);
  Ui(world, "Title", canvas, "Second");
  Ui(world, "Clock", canvas, engine::host().localClock.Now().ToString().c_str());
}

// A host with the two scenes, a trace kept in memory and a runner over both. Scene 0 is only
// requested here and is built by the first frame, which is why most scripts begin with "frames 1".
class RunnerTest : public ::testing::Test {
 protected:
  RunnerTest() {
    // Attached before a scene is requested, so the first scene is in the trace too.
    trace.Attach(host);
    host.world.RegisterScene(0, "First", BuildFirst);
    host.world.RegisterScene(1, "Second", BuildSecond);
    host.world.LoadSceneAsync(0);
  }
  ~RunnerTest() override {
    // The vehicle input and the quit request are static and would otherwise carry over into the
    // next test.
    engine::VehicleInput::Clear();
    engine::Application::ResetQuit();
  }

  // Parses and plays one script; a parse error fails the test here, since these tests are about
  // running. The world, the clock and the preferences stay between calls, so a later script goes
  // on where the last one stopped, but fingers and keys start released.
  int Run(const std::string& source) {
    ParsedScript script = Script::Parse(source);
    EXPECT_FALSE(script.error) << script.error->Describe();
    return runner.Run(script.commands);
  }
  // The trace lines of one type, in order, from all the scripts the test has run so far. Each line
  // has to be a JSON object by itself.
  std::vector<Json> TraceLines(std::string_view type) const {
    std::vector<Json> out;
    std::istringstream in(text.str());
    for (std::string line; std::getline(in, line);) {
      Json j = Json::parse(line);
      if (j["type"] == type) out.push_back(j);
    }
    return out;
  }

  // The order of these members matters: trace is built on text, and runner on host and trace, and
  // they are destroyed in reverse.
  std::ostringstream text;
  engine::Host host;
  TraceWriter trace{text};
  testing_support::LogCapture logs;
  Runner runner{host, &trace};
};

TEST_F(RunnerTest, PlaysThroughScenesAndEndsWithQuit) {
  int code =
      Run("frames 1\n"
          "expect text Canvas/Title First\n"
          "click SoundToggle\n"
          "expect pref Sound 1\n"
          "expect log sound on\n"
          "click NextBtn\n"
          "wait 0.5\n"
          "expect text Canvas/Title Second\n"
          "expect hidden NextBtn\n");
  EXPECT_EQ(code, Runner::kExitOk) << runner.failure();
  // One frame from "frames 1" and 0.5 x 60 = 30 from the wait make 31, so clicks and expectations
  // take no frame of their own.
  EXPECT_EQ(host.clock.frameCount(), 31u);
  auto scenes = TraceLines("scene");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[1]["name"], "Second");
  // The script has no quit verb; reaching its end writes the line.
  EXPECT_EQ(TraceLines("quit").size(), 1u);
}

// The time scale of 0.01 tells the two clocks apart: counted in scaled time, a wait of 2 seconds
// would take 200. Here it takes 2 x 60 = 120 frames, and the 5 more make 125.
TEST_F(RunnerTest, WaitRunsSixtyFramesASecondOfUnscaledTime) {
  host.clock.SetTimeScale(0.01f);
  EXPECT_EQ(Run("wait 2\nframes 5\n"), Runner::kExitOk);
  EXPECT_EQ(host.clock.frameCount(), 125u);
  EXPECT_NEAR(host.clock.unscaledTime(), 125 / 60.0, 1e-9);
}

TEST_F(RunnerTest, ScriptErrorsAtRunTimeExitTwoNamingTheLine) {
  struct Case {
    const char* script;
    const char* failure;
  } cases[] = {
      {"frames 1\nclick NoSuchBtn\n", "script error at line 2 (\"click NoSuchBtn\"): no active object matches"},
      {"frames 1\nclick Title\n", "script error at line 2 (\"click Title\"): no button or toggle on Canvas/Title"},
      {"frames 1\nclick extBtn\n", "no active object matches \"extBtn\""},  // a suffix must start after "/"
      // the dialog is there but inactive
      {"frames 1\nclick OkBtn\n", "script error at line 2 (\"click OkBtn\"): no active object matches"},
  };
  for (auto& c : cases) {
    // Asks for scene 0 again, so the "frames 1" of each case builds it afresh.
    host.world.LoadSceneAsync(0);
    EXPECT_EQ(Run(c.script), Runner::kExitScriptError) << c.script;
    EXPECT_NE(runner.failure().find(c.failure), std::string::npos) << runner.failure();
  }
  // A run stopped by a script error leaves no quit line; its last log line is the error.
  EXPECT_TRUE(TraceLines("quit").empty());
  EXPECT_EQ(TraceLines("log").back()["level"], "error");
}

// A name matches as the end of a path, so "OkBtn" fits both twins and the runner refuses to pick
// one. A longer ending, "Left/OkBtn", settles it, and the second script can use it at once because
// the failed run left the scene standing.
TEST_F(RunnerTest, ClickOnSeveralMatchingButtonsIsAScriptError) {
  host.world.RegisterScene(5, "Twins", [](engine::World& world) {
    for (const char* parent : {"Left", "Right"}) {
      engine::Object* o = world.CreateObject("OkBtn", world.CreateObject(parent));
      o->AddComponent<engine::Button>();
    }
  });
  host.world.LoadSceneAsync(5);
  EXPECT_EQ(Run("frames 1\nclick OkBtn\n"), Runner::kExitScriptError);
  EXPECT_NE(runner.failure().find("matches 2 objects: Left/OkBtn, Right/OkBtn"), std::string::npos) << runner.failure();
  EXPECT_EQ(Run("click Left/OkBtn\n"), Runner::kExitOk) << runner.failure();
}

TEST_F(RunnerTest, AButtonThatCannotBePressedWarnsAndTheScriptGoesOn) {
  // Builds the scene before the script runs, so the test can get hold of the button and lock it.
  host.Frame(1 / 60.0);
  int clicks = 0;
  auto* button = host.world.FindByPath("Canvas/NextBtn")->GetComponent<engine::Button>();
  button->AddListener([&] { ++clicks; });
  button->interactable = false;
  // The script goes on after the warning: the last expectation is reached, and the exit code is
  // that of a good run.
  EXPECT_EQ(Run("click NextBtn\nframes 1\nexpect visible NextBtn\n"), Runner::kExitOk) << runner.failure();
  EXPECT_TRUE(logs.Contains("click NextBtn: not pressable"));
  EXPECT_EQ(clicks, 0);
}

// An expectation that does not hold exits with a code other than that of a script error, even when
// the cause is the same, such as a name that matches nothing. "expect text NextBtn" fails because
// the text sits on the child object, and children are not searched.
TEST_F(RunnerTest, FailedExpectationsExitOneNamingTheLine) {
  struct Case {
    const char* script;
    const char* failure;
  } cases[] = {
      {"frames 1\nexpect visible OkBtn\n", "expect failed at line 2 (\"expect visible OkBtn\"): no active object"},
      {"frames 1\nexpect hidden Title\n", "expect failed at line 2 (\"expect hidden Title\"): visible: Canvas/Title"},
      {"frames 1\nexpect text Title Second\n", "text of Canvas/Title is \"First\""},
      {"frames 1\nexpect text NextBtn Next\n", "no active text matches \"NextBtn\""},
      {"expect log never logged\n", "no log line so far contains \"never logged\""},
      {"expect pref CurrentCoinNum 0\n", "pref \"CurrentCoinNum\" is not set"},
      {"expect pref Coins 100\n", "pref \"Coins\" is \"99\""},
      {"expect pref Name Ann\n", "pref \"Name\" is \"Bob\""},
  };
  // Values are compared as text, so the number 99 is reported as "99". CurrentCoinNum is left
  // unset to show that an absent preference does not pass for 0.
  host.prefs->SetInt("Coins", 99);
  host.prefs->SetString("Name", "Bob");
  for (auto& c : cases) {
    EXPECT_EQ(Run(c.script), Runner::kExitExpectFailed) << c.script;
    EXPECT_NE(runner.failure().find(c.failure), std::string::npos) << runner.failure();
  }
}

// The expected value is the rest of the line, taken as it stands, so the JSON with its spaces and
// quotes needs no escaping.
TEST_F(RunnerTest, PassingExpectationsOfEveryKind) {
  host.prefs->SetInt("Coins", -5);
  host.prefs->SetString("behavior_data", R"({"a": 1})");
  EXPECT_EQ(Run("frames 1\n"
                "expect visible Canvas\n"
                "expect visible NextBtn/Text\n"
                "expect text NextBtn/Text Next\n"
                "expect hidden Dialog\n"
                "expect log scene First built\n"
                "expect pref Coins -5\n"
                "expect pref behavior_data {\"a\": 1}\n"),
            Runner::kExitOk)
      << runner.failure();
}

TEST_F(RunnerTest, AndroidVerbTracesTheMessageAndDeliversItToTheReceiver) {
  auto* receiver = host.world.CreateObject(std::string(engine::AndroidSide::kReceiverName))->AddComponent<Receiver>();
  const std::string raw = R"({"iMsgId": 205, "iPararm1": 1})";
  // No frame is run, so the message must have been delivered by the verb itself.
  EXPECT_EQ(Run("android " + raw + "\n"), Runner::kExitOk);
  ASSERT_EQ(receiver->messages.size(), 1u);
  EXPECT_EQ(receiver->messages[0], std::make_pair(std::string("OnMessageFromPlatform2Game"), raw));
  auto lines = TraceLines("android");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["dir"], "in");
  // The id is read out of the payload's iMsgId, while the payload is traced as the unchanged text.
  EXPECT_EQ(lines[0]["id"], 205);
  EXPECT_EQ(lines[0]["payload"], raw);
}

// Canvas/Clock keeps the time at which its scene was built, so NextBtn is clicked only after the
// wait. 09:30:00 plus 2 seconds and the one frame that loads the scene is still shown as 09:30:02,
// in whole seconds.
TEST_F(RunnerTest, ClockSetsTheLocalClockWhichRunsOnWithTheFrames) {
  EXPECT_EQ(Run("clock 2026-03-02T09:30:00\nwait 2\nclick NextBtn\nframes 1\n"
                "expect text Canvas/Clock 2026-03-02 09:30:02\n"),
            Runner::kExitOk)
      << runner.failure();
}

TEST_F(RunnerTest, DriveAndAutopilotSetTheVehicleInput) {
  EXPECT_EQ(Run("drive 0.75 -0.5\nautopilot on\n"), Runner::kExitOk);
  EXPECT_FLOAT_EQ(engine::VehicleInput::throttle, 0.75f);
  EXPECT_FLOAT_EQ(engine::VehicleInput::steer, -0.5f);
  EXPECT_TRUE(engine::VehicleInput::autopilot);
  // Run as a script of its own, so autopilot has to last from one run to the next until it is
  // switched off.
  EXPECT_EQ(Run("autopilot off\n"), Runner::kExitOk);
  EXPECT_FALSE(engine::VehicleInput::autopilot);
}

TEST_F(RunnerTest, QuitEndsTheRunBeforeTheRestOfTheScript) {
  // The two lines after quit would fail in different ways, one as an expectation and one as a
  // script error, so a good exit code proves that neither was played.
  EXPECT_EQ(Run("frames 2\nquit\nexpect log never\nclick Nothing\n"), Runner::kExitOk);
  EXPECT_EQ(host.clock.frameCount(), 2u);
  EXPECT_EQ(TraceLines("quit").size(), 1u);
}

TEST_F(RunnerTest, TheGameEndingTheApplicationEndsTheRun) {
  // The object is made before the first frame loads scene 0, so it is marked persistent to outlive
  // that load.
  host.world.MarkPersistent(host.world.CreateObject("Quitter"));
  host.world.FindObject("Quitter")->AddComponent<Quitter>();
  // The wait alone would take 300 frames; the run ends inside it, at frame 10, and the failing
  // expectation after it is not reached.
  EXPECT_EQ(Run("wait 5\nexpect log never\n"), Runner::kExitOk);
  EXPECT_EQ(host.clock.frameCount(), 10u);
  EXPECT_EQ(TraceLines("quit").size(), 1u);
}

// A script written for the window can thus be played headless too: the missing picture is a
// warning, not an error.
TEST_F(RunnerTest, ScreenshotHeadlessWarnsAndGoesOn) {
  EXPECT_EQ(Run("screenshot menu.png\nframes 1\n"), Runner::kExitOk);
  EXPECT_TRUE(logs.ContainsPart("screenshot menu.png: no window"));
}

TEST_F(RunnerTest, ScreenWritesTheVisibleUi) {
  EXPECT_EQ(Run("frames 1\nscreen\n"), Runner::kExitOk);
  auto screens = TraceLines("screen");
  ASSERT_EQ(screens.size(), 1u);
  // Only the paths are compared, so other fields of an entry may change freely. Parents come
  // before their children, and the inactive Dialog and its OkBtn are absent.
  Json paths = Json::array();
  for (auto& e : screens[0]["visible"]) paths.push_back(e["path"]);
  EXPECT_EQ(paths, Json::parse(
                       R"(["Canvas", "Canvas/Title", "Canvas/NextBtn", "Canvas/NextBtn/Text", "Canvas/SoundToggle"])"));
}

// Scene 6 "Pointer", on a 1280 x 720 canvas (one canvas unit a pixel), in screen pixels from the
// top-left: PlayBtn centred at (240, 360); CoveredBtn at (1040, 360) under the Dialog panel (drawn
// later) that holds OkBtn at (1040, 200); LockedBtn at (640, 600) not interactable; FarBtn centred
// off the screen's right edge; PauseBtn at (640, 100).
class RunnerPointerTest : public RunnerTest {
 protected:
  RunnerPointerTest() {
    // The screen size is static, and the pixel positions in these tests hold only for 1280 x 720.
    // The destructor resets it again for the tests that follow.
    engine::Screen::Reset();
    host.world.RegisterScene(6, "Pointer", [this](engine::World& world) {
      engine::Object* canvas = world.CreateObject("Canvas");
      canvas->AddComponent<engine::Canvas>();
      canvas->AddComponent<engine::CanvasScaler>();
      canvas->AddComponent<engine::RectTransform>()->Stretch();
      // x and y are measured from the parent's centre with y upwards, while the scripts use pixels
      // from the top-left. On the canvas that gives (640 + x, 360 - y): Pedal at (-450, -320) lies
      // at (190, 680).
      auto element = [&world](const char* name, engine::Object* parent, float x, float y, float w, float h) {
        engine::Object* o = world.CreateObject(name, parent);
        auto* rect = o->AddComponent<engine::RectTransform>();
        rect->anchoredPosition = {x, y};
        rect->sizeDelta = {w, h};
        o->AddComponent<engine::Image>();
        return o;
      };
      auto button = [&](const char* name, engine::Object* parent, float x, float y) {
        engine::Object* o = element(name, parent, x, y, 200, 100);
        // The name is captured by value, as this listener runs long after the helper has returned;
        // the pointer stays good because the callers pass literals.
        o->AddComponent<engine::Button>()->AddListener([this, name] { presses.push_back(name); });
        return o->GetComponent<engine::Button>();
      };
      button("PlayBtn", canvas, -400, 0);
      button("CoveredBtn", canvas, 400, 0);
      button("LockedBtn", canvas, 0, -240)->interactable = false;
      // Its centre is at 640 + 700 = 1340, past the right edge at 1280, though its left end at
      // 1240 is still on the screen.
      button("FarBtn", canvas, 700, 0);
      button("PauseBtn", canvas, 0, 260)->object().AddComponent<PauseBtn>();  // what Esc presses during play
      auto hold = [&](const char* name, float x) {
        engine::Object* o = element(name, canvas, x, -320, 60, 60);
        return o->AddComponent<engine::HoldButton>();
      };
      pedal = hold("Pedal", -450);
      steer = hold("Steer", 100);
      // Made last, so it is drawn over the earlier controls. It spans 790 to 1290 across and 60 to
      // 660 down, which covers CoveredBtn but leaves LockedBtn and Steer free. Having only an
      // image, it still stops a press from reaching what lies under it.
      engine::Object* dialog = element("Dialog", canvas, 400, 0, 500, 600);
      // Measured from the dialog's centre at (1040, 360): 160 up is (1040, 200).
      button("OkBtn", dialog, 0, 160);
    });
    host.world.LoadSceneAsync(6);
  }
  ~RunnerPointerTest() override { engine::Screen::Reset(); }

  std::vector<std::string> presses;
  // Filled when the scene is built, so a test must run a frame before it reads them.
  engine::Ref<engine::HoldButton> pedal, steer;
};

TEST_F(RunnerPointerTest, ExpectPressableChecksTheControlIsTopmostAtItsCentreAndNamesWhatIsOnTop) {
  struct Case {
    const char* name;
    int exit;
    const char* failure;  // a part of it
  } cases[] = {
      {"PlayBtn", Runner::kExitOk, ""},
      {"Dialog/OkBtn", Runner::kExitOk, ""},
      {"CoveredBtn", Runner::kExitExpectFailed, "Canvas/CoveredBtn: at its centre (1040, 360) Canvas/Dialog is on top"},
      {"LockedBtn", Runner::kExitExpectFailed, "Canvas/LockedBtn does not take presses"},
      {"FarBtn", Runner::kExitExpectFailed, "its centre (1340, 360) lies outside the 1280x720 screen"},
      {"NoSuchBtn", Runner::kExitExpectFailed, "no active object matches \"NoSuchBtn\""},
      {"Dialog", Runner::kExitExpectFailed, "no button or toggle on Canvas/Dialog"},
  };
  ASSERT_EQ(Run("frames 1\n"), Runner::kExitOk);
  for (const Case& c : cases) {
    EXPECT_EQ(Run(std::string("expect pressable ") + c.name + "\n"), c.exit) << c.name << ": " << runner.failure();
    // An empty failure text is found in any string, so for the two good cases the exit code alone
    // decides.
    EXPECT_NE(runner.failure().find(c.failure), std::string::npos) << runner.failure();
  }
  // A canvas group that forbids input makes the dialog's button unpressable too.
  host.world.FindByPath("Canvas/Dialog")->AddComponent<engine::CanvasGroup>()->interactable = false;
  // The group sits on the dialog and not on the button, so the check has to look at the parents as
  // well.
  EXPECT_EQ(Run("expect pressable OkBtn\n"), Runner::kExitExpectFailed);
  // Asking whether a control can be pressed must not press it.
  EXPECT_TRUE(presses.empty());
}

TEST_F(RunnerPointerTest, TapPressesOnlyTheTopmostControlAndABlankPanelSwallowsIt) {
  EXPECT_EQ(Run("frames 1\n"
                "tap 240 360\n"     // PlayBtn
                "tap 1040 360\n"    // CoveredBtn's centre, under the dialog: nothing
                "tap 1040 200\n"    // the dialog's OkBtn
                "tap 640 600\n"     // LockedBtn: not interactable
                "tap 1279 719\n"),  // the bare canvas
            Runner::kExitOk)
      << runner.failure();
  // Five taps and two presses: the covered button, the locked one and the bare canvas give none,
  // and none of them stops the script.
  EXPECT_EQ(presses, (std::vector<std::string>{"PlayBtn", "OkBtn"}));
  EXPECT_TRUE(logs.ContainsPart("tap (240, 360): pressed Canvas/PlayBtn"));
  EXPECT_TRUE(logs.ContainsPart("tap (1040, 360): met Canvas/Dialog"));
  EXPECT_TRUE(logs.ContainsPart("tap (1279, 719): met nothing that takes presses"));
  // Pixels run from 0 to 1279 across, so 1279 was the last good column above and 1280 is an error.
  EXPECT_EQ(Run("tap 1280 10\n"), Runner::kExitScriptError);
  EXPECT_NE(runner.failure().find("(1280, 10) lies outside the 1280x720 screen"), std::string::npos)
      << runner.failure();
}

// Each finger has its own number and its own control, so lifting one must not release what the
// others hold.
TEST_F(RunnerPointerTest, FingersHoldWhatTheyAreOnAcrossWaitsAndSlideFromOneControlToAnother) {
  // The pedal's centre is at (190, 680), the steering's at (740, 680), the pause button's at (640, 100).
  ASSERT_EQ(Run("frames 1\n"
                "expect pressable Pedal\n"
                "touch 1 down 190 680\n"
                "touch 2 down 740 680\n"
                "wait 1\n"
                "touch 3 down 640 100\n"
                "touch 3 up\n"),
            Runner::kExitOk)
      << runner.failure();
  // Both are still held after the script has ended: the end of a run lifts no finger, the start of
  // the next one does.
  EXPECT_TRUE(pedal->held() && steer->held()) << "two fingers, two controls, across a wait";
  EXPECT_EQ(presses, (std::vector<std::string>{"PauseBtn"})) << "a third finger presses while the others hold";
  EXPECT_TRUE(logs.ContainsPart("touch 1 down (190, 680): met Canvas/Pedal"));
  EXPECT_TRUE(logs.ContainsPart("touch 3 up: pressed Canvas/PauseBtn"));
}

TEST_F(RunnerPointerTest, AFingerSlidingOffLetsGoAndMistakesAboutFingersAreScriptErrors) {
  ASSERT_EQ(Run("frames 1\ntouch 1 down 190 680\ntouch 1 move 740 680\n"), Runner::kExitOk) << runner.failure();
  EXPECT_FALSE(pedal->held());
  EXPECT_TRUE(steer->held()) << "slid from one control onto the other";
  EXPECT_TRUE(logs.ContainsPart("touch 1 move (740, 680): holds Canvas/Steer"));
  // Finger 1 was left down by the script before, yet putting it down again is no error, because a
  // new run begins with none. Moving off the screen is allowed and lets go, whereas touching down
  // outside it is an error.
  ASSERT_EQ(Run("touch 1 down 740 680\ntouch 1 move 5000 680\n"), Runner::kExitOk) << runner.failure();
  EXPECT_FALSE(steer->held()) << "slid off the screen";
  EXPECT_TRUE(logs.ContainsPart("touch 1 move (5000, 680): holds nothing"));
  ASSERT_EQ(Run("touch 1 down 190 680\ntouch 1 up\n"), Runner::kExitOk);
  EXPECT_FALSE(pedal->held());
  EXPECT_TRUE(logs.ContainsPart("touch 1 up: let go of Canvas/Pedal"));
  // The third case leaves finger 4 down when it fails, and the fourth still gets the message about
  // the position and not "down already", as every case is a run of its own.
  struct Case {
    const char* script;
    const char* failure;
  } cases[] = {
      {"touch 4 up\n", "finger 4 is not down"},
      {"touch 4 move 10 10\n", "finger 4 is not down"},
      {"touch 4 down 10 10\ntouch 4 down 10 10\n", "finger 4 is down already"},
      {"touch 4 down 1280 10\n", "(1280, 10) lies outside the 1280x720 screen"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.script), Runner::kExitScriptError) << c.script;
    EXPECT_NE(runner.failure().find(c.failure), std::string::npos) << runner.failure();
  }
  // Ends with the pedal held, so that the next run has a finger to forget.
  ASSERT_EQ(Run("touch 1 down 190 680\n"), Runner::kExitOk);
  ASSERT_EQ(Run("frames 1\n"), Runner::kExitOk);
  EXPECT_FALSE(pedal->held()) << "a new run starts with no finger down";
}

// A driving key works out throttle and steering from all the keys held at that moment, so two keys
// for one direction count as one and the input returns to 0 when none is left.
TEST_F(RunnerPointerTest, KeysDriveWhileHeldAndPressResetPauseAndTheMonitor) {
  using engine::VehicleInput;
  ASSERT_EQ(Run("frames 1\nkey W down\nkey left down\n"), Runner::kExitOk) << runner.failure();
  EXPECT_EQ(VehicleInput::throttle, 1);
  EXPECT_EQ(VehicleInput::steer, -1);
  // W and the up arrow both drive forward: releasing one of the two keeps the car going.
  ASSERT_EQ(Run("key Up down\nkey W up\n"), Runner::kExitOk);
  EXPECT_EQ(VehicleInput::throttle, 1);
  ASSERT_EQ(Run("key D down\n"), Runner::kExitOk);
  EXPECT_EQ(VehicleInput::throttle, 0) << "a new run forgets the keys held before";
  EXPECT_EQ(VehicleInput::steer, 1);
  // The same pair rule in reverse: S is let go while the down arrow still holds, so the throttle
  // stays at -1.
  ASSERT_EQ(Run("key S down\nkey Down down\nkey S up\n"), Runner::kExitOk);
  EXPECT_EQ(VehicleInput::throttle, -1);
  // A key pressed and released at once drives nothing, and a driving key leaves the drive verb's
  // input alone until it is used.
  ASSERT_EQ(Run("drive 0.5 0.25\nkey R\nkey F1\n"), Runner::kExitOk);
  // R and F1 are not driving keys, so the values set by the drive verb survive them.
  EXPECT_EQ(VehicleInput::throttle, 0.5f);
  // The scene has no ResetBtn yet, so R sets the request directly.
  EXPECT_TRUE(VehicleInput::resetRequested);
  EXPECT_TRUE(logs.ContainsPart("F1: the ad monitor is drawn in the window only"));
  ASSERT_EQ(Run("key A\n"), Runner::kExitOk);
  // A is pressed and released at once. As a driving key it takes the input over from the drive
  // verb, and with no key held the 0.5 becomes 0.
  EXPECT_EQ(VehicleInput::throttle, 0);
  EXPECT_TRUE(presses.empty());
  // Esc goes through the button that carries the PauseBtn component, so its listener hears it like
  // a tap.
  ASSERT_EQ(Run("key Esc\n"), Runner::kExitOk);
  EXPECT_EQ(presses, (std::vector<std::string>{"PauseBtn"}));
  // With the level's reset button on screen, R is its shortcut (its cooldown holds for the key).
  VehicleInput::resetRequested = false;
  // Added to the running scene, so the same key can be tried with and without the button.
  engine::Object* reset = host.world.CreateObject("ResetBtn", host.world.FindByPath("Canvas"));
  reset->AddComponent<engine::Button>()->AddListener([this] { presses.push_back("ResetBtn"); });
  ASSERT_EQ(Run("key R\n"), Runner::kExitOk);
  EXPECT_EQ(presses, (std::vector<std::string>{"PauseBtn", "ResetBtn"}));
  // R now presses the button in place of setting the flag, and the listener here only notes its
  // name, so the flag stays false.
  EXPECT_FALSE(VehicleInput::resetRequested);
}

}  // namespace
