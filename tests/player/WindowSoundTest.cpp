// The game's sound in the window, recorded: the whole game from the start page to the win runs in
// the window with SDL's disk audio driver, and the recording is measured against what the game was
// told at each frame. The device plays in real time while the script runs frames as fast as they
// come, so every frame records where the output stood (the mixer's rendered frames) and the checks
// hold over those ranges, never over sample counts: silence through the splash, the rewarded video,
// the pause window and the muted stretch; the menu's music; a click for every press heard; the
// engine note at the pitch of the car's speed, rising with it; the reward's chime; the fanfare's
// notes in order; no sample past the limiter's ceiling.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "PlayerTestSupport.h"
#include "app/DriveApp.h"
#include "core/SoundCues.h"
#include "player/audio/EngineNote.h"
#include "player/audio/Limiter.h"
#include "player/audio/OneShotPlayer.h"
#include "support/AudioAnalysis.h"
#include "ui/SoundSetting.h"

namespace {

using namespace player_test;
using namespace audio_test;

constexpr int kRate = SoundDevice::kSampleRate;
// The run goes at most this many times faster than the device plays, so that every stretch of
// the game has its share of the recording: a frame waits, when it must, until the device has
// played 1/60 s divided by this. A wait for the device's progress, not for a time.
constexpr int kFasterThanPlayed = 4;
constexpr uint64_t kPlayedPerFrame = kRate / 60 / kFasterThanPlayed;
// Where a frame's state is surely heard: past the buffer that was playing when it was told, and
// past a hold's fade.
constexpr uint64_t kSettle = 2 * SoundDevice::kBufferFrames + 256;

struct Mark {
  uint64_t at = 0;  // frames recorded when the frame had told the mixer
  SoundState state;
  bool splash = false, video = false, enabled = true;
  uint64_t presses = 0, rewards = 0, wins = 0;
};
std::vector<Mark> gMarks;
bool gPlaying = false;

class RecordingObserver : public Runner::FrameObserver {
 public:
  explicit RecordingObserver(PlayerWindow& window) : window_(window) {}
  void AfterFrame() override {
    // Drawing would make the run as slow as the software renderer; the sound needs only these two.
    window_.androidScreens().Update(engine::host().clock.unscaledDeltaTime());
    window_.sound().Update(engine::host(), window_.androidScreens());
    const SoundMixer& mixer = window_.sound().mixer();
    const uint64_t due = gMarks.empty() ? 0 : gMarks.front().at + gMarks.size() * kPlayedPerFrame;
    auto stalled = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (mixer.renderedFrames() < due && std::chrono::steady_clock::now() < stalled)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Mark m;
    m.at = mixer.renderedFrames();
    m.state = window_.sound().state();
    m.splash = window_.androidScreens().splashShown();
    m.video = window_.androidScreens().videoShown();
    m.enabled = SoundSetting::Enabled();
    m.presses = engine::Button::presses();
    m.rewards = SoundCues::count(SoundCue::Reward);
    m.wins = SoundCues::count(SoundCue::Win);
    gMarks.push_back(m);
  }
  bool Screenshot(const std::filesystem::path& file, std::string& error) override {
    return window_.Screenshot(file, error);
  }
  engine::PointerOverlay* PointerOverlay() override { return window_.PointerOverlay(); }

