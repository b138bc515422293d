// The currency store: amounts loaded from and written to the preference store, spending with and
// without the shortage prompt, rewarded videos that grant the bonus, saturation at the 32-bit
// limits, and the label and reward button that sit on top of it.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "economy/CurrencyAddBtn.h"
#include "economy/CurrencyMgr.h"
#include "economy/CurrencyText.h"
#include "ui/UiTestSupport.h"

namespace currency_test {

using namespace ui_test;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

class CurrencyTest : public UiTest {
 protected:
  engine::PreferenceStore& prefs() { return *host.prefs; }
  // The dialog at the top of the dialog parent, if one is shown.
  HUDWnd* TopDialog() {
    // Looks at the last child only and returns null if the parent is missing or empty or that
    // child is inactive. An active dialog below an inactive last one is therefore not reported.
    engine::Object* parent = Find("HUDParent");
    if (!parent || parent->childCount() == 0) return nullptr;
    engine::Object* top = parent->child(parent->childCount() - 1);
    return top->activeSelf() ? top->GetComponent<HUDWnd>() : nullptr;
  }
};

TEST_F(CurrencyTest, FirstRunStartsFromTheDefaultsAndWritesNoKeyUntilAChange) {
  EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Coin), 1000);
  EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Power), 999);
  EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Diamond), 100);
  // Setting the default again is not a change, so even an explicit call leaves the store without a
  // key.
  CurrencyMgr::SetCurrency(CurrencyType::Coin, 1000);  // the current value: nothing written
  for (const char* key : {"CurrentCoinNum", "CurrentPowerNum", "CurrentDiamondNum"}) EXPECT_FALSE(prefs().HasKey(key));

  CurrencyMgr::SetCurrency(CurrencyType::Diamond, 7);
  EXPECT_EQ(prefs().GetInt("CurrentDiamondNum"), 7);
  // The change to diamonds writes their key alone; the other currencies are not saved along with
  // it.
  EXPECT_FALSE(prefs().HasKey("CurrentCoinNum"));
}

TEST_F(CurrencyTest, AmountsAreReadBackFromThePreferenceStore) {
  // Written before the first read of an amount in this test. The -3 below comes back as it is, so
  // stored negative amounts are not raised to 0.
  prefs().SetInt("CurrentCoinNum", 12);
  prefs().SetInt("CurrentPowerNum", -3);
  EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Coin), 12);
  EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Power), -3);
  CurrencyMgr::SetCurrency(CurrencyType::Coin, 40);
  // Drops the amounts held in memory, so the 40 read next has to come from the preference store.
  CurrencyMgr::ResetForTests();  // as on the next start
  EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Coin), 40);
}

TEST_F(CurrencyTest, NamesAndBonusesPerCurrencyWithAFallbackForOtherValues) {
  struct Case {
    int type;
    const char* name;
    int32_t bonus;
  };
  // 3 and -1 lie outside the three currencies and have to give the fallback name and a bonus of 1.
  for (const Case& c :
       std::vector<Case>{{0, "金币", 1000}, {1, "体力", 5}, {2, "钻石", 50}, {3, "资源", 1}, {-1, "资源", 1}}) {
    EXPECT_EQ(CurrencyMgr::GetCurrencyName(static_cast<CurrencyType>(c.type)), c.name);
    EXPECT_EQ(CurrencyMgr::GetCurrencyAddNum(static_cast<CurrencyType>(c.type)), c.bonus);
  }
}

