/*
 * Turns the messages between the game and the Android side into the state of a few screens, and
 * that state into shapes. AndroidOut opens screens by message id, Update runs the splash and video
 * clocks, and AndroidIn closes the video when its reply passes. Layout rebuilds items_ and the
 * parallel owners_ from the state, bottom screen first. Press and CoverAt search that list from
 * the top, so they answer for the last layout, and a change of state reaches them with the next
 * one.
 */
#include "player/AndroidScreens.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "adplacement/AdRoom.h"
#include "engine/HeldVideos.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/ParseJson.h"

namespace {

// Vendor events (message id = vendor x 100 + event) that show something on the phone.
constexpr int kBannerEvent = 3;
constexpr int kInsertEvent = 4;  // the native ad on OPPO, HUAWEI and XiaoMi, the interstitial on VIVO
constexpr int kVideoEvent = 5;
constexpr int kSplashEvent = 6;
constexpr int kModelViewEvent = 10;  // VIVO's native ad
constexpr int kMoreGamesEvent = 12;
constexpr int kVivoBase = 200;
constexpr int kOhayooPrivacy = 410;
constexpr int kPrivacyRequest = -2;

// Splits off the vendor: 305 gives event 5. Ids outside 100 to 699, negative ones included, give
// nothing.
std::optional<int> VendorEvent(int id) {
  if (id < 100 || id > 699) return std::nullopt;
  return id % 100;
}

constexpr engine::Color kDim{0, 0, 0, 0.55f};
constexpr engine::Color kPaper{0.97f, 0.97f, 0.95f, 1};
constexpr engine::Color kInk{0.12f, 0.12f, 0.14f, 1};
constexpr engine::Color kAccent{0.16f, 0.45f, 0.85f, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};

constexpr std::string_view kNativeTitle = "原生广告";
constexpr std::string_view kInterstitialTitle = "插屏广告";
constexpr std::string_view kClose = "关闭";
constexpr std::string_view kSkip = "跳过";
constexpr std::string_view kBack = "返回";
constexpr std::string_view kSplashTitle = "开屏广告";
constexpr std::string_view kVideoTitle = "激励视频广告";
constexpr std::string_view kMoreGamesTitle = "更多游戏";
constexpr std::string_view kMoreGamesBody = "商店的更多游戏页面(桌面模拟)";
constexpr std::string_view kPrivacyTitle = "隐私政策";
constexpr std::string_view kPrivacyBody = "应用的隐私政策页面(桌面模拟)";

}  // namespace

// The reserve matches the 64-byte buffer in SetCountdownText, so updating the countdown needs no
// new allocation.
AndroidScreens::AndroidScreens(engine::HeldVideos* side) : side_(side) { countdownText_.reserve(64); }

// False without a side, so a true result also means that side_ may be used.
bool AndroidScreens::HoldsVideos() const { return side_ && side_->holdVideos(); }

void AndroidScreens::AndroidOut(int id, const std::optional<std::string>& payload) {
  // Tested before the vendor split: -2 lies outside the ranges, and 410 would be taken for event
  // 10, which shows nothing outside the 200 range.
  if (id == kPrivacyRequest || id == kOhayooPrivacy) {
    page_ = Page::Privacy;
    return;
  }
  std::optional<int> event = VendorEvent(id);
  if (!event) return;
  // A missing and an empty payload are treated alike: the screen still opens, with a text saying
  // that there is no placement id.
  const std::string shown = payload && !payload->empty() ? *payload : std::string("(无广告位 id)");
  switch (*event) {
    case kBannerEvent:
      banner_ = shown;
      bannerText_ = "Banner 广告  " + shown;
      break;
    case kInsertEvent:
      // Integer division drops the event: 204 / 100 * 100 is 200, while 304 gives 300 and so shows
      // the native card.
      if (id / 100 * 100 == kVivoBase) {  // VIVO's event 4 is its interstitial
        interstitial_ = shown;
        interstitialText_ = "广告位 " + shown;
      } else {
        ShowNative(shown);
      }
      break;
    case kModelViewEvent:
      if (id / 100 * 100 == kVivoBase) ShowNative(shown);
      break;
    case kVideoEvent: StartVideo(id); break;
    case kSplashEvent: splashLeft_ = kSplashSeconds; break;
    case kMoreGamesEvent: page_ = Page::MoreGames; break;
    default: break;
  }
}

