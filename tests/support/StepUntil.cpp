/*
 * Both waits share one loop of check, socket wait and frame; StepUntilIdle only supplies a
 * condition that remembers its previous answer from one check to the next.
 */
#include "support/StepUntil.h"

#include "engine/Host.h"

namespace testing_support {

::testing::AssertionResult StepUntil(engine::Host& host, const std::function<bool()>& done, int maxFrames) {
  const double start = host.clock.unscaledTime();
  for (int frame = 0; frame < maxFrames; ++frame) {
    if (done()) return ::testing::AssertionSuccess();
    host.http.WaitForActivity(20);
    host.Frame(1.0 / 60.0);
  }
  if (done()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "still waiting after " << maxFrames << " frames ("
                                       << host.clock.unscaledTime() - start << " s of the frame clock, "
                                       << host.http.pending() << " requests in flight)";
}

::testing::AssertionResult StepUntilIdle(engine::Host& host, int maxFrames) {
  // Starts false, so the first check cannot succeed even with nothing in flight. Pending counts of
  // 0, 1, 0, 0 at successive checks end the wait at the fourth, after three frames.
  bool idleBefore = false;  // nothing was in flight as the last frame began
  return StepUntil(
      host,
      [&] {
        const bool idle = host.http.pending() == 0;
        const bool wholeFrame = idle && idleBefore;
        idleBefore = idle;
        return wholeFrame;
      },
      maxFrames);
}

}  // namespace testing_support
