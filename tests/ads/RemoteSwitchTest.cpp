// The remote-switch policies against a loopback parameter service: the requests they send, the
// answers they read, and the permissions that follow, as one table across the five policies.
#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "AdTestSupport.h"
#include "ads/MorrowAdLimit.h"
#include "ads/MorrowOppoRpkAdLimit.h"
#include "ads/MorrowVivoRpkADLimit.h"
#include "ads/QuenbyAdLimit.h"
#include "ads/RemoteSwitch.h"
#include "ads/TarskAdLimit.h"
#include "support/TestServers.h"

using namespace ads_test;
using testing_support::LoopbackServer;

namespace {

// Runs five switch policies against a loopback server that gives a canned answer, and checks the
// request sent, the value parsed and what each policy then allows. A test sets the reply, starts a
// policy, waits with RunUntilIdle and only then reads the permissions, unless it wants the
// refusals that hold before an answer. Tarsk and Quenby keep one value per package and parameter
// pair, whereas the Morrow policies keep a single value. Some results are static members shared by
// all objects of a policy, so a later policy of the same type can change what an earlier one
// reports.
constexpr const char* kPath = "/api/index/params";

class RemoteSwitchPolicy : public AdsTest {
 protected:
  // The host is set before a test adds a policy, because the request address is built from this
  // setting.
  RemoteSwitchPolicy() { SetService("params", server.host()); }

  AdLimit* Start(const std::string& policy, const AdParam& record) {
    if (policy == "Tarsk") return AddPolicy<TarskAdLimit>(record);
    if (policy == "Quenby") return AddPolicy<QuenbyAdLimit>(record);
    if (policy == "Morrow") return AddPolicy<MorrowAdLimit>(record);
    if (policy == "MorrowOppoRpk") return AddPolicy<MorrowOppoRpkAdLimit>(record);
    // Any name not matched above ends here, so a misspelt name in a table would test this policy
    // instead.
    return AddPolicy<MorrowVivoRpkADLimit>(record);
  }