TEST_F(CurrencyTest, ChangeEventsRunOnlyForTheirCurrencyAndOnlyOnARealChange) {
  std::vector<std::string> calls;
  const int key = 0;
  // A handler is identified by its two pointers, not by its function. That is why the Remove below
  // works with an empty lambda: it passes the same pair, &key and &calls.
  EventHandler<> coins(&key, &calls, [&] { calls.push_back("coin"); });
  CurrencyMgr::OnCoinChange.Add(coins);
  CurrencyMgr::OnPowerChange.Add(EventHandler<>(&key, &key, [&] { calls.push_back("power"); }));
  CurrencyMgr::SetCurrency(CurrencyType::Coin, 5);
  // Repeats the current amount and must not call the handler again, so "coin" appears once in the
  // list.
  CurrencyMgr::SetCurrency(CurrencyType::Coin, 5);
  // One below the default of 999, so this is a real change.
  CurrencyMgr::SetCurrency(CurrencyType::Power, 998);
  EXPECT_EQ(calls, (std::vector<std::string>{"coin", "power"}));
  CurrencyMgr::OnCoinChange.Remove(EventHandler<>(&key, &calls, [] {}));
  CurrencyMgr::SetCurrency(CurrencyType::Coin, 6);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(CurrencyTest, SpendingFollowsTheSignedComparisonOfBalanceAndAmount) {
  struct Case {
    int32_t balance;
    int32_t spend;
    bool spent;
    int32_t after;
  };
  // A spend succeeds when balance >= amount. 3 against -5 passes and gives 3 + 5 = 8, while -10
  // against -5 is refused. kMax - 2 with -5 would reach kMax + 3 and stops at kMax. In the last
  // row, subtracting first and testing the sign would wrap round to a large positive number and
  // wrongly allow the spend.
  for (const Case& c : std::vector<Case>{
           {3, 3, true, 0},
           {3, 1, true, 2},
           {3, -5, true, 8},
           {-10, -5, false, -10},
           {2, 3, false, 2},
           {kMax - 2, -5, true, kMax},
           {std::numeric_limits<int32_t>::min() + 1, 5, false, std::numeric_limits<int32_t>::min() + 1}}) {
    CurrencyMgr::SetCurrency(CurrencyType::Power, c.balance);
    EXPECT_EQ(CurrencyMgr::TryConsumeResourceHasTip(CurrencyType::Power, c.spend, false), c.spent) << c.balance;
    EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Power), c.after) << c.balance << " - " << c.spend;
  }
  EXPECT_EQ(TopDialog(), nullptr);  // without a tip nothing is shown
}

class RewardTest : public CurrencyTest {
 protected:
  // Stands in for the video provider: it counts requests and lets the test decide the outcome, 1
  // for a completed video and 0 for one that was not.
  RewardedVideos videos{host};
};

TEST_F(RewardTest, AShortageWithTipPromptsAndACompletedVideoGrantsTheBonusWithoutRepeatingTheSpend) {
  struct Case {
    CurrencyType type;
    const char* title;
    const char* content;
    int32_t balance;
    int32_t after;
    const char* notice;
  };
  for (const Case& c :
       std::vector<Case>{{CurrencyType::Power, "体力不足", "是否前往观看广告添加体力?", 0, 5, "恭喜获得 5 体力"},
                         {CurrencyType::Coin, "金币不足", "是否前往观看广告添加金币?", 10, 1010, "恭喜获得 1000 金币"},
                         {CurrencyType::Diamond, "钻石不足", "是否前往观看广告添加钻石?", 1, 51, "恭喜获得 50 钻石"}}) {
    CurrencyMgr::SetCurrency(c.type, c.balance);
    // 20 is more than any of the three balances, so each round ends in the prompt. The bonus is
    // added to the untouched balance: 10 coins become 1010, not 990.
    EXPECT_FALSE(CurrencyMgr::TryConsumeResourceHasTip(c.type, 20, true));
    HUDWnd* prompt = TopDialog();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->titleText->text(), c.title);
    EXPECT_EQ(prompt->contentText->text(), c.content);
    EXPECT_EQ(prompt->confirmText->text(), "观看广告");
    EXPECT_FALSE(prompt->videoImg->object().activeSelf());
    EXPECT_TRUE(prompt->confirmBtn->object().activeSelf());

    // The count runs on through the rounds, so the check is for one more request than before.
    const int requests = videos.Requests();
    Press(&prompt->confirmBtn->object());
    EXPECT_EQ(videos.Requests(), requests + 1);
    // Pressing the button only starts the video; the balance may not move until the answer
    // arrives.
    EXPECT_EQ(CurrencyMgr::GetCurrency(c.type), c.balance);
    videos.Answer(1);
    EXPECT_EQ(CurrencyMgr::GetCurrency(c.type), c.after);
    HUDWnd* notice = TopDialog();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->titleText->text(), "获得");
    EXPECT_EQ(notice->contentText->text(), c.notice);
    EXPECT_FALSE(notice->confirmBtn->object().activeSelf());
    // Gives the notice time to go, so that TopDialog finds the next round's prompt and not this
    // one.
    RunFor(2);
  }
}

TEST_F(RewardTest, AVideoThatDoesNotCompleteGrantsNothing) {
  CurrencyMgr::SetCurrency(CurrencyType::Power, 0);
  CurrencyMgr::TryConsumeResourceHasTip(CurrencyType::Power, 1, true);
  Press(&TopDialog()->confirmBtn->object());
  videos.Answer(0);
  RunFor(1);
  EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Power), 0);
  EXPECT_EQ(TopDialog(), nullptr);
}

