// The default ad-limit policy: release moments, the working-time window, the region rule with its
// IP-location lookup over HTTPS on a loopback server, and the order in which the rules are asked.
#include <string>
#include <vector>

#include "AdTestSupport.h"
#include "ads/NomalAdLimit.h"
#include "support/TestServers.h"

using namespace ads_test;
using testing_support::LoopbackServer;
using testing_support::TestCa;

namespace {

// Checks the default ad-limit policy by giving it a record, moving the host's clock and reading
// back the verdict, the name of the refusing rule and the log. Tests edit the fixture's record
// first and then call AddPolicy, which copies it into a new configuration and runs OnInit, so
// later edits need a new policy. The working-time and region rules are static and share
// process-wide state, which the base fixture resets around each test. The region tests use a
// derived fixture that answers the lookup from a loopback server while frames are stepped.
class NormalPolicy : public AdsTest {
 protected:
  AdParam record;
};

// Both ends of the window belong to it, to the minute: with 7:00 to 19:00, 06:59 and 19:01 are
// outside while 07:00 and 19:00 are inside. For a window past midnight, 22:00 to 6:00, none of the
// three times tried counts as inside.
TEST_F(NormalPolicy, WorkingTimeWindowHoldsBackAdsOnWeekdaysOnly) {
  struct Case {
    int startHour, startMinute, endHour, endMinute;
    engine::DateTime now;
    bool inside;
  };
  // 2024-06-03 is a Monday, 06-07 a Friday, 06-08 a Saturday, 06-09 a Sunday.
  const std::vector<Case> cases = {
      {7, 0, 19, 0, At(2024, 6, 3, 6, 59), false},  {7, 0, 19, 0, At(2024, 6, 3, 7, 0), true},
      {7, 0, 19, 0, At(2024, 6, 3, 19, 0), true},   {7, 0, 19, 0, At(2024, 6, 3, 19, 1), false},
      {7, 0, 19, 30, At(2024, 6, 7, 19, 30), true}, {7, 0, 19, 30, At(2024, 6, 7, 19, 31), false},
      {7, 45, 19, 0, At(2024, 6, 3, 7, 10), true},  // the start minute is not consulted
      {7, 0, 19, 0, At(2024, 6, 8, 12, 0), false},  {7, 0, 19, 0, At(2024, 6, 9, 12, 0), false},
      {22, 0, 6, 0, At(2024, 6, 3, 23, 0), false},  {22, 0, 6, 0, At(2024, 6, 3, 3, 0), false},
      {22, 0, 6, 0, At(2024, 6, 3, 22, 0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now.ToString() + " in " + std::to_string(c.startHour) + ":" + std::to_string(c.startMinute) + "-" +
                 std::to_string(c.endHour) + ":" + std::to_string(c.endMinute));
    record.AdLimitPara.LimitWorkingTimeOpen = true;
    record.AdLimitPara.limitStrategy = {{c.startHour, c.startMinute}, {c.endHour, c.endMinute}};
    auto* policy = AddPolicy<NomalAdLimit>(record);
    host.localClock.Set(c.now);
    // Lines from an earlier case that fell inside its window would otherwise satisfy the Time
    // check below.
    log.Clear();
    EXPECT_EQ(AdLimit::IsWorkingTime(), c.inside);
    EXPECT_EQ(policy->CanShowBanner(), !c.inside);
    EXPECT_EQ(policy->CanShowTreasure(), !c.inside);
    EXPECT_EQ(log.Contains("Vessa_AD_Frame - Time"), c.inside);
  }
}

TEST_F(NormalPolicy, WorkingTimeRuleSwitchedOffNeverHoldsBack) {
  auto* policy = AddPolicy<NomalAdLimit>(record);
  host.localClock.Set(At(2024, 6, 3, 12, 0));
  EXPECT_FALSE(AdLimit::IsWorkingTime());
  EXPECT_TRUE(AdLimit::IsWorkingHour());
  EXPECT_TRUE(policy->CanShowBanner());
}

TEST_F(NormalPolicy, ReleaseMomentHoldsBackUntilItsExactSecond) {
  auto* policy = AddPolicy<NomalAdLimit>(record);  // limitTime 2024-01-01 19:00:00
  host.localClock.Set(At(2024, 1, 1, 18, 59, 59));
  EXPECT_FALSE(policy->CanShowBanner());
  EXPECT_FALSE(policy->CanShowOtherNative());
  EXPECT_EQ(policy->refusedBy(), "IsLimitTime");
  EXPECT_TRUE(log.Contains("Vessa_AD_Frame - NormalDate"));
  host.localClock.Set(At(2024, 1, 1, 19, 0, 0));
  EXPECT_TRUE(policy->CanShowBanner());
  EXPECT_TRUE(policy->CanShowOtherNative());
}

TEST_F(NormalPolicy, TreasureFollowsItsOwnReleaseMomentAndSwitch) {
  record.AdLimitPara.limitTime = {2024, 1, 1, 0, 0, 0};
  record.AdLimitPara.limitTime_treasure = {2024, 7, 1, 0, 0, 0};
  auto* policy = AddPolicy<NomalAdLimit>(record);
  // The fixture's clock stands at 3 June, after the general release of 1 January but before the
  // treasure's of 1 July, so only the treasure is refused.
  EXPECT_TRUE(policy->CanShowBanner());
  EXPECT_FALSE(policy->CanShowTreasure());
  EXPECT_EQ(policy->refusedBy(), "IsLimitOver_treasure");
  host.localClock.Set(At(2024, 7, 1, 0, 0, 0));
  EXPECT_TRUE(policy->CanShowTreasure());

  // The running policy holds a copy of the record, so changing the switch takes a new policy. The
  // clock already stands at the treasure's release moment, so that rule no longer refuses and
  // HasTreasure decides.
  record.AdLimitPara.HasTreasure = false;
  policy = AddPolicy<NomalAdLimit>(record);
  EXPECT_FALSE(policy->CanShowTreasure());
  EXPECT_EQ(policy->refusedBy(), "HasTreasure");
}

TEST_F(NormalPolicy, MasterSwitchOffStopsBeforeEveryOtherRule) {
  record.AdLimitPara.BlackWhiteOpen = false;
  record.AdLimitPara.LimitWorkingTimeOpen = true;
  auto* policy = AddPolicy<NomalAdLimit>(record);
  host.localClock.Set(At(2024, 1, 1, 12, 0));  // before release and inside working hours
  log.Clear();
  EXPECT_FALSE(policy->CanShowBanner());
  EXPECT_FALSE(policy->CanShowOtherNative());
  EXPECT_EQ(policy->refusedBy(), "BlackWhiteOpen");
  // Both the release rule and the working-time rule write a line when they refuse, so an empty log
  // shows that neither was reached.
  EXPECT_TRUE(log.lines.empty());
  // The treasure box does not depend on it: it is stopped by its own release moment.
  EXPECT_FALSE(policy->CanShowTreasure());
  EXPECT_EQ(policy->refusedBy(), "IsLimitOver_treasure");
  host.localClock.Set(At(2024, 6, 8, 12, 0));  // a Saturday after release
  EXPECT_TRUE(policy->CanShowTreasure());
}

TEST_F(NormalPolicy, ReleaseMomentStopsBeforeTheWorkingTimeRuleLogs) {
  record.AdLimitPara.LimitWorkingTimeOpen = true;
  auto* policy = AddPolicy<NomalAdLimit>(record);
  // 1 January 2024 is a Monday, so at noon both rules would refuse. The single NormalDate line and
  // the missing Time line show that the first refusal ends the questioning.
  host.localClock.Set(At(2024, 1, 1, 12, 0));
  log.Clear();
  EXPECT_FALSE(policy->CanShowBanner());
  EXPECT_EQ(log.Count("Vessa_AD_Frame - NormalDate"), 1);
  EXPECT_FALSE(log.Contains("Vessa_AD_Frame - Time"));
}

TEST_F(NormalPolicy, BeforeAnyStartTheRulesWithholdNothing) {
  EXPECT_FALSE(AdLimit::IsLimitLocation());
  EXPECT_FALSE(AdLimit::IsWorkingTime());
  auto* policy = host.world.CreateObject("Policy")->AddComponent<NomalAdLimit>();
  EXPECT_FALSE(policy->IsLimitTime());
  EXPECT_FALSE(policy->IsLimitOver_treasure());
}

TEST_F(NormalPolicy, RegionListsAreThoseOfTheConfiguration) {
  const auto& lists = AdLimit::limitLocationDict;
  ASSERT_EQ(lists.size(), 3u);
  EXPECT_EQ(lists.at(AdLocal::少量地区屏蔽).size(), 6u);
  EXPECT_EQ(lists.at(AdLocal::少量地区屏蔽加部分屏蔽).size(), 10u);
  const auto& many = lists.at(AdLocal::大量地区屏蔽);
  ASSERT_EQ(many.size(), 30u);
  EXPECT_EQ(many[1], "石家庄");
  EXPECT_EQ(many.back(), "广东省");
  EXPECT_FALSE(lists.contains(static_cast<AdLocal>(2)));
}

TEST_F(NormalPolicy, RegionRuleOffSendsNoLookup) {
  LoopbackServer server;
  server.Reply("/getIp", 200, "北京市");
  SetService("ipLocation", server.host());
  auto* policy = AddPolicy<NomalAdLimit>(record);
  host.RunFrames(5);
  EXPECT_EQ(host.http.pending(), 0u);
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_TRUE(policy->CanShowBanner());
  // isAdInit marks an answered lookup, so it stays false here. The banner is allowed all the same,
  // because the flag counts only while the region rule is on.
  EXPECT_FALSE(AdLimit::isAdInit);
}

class RegionLookup : public NormalPolicy {
 protected:
  RegionLookup() : server(ca.Issue()) {
    host.http.SetCaFile(ca.caFile());
    SetService("ipLocation", server.host());
    record.AdLimitPara.LimitLocationOpen = true;
  }
  // Must stay declared before server: members are constructed in declaration order, and the
  // server's certificate is issued by ca.
  TestCa ca;
  LoopbackServer server;
};

TEST_F(RegionLookup, WithholdsWhileTheLookupRunsThenFollowsTheAnswer) {
  server.Reply("/getIp", 200, R"({"ip":"1.2.3.4","city":"拉萨市"})");
  auto* policy = AddPolicy<NomalAdLimit>(record);
  log.Clear();
  // No frame has run since OnInit, so the answer cannot have been taken in yet, and an open lookup
  // counts as a refusal.
  EXPECT_FALSE(policy->CanShowBanner());
  EXPECT_EQ(policy->refusedBy(), "IsLimitLocation");
  EXPECT_TRUE(log.Contains("广告初始化失败"));
  ASSERT_TRUE(RunUntil([] { return AdLimit::isAdInit; }));
  EXPECT_FALSE(AdLimit::isLimitLocation);
  EXPECT_TRUE(policy->CanShowBanner());
  EXPECT_TRUE(policy->CanShowTreasure());
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(RegionLookup, BodyIsSearchedForTheNamesOfTheConfiguredList) {
  struct Case {
    AdLocal list;
    std::string body;
    bool limited;
  };
  // Names are matched as parts of the body: 石家庄 is found in 石家庄市. 深圳市 alone matches nothing in the
  // long list, but the same city together with 广东省 does, because that list names the province.
  const std::vector<Case> cases = {
      {AdLocal::大量地区屏蔽, R"({"city":"石家庄市"})", true},
      {AdLocal::大量地区屏蔽, R"({"city":"深圳市"})", false},
      {AdLocal::大量地区屏蔽, R"({"province":"广东省","city":"深圳市"})", true},
      {AdLocal::少量地区屏蔽, R"({"city":"深圳市"})", true},
      {AdLocal::少量地区屏蔽, R"({"city":"长沙市"})", false},
      {AdLocal::少量地区屏蔽加部分屏蔽, R"({"city":"长沙市"})", true},
      {static_cast<AdLocal>(2), R"({"city":"北京市"})", false},  // no list: answered, nothing listed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.list)) + " " + c.body);
    // Clears isAdInit from the case before; otherwise RunUntil would return at once and the old
    // verdict would be compared with the new body. The reply is set before AddPolicy because
    // OnInit starts the lookup.
    AdLimit::ResetSharedForTests();
    server.Reply("/getIp", 200, c.body);
    record.AdLimitPara.LimitLocationType = c.list;
    auto* policy = AddPolicy<NomalAdLimit>(record);
    ASSERT_TRUE(RunUntil([] { return AdLimit::isAdInit; }));
    EXPECT_EQ(AdLimit::isLimitLocation, c.limited);
    log.Clear();
    EXPECT_EQ(policy->CanShowOtherNative(), !c.limited);
    EXPECT_EQ(log.Contains("Vessa_AD_Frame - Pos"), c.limited);
  }
}

TEST_F(RegionLookup, FailedLookupLogsAndKeepsWithholding) {
  server.Reply("/getIp", 503, "busy");
  auto* policy = AddPolicy<NomalAdLimit>(record);
  ASSERT_TRUE(RunUntilIdle());
  // Extra frames after the request has ended, so that a repeated request would show up in
  // requestCount.
  host.RunFrames(2);
  EXPECT_FALSE(AdLimit::isAdInit);
  EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(),
                          [](const auto& l) { return l.level == engine::LogLevel::Error; }));
  EXPECT_FALSE(policy->CanShowBanner());
  EXPECT_EQ(server.requestCount(), 1u);  // never retried
}

TEST_F(RegionLookup, NoHostConfiguredAsksNothingAndWithholdsAsAFailedLookup) {
  // Replaces the address set by the fixture's constructor, and has to come before AddPolicy, whose
  // OnInit starts the rule.
  SetService("ipLocation", "");
  auto* policy = AddPolicy<NomalAdLimit>(record);
  host.RunFrames(2);
  EXPECT_TRUE(
      log.Contains("no host is configured for the IP-location service (services/ipLocation), so it is not asked"));
  EXPECT_FALSE(policy->CanShowBanner());
  EXPECT_EQ(server.requestCount(), 0u);
}

}  // namespace
