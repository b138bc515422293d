// The whole headless game played for a long stretch of virtual time by a random player: presses on
// whatever button is active, stray and broken replies from the Android side, restarts, and the
// operators' services answering slowly, with garbage, with errors, never, or refusing connections.
// It must not crash (the sanitizer build runs it too), and what it holds must stop growing after
// the first minute: scene objects, components, routines, delayed calls and live heap bytes (and,
// without ASan, whose quarantine inflates it, the resident set).
//
// DRIVE_SOAK_SECONDS sets the virtual time (300 by default; `make soak` runs 3600), and
// DRIVE_SOAK_SEED repeats a run whose seed a failure printed.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/physics/VehicleInput.h"
#include "engine/ui/Button.h"
#include "reliability/HeadlessGame.h"
#include "reliability/ReliabilitySupport.h"
#include "support/TestServers.h"

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_UNDER_ASAN 1
#endif
#endif
#ifdef SOAK_UNDER_ASAN
// The sanitizer runtime's count of the bytes the program holds (its quarantine not included);
// GCC ships no header for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kSampleEvery = 10;  // seconds of virtual time
constexpr double kSettleSeconds = 60;
constexpr int kHttpWaitMilliseconds = 5;

// Counts log lines without keeping them: a kept log would itself grow for the whole run.
class CountingSink : public engine::LogSink {
 public:
  CountingSink() { engine::Log::AddSink(this); }
  ~CountingSink() override { engine::Log::RemoveSink(this); }
  void Write(engine::LogLevel level, std::string_view text) override {
    ++counts[static_cast<int>(level)];
    wins += text == "Win";  // the finish reached
  }
  long counts[3] = {};
  long wins = 0;
};

int64_t LiveHeapBytes() {
#ifdef SOAK_UNDER_ASAN
  return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  struct mallinfo2 info = mallinfo2();
  return static_cast<int64_t>(info.uordblks + info.hblkhd);
#endif
}

int64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  int64_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

struct Sample {
  double at = 0;  // virtual seconds since the soak began
  int64_t objects = 0, components = 0, routines = 0, delayedCalls = 0, heapBytes = 0, residentBytes = 0;
};

Sample Measure(const engine::World& world, double at) {
  Sample s;
  s.at = at;
  world.VisitObjects([&s](engine::Object& o) {
    ++s.objects;
    s.components += static_cast<int64_t>(o.components().size());
  });
  s.routines = static_cast<int64_t>(world.routineCount());
  s.delayedCalls = static_cast<int64_t>(world.delayedCallCount());
  s.heapBytes = LiveHeapBytes();
  s.residentBytes = ResidentBytes();
  return s;
}

// What the Android side might hand the receiver besides its proper replies: replies for every
// vendor range with odd codes, ids out of range, wrong types, broken and hostile text.
std::string RandomAndroidText(std::mt19937& random) {
  static const char* const kOdd[] = {
      "",
      "not json",
      "{",
      "[]",
      "null",
      "42",
      "{\"iMsgId\":\"205\",\"iPararm1\":1}",
      "{\"iMsgId\":205.5,\"iPararm1\":1}",
      "{\"iMsgId\":9223372036854775807,\"iPararm1\":1}",
      "{\"iMsgId\":-2,\"iPararm1\":1}",
      "{\"iMsgId\":205}",
      "{\"iMsgId\":205,\"iPararm1\":null}",
      "{\"iMsgId\":205,\"iPararm1\":{\"a\":[1,2,3]}}",
      "{\"iMsgId\":305,\"iPararm1\":1,\"iPararm2\":\"\xff\xfe\"}",
      "\xef\xbb\xbf{\"iMsgId\":201,\"iPararm1\":1}",
      "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
  };
  if (random() % 3 != 0) return kOdd[random() % std::size(kOdd)];
  const int channel = 1 + static_cast<int>(random() % 6);
  const int event = static_cast<int>(random() % 20);
  const int code = static_cast<int>(random() % 4) - 1;
  return "{\"iMsgId\":" + std::to_string(channel * 100 + event) + ",\"iPararm1\":" + std::to_string(code) + "}";
}

