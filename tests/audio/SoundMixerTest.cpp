// The window's synthesiser and mixer, rendered into buffers without a device: what each state of
// the game sounds like, the holds (an ad, the pause window) and their release, the one-shots, and
// the limit (no sample past the ceiling). That rendering allocates nothing is measured in bench/.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "player/audio/EngineNote.h"
#include "player/audio/Limiter.h"
#include "player/audio/OneShotPlayer.h"
#include "player/audio/SoundMixer.h"
#include "player/audio/SpscRing.h"
#include "support/AudioAnalysis.h"

namespace {

using namespace audio_test;

// The mixers and the analysis must use the same rate, because seconds are turned into sample
// positions with it.
constexpr int kRate = 44100;

// `seconds` of the mixer's output in device-sized buffers, as the left channel.
std::vector<float> Play(SoundMixer& mixer, double seconds, int buffer = 512) {
  std::vector<int16_t> stereo(static_cast<size_t>(seconds * kRate) * 2);
  const int frames = static_cast<int>(stereo.size() / 2);
  // Samples are interleaved, two per frame, hence the doubled offset. The last buffer may be
  // shorter: 0.5 s is 22050 frames, which makes 43 buffers of 512 and one of 34. The mixer keeps
  // its state, so successive calls continue one stream.
  for (int at = 0; at < frames; at += buffer) mixer.Render(stereo.data() + 2 * at, std::min(buffer, frames - at));
  return LeftChannel(stereo);
}

std::span<const float> Part(const std::vector<float>& x, double from, double to) {
  const size_t a = static_cast<size_t>(from * kRate), b = std::min(x.size(), static_cast<size_t>(to * kRate));
  // The result is a view, not a copy. Passing a temporary vector works only inside a single
  // expression; a stored part needs a vector that outlives it. The end is clamped to the data but
  // the start is not, so it must lie within it.
  return std::span<const float>(x).subspan(a, b - a);
}

SoundState Driving(float speed, float throttle) {
  SoundState s;
  s.engineOn = true;
  s.speed = speed;
  s.throttle = throttle;
  return s;
}

TEST(SoundMixer, TheEngineNoteRisesWithTheSpeedAndIsLouderWithTheThrottle) {
  struct Case {
    float speed, throttle;
  };
  // The cases stand in order of rising pitch, because each must sound higher than the one before.
  // A new case has to go in at its place.
  const Case cases[] = {{0, 0}, {4, 1}, {10, 1}, {17, 0.5f}, {25, 1}};
  double lastHz = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.speed << " m/s, throttle " << c.throttle);
    // A fresh mixer for each case keeps the previous note from gliding into this one.
    SoundMixer mixer(kRate);
    mixer.Publish(Driving(c.speed, c.throttle));
    const auto out = Play(mixer, 0.6);
    // The first 0.3 s are left out so that the note has settled before it is measured.
    const auto hz = Fundamental(Part(out, 0.3, 0.6), kRate, 30, 500);
    ASSERT_TRUE(hz);
    EXPECT_NEAR(*hz, EngineNote::Pitch(c.speed, c.throttle), EngineNote::Pitch(c.speed, c.throttle) * 0.02);
    EXPECT_GT(*hz, lastHz);
    lastHz = *hz;
  }
  auto loudness = [](float throttle) {
    SoundMixer mixer(kRate);
    mixer.Publish(Driving(12, throttle));
    return Rms(Part(Play(mixer, 0.5), 0.3, 0.5));
  };
  EXPECT_GT(loudness(1), loudness(0) * 1.3);
}

TEST(SoundMixer, AHeldStateIsExactSilenceAfterItsFadeAndTheSoundComesBackAfterIt) {
  SoundMixer mixer(kRate);
  SoundState menu;
  menu.music = true;
  mixer.Publish(menu);
  const double before = Rms(Part(Play(mixer, 1.0), 0.5, 1.0));
  ASSERT_GT(before, 0.005);

  SoundState ad = menu;
  ad.silent = true;
  mixer.Publish(ad);
  mixer.Play(OneShot::Click);  // asked while an ad is up: never heard
  const auto held = Play(mixer, 0.5);
  // The fade may start one buffer late, so silence is required from its end plus 512 / 44100 s,
  // about 12 ms. From there every sample must be exactly zero.
  EXPECT_EQ(Peak(Part(held, SoundMixer::kHoldSeconds + 512.0 / kRate, 0.5)), 0.0f);

  mixer.Publish(menu);
  const auto after = Play(mixer, 0.6);
  // A click is recognised by its sharp edge: below 0.02 here means none was heard, while the
  // wanted click further down must exceed 0.05.
  EXPECT_LT(Sharpest(Part(after, 0, 0.05)), 0.02) << "the dropped click played after the ad";
  EXPECT_GT(Rms(Part(after, 0.3, 0.6)), before * 0.5);

  // The press that ends a hold (the mute switched off) clicks at once, whole.
  mixer.Publish(ad);
  Play(mixer, 0.1);
  mixer.Publish(menu);
  mixer.Play(OneShot::Click);
  EXPECT_GT(Sharpest(Part(Play(mixer, 0.05), 0, 0.02)), 0.05);
}

