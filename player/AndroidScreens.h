#pragma once
// AndroidScreens: what the Android side shows on a phone, drawn by the desktop player over the
// game: the banner strip with its placement id, the native ad card with its close button, the
// splash, the rewarded video as a full-screen countdown with a skip button, the more-games page
// and the privacy page. It watches the outbound messages and the inbound replies (a trace
// listener, through the window's TraceFanOut), whichever side serves them. When the side holds
// videos (the window played by hand; both desktop sides can, engine::HeldVideos), the video is
// answered from here: code 1 when the countdown ends, 0 when skipped; otherwise the side's reply
// rule answers it and the reply closes the video.
// Owned by the window for its life; advanced once per frame in unscaled time, laid out in
// window pixels each frame.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Trace.h"
#include "player/OverlayItem.h"

namespace engine {
class HeldVideos;
}

class AndroidScreens : public engine::TraceSink {
 public:
  static constexpr double kVideoSeconds = 5;
  static constexpr double kSplashSeconds = 2;
  enum Action { kNoAction = 0, kCloseNative, kSkipVideo, kCloseSplash, kClosePage };
  enum class Page { None, MoreGames, Privacy };

  // side: where held videos are answered; nullptr when the Android side holds none (a phone's, or
  // no side at all).
  explicit AndroidScreens(engine::HeldVideos* side);

  // engine::TraceSink
  void AndroidOut(int id, const std::optional<std::string>& payload) override;
  void AndroidIn(std::string_view raw) override;
  void Ad(std::string_view, bool, std::optional<std::string_view>) override {}

  void Update(double unscaledDelta);
  // The shapes to draw, bottom first, for a window of that size; kept for Press.
  const std::vector<OverlayItem>& Layout(int width, int height);
  // A press at the point, against the last layout: true when a screen took it (the game then
  // does not see it).
  bool Press(float x, float y);
  // Whether a screen covers the point (the game's UI under it takes no hover or press).
  bool Covers(float x, float y) const;
  void Run(Action action);

  bool bannerShown() const { return banner_.has_value(); }
  const std::string& bannerId() const { return *banner_; }
  bool nativeShown() const { return native_.has_value(); }
  bool splashShown() const { return splashLeft_ > 0; }
  bool videoShown() const { return videoId_ != 0; }
  int videoId() const { return videoId_; }
  double videoSecondsLeft() const { return videoLeft_; }
  Page page() const { return page_; }

 private:
  void StartVideo(int id);
  void EndVideo(int code);
  void SetCountdownText();
  bool HoldsVideos() const;

  engine::HeldVideos* side_;
  std::optional<std::string> banner_;
  std::optional<std::string> native_;
  double splashLeft_ = 0;
  int videoId_ = 0;
  double videoLeft_ = 0;
  int videoShownSecond_ = -1;
  Page page_ = Page::None;

  std::string bannerText_;
  std::string nativeText_;
  std::string countdownText_;
  std::vector<OverlayItem> items_;
};
