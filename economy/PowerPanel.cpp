/*
 * Regenerates a stored power amount over time and offers a rewarded video for more. The amount and
 * the due time of the next point both live in the preference store, so the wait carries over
 * between runs. OnFirstFrame wires the buttons, fills in absent values, applies an overdue point
 * and arms ComputePower, which arms itself again on each call. Regeneration and the video reward
 * both write through StorePower, and the label follows when ShowPower next runs.
 */
#include "economy/PowerPanel.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

#include "ads/AdLimit.h"
#include "ads/AdMgr.h"
#include "core/SoundCues.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/WeakCall.h"
#include "engine/ui/Button.h"
#include "uiframework/Toast.h"

namespace {
using Vessa::AdFrame::AdMgr;

constexpr std::string_view kPowerTag = "PowerTag";
constexpr std::string_view kPowerAdd = "PowerAdd";

void CenterToast(std::string_view text) {
  ToastObj toast;
  toast.text = std::string(text);
  toast.pos = ToastPos::CENTER;
  toast.length = ToastLength::LENGTH_LONG;
  Toast::MakeToast(toast);
}

int32_t Saturate(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Writes the preference directly and not through CurrencyMgr, so CurrencyMgr's change event is not
// raised by it.
void StorePower(int64_t value) { engine::host().prefs->SetInt(AdMgr::Player_Power, Saturate(value)); }

void MissingElement(std::string_view path) { engine::Log::Error("PowerPanel 缺少 " + std::string(path)); }

// The first button on the object at `path` below the panel, or on one of its children.
engine::Button* FindButton(const engine::Object& panel, std::string_view path) {
  engine::Object* holder = panel.Find(path);
  engine::Button* button = holder ? holder->GetComponentInChildren<engine::Button>(true) : nullptr;
  // A missing holder and a holder without a button are reported alike; the caller then skips that
  // listener and the rest of the panel still works.
  if (!button) MissingElement(path);
  return button;
}
}  // namespace

int64_t PowerPanel::ToUnixEpochDate(const engine::DateTime& dateTime) {
  return Vessa::AdFrame::AdLimit::ToUnixEpochDate(dateTime);
}

int64_t PowerPanel::Now() { return engine::host().localClock.UnixSecondsWhole(); }

int32_t PowerPanel::StoredPower() { return engine::host().prefs->GetInt(AdMgr::Player_Power, 0); }

std::optional<int64_t> PowerPanel::ReadNextPowerUp() {
  auto& prefs = *engine::host().prefs;
  if (!prefs.HasKey(kNextPowerUpKey)) return std::nullopt;
  const std::string text = prefs.GetString(kNextPowerUpKey);
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  // Accepts only text that is a decimal integer from end to end: "1700" passes, "17x" stops at the
  // x, and empty or overflowing text sets the error. The nullopt makes the caller start a new
  // wait.
  if (error != std::errc() || stop != end || text.empty()) {
    engine::Log::Warning("nextPowerUp 不是十进制整数: \"" + text + "\"，重新设定体力补充时间");
    return std::nullopt;
  }
  return value;
}

void PowerPanel::OnFirstFrame() {
  engine::Object& self = object();
  powerTag = self.Find(kPowerTag);
  powerAdd = self.Find(kPowerAdd);
  if (!powerTag) MissingElement(kPowerTag);
  if (!powerAdd) MissingElement(kPowerAdd);
  engine::Object* powerText = self.Find("PowerTag/power");
  power = powerText ? powerText->GetComponent<engine::Text>() : nullptr;
  if (!power) MissingElement("PowerTag/power");

  engine::Object* bonus = self.Find("PowerAdd/addNum");
  if (engine::Text* text = bonus ? bonus->GetComponent<engine::Text>() : nullptr)
    text->SetText(std::string("+").append(std::to_string(addNum)));
  else
    MissingElement("PowerAdd/addNum");

  if (engine::Button* yes = FindButton(self, "PowerAdd/BtnYes"))
    yes->AddListener(engine::WeakCall(this, &PowerPanel::ConfirmOffer));
  if (engine::Button* no = FindButton(self, "PowerAdd/BtnNo"))
    no->AddListener(engine::WeakCall(this, &PowerPanel::DeclineOffer));
  if (engine::Button* add = FindButton(self, "PowerTag/add"))
    add->AddListener(engine::WeakCall(this, &PowerPanel::OpenOffer));

  auto& prefs = *engine::host().prefs;
  // Seeds only an absent key, so a stored 0 stays 0. It has to come before the regeneration below,
  // which would otherwise count up from StoredPower's fallback of 0.
  if (!prefs.HasKey(AdMgr::Player_Power)) prefs.SetInt(AdMgr::Player_Power, DefaultPower);

  const int64_t now = Now();
  // An absent or unreadable due time grants nothing and starts a full wait. A due time equal to
  // the present second already counts as reached.
  if (std::optional<int64_t> due = ReadNextPowerUp()) {
    nextPowerUp = *due;
    if (now >= nextPowerUp) Regenerate(now);
    engine::Log::Info("设定下一次体力补充时间====" + std::to_string(nextPowerUp));
  } else {
    ScheduleNext(now);
    engine::Log::Info("创建新的体力补充时间====" + std::to_string(nextPowerUp));
  }

  engine::Log::Info("体力" + std::to_string(StoredPower()));
  ShowPower();
  ArmTick();
  if (engine::Object* offer = powerAdd.get()) offer->SetActive(false);
}

// One tick of the panel. The label is drawn before the due time is checked, so a point gained in
// this call shows on the next tick. The due time is read from the preference each time, which
// makes the stored value decide and not the member.
void PowerPanel::ComputePower() {
  ShowPower();
  ArmTick();  // first, so that the tick repeats whatever follows
  const int64_t now = Now();
  std::optional<int64_t> due = ReadNextPowerUp();
  if (!due) {
    // Only this panel writes the key; a lost or damaged value restarts the wait.
    ScheduleNext(now);
    return;
  }
  nextPowerUp = *due;
  if (now < nextPowerUp) return;
  Regenerate(now);
}

// Adds a single point however long overdue it is. From powerMax - 1 the amount reaches powerMax;
// at powerMax it stays there, yet the due time still moves forward.
void PowerPanel::Regenerate(int64_t now) {
  StorePower(std::min<int64_t>(int64_t{StoredPower()} + 1, powerMax));
  ScheduleNext(now);
}

void PowerPanel::ScheduleNext(int64_t now) {
  // Counts from the present moment and not from the old due time: a point due at 1000 but
  // collected at 1300 puts the next one at 1300 + kRegenSeconds.
  nextPowerUp = now + kRegenSeconds;
  // The longest 64-bit value takes 20 characters with its sign, so 24 are enough. to_chars writes
  // no terminator, hence the length taken from end.
  char text[24];
  auto [end, error] = std::to_chars(std::begin(text), std::end(text), nextPowerUp);
  engine::host().prefs->SetString(kNextPowerUpKey, std::string_view(text, static_cast<size_t>(end - text)));
}

void PowerPanel::ArmTick() {
  Invoke("ComputePower", 1, [this] { ComputePower(); });
}

// Reads the stored amount afresh, which is how a reward paid by powerGet reaches the label without
// a direct call.
void PowerPanel::ShowPower() {
  engine::Text* text = power.get();
  if (!text) return;
  auto [end, error] = std::to_chars(digits_.data(), digits_.data() + digits_.size(), StoredPower());
  text->SetText(std::string_view(digits_.data(), static_cast<size_t>(end - digits_.data())));
}

void PowerPanel::OpenOffer() {
  // The offer opens only below powerMax; at or above it the player just gets the toast, with no
  // native ad requested.
  if (StoredPower() < powerMax) {
    AdMgr::Instance()->ShowNative(Vessa::AdFrame::NativeType::Other, false);
    if (engine::Object* offer = powerAdd.get()) offer->SetActive(true);
  } else {
    CenterToast("体力已达最大值");
  }
}

void PowerPanel::ConfirmOffer() {
  // Copies the amount and leaves the panel out of the capture, so the reward can be paid even if
  // the panel is gone when the video ends.
  AdMgr::Instance()->ShowReward([amount = addNum] { powerGet(amount); });
}

void PowerPanel::DeclineOffer() {
  AdMgr::Instance()->ShowNative(Vessa::AdFrame::NativeType::Other, false);
  if (engine::Object* offer = powerAdd.get()) offer->SetActive(false);
}

void PowerPanel::powerGet(int32_t power) {
  CenterToast("成功获取体力！");
  // Added in 64 bits and clamped by StorePower, so a large stored amount stops at the 32-bit
  // maximum instead of wrapping.
  StorePower(int64_t{StoredPower()} + power);
  SoundCues::Raise(SoundCue::Reward);
}