// A request made while a card is up replaces that card; clearing the slot makes the new one count
// as not yet placed.
void AndroidScreens::ShowNative(const std::string& id) {
  native_ = id;
  nativeText_ = "广告位 " + id;
  nativeSlot_ = {};  // placed by the next layout, with the screen that came up with it
  nativeAskedOnFrame_ = engine::Host::HasCurrent() ? engine::host().clock.frameCount() : 0;
}

void AndroidScreens::AndroidIn(std::string_view raw) {
  // Replies are parsed only while a video is up, as nothing else here depends on them.
  if (!videoShown()) return;
  auto parsed = engine::ParseJson(raw);
  if (!parsed.is_object()) return;
  auto id = parsed.find("iMsgId");
  // The type test comes first because get would throw on a string. The id is compared in 64 bits,
  // so a larger number can't be cut down to one that matches.
  if (id != parsed.end() && id->is_number_integer() && id->get<int64_t>() == videoId_) {
    videoId_ = 0;  // the side answered: the video is over
  }
}

void AndroidScreens::StartVideo(int id) {
  videoId_ = id;
  videoLeft_ = kVideoSeconds;
  // No countdown reaches -1, so the text is rebuilt even if the previous video ended while showing
  // the same second.
  videoShownSecond_ = -1;
  SetCountdownText();
}

// code is 1 for watched and 0 for skipped. A held video is answered and closed at once. If the
// side has no held video to answer, a watched one stays open until its reply arrives, while a
// skipped one closes now. When the side isn't holding, AnswerVideo isn't called and the screen
// just closes.
void AndroidScreens::EndVideo(int code) {
  if (HoldsVideos() && !side_->AnswerVideo(code)) {
    // Not held (its reply follows a rule of the settings): the reply closes it when it comes.
    if (code == 1) return;
    engine::Log::Info("video skipped; its reply follows the android/replies setting");
  }
  videoId_ = 0;
}

void AndroidScreens::SetCountdownText() {
  // Rounded up, so 4.2 s left reads 5, and 0 appears only when the time is over. The text is
  // formatted again only when the whole second changes.
  int second = static_cast<int>(std::ceil(std::max(videoLeft_, 0.0)));
  if (second == videoShownSecond_) return;
  videoShownSecond_ = second;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "剩余 %d 秒", second);
  countdownText_.assign(buffer);
}

void AndroidScreens::Update(double unscaledDelta) {
  if (splashLeft_ > 0) splashLeft_ = std::max(0.0, splashLeft_ - unscaledDelta);
  if (!videoShown()) return;
  // Taken before the time is reduced, so the end is acted on once, in the frame that reaches zero.
  // A video waiting at 0 for its reply doesn't call EndVideo every frame.
  bool running = videoLeft_ > 0;
  // A video the side answers by its own rule counts down to that reply.
  std::optional<double> replyIn = side_ && !HoldsVideos() ? side_->VideoReplyIn(videoId_) : std::nullopt;
  // A queued reply sets the time outright: with one due in 0.5 s the countdown drops from 5 to
  // 0.5. Without one it runs down by itself and stops at 0.
  videoLeft_ = replyIn ? *replyIn : std::max(0.0, videoLeft_ - unscaledDelta);
  SetCountdownText();
  if (running && videoLeft_ <= 0 && HoldsVideos()) EndVideo(1);
}

void AndroidScreens::Run(Action action) {
  switch (action) {
    case kCloseNative:
      native_.reset();
      nativeSlot_ = {};
      break;
    case kSkipVideo:
      // Run is public, so a skip may come with no video up; it must not answer anything then.
      if (videoShown()) EndVideo(0);
      break;
    case kCloseSplash: splashLeft_ = 0; break;
    case kClosePage: page_ = Page::None; break;
    case kCloseInterstitial: interstitial_.reset(); break;
    case kNoAction: break;
  }
}