class Soak : public ::testing::Test {
 protected:
  Soak() {
    // A build that asks every service: the region rule is on and the policy reads remote switches.
    fs::create_directories(assets.path());
    for (const auto& entry : fs::directory_iterator(HeadlessGame::SourceAssets()))
      fs::copy(entry.path(), assets / entry.path().filename().string(), fs::copy_options::recursive);
    auto config = nlohmann::ordered_json::parse(std::ifstream(assets / "广告参数SO.json"));
    for (auto& record : config["adParams"]) {
      record["AdLimitPara"]["LimitLocationOpen"] = true;
      record["ADLimitType"] = 1;
      record["Quill_PKG"] = "com.velkor.drive.a, com.velkor.drive.b";
      record["Sorrel"] = "banner, native";
    }
    std::ofstream(assets / "广告参数SO.json") << config.dump(2);

    // Each answer is chosen at random: proper, slow, garbage, an error status, or none in time.
    auto misbehave = [this](std::string proper) {
      return [this, proper](const httplib::Request&, httplib::Response& response) {
        int pick;
        {
          std::lock_guard lock(randomLock_);
          pick = static_cast<int>(serverRandom_() % 5);
        }
        switch (pick) {
          case 0: response.set_content(proper, "text/plain"); break;
          case 1:
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            response.set_content(proper, "text/plain");
            break;
          case 2: response.set_content("\x01\x02garbage{[\"", "text/plain"); break;
          case 3: response.status = 500; break;
          default: std::this_thread::sleep_for(std::chrono::milliseconds(2500)); break;  // past the client's timeout
        }
      };
    };
    https.Handle("/VantorAD/qorbvads.txt", misbehave(R"({"oppo":true,"vivo":false,"hw":true})"));
    https.Handle("/api/", misbehave(R"({"code":1,"status":0})"));
    https.Handle("/api/index/huawei", misbehave(R"({"code":1,"msg":"ok"})"));
    params.Handle("/api/index/params", misbehave("GG1GD0&1"));
  }

  // Every other start finds the attribution server's port closed.
  nlohmann::ordered_json Settings() const {
    return {{"services",
             {{"switchFile", https.host()},
              {"ipLocation", silent.host()},
              {"params", params.host()},
              {"attribution", starts_ % 2 == 0 ? https.host() : closed.host()},
              {"caFile", ca.caFile()}}},
            {"android",
             {{"replies",
               {{"205", {{"code", 0}, {"after", 2.5}}},
                {"305", {{"code", 1}, {"after", 0.1}}},
                {"207", "none"},
                {"-2", {{"code", 1}, {"after", 0}}}}}}}};
  }

  std::unique_ptr<HeadlessGame> StartGame() {
    auto game = std::make_unique<HeadlessGame>(Settings(), data / "prefs.sqlite", assets.path());
    ++starts_;
    EXPECT_EQ(game->settingsError, "");
    game->host.http.timeoutSeconds = 2;
    return game;
  }

  // A press on one active button or toggle, picked at random; false when none can be pressed.
  static bool PressSomething(engine::World& world, std::mt19937& random) {
    std::vector<engine::Component*> pressable;
    world.VisitActiveComponents([&pressable](engine::Component& c) {
      if (auto* b = dynamic_cast<engine::Button*>(&c); b && b->interactable) pressable.push_back(b);
      if (auto* t = dynamic_cast<engine::Toggle*>(&c); t && t->interactable) pressable.push_back(t);
      return false;
    });
    if (pressable.empty()) return false;
    engine::Component* pick = pressable[random() % pressable.size()];
    if (auto* b = dynamic_cast<engine::Button*>(pick)) return b->Press();
    return static_cast<engine::Toggle*>(pick)->Press();
  }

  // Before the servers: their handler threads use them until the servers have stopped.
  std::mutex randomLock_;
  std::mt19937 serverRandom_{7};
  TestCa ca;
  LoopbackServer https{ca.Issue()};
  LoopbackServer params;
  SilentServer silent;
  ClosedPort closed;
  reliability::TempDir assets{"soak-assets"};
  reliability::TempDir data{"soak-data"};
  int starts_ = 0;
};

// The largest value of a member over the samples taken in [from, to).
int64_t Peak(const std::vector<Sample>& samples, double from, double to, int64_t Sample::*member) {
  int64_t peak = 0;
  for (const Sample& s : samples)
    if (s.at >= from && s.at < to) peak = std::max(peak, s.*member);
  return peak;
}

