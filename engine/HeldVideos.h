#pragma once
// HeldVideos: what a desktop Android side offers the player's window so that a rewarded video is
// watched by hand: while holding, a video under the side's default reply rule waits until the
// window answers it (1 watched to the end, 0 skipped) instead of replying on its timer. Served by
// both desktop sides (the simulated one and the Java one in an embedded JVM); a phone's side has
// none. Found with a dynamic_cast on the host's AndroidSide; lives as long as that side.
#include <cstdint>
#include <optional>

namespace engine {

class HeldVideos {
 public:
  virtual ~HeldVideos() = default;
  virtual bool holdVideos() const = 0;
  // Videos sent from now on are held (or not); one already held stays held until answered.
  virtual void SetHoldVideos(bool hold) = 0;
  // Answers the oldest held video with code in the side's next Poll; false when none is held.
  virtual bool AnswerVideo(int32_t code) = 0;
  // In how many seconds of unscaled time the side's own rule answers the video with that id
  // (sent and not held); none when nothing is due for it or the side does not say.
  virtual std::optional<double> VideoReplyIn(int32_t id) const { return std::nullopt; }
};

}  // namespace engine