TEST_F(RewardTest, ARewardThatWouldOverflowStopsAtTheLargestAmount) {
  // The bonus of 1000 would pass the limit by 990. The amount has to stop at kMax, in memory and
  // in the store, and not wrap to a negative one.
  CurrencyMgr::SetCurrency(CurrencyType::Coin, kMax - 10);
  CurrencyMgr::WatchVideoForBonus(CurrencyType::Coin);
  videos.Answer(1);
  EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Coin), kMax);
  EXPECT_EQ(prefs().GetInt("CurrentCoinNum"), kMax);
}

TEST_F(RewardTest, EachAddButtonOffersAVideoForTheBonusOfItsCurrency) {
  struct Case {
    CurrencyType type;
    const char* content;
    int32_t bonus;
  };
  for (const Case& c : std::vector<Case>{{CurrencyType::Coin, "是否观看视频?\n 获得1000金币", 1000},
                                         {CurrencyType::Power, "是否观看视频?\n 获得5体力", 5},
                                         {CurrencyType::Diamond, "是否观看视频?\n 获得50钻石", 50}}) {
    auto* button = uibuild::MakeButton(host.world, nullptr, "AddBtn", uibuild::Fill(), "+");
    // The type is set before the first frame runs, so the button already knows its currency by
    // then.
    button->object().AddComponent<CurrencyAddBtn>()->type = c.type;
    Frames(1);
    // The reward is checked against the amount before the press, so the test does not depend on
    // the starting defaults.
    const int32_t before = CurrencyMgr::GetCurrency(c.type);
    ASSERT_TRUE(button->Press());
    HUDWnd* prompt = TopDialog();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->titleText->text(), "观看视频");
    EXPECT_EQ(prompt->contentText->text(), c.content);
    EXPECT_EQ(prompt->confirmText->text(), "确认");
    EXPECT_TRUE(prompt->videoImg->object().activeSelf());
    Press(&prompt->confirmBtn->object());
    videos.Answer(1);
    EXPECT_EQ(CurrencyMgr::GetCurrency(c.type), before + c.bonus);
    // Removes the button and lets the notice run out, so the next round starts with neither.
    host.world.Destroy(&button->object());
    RunFor(2);
  }
}

class CurrencyTextTest : public CurrencyTest {
 protected:
  CurrencyText* MakeLabel(CurrencyType type) {
    // Holds back the hooks until the function returns, by which time the type is set. Without the
    // scope the label could first show the currency of its default type.
    engine::World::BuildScope scope(host.world);
    auto* label = host.world.CreateObject("Label")->AddComponent<engine::Text>()->object().AddComponent<CurrencyText>();
    label->type = type;
    return label;
  }
  std::string Shown(CurrencyText* label) { return label->text->text(); }
};

TEST_F(CurrencyTextTest, ShowsItsCurrencyAndFollowsItsChangesEvenWhileInactive) {
  CurrencyMgr::SetCurrency(CurrencyType::Diamond, -3);
  CurrencyText* label = MakeLabel(CurrencyType::Diamond);
  // Checked before any frame has run: the first text does not depend on the change subscription.
  EXPECT_EQ(Shown(label), "-3");
  Frames(1);  // subscribes on its first frame
  CurrencyMgr::SetCurrency(CurrencyType::Diamond, 120);
  EXPECT_EQ(Shown(label), "120");
  CurrencyMgr::SetCurrency(CurrencyType::Coin, 5);
  EXPECT_EQ(Shown(label), "120");

  label->object().SetActive(false);
  CurrencyMgr::SetCurrency(CurrencyType::Diamond, 121);
  EXPECT_EQ(Shown(label), "121");
  // Put there by hand while the label is inactive. No amount changes afterwards, so only the
  // activation itself can bring back 121.
  label->text->SetText("stale");
  label->object().SetActive(true);
  EXPECT_EQ(Shown(label), "121");
}

TEST_F(CurrencyTextTest, ADestroyedLabelUnsubscribes) {
  CurrencyText* label = MakeLabel(CurrencyType::Power);
  Frames(1);
  EXPECT_FALSE(CurrencyMgr::OnPowerChange.empty());
  host.world.Destroy(&label->object());
  // The destruction takes effect with the frame, and the handler is expected to be gone after it.
  Frames(1);
  EXPECT_TRUE(CurrencyMgr::OnPowerChange.empty());
  // There is nothing to compare here: the change just has to run through without reaching the
  // destroyed label.
  CurrencyMgr::SetCurrency(CurrencyType::Power, 1);
}

}  // namespace currency_test