TEST_F(Soak, RandomPlayAgainstMisbehavingServicesNeitherCrashesNorGrowsAfterTheFirstMinute) {
  const double seconds = reliability::EnvInt("DRIVE_SOAK_SECONDS", 300);
  ASSERT_GE(seconds, 3 * kSettleSeconds) << "the growth check compares two windows after the first minute";
  const unsigned seed = reliability::RunSeed("DRIVE_SOAK_SEED");
  SCOPED_TRACE("DRIVE_SOAK_SEED=" + std::to_string(seed));
  std::mt19937 random(seed);
  CountingSink logs;
  engine::VehicleInput::Clear();

  auto game = StartGame();
  std::vector<Sample> samples;
  int restarts = 0;
  long presses = 0, androidTexts = 0;
  int64_t framesInScene[3] = {};
  const int64_t frames = static_cast<int64_t>(seconds / kFrame);
  auto framesFromNow = [&random](int64_t lo, int64_t hi) { return lo + static_cast<int64_t>(random() % (hi - lo)); };
  int64_t nextPress = 60 * 5;  // past the start page
  bool wasDriving = false;
  int64_t nextRestart = framesFromNow(60 * 90, 60 * 150);
  for (int64_t frame = 1; frame <= frames; ++frame) {
    engine::Host& host = game->host;
    host.Frame(kFrame);
    // As the headless runner does: virtual time runs far ahead of the services' real time.
    if (host.http.pending() > 0) host.http.WaitForActivity(kHttpWaitMilliseconds);
    const double at = static_cast<double>(frame) * kFrame;
    const int scene = host.world.currentSceneIndex();
    if (scene >= 0 && scene < 3) ++framesInScene[scene];

    // In a level the player mostly drives (the autopilot reaches the finish in about 40 s) and
    // presses seldom; elsewhere presses come every second or so.
    const bool driving = scene == 2;
    if (driving && !wasDriving) {
      engine::VehicleInput::autopilot = random() % 3 != 0;
      nextPress = frame + framesFromNow(60 * 5, 60 * 60);
    }
    wasDriving = driving;
    if (frame >= nextPress) {
      presses += PressSomething(host.world, random);
      nextPress = frame + (driving ? framesFromNow(60 * 5, 60 * 60) : framesFromNow(10, 90));
    }
    // Stray replies come every second or two, less often in a level: a repeated start-up reply
    // runs the stored start-up callbacks again, which leads back to the menu.
    if (random() % (driving ? 1800 : 90) == 0) {
      ++androidTexts;
      host.world.SendMessage("PlatformReceiverObject", "OnMessageFromPlatform2Game", RandomAndroidText(random));
    }
    // Now and then the player leaves and starts the app again on the same store, and so after a
    // press that ended the game (exit on a start page, log-off).
    if (engine::Application::quitRequested() || frame >= nextRestart) {
      engine::Application::ResetQuit();
      game.reset();
      game = StartGame();
      ++restarts;
      nextPress = frame + 60 * 5;
      nextRestart = frame + framesFromNow(60 * 90, 60 * 150);
    }
    if (frame % static_cast<int64_t>(kSampleEvery / kFrame) == 0) samples.push_back(Measure(game->host.world, at));
  }
  game.reset();
  engine::VehicleInput::Clear();

  const double half = kSettleSeconds + (seconds - kSettleSeconds) / 2;
  struct Metric {
    const char* name;
    int64_t Sample::*member;
    int64_t slack;  // beyond 10% of the earlier peak
  };
  std::vector<Metric> metrics = {
      {"objects", &Sample::objects, 20},         {"components", &Sample::components, 40},
      {"routines", &Sample::routines, 10},       {"delayed calls", &Sample::delayedCalls, 10},
      {"heap bytes", &Sample::heapBytes, 1 << 20},
  };
#ifndef SOAK_UNDER_ASAN
  metrics.push_back({"resident bytes", &Sample::residentBytes, 4 << 20});
#endif
  std::cout << "soak: " << seconds << " s virtual, seed " << seed << ", " << presses << " presses, " << androidTexts
            << " Android texts, " << logs.wins << " levels won, " << restarts << " restarts, " << https.requestCount() + params.requestCount()
            << " service requests, log lines info/warning/error " << logs.counts[0] << "/" << logs.counts[1] << "/"
            << logs.counts[2] << ", seconds in the start, menu and driving scenes " << framesInScene[0] / 60 << "/"
            << framesInScene[1] / 60 << "/" << framesInScene[2] / 60 << '\n';
  for (const Metric& m : metrics) {
    const int64_t earlier = Peak(samples, kSettleSeconds, half, m.member);
    const int64_t later = Peak(samples, half, seconds + 1, m.member);
    std::cout << "soak: " << m.name << " peak " << earlier << " in minute 1 to " << half / 60 << ", " << later
              << " after\n";
    EXPECT_LE(later, earlier + earlier / 10 + m.slack) << m.name << " kept growing after the first minute";
  }
  EXPECT_GT(presses, 0) << "the random player never found a button";
  EXPECT_GT(framesInScene[1], 0) << "the game never reached the menu";
  EXPECT_GT(https.requestCount() + params.requestCount(), 0u) << "the game asked no service";
}

}  // namespace