  LoopbackServer server;
};

TEST_F(RemoteSwitchPolicy, AnswersDecidePerPolicy) {
  struct Body {
    std::string text;
    // Zero stands both for a switch that was read as 0 and for an answer that gave no value, since
    // the policies start at 0.
    int value;  // the switch value read (0: unchanged)
    int gd;
  };
  // Segments are split at "#" and the number after "&" picks one, counted from 0: "GG0#GG3&1"
  // takes "GG3" and gives 3. A position outside the list, as in "GG3&2" or "GG3&-1", changes
  // nothing, while one that is no number, as in "GG3&abc", falls back to segment 0. One digit is
  // read after GG, so "GG12" gives 1.
  const std::vector<Body> bodies = {
      {"GG1", 1, 0},     {"GG", 0, 0},    {"GGx", 0, 0},  {"GG0#GG3&1", 3, 0},
      {"GG3&abc", 3, 0}, {"GG3&2", 0, 0}, {"GG12", 1, 0}, {"GG1GD0#GG2GD1&1", 2, 1},
      {"GG3&-1", 0, 0},
  };
  struct Policy {
    std::string name;
    std::string packages, parameters;
    // Expected banner, other native, treasure for a switch value v.
    std::function<std::array<bool, 3>(int)> expect;
  };
  // The thresholds differ: a value of 1 opens everything for Tarsk, but for Morrow it opens only
  // the treasure, and banner and other native need 2.
  const std::vector<Policy> policies = {
      {"Tarsk", "p", "q",
       [](int v) {
         return std::array{v > 0, v > 0, v > 0};
       }},
      {"Quenby", "p1,p2", "q1,q2",
       [](int v) {
         // Both pairs get the same answer from the server, so one value v can stand for both
         // entries of the list.
         return std::array{v > 0, v > 0, v > 0};
       }},
      {"Quenby", "p", "q",
       [](int v) {
         // Quenby decides the treasure by the second entry, so with a single pair it refuses
         // whatever the answer is.
         return std::array{v > 0, v > 0, false};
       }},  // no second pair
      {"Morrow", "p", "q",
       [](int v) {
         return std::array{v > 1, v > 1, v > 0};
       }},
      // The base rules allow at a Monday noon with the working-time and region rules off.
      {"MorrowOppoRpk", "p", "q",
       [](int v) {
         return std::array{true, v > 1, true};
       }},
      {"MorrowVivoRpk", "p", "q",
       [](int v) {
         return std::array{true, true, v > 1};
       }},
  };
  for (const Body& body : bodies) {
    server.Reply(kPath, 200, body.text);
    for (const Policy& p : policies) {
      SCOPED_TRACE(p.name + " " + p.packages + " with " + body.text);
      // The manager is reset for each row, and the policy object destroyed at the end, so that
      // rows do not build on one another.
      AdMgr::ResetForTests();
      AdParam record;
      record.Quill_PKG = p.packages;
      record.Sorrel = p.parameters;
      AdLimit* policy = Start(p.name, record);
      // The permissions below depend on the answer, so they may be read only once the requests
      // have finished.
      ASSERT_TRUE(RunUntilIdle());
      std::array<bool, 3> expected = p.expect(body.value);
      EXPECT_EQ(policy->CanShowBanner(), expected[0]);
      EXPECT_EQ(policy->CanShowOtherNative(), expected[1]);
      EXPECT_EQ(policy->CanShowTreasure(), expected[2]);
      if (p.name == "Tarsk") {
        EXPECT_EQ(TarskAdLimit::GD, body.gd);
      }
      if (p.name == "Morrow") {
        EXPECT_EQ(MorrowAdLimit::GD, body.gd);
      }
      host.world.Destroy(&policy->object());
    }
  }
}

// An operator's answer file saved by a text editor: the position is read round white space and a
// plus sign; what is still no integer is said, and segment 0 is read as before.
TEST_F(RemoteSwitchPolicy, ThePositionIsReadAsAnOperatorWroteIt) {
  struct Case {
    std::string body;
    // An empty optional means that no switch value was found, which differs from a switch that was
    // read as 0.
    std::optional<int32_t> gg;
    bool unreadable;
  };
  // "&-1" is a proper integer outside the list, so it gives no value and no message. "&+-1" and
  // "&1 2" are not integers, so they are logged and segment 0 supplies the 3.
  const std::vector<Case> cases = {
      {"GG0#GG3&1\n", 3, false},
      {"GG0#GG3&1\r\n", 3, false},
      {"GG0#GG3& 1", 3, false},
      {"GG0#GG3&\t1 ", 3, false},
      {"GG0#GG3&+1", 3, false},
      {"GG0#GG3&0\n", 0, false},
      {"GG3&-1\n", std::nullopt, false},
      {"GG3&+-1", 3, true},
      {"GG3&1 2", 3, true},
      {"GG3&abc", 3, true},
      {"GG3&", 3, true},
      {"GG3&+", 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // Without this, a message from an earlier case would satisfy the check for a later one.
    log.Clear();
    EXPECT_EQ(RemoteSwitch::Parse(c.body).gg, c.gg);
    EXPECT_EQ(log.ContainsPart("开关位置不是整数"), c.unreadable);
  }
}

TEST_F(RemoteSwitchPolicy, PairsAreTrimmedAndCutToTheShorterList) {
  server.Reply(kPath, 200, "GG1");
  AdParam record;
  // The blank after the comma must not reach the server, and "z" has no package to go with it, so
  // two pairs remain: a with x and b with y.
  record.Quill_PKG = "a, b";
  record.Sorrel = "x,y,z";
  AddPolicy<TarskAdLimit>(record);
  ASSERT_TRUE(RunUntilIdle());
  std::vector<std::pair<std::string, std::string>> sent;
  for (const auto& r : server.requests()) {
    EXPECT_EQ(r.path, kPath);
    EXPECT_EQ(r.Param("url"), "new");
    EXPECT_EQ(r.Param("yys"), "yd");
    sent.emplace_back(r.Param("pkm"), r.Param("canshu"));
  }
  // Sorted so that the comparison does not depend on the order in which the requests arrive.
  std::sort(sent.begin(), sent.end());
  EXPECT_EQ(sent, (std::vector<std::pair<std::string, std::string>>{{"a", "x"}, {"b", "y"}}));
  EXPECT_EQ(TarskAdLimit::getGGTypes, (std::vector<int32_t>{1, 1}));
  EXPECT_TRUE(log.Contains("getGGTypes[1]: 1"));
}

TEST_F(RemoteSwitchPolicy, EmptyTextsSendOneRequestWithEmptyValues) {
  server.Reply(kPath, 200, "GG0");
  // Empty texts still count as one pair of empty values, so one request goes out instead of none.
  AddPolicy<TarskAdLimit>(AdParam{});
  ASSERT_TRUE(RunUntilIdle());
  ASSERT_EQ(server.requestCount(), 1u);
  // The raw target is compared, which fixes the order of the parameters and shows that empty ones
  // are sent.
  EXPECT_EQ(server.requests()[0].target, "/api/index/params?pkm=&canshu=&url=new&yys=yd");
}

TEST_F(RemoteSwitchPolicy, QueryValuesAreEncodedSoTheyCannotReshapeTheAddress) {
  server.Reply(kPath, 200, "GG2");
  AdParam record;
  // Unencoded, the "&" would start a second canshu parameter, and the "#" in the next value would
  // cut the address off at its fragment.
  record.Quill_PKG = "com.a&canshu=evil";
  record.Sorrel = "开关 1#x";
  AddPolicy<MorrowAdLimit>(record);
  ASSERT_TRUE(RunUntilIdle());
  ASSERT_EQ(server.requestCount(), 1u);
  const auto request = server.requests()[0];
  EXPECT_EQ(request.Param("pkm"), "com.a&canshu=evil");
  EXPECT_EQ(request.Param("canshu"), "开关 1#x");
  // The decoded values could look right even with an extra parameter present, so the number of
  // canshu entries is checked too.
  EXPECT_EQ(request.params.count("canshu"), 1u);
  EXPECT_EQ(MorrowAdLimit::getGGType, 2);
}

TEST_F(RemoteSwitchPolicy, RefusalsBeforeAnyAnswerNameTheValues) {
  AdParam record;
  record.Quill_PKG = "a,b";
  record.Sorrel = "x,y";
  // RunUntilIdle is not called in this test, so each refusal rests on the starting values. Two
  // pairs give Tarsk two zeros, which its message prints as "0,0".
  auto* tarsk = AddPolicy<TarskAdLimit>(record);
  EXPECT_FALSE(tarsk->CanShowBanner());
  EXPECT_TRUE(log.Contains("Vessa_AD_Frame Block + Banner 0,0"));
  EXPECT_FALSE(tarsk->CanShowTreasure());
  EXPECT_TRUE(log.Contains("Vessa_AD_Frame Block + Treasure 0,0"));

  auto* quenby = host.world.CreateObject("Q")->AddComponent<QuenbyAdLimit>();  // not started: empty list
  EXPECT_FALSE(quenby->CanShowOtherNative());
  EXPECT_TRUE(log.Contains("Vessa_AD_Frame Block + OtherNative getGGTypes数组为空或未初始化"));
  // The parameter list is now shorter than the package list, so one pair is left and the second
  // entry, which the treasure needs, does not exist.
  record.Sorrel = "x";
  quenby->OnInit(Config(record), nullptr);
  EXPECT_FALSE(quenby->CanShowTreasure());
  EXPECT_TRUE(log.Contains("Vessa_AD_Frame Block + Treasure getGGTypes数组长度不足2"));

  auto* morrow = AddPolicy<MorrowAdLimit>(record);
  EXPECT_FALSE(morrow->CanShowTreasure());
  EXPECT_TRUE(log.Contains("Vessa_AD_Frame Block +  Treasure 0"));
  auto* vivo = AddPolicy<MorrowVivoRpkADLimit>(record);
  EXPECT_FALSE(vivo->CanShowTreasure());
  // This policy names the rule that refused, so the test can tell the switch from the other rules
  // it applies.
  EXPECT_EQ(vivo->refusedBy(), "getGGType");
}

TEST_F(RemoteSwitchPolicy, AnswersAreLoggedWithTheirIndex) {
  server.Reply(kPath, 200, "GG1GD0#GG2GD1&1");
  AdParam record;
  record.Quill_PKG = "a";
  record.Sorrel = "x";
  AddPolicy<TarskAdLimit>(record);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_TRUE(log.Contains("请求URL: " + RemoteSwitch::Address("a", "x")));
  EXPECT_TRUE(log.Contains("请求返回:  == 0 ==== GG1GD0#GG2GD1&1"));
  // The "&1" picks the second segment, so the value is 2 although the entry has index 0: the index
  // counts pairs and not segments.
  EXPECT_TRUE(log.Contains("getGGTypes[0]: 2"));
  EXPECT_TRUE(log.Contains("GD: 1"));

  AddPolicy<QuenbyAdLimit>(record);
  ASSERT_TRUE(RunUntilIdle());
  // Quenby's line has no blank after the second row of equals signs, so Tarsk's line above cannot
  // satisfy this check.
  EXPECT_TRUE(log.Contains("请求返回:  == 0 ====GG1GD0#GG2GD1&1"));

  AddPolicy<MorrowAdLimit>(record);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_TRUE(log.Contains("请求返回: GG1GD0#GG2GD1&1"));
  EXPECT_TRUE(log.Contains("getGGType: 2"));
}

TEST_F(RemoteSwitchPolicy, FailedRequestsLeaveTheSwitchesShut) {
  // The body would open every switch if it were read, so the refusals below show that the status
  // is checked first.
  server.Reply(kPath, 500, "GG9");
  AdParam record;
  record.Quill_PKG = "a";
  record.Sorrel = "x";
  auto* tarsk = AddPolicy<TarskAdLimit>(record);
  auto* morrow = AddPolicy<MorrowAdLimit>(record);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_TRUE(log.ContainsPart("请求错误: "));
  EXPECT_FALSE(tarsk->CanShowBanner());
  EXPECT_FALSE(morrow->CanShowTreasure());
  // One request for each of the two policies: a failure is not followed by another try in this
  // run.
  EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(RemoteSwitchPolicy, AddressUsesTheDefaultPortUnlessTheHostCarriesOne) {
  SetService("params", "params.example");
  EXPECT_EQ(RemoteSwitch::Address("a b", "x"),
            "http://params.example:15855/api/index/params?pkm=a%20b&canshu=x&url=new&yys=yd");
  SetService("params", "127.0.0.1:8080");
  EXPECT_EQ(RemoteSwitch::Address("a", "x"), "http://127.0.0.1:8080/api/index/params?pkm=a&canshu=x&url=new&yys=yd");
  // The colons inside the brackets belong to the IPv6 address and are not taken for a port, so the
  // default 15855 is added.
  SetService("params", "[::1]");
  EXPECT_EQ(RemoteSwitch::Address("a", "x"), "http://[::1]:15855/api/index/params?pkm=a&canshu=x&url=new&yys=yd");
  // A trailing "/" is dropped as for the other services' hosts, before the port is looked for.
  SetService("params", "127.0.0.1:8080/");
  EXPECT_EQ(RemoteSwitch::Address("a", "x"), "http://127.0.0.1:8080/api/index/params?pkm=a&canshu=x&url=new&yys=yd");
  SetService("params", "params.example/");
  EXPECT_EQ(RemoteSwitch::Address("a", "x"),
            "http://params.example:15855/api/index/params?pkm=a&canshu=x&url=new&yys=yd");
}

TEST_F(RemoteSwitchPolicy, NoHostConfiguredAsksNothingAndRefusesAsAFailedRequest) {
  SetService("params", "");
  AdParam record;
  auto* morrow = AddPolicy<MorrowAdLimit>(record);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_TRUE(
      log.Contains("no host is configured for the remote parameter service (services/params), so it is not asked"));
  EXPECT_FALSE(log.Contains("请求"));
  EXPECT_FALSE(morrow->CanShowBanner());
  // The loopback server is still listening, but the changed setting keeps the policy from asking
  // it.
  EXPECT_EQ(server.requestCount(), 0u);
}

}  // namespace
