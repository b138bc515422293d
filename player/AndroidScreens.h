#pragma once
// AndroidScreens: what the Android side shows on a phone, drawn by the desktop player over the
// game: the banner strip across the bottom with its placement id (in the room every screen keeps
// for it), the native ad card with its close button inside the room of the screen that asked for
// it (see NativeCardRoom: it waits while that screen is covered, goes when it closes, and is
// dropped when no screen came up with it), the interstitial over the whole screen, the splash,
// the rewarded video as a full-screen countdown with a skip button, the more-games page and the
// privacy page. It watches the outbound messages and the inbound replies (a trace
// listener, through the window's TraceFanOut), whichever side serves them. When the side holds
// videos (the window played by hand; both desktop sides can, engine::HeldVideos), the video is
// answered from here: code 1 when the countdown ends, 0 when skipped; otherwise the side's reply
// rule answers it and the reply closes the video.
// Owned by the window for its life; advanced once per frame in unscaled time, laid out in
// window pixels each frame. It is the window's pointer overlay: presses meet it before the game.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Trace.h"
#include "engine/ui/PointerInput.h"
#include "player/NativeCardRoom.h"
#include "player/OverlayItem.h"

namespace engine {
class HeldVideos;
}

class AndroidScreens : public engine::TraceSink, public engine::PointerOverlay {
 public:
  static constexpr double kVideoSeconds = 5;
  static constexpr double kSplashSeconds = 2;
  // The names of the screens, as CoverAt gives them.
  static constexpr std::string_view kBannerName = "Android banner";
  static constexpr std::string_view kNativeName = "Android native card";
  static constexpr std::string_view kInterstitialName = "Android interstitial";
  static constexpr std::string_view kPageName = "Android page";
  static constexpr std::string_view kSplashName = "Android splash";
  static constexpr std::string_view kVideoName = "Android rewarded video";
  enum Action { kNoAction = 0, kCloseNative, kSkipVideo, kCloseSplash, kClosePage, kCloseInterstitial };
  enum class Page { None, MoreGames, Privacy };

  // side: where held videos are answered; nullptr when the Android side holds none (a phone's, or
  // no side at all).
  explicit AndroidScreens(engine::HeldVideos* side);

  // engine::TraceSink
  void AndroidOut(int id, const std::optional<std::string>& payload) override;
  void AndroidIn(std::string_view raw) override;
  void Ad(std::string_view, bool, std::optional<std::string_view>) override {}

  void Update(double unscaledDelta);
  // The shapes to draw, bottom first, for a window of that size; kept for Press. native: where the
  // card that is up is kept and may be drawn (NativeCardRoom, asked with nativeSlot()); a card
  // that names no slot there is dropped.
  const std::vector<OverlayItem>& Layout(int width, int height, NativeCardPlace native = {});
  // engine::PointerOverlay, against the last layout. Press: true when a screen took it (the
  // game then does not see it). CoverAt: the name of the topmost screen that covers the point
  // (the game's UI under it takes no hover or press).
  bool Press(float x, float y) override;
  std::string_view CoverAt(float x, float y) const override;
  bool Covers(float x, float y) const { return !CoverAt(x, y).empty(); }
  // The screen the item of the last layout belongs to (one of the names above).
  std::string_view owner(size_t item) const { return owners_[item]; }
  void Run(Action action);

  bool bannerShown() const { return banner_.has_value(); }
  const std::string& bannerId() const { return *banner_; }
  bool nativeShown() const { return native_.has_value(); }
  // The slot the card that is up is kept with; empty until its first layout places it.
  engine::Handle nativeSlot() const { return nativeSlot_; }
  // The host's frame count when the card that is up was asked for.
  uint64_t nativeAskedOnFrame() const { return nativeAskedOnFrame_; }
  // Whether the card that is up was drawn by the last layout (it had room).
  bool nativeDrawn() const { return nativeDrawn_; }
  bool interstitialShown() const { return interstitial_.has_value(); }
  bool splashShown() const { return splashLeft_ > 0; }
  bool videoShown() const { return videoId_ != 0; }
  int videoId() const { return videoId_; }
  double videoSecondsLeft() const { return videoLeft_; }
  Page page() const { return page_; }

 private:
  void ShowNative(const std::string& id);
  void StartVideo(int id);
  void EndVideo(int code);
  void SetCountdownText();
  bool HoldsVideos() const;

  engine::HeldVideos* side_;
  std::optional<std::string> banner_;
  std::optional<std::string> native_;
  std::optional<std::string> interstitial_;
  engine::Handle nativeSlot_;
  uint64_t nativeAskedOnFrame_ = 0;
  bool nativeDrawn_ = false;
  double splashLeft_ = 0;
  int videoId_ = 0;
  double videoLeft_ = 0;
  int videoShownSecond_ = -1;
  Page page_ = Page::None;

  std::string bannerText_;
  std::string nativeText_;
  std::string interstitialText_;
  std::string countdownText_;
  std::vector<OverlayItem> items_;
  std::vector<std::string_view> owners_;  // the screen each item belongs to
};