TEST(SoundMixer, ThePauseWindowHoldsTheGameButItsButtonsStillClick) {
  SoundMixer mixer(kRate);
  SoundState paused = Driving(20, 1);
  paused.gamePaused = true;
  mixer.Publish(Driving(20, 1));
  Play(mixer, 0.3);
  mixer.Publish(paused);
  mixer.Play(OneShot::Knock);  // the game's own: held with it
  const auto out = Play(mixer, 0.3);
  // The first 20 ms are left for the engine's fade. After that neither the engine nor the knock
  // may leave a trace.
  EXPECT_EQ(Peak(Part(out, 0.02, 0.3)), 0.0f);
  // The state is still the paused one, which lets this sound through, unlike the silent state of
  // the previous test.
  mixer.Play(OneShot::Click);
  const auto click = Play(mixer, 0.1);
  EXPECT_GT(Sharpest(Part(click, 0, 0.03)), 0.05);
  EXPECT_EQ(Peak(Part(click, 0.03, 0.1)), 0.0f) << "a click is short";
  mixer.Publish(Driving(20, 1));
  EXPECT_GT(Rms(Part(Play(mixer, 0.3), 0.1, 0.3)), 0.05) << "the engine comes back";
}

TEST(SoundMixer, TheFanfarePlaysItsFourNotesInOrderAndTheChimeRings) {
  SoundMixer mixer(kRate);
  mixer.Play(OneShot::Fanfare);
  // Exactly the fanfare's length is rendered, so the next buffer starts where it ends and can be
  // checked for silence.
  const auto out = Play(mixer, OneShotPlayer::Seconds(OneShot::Fanfare));
  const double step = OneShotPlayer::kFanfareStep;
  for (size_t k = 0; k < OneShotPlayer::kFanfareNotes.size(); ++k) {
    SCOPED_TRACE(k);
    // The window opens 20 ms after the note starts and closes 10 ms before the next, which keeps
    // the transitions out of the measurement.
    const auto note = Part(out, k * step + 0.02, (k + 1) * step - 0.01);
    const double own = ToneAmplitude(note, kRate, OneShotPlayer::kFanfareNotes[k]);
    EXPECT_GT(own, 0.08);
    for (size_t other = 0; other < OneShotPlayer::kFanfareNotes.size(); ++other)
      if (other != k) {
        // The note due must dominate: at an amplitude of 0.08, each of the others has to stay
        // under 0.02.
        EXPECT_LT(ToneAmplitude(note, kRate, OneShotPlayer::kFanfareNotes[other]), own / 4);
      }
  }
  EXPECT_EQ(Peak(Part(Play(mixer, 0.1), 0, 0.1)), 0.0f) << "the fanfare ends";

  mixer.Play(OneShot::Chime);
  EXPECT_GT(ToneAmplitude(Part(Play(mixer, 0.2), 0, 0.2), kRate, 1318.51), 0.03);
}

TEST(SoundMixer, EverythingAtOnceStaysUnderTheCeiling) {
  SoundMixer mixer(kRate);
  SoundState loud = Driving(25, 1);
  loud.slip = 1;
  loud.music = true;
  mixer.Publish(loud);
  std::vector<int16_t> stereo(static_cast<size_t>(kRate) * 2);
  for (int round = 0; round < 4; ++round) {
    for (OneShot sound : {OneShot::Fanfare, OneShot::Chime, OneShot::Knock, OneShot::Click, OneShot::Fanfare,
                          OneShot::Knock, OneShot::Chime, OneShot::Click, OneShot::Knock})
      mixer.Play(sound, 1);
    for (int at = 0; at < kRate / 4; at += 512) mixer.Render(stereo.data() + 2 * at, std::min(512, kRate / 4 - at));
  }
  int16_t peak = 0;
  for (int16_t v : stereo) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(v)));
  // The ceiling is a fraction of full scale, 32767 in 16-bit samples. The extra 1 allows for
  // rounding.
  EXPECT_LE(peak, static_cast<int16_t>(Limiter::kCeiling * 32767 + 1));
  EXPECT_GT(peak, 16000) << "so loud a mix reaches the limiter";
  // Four rounds of 11025 frames make 44100. The short last buffer of each round, 273 frames, must
  // be counted at its real length.
  EXPECT_EQ(mixer.renderedFrames(), static_cast<uint64_t>(kRate));
}

TEST(SpscRing, KeepsOrderRefusesWhenFullAndPassesValuesBetweenTwoThreads) {
  SpscRing<int, 4> ring;
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(ring.Push(i));
  // All four slots hold a value before a push is refused, and one pop makes room for exactly the
  // next value.
  EXPECT_FALSE(ring.Push(4));
  int v = -1;
  ASSERT_TRUE(ring.Pop(v));
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(ring.Push(4));

  SpscRing<int, 64> shared;
  constexpr int kValues = 200000;
  std::thread consumer([&] {
    int expected = 0, got = 0;
    while (expected < kValues) {
      if (!shared.Pop(got)) continue;
      ASSERT_EQ(got, expected);
      ++expected;
    }
  });
  for (int i = 0; i < kValues;)
    if (shared.Push(i)) ++i;
  // The consumer uses the ring by reference, so it must finish before the ring goes out of scope.
  consumer.join();
}

}  // namespace
