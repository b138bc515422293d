// Every HTTPS request the game makes (the remote switch file, the IP location, the attribution
// check and the attribution reports) against a loopback server whose certificate is for another
// host name, has expired, or comes from a CA the game does not trust: each is refused during the
// handshake, the server never sees the request, and the game takes its failure path. The same
// requests against a sound certificate reach the server, so the refusals are the certificates'.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdLimit.h"
#include "boot/GameEntry.h"
#include "engine/Assets.h"
#include "engine/Host.h"
#include "engine/ProcessState.h"
#include "engine/Settings.h"
#include "platform/PlatformMessage.h"
#include "report/GameBehaviorMgr.h"
#include "support/LogCapture.h"
#include "support/StepUntil.h"
#include "support/TestServers.h"

using namespace testing_support;
using Vessa::AdFrame::AdLimit;

namespace {

struct Completed {
  std::string url;
  engine::HttpResult result;
  std::string error;
};

class Tls : public ::testing::Test {
 protected:
  Tls() {
    engine::Assets::SetRoot(std::string(DRIVE_SOURCE_DIR) + "/assets");
    host.http.onComplete = [this](const engine::HttpRequest& r) { completed.push_back({r.url, r.result, r.error}); };
  }
  ~Tls() override { engine::Settings::Set(nlohmann::ordered_json::object()); }

  // Points every service of the game at `server` and trusts `caFile`.
  void UseServer(const LoopbackServer& server, const std::string& caFile) {
    engine::Settings::Set({{"services",
                            {{"switchFile", server.host()},
                             {"ipLocation", server.host()},
                             {"attribution", server.host()},
                             {"caFile", caFile}}}});
    host.http.SetCaFile(caFile);
  }

  void Pump() { ASSERT_TRUE(StepUntilIdle(host)); }

  engine::Host host;
  LogCapture log;
  std::vector<Completed> completed;
};

// One HTTPS request of the game: how it is started, its path on the server, and whether the game
// took the answer (true after a success, false after a refusal).
struct GameRequest {
  const char* name;
  const char* path;
  std::function<void(engine::Host&)> start;
  std::function<bool(engine::Host&, const LogCapture&)> answered;
};

const GameRequest kRequests[] = {
    {"remote switch file", "/VantorAD/qorbvads.txt",
     [](engine::Host& h) {
       auto* entry = h.world.CreateObject("GameEntry")->AddComponent<GameEntry>();
       entry->StartRoutine(entry->GetRequest());
     },
     [](engine::Host&, const LogCapture&) { return PlatformMessage::mNetSwitch; }},
    {"IP location", "/getIp",
     [](engine::Host& h) {
       AdLimit::LimitLocationOpen = true;
       h.world.CreateObject("AdLimit")->AddComponent<AdLimit>()->CheckLimitLocalition();
     },
     [](engine::Host&, const LogCapture&) { return AdLimit::isAdInit; }},
    {"attribution check", "/api/",
     [](engine::Host& h) { h.world.CreateObject("GameBehaviorMgr")->AddComponent<GameBehaviorMgr>(); },
     [](engine::Host& h, const LogCapture&) { return h.prefs->GetInt(GameBehaviorMgr::IS_MAILAING_KEY, -1) == 1; }},
    {"attribution report", "/api/index/huawei",
     [](engine::Host& h) {
       h.prefs->SetInt(GameBehaviorMgr::IS_MAILAING_KEY, 1);  // a buy user: the active report goes out at once
       h.world.CreateObject("GameBehaviorMgr")->AddComponent<GameBehaviorMgr>();
     },
     [](engine::Host&, const LogCapture& log) { return log.ContainsPart("[GameBehavior] Request Success"); }},
};

void ServeEveryPath(LoopbackServer& server) {
  server.Reply("/VantorAD/qorbvads.txt", 200, R"({"oppo":true,"vivo":true,"hw":true})", "application/json");
  server.Reply("/getIp", 200, R"({"ip":"127.0.0.1","city":"杭州市"})");
  server.Reply("/api/", 200, R"({"code":1,"status":0})", "application/json");
  server.Reply("/api/index/huawei", 200, R"({"code":1,"msg":"ok"})");
}

bool NamesTheCertificate(std::string error) {
  for (char& c : error) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return error.find("ssl") != std::string::npos || error.find("certificate") != std::string::npos;
}

// The servers of one test; `trusted` is the CA the game is told to trust.
struct Servers {
  const char* name;
  TestCa::Kind kind;
  bool unknownCa;
};

class TlsRequests : public Tls {
 protected:
  // Starts one request of the game on a fresh state against a server of that kind, and runs
  // frames until it has ended. The server is kept for the checks.
  void Attempt(const GameRequest& request, const Servers& servers) {
    engine::ProcessState::ResetAll();  // one host serves every attempt
    for (auto& object : host.world.sceneRoots()) host.world.Destroy(object.get());
    for (auto& object : host.world.persistentRoots()) host.world.Destroy(object.get());
    host.Frame(1 / 60.0);
    host.prefs->DeleteAll();
    completed.clear();
    log.Clear();
    server = std::make_unique<LoopbackServer>((servers.unknownCa ? unknown : trusted).Issue(servers.kind));
    ServeEveryPath(*server);
    UseServer(*server, trusted.caFile());
    request.start(host);
    Pump();
  }
  // The requests of the game to that path, as they ended.
  std::vector<Completed> To(const GameRequest& request) const {
    std::vector<Completed> out;
    for (auto& c : completed)
      if (c.url.find(request.path) != std::string::npos) out.push_back(c);
    return out;
  }

  TestCa trusted{"Drive Trusted CA"};
  TestCa unknown{"Drive Unknown CA"};
  std::unique_ptr<LoopbackServer> server;
};

TEST_F(TlsRequests, EveryHttpsRequestOfTheGameReachesAServerWithASoundCertificate) {
  for (const GameRequest& request : kRequests) {
    SCOPED_TRACE(request.name);
    Attempt(request, {"sound certificate", TestCa::Kind::Valid, false});
    bool reached = false;
    for (auto& r : server->requests()) reached |= r.path == request.path;
    EXPECT_TRUE(reached);
    EXPECT_TRUE(request.answered(host, log));
    ASSERT_FALSE(To(request).empty());
    for (auto& c : To(request)) EXPECT_EQ(c.result, engine::HttpResult::Success) << c.url << ": " << c.error;
  }
}

TEST_F(TlsRequests, EveryHttpsRequestOfTheGameRefusesAServerItCannotVerify) {
  const Servers cases[] = {
      {"certificate for another host name", TestCa::Kind::OtherHost, false},
      {"expired certificate", TestCa::Kind::Expired, false},
      {"certificate from an unknown CA", TestCa::Kind::Valid, true},
  };
  for (const Servers& bad : cases) {
    for (const GameRequest& request : kRequests) {
      SCOPED_TRACE(std::string(bad.name) + ", " + request.name);
      Attempt(request, bad);
      EXPECT_EQ(server->requestCount(), 0u) << "the request went through";
      EXPECT_FALSE(request.answered(host, log));
      std::vector<Completed> made = To(request);
      EXPECT_FALSE(made.empty()) << "the game did not make the request";
      for (auto& c : made) {
        EXPECT_EQ(c.url.rfind("https://", 0), 0u) << c.url;
        EXPECT_EQ(c.result, engine::HttpResult::ConnectionError) << c.url;
        EXPECT_TRUE(NamesTheCertificate(c.error)) << c.url << ": " << c.error;
      }
    }
  }
}

}  // namespace
