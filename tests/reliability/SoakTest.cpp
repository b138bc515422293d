// The whole headless game played for a long stretch of virtual time by a random player: presses on
// whatever button is active, stray and broken replies from the Android side, restarts, and the
// operators' services answering slowly, with garbage, with errors, never, or refusing connections.
// It must not crash (the sanitizer build runs it too), and what it holds must stop growing after
// the first minute: scene objects, components, routines, delayed calls and live heap bytes (and,
// without ASan, whose quarantine inflates it, the resident set).
//
// The services answer on the run's frame clock (ServiceClock), and the random player plays from
// the same seed, so one seed gives one run: every run prints its seed, and DRIVE_SOAK_SEED gives it
// again. DRIVE_SOAK_SECONDS sets the virtual time (300 by default; `make soak` runs 3600).
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/AndroidSide.h"
#include "engine/Application.h"
#include "engine/LocalClock.h"
#include "engine/Log.h"
#include "engine/physics/VehicleInput.h"
#include "engine/ui/Button.h"
#include "reliability/HeadlessGame.h"
#include "reliability/ReliabilitySupport.h"
#include "reliability/ServiceClock.h"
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
constexpr double kSlowSeconds = 0.3;      // a slow answer, on the run's clock
constexpr double kNoAnswerSeconds = 2.5;  // how long a request waits for an answer that never comes
// The local wall clock runs on the run's clock too, from this moment (UTC+8), across restarts.
constexpr engine::DateTime kRunStarts{2026, 3, 2, 9, 0, 0};
constexpr int kUtcOffsetSeconds = 8 * 3600;

// Counts log lines without keeping them (a kept log would itself grow for the whole run), and
// folds them into a digest, printed with the seed: two runs of one seed log the same lines.
class CountingSink : public engine::LogSink {
 public:
  CountingSink() { engine::Log::AddSink(this); }
  ~CountingSink() override { engine::Log::RemoveSink(this); }
  void Write(engine::LogLevel level, std::string_view text) override {
    ++counts[static_cast<int>(level)];
    wins += text == "Win";  // the finish reached
    // The servers' ports differ from run to run: they are left out.
    constexpr std::string_view kLoopback = "127.0.0.1:";
    for (size_t i = 0; i < text.size(); ++i) {
      if (text.substr(i).starts_with(kLoopback)) {
        i += kLoopback.size();
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        if (i == text.size()) break;
      }
      digest = (digest ^ static_cast<unsigned char>(text[i])) * 1099511628211ull;
    }
    digest = (digest ^ '\n') * 1099511628211ull;
  }
  long counts[3] = {};
  long wins = 0;
  uint64_t digest = 1469598103934665603ull;  // FNV-1a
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