 private:
  PlayerWindow& window_;
};

std::optional<int> RecordedWindow(engine::Host& host, Runner& runner, const std::vector<ScriptCommand>* script) {
  std::string error;
  auto window = PlayerWindow::Open(host, error);
  if (!window || !script) {
    ADD_FAILURE() << "no window: " << error;
    return std::nullopt;
  }
  gPlaying = window->sound().playing();
  RecordingObserver observer(*window);
  runner.SetFrameObserver(&observer);
  int code = runner.Run(*script);
  runner.SetFrameObserver(nullptr);
  return code;
}

// The runs of consecutive frames in which `holds` is true, as first and last index.
template <class Holds>
std::vector<std::pair<size_t, size_t>> Runs(Holds holds) {
  std::vector<std::pair<size_t, size_t>> runs;
  for (size_t i = 0; i < gMarks.size(); ++i) {
    if (!holds(gMarks[i])) continue;
    if (!runs.empty() && runs.back().second + 1 == i)
      runs.back().second = i;
    else
      runs.push_back({i, i});
  }
  return runs;
}

class WindowSound : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!WindowTestsEnabled()) GTEST_SKIP() << "window tests run on a display: ctest -R player.sound (under xvfb-run)";
    const char* binary = std::getenv("DRIVE_BINARY_DIR");
    out = (binary ? std::filesystem::path(binary) : std::filesystem::temp_directory_path()) / "player-sound";
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out / "data");
    if (const char* driver = std::getenv("SDL_AUDIODRIVER")) driverBefore = driver;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (out / "sound.raw").c_str(), 1);
    gMarks.clear();
  }
  void TearDown() override {
    if (driverBefore)
      setenv("SDL_AUDIODRIVER", driverBefore->c_str(), 1);
    else
      unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
  }

  // The recording between two positions, clipped to what was written.
  std::span<const float> Between(uint64_t from, uint64_t to) const {
    from = std::min<uint64_t>(from, sound.size());
    to = std::clamp<uint64_t>(to, from, sound.size());
    return std::span<const float>(sound).subspan(from, to - from);
  }
  // Where a run of frames is surely heard: from past its first frame's settling to its last frame.
  std::span<const float> Heard(std::pair<size_t, size_t> run, uint64_t skip = 0) const {
    return Between(gMarks[run.first].at + kSettle + skip, gMarks[run.second].at);
  }

  std::filesystem::path out;
  std::optional<std::string> driverBefore;
  std::vector<float> sound;
};

