#pragma once
// The stacking order of the game's canvases, lowest first: a canvas with a higher order draws
// later, on top, and takes a press first. The one table of them; read by the window groups and by
// the scene and template builders.
namespace canvasorder {

inline constexpr int kLevel = 10;     // the level's own labels (the finish, the time)
inline constexpr int kLevelHud = 20;  // the level's driving controls, under the window groups
// A window group sorts at its priority times this: the menu's (priority 0) at 0, the in-game
// group's (priority 2) at 200.
inline constexpr int kWindowGroupStep = 100;
// The consent start pages: the first scene holds nothing else, and the privacy window they open
// must come over them.
inline constexpr int kConsentStartPage = 100;
inline constexpr int kEconomy = 300;  // above the window groups, under the dialogs
inline constexpr int kTreasure = 400;
inline constexpr int kPrivacy = 450;  // above the menu's window groups, under the dialogs
inline constexpr int kDialog = 500;
inline constexpr int kToast = 600;
// The official start page: over everything the menu shows, since its advisory page also covers
// the menu while it loads.
inline constexpr int kOfficialStartPage = 900;
inline constexpr int kLoading = 1000;  // the scene switch's loading window, over all

static_assert(kLevelHud < 2 * kWindowGroupStep, "the level's controls lie under the in-game group's windows");
static_assert(kConsentStartPage < kPrivacy && kPrivacy < kDialog,
              "the privacy window opens over its page and under the dialogs");
static_assert(kTreasure < kOfficialStartPage, "the official start page covers every canvas the menu shows");

}  // namespace canvasorder