    // Each answer is picked from the seed: proper, slow, garbage, an error status, or none: the
    // connection ends unanswered once the request has waited as long as a client would.
    auto misbehave = [this](std::string_view server, std::string proper) {
      return [this, server, proper](const httplib::Request& request, httplib::Response& response) {
        switch (services_.Pick(server, request, 5)) {
          case 0: response.set_content(proper, "text/plain"); break;
          case 1:
            if (services_.Hold(kSlowSeconds))
              response.set_content(proper, "text/plain");
            else
              NoAnswer(response);
            break;
          case 2: response.set_content("\x01\x02garbage{[\"", "text/plain"); break;
          case 3: response.status = 500; break;
          default:
            services_.Hold(kNoAnswerSeconds);
            NoAnswer(response);
            break;
        }
      };
    };
    https.Handle("/VantorAD/qorbvads.txt", misbehave("https", R"({"oppo":true,"vivo":false,"hw":true})"));
    https.Handle("/api/", misbehave("https", R"({"code":1,"status":0})"));
    https.Handle("/api/index/huawei", misbehave("https", R"({"code":1,"msg":"ok"})"));
    // The IP-location service never answers.
    https.Handle("/getIp", [this](const httplib::Request&, httplib::Response& response) {
      services_.Hold(kNoAnswerSeconds);
      NoAnswer(response);
    });
    params.Handle("/api/index/params", misbehave("params", "GG1GD0&1"));
  }
  ~Soak() override { services_.Close(); }  // before the servers stop: no handler holds a thread

  // The connection ends before the answer's body: the client sees no usable answer.
  static void NoAnswer(httplib::Response& response) {
    response.set_content_provider(1, "text/plain", [](size_t, size_t, httplib::DataSink&) { return false; });
  }

  // Between frames: the client takes every answer that is due, and every other request in flight
  // reaches its server and waits there for a later frame. Bounded in real time, since the
  // services' threads run in it.
  ::testing::AssertionResult Settle(engine::Host& host) {
    for (int i = 0; i < 2000; ++i) {
      if (host.http.pending() == services_.held()) return ::testing::AssertionSuccess();
      host.http.WaitForActivity(kHttpWaitMilliseconds);
      host.http.Poll();
    }
    return ::testing::AssertionFailure() << host.http.pending() << " requests in flight, of which the services hold "
                                         << services_.held();
  }

  // Every other start finds the attribution server's port closed.
  nlohmann::ordered_json Settings() const {
    return {{"services",
             {{"switchFile", https.host()},
              {"ipLocation", https.host()},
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

  // A game on the same store, `at` seconds into the run.
  std::unique_ptr<HeadlessGame> StartGame(double at) {
    services_.NewGame();
    auto game = std::make_unique<HeadlessGame>(Settings(), data / "prefs.sqlite", assets.path());
    game->host.localClock.SetUtcOffset(kUtcOffsetSeconds);
    game->host.localClock.Set(
        engine::DateTime::FromEpochSeconds(kRunStarts.ToEpochSeconds() + static_cast<int64_t>(at)));
    ++starts_;
    EXPECT_EQ(game->settingsError, "");
    // The services end an unanswered request on the run's clock; the client's own timeout, in real
    // time, must not come first.
    game->host.http.timeoutSeconds = 600;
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

  // What a run played, and what it held along the way.
  struct Played {
    std::vector<Sample> samples;
    int restarts = 0;
    long presses = 0, androidTexts = 0, wins = 0;
    long logLines[3] = {};  // info, warning, error
    int64_t framesInScene[3] = {};
    uint64_t logDigest = 0;
    size_t serviceRequests = 0;
  };

  // `seconds` of virtual time of random play from `seed` (the game's own seed stays the headless
  // runs' 1), on the fixture's store and services.
  void Play(double seconds, unsigned seed, Played& played) {
    std::mt19937 random(seed);
    CountingSink logs;
    engine::VehicleInput::Clear();
    const size_t requestsBefore = https.requestCount() + params.requestCount();

    auto game = StartGame(0);
    const int64_t frames = static_cast<int64_t>(seconds / kFrame);
    auto framesFromNow = [&random](int64_t lo, int64_t hi) { return lo + static_cast<int64_t>(random() % (hi - lo)); };
    int64_t nextPress = 60 * 5;  // past the start page
    bool wasDriving = false;
    int64_t nextRestart = framesFromNow(60 * 90, 60 * 150);
    for (int64_t frame = 1; frame <= frames; ++frame) {
      engine::Host& host = game->host;
      host.Frame(kFrame);
      const double at = static_cast<double>(frame) * kFrame;
      services_.Advance(at);
      const int scene = host.world.currentSceneIndex();
      if (scene >= 0 && scene < 3) ++played.framesInScene[scene];

      // In a level the player mostly drives (the autopilot reaches the finish in about 40 s) and
      // presses seldom; elsewhere presses come every second or so.
      const bool driving = scene == 2;
      if (driving && !wasDriving) {
        engine::VehicleInput::autopilot = random() % 3 != 0;
        nextPress = frame + framesFromNow(60 * 5, 60 * 60);
      }
      wasDriving = driving;
      if (frame >= nextPress) {
        played.presses += PressSomething(host.world, random);
        nextPress = frame + (driving ? framesFromNow(60 * 5, 60 * 60) : framesFromNow(10, 90));
      }
      // Stray replies come every second or two, less often in a level: a repeated start-up reply
      // runs the stored start-up callbacks again, which leads back to the menu.
      if (random() % (driving ? 1800 : 90) == 0) {
        ++played.androidTexts;
        host.world.SendMessage(engine::AndroidSide::kReceiverName, engine::AndroidSide::kReceiveOperation,
                               RandomAndroidText(random));
      }
      // Now and then the player leaves and starts the app again on the same store, and so after a
      // press that ended the game (exit on a start page, log-off).
      if (engine::Application::quitRequested() || frame >= nextRestart) {
        engine::Application::ResetQuit();
        game.reset();
        game = StartGame(at);
        ++played.restarts;
        nextPress = frame + 60 * 5;
        nextRestart = frame + framesFromNow(60 * 90, 60 * 150);
      }
      // Last, after what the player did between frames may have asked the services too.
      ASSERT_TRUE(Settle(game->host)) << "at " << at << " s";
      if (frame % static_cast<int64_t>(kSampleEvery / kFrame) == 0)
        played.samples.push_back(Measure(game->host.world, at));
    }
    game.reset();
    engine::VehicleInput::Clear();
    std::copy(std::begin(logs.counts), std::end(logs.counts), played.logLines);
    played.wins = logs.wins;
    played.logDigest = logs.digest;
    played.serviceRequests = https.requestCount() + params.requestCount() - requestsBefore;
  }

  // An empty store, and services that start counting again: a run as the first in the process.
  void FreshRun() {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(data.path(), ignored)) fs::remove_all(entry.path(), ignored);
    services_.NewRun();
    starts_ = 0;
  }

  const unsigned seed_ = reliability::RunSeed("DRIVE_SOAK_SEED");
  // Before the servers: their handler threads use it until the servers have stopped. A held
  // answer holds one of a server's threads.
  reliability::ServiceClock services_{seed_};
  TestCa ca;
  LoopbackServer https{ca.Issue(), 16};
  LoopbackServer params{16};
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
  SCOPED_TRACE("DRIVE_SOAK_SEED=" + std::to_string(seed_));
  Played played;
  Play(seconds, seed_, played);
  ASSERT_FALSE(HasFatalFailure());

  const double half = kSettleSeconds + (seconds - kSettleSeconds) / 2;
  struct Metric {
    const char* name;
    int64_t Sample::*member;
    int64_t slack;  // beyond 10% of the earlier peak
  };
  std::vector<Metric> metrics = {
      {"objects", &Sample::objects, 20},           {"components", &Sample::components, 40},
      {"routines", &Sample::routines, 10},         {"delayed calls", &Sample::delayedCalls, 10},
      {"heap bytes", &Sample::heapBytes, 1 << 20},
  };
#ifndef SOAK_UNDER_ASAN
  metrics.push_back({"resident bytes", &Sample::residentBytes, 4 << 20});
#endif
  std::cout << "soak: " << seconds << " s virtual, seed " << seed_ << ", " << played.presses << " presses, "
            << played.androidTexts << " Android texts, " << played.wins << " levels won, " << played.restarts
            << " restarts, " << played.serviceRequests << " service requests, log lines info/warning/error "
            << played.logLines[0] << "/" << played.logLines[1] << "/" << played.logLines[2]
            << ", seconds in the start, menu and driving scenes " << played.framesInScene[0] / 60 << "/"
            << played.framesInScene[1] / 60 << "/" << played.framesInScene[2] / 60 << ", log digest " << std::hex
            << played.logDigest << std::dec << '\n';
  for (const Metric& m : metrics) {
    const int64_t earlier = Peak(played.samples, kSettleSeconds, half, m.member);
    const int64_t later = Peak(played.samples, half, seconds + 1, m.member);
    std::cout << "soak: " << m.name << " peak " << earlier << " in minute 1 to " << half / 60 << ", " << later
              << " after\n";
    EXPECT_LE(later, earlier + earlier / 10 + m.slack) << m.name << " kept growing after the first minute";
  }
  EXPECT_GT(played.presses, 0) << "the random player never found a button";
  EXPECT_GT(played.framesInScene[1], 0) << "the game never reached the menu";
  EXPECT_GT(played.serviceRequests, 0u) << "the game asked no service";
}

// What makes a failed soak worth its seed: run again from it, on a fresh store, the game logs the
// same lines (the services' ports aside) after the same presses, replies and restarts.
TEST_F(Soak, ARunPlayedAgainFromItsSeedIsTheSameRun) {
  SCOPED_TRACE("DRIVE_SOAK_SEED=" + std::to_string(seed_));
  Played first, again;
  Play(3 * 60, seed_, first);  // past the first restart
  ASSERT_FALSE(HasFatalFailure());
  FreshRun();
  Play(3 * 60, seed_, again);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_GT(first.restarts, 0);
  EXPECT_GT(first.serviceRequests, 0u);
  EXPECT_EQ(again.presses, first.presses);
  EXPECT_EQ(again.androidTexts, first.androidTexts);
  EXPECT_EQ(again.restarts, first.restarts);
  EXPECT_EQ(again.serviceRequests, first.serviceRequests);
  EXPECT_EQ(std::vector(again.logLines, again.logLines + 3), std::vector(first.logLines, first.logLines + 3));
  EXPECT_EQ(again.logDigest, first.logDigest) << "the two runs logged different lines";
}

}  // namespace
