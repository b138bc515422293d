#pragma once
// StepUntil: the tests' one way to wait for something the game does over frames (a request's
// reply, a scene switch, a Java thread's messages). It steps the host's frames, 1/60 s of the
// frame clock each, until the condition holds or a bound of frames has run; between frames it
// waits for the HTTP client's sockets (returning at once when nothing is in flight), so a reply
// from a loopback server is taken in the next frame. Time moves only by the frames it steps.
//
//   ASSERT_TRUE(testing_support::StepUntil(host, [&] { return request->done; })) << request->url;
#include <gtest/gtest.h>

#include <functional>

namespace engine {
class Host;
}  // namespace engine

namespace testing_support {

inline constexpr int kStepUntilFrames = 1000;  // 16.7 s of the frame clock

// The condition is checked before every frame and once after the last, so a condition that
// already holds steps no frame. Failure says how many frames ran and how far the clock moved.
::testing::AssertionResult StepUntil(engine::Host& host, const std::function<bool()>& done,
                                     int maxFrames = kStepUntilFrames);

// Until a whole frame has begun and ended with no request in flight, so that what awaited the last
// reply has run (and started no other request); at least one frame.
::testing::AssertionResult StepUntilIdle(engine::Host& host, int maxFrames = kStepUntilFrames);

}  // namespace testing_support
