// The economy's content: the treasure window template, the menu's economy canvas with its
// stamina panel, treasure button and banner loop, and the pause window's ad placements.
#include <gtest/gtest.h>

#include "ads/AdLimit.h"
#include "content/EconomyContent.h"
#include "economy/EconomyTestSupport.h"

namespace economy_content_test {
namespace {

using economy_test::EconomyTest;
using Vessa::AdFrame::AdLimit;
using Vessa::AdFrame::AdMgr;

class EconomyContentTest : public EconomyTest {
 protected:
  // The templates are registered before each test body, once the base fixture is up, so that a
  // window can be opened by any test.
  EconomyContentTest() { RegisterEconomyTemplates(); }
};

TEST_F(EconomyContentTest, TheTreasureTemplateFillsFromTheLeftOfA300UnitTrack) {
  InstallAdMgr(true);
  TreasureWnd::Open();
  Frames(1);
  TreasureWnd* window = host.world.FindFirst<TreasureWnd>();
  ASSERT_NE(window, nullptr);
  EXPECT_FLOAT_EQ(window->maxWidth, 210);
  EXPECT_TRUE(window->treasureGO->activeSelf());
  ASSERT_TRUE(window->open->Press());
  auto* track = window->slider->object().GetComponent<engine::RectTransform>();
  auto* fill = window->hander->object().GetComponent<engine::RectTransform>();
  // The fill must share the track's left edge. A fill centred on the track would grow to both
  // sides.
  EXPECT_FLOAT_EQ(fill->CanvasRect().x, track->CanvasRect().x);
  // One press has been made, and the fill must already be at least 40 units wide.
  EXPECT_GE(fill->width(), 40);
}

TEST_F(EconomyContentTest, TheMenuCanvasRunsTheStaminaPanelTheBannerLoopAndTheTreasureButton) {
  InstallAdMgr(true);
  BuildEconomyCanvas(host.world);
  Frames(1);
  EXPECT_TRUE(AdMgr::HasLoopBanner);
  EXPECT_EQ(TextAt("EconomyCanvas/PowerPanel/PowerTag/power"), "20");
  EXPECT_FALSE(Shown("EconomyCanvas/PowerPanel/PowerAdd"));
  ASSERT_TRUE(Press("EconomyCanvas/TreasureBtn"));
  EXPECT_NE(host.world.FindFirst<TreasureWnd>(), nullptr);
}

TEST_F(EconomyContentTest, TheTreasureButtonIsHiddenWhileTheWorkingTimeRuleWithholds) {
  InstallAdMgr(true);
  // The rule and its hours are set before the canvas is built, so its first frame already sees
  // them. 10:00 lies between 9:00 and 18:00, and only the chest is withheld, not the stamina
  // panel.
  AdLimit::LimitWorkingTimeOpen = true;  // Monday 10:00 lies inside the window
  AdLimit::limit_start = {9, 0};
  AdLimit::limit_end = {18, 0};
  BuildEconomyCanvas(host.world);
  Frames(1);
  EXPECT_FALSE(Shown("EconomyCanvas/TreasureBtn"));
  EXPECT_TRUE(Shown("EconomyCanvas/PowerPanel/PowerTag"));
}

// Shown with the box off, the menu's chest would do nothing and the pause window's open an empty box.
TEST_F(EconomyContentTest, TheBoxSwitchedOffInTheConfigurationHidesBothChestButtons) {
  // False switches the box off here; the other tests pass true.
  InstallAdMgr(false);
  BuildEconomyCanvas(host.world);
  engine::Object* pause = uibuild::Node(host.world, nullptr, "PauseWnd", uibuild::Fill());
  AddPauseAdPlacements(host.world, *pause, uibuild::At({0.5f, 0.5f}, {350, 0}, {150, 150}));
  Frames(1);
  EXPECT_FALSE(Shown("EconomyCanvas/TreasureBtn"));
  EXPECT_FALSE(Shown("PauseWnd/TreasureChestBtn"));
  EXPECT_TRUE(Shown("EconomyCanvas/PowerPanel/PowerTag"));
}

TEST_F(EconomyContentTest, ThePauseWindowAsksForThePauseNativeEachTimeItIsShownAndItsChestOpensTheBox) {
  InstallAdMgr(true);
  engine::Object* pause = uibuild::Node(host.world, nullptr, "PauseWnd", uibuild::Fill());
  // The window is hidden before the placements are added, so the first showing is the one made
  // below.
  pause->SetActive(false);
  AddPauseAdPlacements(host.world, *pause, uibuild::At({0.5f, 0.5f}, {350, 0}, {150, 150}));
  // Requests logged during the set-up are dropped, so that only those caused by showing the window
  // are counted.
  ads.lines.clear();
  pause->SetActive(true);
  pause->SetActive(false);
  pause->SetActive(true);
  // Two showings give two requests, and the hiding in between gives none. No frame has run since,
  // so the request is made during activation itself.
  EXPECT_EQ(Requests("native:Pause"), 2);
  Frames(1);
  ASSERT_TRUE(Press("PauseWnd/TreasureChestBtn"));
  EXPECT_NE(host.world.FindFirst<TreasureWnd>(), nullptr);
}

}  // namespace
}  // namespace economy_content_test