bool AndroidScreens::Press(float x, float y) {
  // Later items are drawn on top, so the search runs backwards. The first hit with an action runs
  // it, a blocking one without an action swallows the press, and any other lets it through to what
  // lies below. Run changes state but not items_, so the iterator stays valid.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    if (!Contains(*it, x, y)) continue;
    if (it->action != kNoAction) {
      Run(static_cast<Action>(it->action));
      return true;
    }
    if (it->blocks) return true;
  }
  return false;
}

// Turns the reverse position into a forward index for owners_: with five items, the first one
// tried has index 4.
std::string_view AndroidScreens::CoverAt(float x, float y) const {
  for (auto it = items_.rbegin(); it != items_.rend(); ++it)
    if (it->blocks && Contains(*it, x, y)) return owners_[static_cast<size_t>(items_.rend() - it - 1)];
  return {};
}

const std::vector<OverlayItem>& AndroidScreens::Layout(int width, int height, NativeCardPlace native) {
  items_.clear();
  owners_.clear();
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float unit = std::min(w, h) / 720.0f;  // sizes are laid out for a 720-pixel short side
  // The lower limits keep text legible in small windows: with a short side of 240, unit is 1/3 and
  // 26 would shrink to 8, so 12 is used.
  const int body = std::max(12, static_cast<int>(26 * unit));
  const int title = std::max(16, static_cast<int>(44 * unit));
  // right and top name the button's upper right corner; y grows upward, so the height is
  // subtracted.
  auto button = [&](float right, float top, std::string_view label, Action action) {
    float bw = 150 * unit, bh = 60 * unit;
    items_.push_back(
        {{right - bw, top - bh, bw, bh}, kAccent, label, body, kWhite, engine::TextAlign::Center, action, true});
  };

  // Names the items pushed since the last call as parts of one screen.
  auto owned = [this](std::string_view owner) { owners_.resize(items_.size(), owner); };

  const float bannerHeight = Vessa::AdFrame::BannerStripPixels(width, height);
  if (banner_)
    items_.push_back(
        {{0, 0, w, bannerHeight}, kPaper, bannerText_, body, kInk, engine::TextAlign::Center, kNoAction, true});
  // Has to follow each screen's block, even one that added nothing. resize fills only the new
  // places, so a call left out would put these items under the next screen's name.
  owned(kBannerName);
  // Slot index 0 means that no screen keeps the card. If it never had a slot, the drop is logged;
  // if it had one, its screen has gone and the card leaves silently.
  if (native_ && native.slot.index == 0) {
    if (nativeSlot_.index == 0) engine::Log::Info("native card " + *native_ + " dropped: no screen came up with it");
    native_.reset();
  }
  // Remembered so that the caller can ask for the same slot before the next layout.
  if (native_) nativeSlot_ = native.slot;
  // A card with a slot but no room stays up undrawn, and can appear again in a later layout.
  nativeDrawn_ = native_ && native.room;
  if (nativeDrawn_) {
    // The card fills the room the game left for it, as a template ad fills its container.
    const engine::Rect room = *native.room;
    const float edge = std::max(2.0f, 4 * unit);
    // Fills the whole room in the accent colour; the paper parts are inset by edge, which leaves a
    // frame at least 2 pixels wide.
    items_.push_back({room, kAccent, {}, body, kInk, engine::TextAlign::Center, kNoAction, true});
    const engine::Rect card{room.x + edge, room.y + edge, room.width - 2 * edge, room.height - 2 * edge};
    // The close button has a row of its own at the top, so that it never covers the title, however
    // small the room; the title and the placement id share what is left.
    const float gap = 6 * unit;
    // Both limits shrink the button with a small card. For a card of 400 x 200 at unit 1 it is 150
    // x 60, and rest is 200 - 60 - 12 = 128: the id takes the lower 57.6, the title the next 70.4,
    // and the button row the top 72.
    const float bw = std::min(150 * unit, card.width * 0.4f), bh = std::min(60 * unit, card.height * 0.3f);
    const float rest = card.height - bh - 2 * gap;
    items_.push_back({{card.x, card.y + rest * 0.45f, card.width, rest * 0.55f},
                      kPaper,
                      kNativeTitle,
                      body + body / 3,
                      kInk,
                      engine::TextAlign::Center,
                      kNoAction,
                      true});
    items_.push_back({{card.x, card.y, card.width, rest * 0.45f},
                      kPaper,
                      nativeText_,
                      body,
                      kInk,
                      engine::TextAlign::Center,
                      kNoAction,
                      true});
    items_.push_back({{card.x, card.y + rest, card.width, card.height - rest},
                      kPaper,
                      {},
                      body,
                      kInk,
                      engine::TextAlign::Center,
                      kNoAction,
                      true});
    items_.push_back({{card.x + card.width - gap - bw, card.y + card.height - gap - bh, bw, bh},
                      kAccent,
                      kClose,
                      body,
                      kWhite,
                      engine::TextAlign::Center,
                      kCloseNative,
                      true});
  }
  owned(kNativeName);
  if (interstitial_) {
    // Covers the whole window and blocks, so presses beside the panel don't reach the game; the
    // close button is the one item of this screen with an action.
    items_.push_back({{0, 0, w, h}, kDim, {}, body, kInk, engine::TextAlign::Center, kNoAction, true});
    const float cw = std::min(w * 0.8f, 900 * unit), ch = std::min(h * 0.7f, 560 * unit);
    const float cx = (w - cw) / 2, cy = (h - ch) / 2;
    items_.push_back({{cx, cy + ch * 0.5f, cw, ch * 0.5f},
                      kPaper,
                      kInterstitialTitle,
                      title,
                      kInk,
                      engine::TextAlign::Center,
                      kNoAction,
                      true});
    items_.push_back(
        {{cx, cy, cw, ch * 0.5f}, kPaper, interstitialText_, body, kInk, engine::TextAlign::Center, kNoAction, true});
    button(cx + cw - 8 * unit, cy + ch - 8 * unit, kClose, kCloseInterstitial);
  }
  owned(kInterstitialName);
  if (page_ != Page::None) {
    bool more = page_ == Page::MoreGames;
    // Opaque and blocking over the full window, so the page hides the screens laid out before it
    // and takes their presses.
    items_.push_back({{0, 0, w, h}, kPaper, {}, body, kInk, engine::TextAlign::Center, kNoAction, true});
    items_.push_back({{0, h * 0.55f, w, h * 0.2f},
                      kPaper,
                      more ? kMoreGamesTitle : kPrivacyTitle,
                      title,
                      kInk,
                      engine::TextAlign::Center,
                      kNoAction,
                      true});
    items_.push_back({{0, h * 0.35f, w, h * 0.2f},
                      kPaper,
                      more ? kMoreGamesBody : kPrivacyBody,
                      body,
                      kInk,
                      engine::TextAlign::Center,
                      kNoAction,
                      true});
    button(w - 24 * unit, h - 24 * unit, kBack, kClosePage);
  }
  owned(kPageName);
  if (splashShown()) {
    // The background carries the close action itself, so a press anywhere ends the splash; the
    // skip button does the same.
    items_.push_back({{0, 0, w, h},
                      {0.08f, 0.1f, 0.16f, 1},
                      kSplashTitle,
                      title,
                      kWhite,
                      engine::TextAlign::Center,
                      kCloseSplash,
                      true});
    button(w - 24 * unit, h - 24 * unit, kSkip, kCloseSplash);
  }
  owned(kSplashName);
  if (videoShown()) {
    // Unlike the splash, this background has no action: it swallows presses, and only the skip
    // button ends the video.
    items_.push_back(
        {{0, 0, w, h}, {0.02f, 0.02f, 0.03f, 1}, {}, body, kWhite, engine::TextAlign::Center, kNoAction, true});
    items_.push_back(
        {{0, h * 0.5f, w, h * 0.15f}, kDim, kVideoTitle, title, kWhite, engine::TextAlign::Center, kNoAction, true});
    items_.push_back({{0, h * 0.35f, w, h * 0.12f},
                      {0, 0, 0, 0},
                      countdownText_,
                      body,
                      kWhite,
                      engine::TextAlign::Center,
                      kNoAction,
                      true});
    button(w - 24 * unit, h - 24 * unit, kSkip, kSkipVideo);
  }
  // The video comes last and so lies on top: while it is up, no press reaches another screen.
  owned(kVideoName);
  // Refers to the member list, which the next call clears and refills.
  return items_;
}