TEST_F(WindowSound, ADriveFromTheStartPageToTheWinSoundsAsTheGameWasToldAndIsSilentUnderEveryAd) {
  std::ofstream(out / "settings.json") << R"({"android": {"replies": {"205": {"code": 1, "after": 3}}}})";
  const CommandLine options = ScriptedRunIn(out, "sound.txt");
  ASSERT_EQ(DriveApp::Run(options, RecordedWindow), Runner::kExitOk) << "see " << out / "trace.jsonl";
  ASSERT_TRUE(gPlaying) << "the disk driver did not open";
  const std::vector<int16_t> stereo = ReadRaw(out / "sound.raw");
  sound = LeftChannel(stereo);
  ASSERT_GE(sound.size() + SoundDevice::kBufferFrames, gMarks.back().at)
      << "the recording is shorter than what was played";

  SCOPED_TRACE("recording " + (out / "sound.raw").string());
  int16_t peak = 0;
  for (int16_t v : stereo) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(v)));
  EXPECT_LE(peak, static_cast<int16_t>(Limiter::kCeiling * 32767 + 1));

  // Silence: under the splash, the rewarded video, and while muted; each long enough to tell.
  struct Quiet {
    const char* what;
    bool (*holds)(const Mark&);
  };
  const Quiet quiet[] = {
      {"the splash", [](const Mark& m) { return m.splash; }},
      {"the rewarded video", [](const Mark& m) { return m.video; }},
      {"the muted drive", [](const Mark& m) { return !m.enabled && m.state.engineOn && !m.state.gamePaused; }},
  };
  for (const Quiet& q : quiet) {
    SCOPED_TRACE(q.what);
    const auto runs = Runs(q.holds);
    ASSERT_FALSE(runs.empty());
    for (auto run : runs) {
      const auto heard = Heard(run);
      EXPECT_GT(heard.size(), static_cast<size_t>(kRate / 10));
      EXPECT_EQ(Peak(heard), 0.0f) << "over " << heard.size() << " frames";
    }
  }
  // The pause window: the game holds; only the press that opened (or unmuted) it clicks.
  const double clickSeconds = OneShotPlayer::Seconds(OneShot::Click);
  for (auto run : Runs([](const Mark& m) { return m.state.gamePaused && !m.state.silent; })) {
    const auto heard = Heard(run, static_cast<uint64_t>(clickSeconds * kRate));
    EXPECT_GT(heard.size(), static_cast<size_t>(kRate / 20));
    EXPECT_EQ(Peak(heard), 0.0f) << "the pause window let the game be heard";
  }

  // The menu loop on the start and menu screens.
  for (auto run : Runs([](const Mark& m) { return m.state.music && !m.state.silent; })) {
    const auto heard = Heard(run);
    if (heard.size() < static_cast<size_t>(kRate / 4)) continue;  // a moment between two ads
    EXPECT_GT(Rms(heard), 0.005) << "no music at frames " << run.first << ".." << run.second;
  }

  // A click for every press that was to be heard: a sharp edge soon after it, sharper than the
  // moment before.
  int clicks = 0;
  for (size_t i = 1; i < gMarks.size(); ++i) {
    if (gMarks[i].presses == gMarks[i - 1].presses || gMarks[i].state.silent) continue;
    const uint64_t from = gMarks[i - 1].at;
    const auto after = Between(from, gMarks[i].at + kSettle + static_cast<uint64_t>(clickSeconds * kRate));
    const auto before = Between(from - std::min<uint64_t>(from, kRate / 50), from);
    EXPECT_GT(Sharpest(after), std::max(0.04f, 2 * Sharpest(before)))
        << "no click for the press at frame " << i << " (before it " << Sharpest(before) << ")";
    ++clicks;
  }
  EXPECT_GE(clicks, 6);

  // The engine note: in stretches of 4096 frames of the drive, the pitch of the speed the game
  // was at, and higher the faster the car.
  struct Window {
    double speed, hz, expected;
  };
  std::vector<Window> windows;
  for (auto run : Runs([](const Mark& m) { return m.state.engineOn && !m.state.silent && !m.state.gamePaused; })) {
    size_t mark = run.first;
    for (uint64_t at = gMarks[run.first].at + kSettle; at + 4096 <= gMarks[run.second].at; at += 4096) {
      double speed = 0, throttle = 0;
      int n = 0;
      for (; mark <= run.second && gMarks[mark].at < at + 4096; ++mark) {
        if (gMarks[mark].at < at) continue;
        speed += gMarks[mark].state.speed;
        throttle += gMarks[mark].state.throttle;
        ++n;
      }
      if (n == 0) continue;
      const auto hz = Fundamental(Between(at, at + 4096), kRate, 30, 400);
      const double expected = EngineNote::Pitch(static_cast<float>(speed / n), static_cast<float>(throttle / n));
      windows.push_back({speed / n, hz.value_or(0), expected});
    }
  }
  ASSERT_GT(windows.size(), 40u);
  int close = 0;
  double slowSum = 0, fastSum = 0;
  int slow = 0, fast = 0;
  for (const Window& w : windows) {
    close += std::fabs(w.hz - w.expected) < 0.1 * w.expected;
    if (w.speed < 5) slowSum += w.hz, ++slow;
    if (w.speed > 15) fastSum += w.hz, ++fast;
  }
  EXPECT_GT(close, static_cast<int>(windows.size() * 8 / 10))
      << close << " of " << windows.size() << " windows at the speed's pitch";
  ASSERT_GT(slow, 0);
  ASSERT_GT(fast, 0);
  EXPECT_GT(fastSum / fast, 2 * slowSum / slow) << "the note does not rise with the speed";

  // The reward's chime and the fanfare, after the frame that granted or won.
  // Where the recording stood just before a counter first grew.
  auto firstGrowth = [](uint64_t Mark::*counter) -> uint64_t {
    for (size_t i = 1; i < gMarks.size(); ++i)
      if (gMarks[i].*counter != gMarks[i - 1].*counter) return gMarks[i - 1].at;
    return 0;
  };
  const uint64_t rewarded = firstGrowth(&Mark::rewards), won = firstGrowth(&Mark::wins);
  ASSERT_GT(rewarded, 0u);
  ASSERT_GT(won, 0u);
  EXPECT_GT(ToneAmplitude(Between(rewarded, rewarded + kRate / 3), kRate, 1318.51), 0.01) << "no chime";
  double lastPeakAt = -1;
  for (double note : OneShotPlayer::kFanfareNotes) {
    SCOPED_TRACE(note);
    double best = 0, bestAt = 0;
    for (uint64_t at = won; at + 2048 <= won + kRate; at += 256) {
      const double a = ToneAmplitude(Between(at, at + 2048), kRate, note);
      if (a > best) best = a, bestAt = static_cast<double>(at - won) / kRate;
    }
    EXPECT_GT(best, 0.03);
    EXPECT_GT(bestAt, lastPeakAt) << "the fanfare's notes are out of order";
    lastPeakAt = bestAt;
  }

  // What was heard, for the log of the run.
  std::cout << "recorded " << sound.size() / double(kRate) << " s, peak " << peak << ", " << clicks << " clicks, "
            << windows.size() << " engine windows (" << close << " at the speed's pitch)\n";
  for (size_t i = 0; i < windows.size(); i += std::max<size_t>(1, windows.size() / 12))
    std::cout << "  " << windows[i].speed << " m/s: " << windows[i].hz << " Hz (expected " << windows[i].expected
              << ")\n";
}

}  // namespace
