#pragma once
// UiTheme: the one place for the look of the game's screens: colours, font sizes, the sizes of
// the common controls, the icons' sprite names and the texts more than one screen shows. Read by
// the screen and template builders only.
#include <string_view>

#include "engine/ui/Color.h"

namespace uitheme {

// Colours. Screens, windows and panels are opaque; only the backdrop behind a modal dialog and
// the strips over the game view let the scene show through.
inline constexpr engine::Color kScreenMenu{0.1f, 0.22f, 0.4f, 1};
inline constexpr engine::Color kScreenLevels{0.12f, 0.3f, 0.32f, 1};
inline constexpr engine::Color kScreenStart{0.08f, 0.1f, 0.16f, 1};
inline constexpr engine::Color kPanel{0.14f, 0.16f, 0.23f, 1};
inline constexpr engine::Color kPanelEdge{0.32f, 0.36f, 0.48f, 1};
inline constexpr engine::Color kBar{0.06f, 0.08f, 0.14f, 1};
inline constexpr engine::Color kBackdrop{0, 0, 0, 0.6f};
inline constexpr engine::Color kOverGame{0.05f, 0.06f, 0.1f, 0.75f};
inline constexpr engine::Color kConfirm{0.95f, 0.6f, 0.1f, 1};
inline constexpr engine::Color kCancel{0.45f, 0.48f, 0.55f, 1};
inline constexpr engine::Color kAdd{0.3f, 0.75f, 0.35f, 1};
inline constexpr engine::Color kStore{0.3f, 0.45f, 0.7f, 1};
inline constexpr engine::Color kChestButton{0.55f, 0.32f, 0.12f, 1};
inline constexpr engine::Color kTrack{0.25f, 0.25f, 0.3f, 1};
inline constexpr engine::Color kFill{1, 0.8f, 0.1f, 1};
inline constexpr engine::Color kAgeBadge{0.2f, 0.6f, 0.3f, 1};
inline constexpr engine::Color kIcon{1, 1, 1, 1};  // icons are drawn in their own colours
// The driving controls over the game view: see-through while idle, bright while a thumb holds them.
inline constexpr engine::Color kDriveControl{0.05f, 0.06f, 0.1f, 0.55f};
inline constexpr engine::Color kDriveControlPressed{0.95f, 0.6f, 0.1f, 0.9f};
inline constexpr engine::Color kSpeedometer{1, 1, 1, 1};

// Font sizes, in canvas units.
inline constexpr int kFontHero = 72;
inline constexpr int kFontTitle = 44;
inline constexpr int kFontHeading = 34;
inline constexpr int kFontButton = 30;
inline constexpr int kFontBody = 26;
inline constexpr int kFontSmall = 22;
inline constexpr int kFontLabel = 32;        // a label whose builder names no size
inline constexpr int kFontScreenTitle = 48;  // a full screen's title: the levels, the pause, the loading window
inline constexpr int kFontCount = 52;        // the number a panel is about (the stamina offer's "+N")
// Badges and lone large glyphs: the age icons, the store logos, the loading percentage, the
// finish's arrow.
inline constexpr int kFontLarge = 40;
inline constexpr int kFontFine = 20;  // the registration number under the advisory lines
// The health advice in the sizes vivo's and Huawei's own advisory pages use (the others: kFontBody).
inline constexpr int kFontAdviceVivo = 24;
inline constexpr int kFontAdviceHuawei = 28;
// Over the level: the finish's label and the level's clock.
inline constexpr int kFontFinish = 30;
inline constexpr int kFontClock = 24;

// Sizes and spacing, in canvas units.
inline constexpr float kMargin = 16;
inline constexpr float kGap = 20;
inline constexpr float kTopBar = 90;
inline constexpr float kButtonHeight = 72;
inline constexpr float kSmallButton = 52;
inline constexpr float kIconSize = 44;
// The driving controls: a thumb's pad at the lower corners (at least 9 mm on a phone: 150 units
// is 225 pixels at a 1080-pixel short side), the accelerator a little taller, the reset button
// above the pedals.
inline constexpr float kDriveControlSize = 150;
inline constexpr float kAcceleratorHeight = 190;
inline constexpr float kResetSize = 140;
inline constexpr int kFontSpeed = 40;
inline constexpr int kFontArrow = 96;  // the steering buttons' arrows, small glyphs in the font

// Sprite names the desktop player draws as icons; the same icon wherever a screen shows it.
inline constexpr std::string_view kIconCoin = "coin";
inline constexpr std::string_view kIconStamina = "stamina";             // the currency store's stamina
inline constexpr std::string_view kIconPanelStamina = "stamina-panel";  // the stamina panel's own counter
inline constexpr std::string_view kIconDiamond = "diamond";
inline constexpr std::string_view kIconChest = "chest";
inline constexpr std::string_view kIconVideo = "video";

// Texts shown by more than one screen.
inline constexpr std::string_view kHealthAdvice =
    "健康游戏忠告\n抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。\n"
    "适度游戏益脑，沉迷游戏伤身。合理安排时间，享受健康生活。";
// The same advice a sentence a line, for a portrait screen too narrow for two: broken where the
// text breaks, never with a lone character wrapped onto a line of its own.
inline constexpr std::string_view kHealthAdviceNarrow =
    "健康游戏忠告\n抵制不良游戏，拒绝盗版游戏。\n注意自我保护，谨防受骗上当。\n"
    "适度游戏益脑，沉迷游戏伤身。\n合理安排时间，享受健康生活。";
inline constexpr std::string_view HealthAdvice(bool portrait) { return portrait ? kHealthAdviceNarrow : kHealthAdvice; }
inline constexpr std::string_view kChestLabel = "宝箱";
inline constexpr std::string_view kClose = "关闭";

// The driving controls' labels.
inline constexpr std::string_view kAcceleratorLabel = "油门";
inline constexpr std::string_view kBrakeLabel = "刹车";
inline constexpr std::string_view kSteerLeftLabel = "◀";
inline constexpr std::string_view kSteerRightLabel = "▶";

}  // namespace uitheme
