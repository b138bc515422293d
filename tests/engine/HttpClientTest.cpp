// The HTTP client against real loopback servers: results, the body cap, TLS verification, the
// timeout, service addresses and cleanup.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Host.h"
#include "engine/Settings.h"
#include "engine/Trace.h"
#include "engine/net/Url.h"
#include "support/LogCapture.h"
#include "support/StepUntil.h"
#include "support/TestServers.h"

using namespace engine;
using namespace testing_support;

namespace {

// Sends requests from a host's client to servers on the loopback interface and checks result,
// status, body and error text. A request is returned at once and finishes while the host is
// stepped, so tests either fetch and wait in one call or start requests and await them later.
// Completions are recorded by URL through the client's callback, which some tests replace with
// their own. Service hosts come from process-wide settings, which the fixture empties before and
// after each test. The tests at the end that use no fixture cover service host cleaning,
// cancellation and URL encoding, and have to restore any shared state themselves.
class HttpClientTest : public ::testing::Test {
 protected:
  HttpClientTest() {
    Settings::Set(nlohmann::ordered_json::object());
    host.http.onComplete = [this](const HttpRequest& request) { completed.push_back(request.url); };
  }
  ~HttpClientTest() override { Settings::Set(nlohmann::ordered_json::object()); }

  // Steps the host until the request is done. The assertion leaves only this function when it
  // fails, so the calling test records the failure but carries on.
  void Await(const HttpRequest& request) {
    ASSERT_TRUE(StepUntil(host, [&] { return request.done; })) << request.url;
  }

  // Starts a GET and returns once it has finished, with whatever result; failed requests come back
  // the same way, so callers check the result themselves.
  std::shared_ptr<HttpRequest> Fetch(const std::string& url) {
    auto request = host.http.Get(url);
    Await(*request);
    return request;
  }

  Host host;
  // Destroyed before the host, whose callback writes here. Requests cancelled along with the
  // client are not reported to the callback, as HttpClientLifetime checks, so none writes here at
  // that point.
  std::vector<std::string> completed;  // urls, in onComplete order
};

TEST_F(HttpClientTest, StatusDecidesBetweenSuccessAndProtocolError) {
  LoopbackServer server;
  struct Case {
    int status;
    std::string body;
    HttpResult result;
  };
  // Success covers the 2xx codes tried here, with or without a body. The other codes keep their
  // status and body, so a caller can still read what the server said.
  const std::vector<Case> cases = {
      {200, "hello", HttpResult::Success},       {204, "", HttpResult::Success},
      {301, "moved", HttpResult::ProtocolError}, {404, "not here", HttpResult::ProtocolError},
      {503, "busy", HttpResult::ProtocolError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    std::string path = "/s" + std::to_string(c.status);
    server.Reply(path, c.status, c.body);
    auto request = Fetch(server.url(path));
    EXPECT_EQ(request->result, c.result);
    EXPECT_EQ(request->status, c.status);
    EXPECT_EQ(request->body, c.body);
    if (c.result == HttpResult::Success) {
      EXPECT_EQ(request->error, "");
    } else {
      EXPECT_EQ(request->error, "HTTP error " + std::to_string(c.status));
    }
  }
  EXPECT_EQ(completed.size(), cases.size());
  EXPECT_EQ(host.http.pending(), 0u);
}

TEST_F(HttpClientTest, UnknownPathIsA404ProtocolError) {
  LoopbackServer server;
  // The query is part of the URL given to the client, but the server must see it split off from
  // the path.
  auto request = Fetch(server.url("/nothing?x=1"));
  EXPECT_EQ(request->result, HttpResult::ProtocolError);
  EXPECT_EQ(request->status, 404);
  ASSERT_EQ(server.requestCount(), 1u);
  EXPECT_EQ(server.requests()[0].path, "/nothing");
  EXPECT_EQ(server.requests()[0].Param("x"), "1");
}

TEST_F(HttpClientTest, RefusedConnectionIsAConnectionError) {
  ClosedPort port;
  auto request = Fetch("http://" + port.host() + "/x");
  EXPECT_EQ(request->result, HttpResult::ConnectionError);
  // No response arrived, so there is no HTTP status to report and it stays 0.
  EXPECT_EQ(request->status, 0);
  EXPECT_FALSE(request->error.empty());
  EXPECT_EQ(completed, std::vector<std::string>{request->url});
}

TEST_F(HttpClientTest, BodyOverTheCapIsCutOffAndReportedAsTooLarge) {
  LoopbackServer server;
  const size_t cap = host.http.maxBodyBytes;
  // The error text expected below spells the cap out as 1048576 bytes, so a changed cap has to
  // fail here first.
  ASSERT_EQ(cap, 1u << 20);
  server.Reply("/full", 200, std::string(cap, 'a'));
  server.Reply("/over", 200, std::string(cap + 1, 'b'));
  // Without a length up front the cap must hold too.
  server.Handle("/chunked", [cap](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("text/plain", [cap](size_t offset, httplib::DataSink& sink) {
      std::string piece(64 * 1024, 'c');
      // Ends the stream only after more than 2 MiB, in pieces of 64 KiB, so the client has to stop
      // reading by itself well before the server is finished.
      if (offset > 2 * cap) {
        sink.done();
        return true;
      }
      return sink.write(piece.data(), piece.size());
    });
  });

  auto full = Fetch(server.url("/full"));
  EXPECT_EQ(full->result, HttpResult::Success);
  // A body of exactly the cap is still accepted whole; one byte more is too much.
  EXPECT_EQ(full->body.size(), cap);

  for (const char* path : {"/over", "/chunked"}) {
    SCOPED_TRACE(path);
    auto over = Fetch(server.url(path));
    EXPECT_EQ(over->result, HttpResult::ProtocolError);
    // The status line had arrived before the body grew too large, so 200 stays even though the
    // result is an error.
    EXPECT_EQ(over->status, 200);
    EXPECT_EQ(over->error, "the response body is larger than 1048576 bytes");
    // Part of the body may remain, but no more than the cap, so memory stays bounded even when no
    // length was announced.
    EXPECT_LE(over->body.size(), cap);
  }
}

TEST_F(HttpClientTest, HttpsSucceedsWithTheAddedCa) {
  TestCa ca;
  LoopbackServer server(ca.Issue());
  server.Reply("/getIp", 200, "{\"ip\":\"1.2.3.4\"}");
  // Has to come before the request: the server's certificate is issued by the test's own CA, which
  // the system does not know.
  host.http.SetCaFile(ca.caFile());
  auto request = Fetch(server.url("/getIp"));
  EXPECT_EQ(request->result, HttpResult::Success) << request->error;
  EXPECT_EQ(request->body, "{\"ip\":\"1.2.3.4\"}");
}

TEST_F(HttpClientTest, HttpsRefusesPeersThatDoNotVerify) {
  TestCa trusted;
  TestCa stranger("Stranger CA");
  struct Case {
    const char* name;
    ServerCertificate cert;
    std::string caFile;
    std::string reason;  // part of curl's error text
  };
  // Each case breaks one condition: the issuing CA was not added, a different CA was added, the
  // certificate has run out, or it names another host. The last two have the right CA, so trust in
  // the issuer alone must not be enough.
  const std::vector<Case> cases = {
      {"system CAs only", trusted.Issue(), "", "unable to get local issuer certificate"},
      {"issued by another CA", stranger.Issue(), trusted.caFile(), "unable to get local issuer certificate"},
      {"expired", trusted.Issue(TestCa::Kind::Expired), trusted.caFile(), "certificate has expired"},
      {"issued for another host", trusted.Issue(TestCa::Kind::OtherHost), trusted.caFile(), "host name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(c.cert);
    server.Reply("/", 200, "secret");
    // The same client serves all cases, so this replaces the CA of the previous one; an empty path
    // goes back to the system's CAs.
    host.http.SetCaFile(c.caFile);
    auto request = Fetch(server.url("/"));
    EXPECT_EQ(request->result, HttpResult::ConnectionError);
    // Verification fails before any response is read, so nothing of the server's body may show up.
    EXPECT_EQ(request->body, "");
    EXPECT_NE(request->error.find(c.reason), std::string::npos) << request->error;
  }
}

TEST_F(HttpClientTest, UnreadableCaFileIsLoggedAndTrustsTheSystemCasOnly) {
  LogCapture log;
  TestCa ca;
  LoopbackServer server(ca.Issue());
  host.http.SetCaFile(ca.caFile());
  // A file that cannot be read also drops the CA added just before. The server's certificate would
  // have verified with that one, and the request below has to be refused.
  host.http.SetCaFile("/nonexistent/ca.pem");
  EXPECT_TRUE(log.Contains("HTTP: cannot read the CA file /nonexistent/ca.pem; only the system's CAs are trusted"));
  auto request = Fetch(server.url("/"));
  EXPECT_EQ(request->result, HttpResult::ConnectionError);
}

TEST_F(HttpClientTest, ServiceWithoutHostFailsAtOnce) {
  auto request = host.http.GetService("ipLocation", true, "getIp");
  // Already done when the call returns, without the host being stepped.
  EXPECT_TRUE(request->done);
  EXPECT_EQ(request->result, HttpResult::ConnectionError);
  EXPECT_EQ(request->error, "no host is configured for ipLocation");
  // The completion is reported even so, with the URL as it was built: the second argument chose
  // https, and the host in it is empty.
  EXPECT_EQ(completed, std::vector<std::string>{"https:///getIp"});
  EXPECT_EQ(host.http.pending(), 0u);
  EXPECT_FALSE(host.http.WaitForActivity(1000));  // nothing pending: returns at once
}

TEST_F(HttpClientTest, ServiceAddressJoinsHostAndPathWithOneSlash) {
  LoopbackServer server;
  server.Reply("/api/index/params", 200, "ok");
  // Set after the host was built: the service's address is looked up when the request is made.
  Settings::Set({{"services", {{"params", server.host()}}}});
  // The value becomes com.a%20b%26c%3Dd. Left as it is, its & would end the parameter early and
  // the server would see only the part before it.
  const std::string query = "api/index/params?pkm=" + UrlEncode("com.a b&c=d");
  for (const std::string& path : {query, "/" + query}) {
    auto request = host.http.GetService("params", false, path);
    Await(*request);
    EXPECT_EQ(request->url, "http://" + server.host() + "/" + query);
    EXPECT_EQ(request->result, HttpResult::Success);
  }
  // Holds for both spellings of the path; with the slash doubled, the server would have seen a
  // different path.
  for (const RecordedRequest& r : server.requests()) {
    EXPECT_EQ(r.path, "/api/index/params");
    EXPECT_EQ(r.Param("pkm"), "com.a b&c=d");
  }
}

TEST(ServiceHost, EveryServicesHostIsCleanedTheSameWay) {
  struct Case {
    const char* written;
    // Spaces around the host and slashes at its end are removed, also where they are mixed: "
    // example.com / " loses its outer spaces, then the slash, then the space that stood before it.
    // A host made up of nothing else ends up empty, which counts as not configured.
    const char* host;
  } cases[] = {
      {"example.com", "example.com"},
      {"example.com/", "example.com"},
      {"127.0.0.1:8080//", "127.0.0.1:8080"},
      {"  example.com / ", "example.com"},
      {"/", ""},
      {" ", ""},
  };
  for (const char* service : {"switchFile", "ipLocation", "params", "attribution"}) {
    for (const Case& c : cases) {
      Settings::Set({{"services", {{service, c.written}}}});
      EXPECT_EQ(Settings::ServiceHost(service), c.host) << service << " \"" << c.written << "\"";
    }
  }
  // There is no fixture here to do it, and the settings would carry the last host over into later
  // tests.
  Settings::Set(nlohmann::ordered_json::object());
}

TEST_F(HttpClientTest, SilentServerTimesOutWhileFramesGoOn) {
  SilentServer silent;
  host.http.timeoutSeconds = 1;
  auto request = host.http.Get("http://" + silent.host() + "/never");
  // Returns although the server says nothing, since a pending request must not hold up the frames.
  host.RunFrames(3);
  EXPECT_FALSE(request->done);
  EXPECT_EQ(host.http.pending(), 1u);
  Await(*request);
  EXPECT_EQ(request->result, HttpResult::ConnectionError);
  // A timeout has no result of its own: it is a ConnectionError that only the error text tells
  // apart.
  EXPECT_NE(request->error.find("timed out"), std::string::npos) << request->error;
  EXPECT_EQ(completed.size(), 1u);
}

TEST_F(HttpClientTest, OnCompleteMayStartTheNextRequest) {
  LoopbackServer server;
  server.Reply("/a", 200, "a");
  server.Reply("/b", 200, "b");
  std::shared_ptr<HttpRequest> second;
  host.http.onComplete = [&](const HttpRequest& done) {
    completed.push_back(done.url);
    // Starts a request from inside the client's own completion callback. The check for an existing
    // one matters: the completion of /b comes through here too and would otherwise start another
    // request without end.
    if (!second) second = host.http.Get(server.url("/b"));
  };
  Fetch(server.url("/a"));
  // The callback for /a has run by the time Fetch returns, so the second request exists, though it
  // may still be running.
  ASSERT_TRUE(second);
  Await(*second);
  EXPECT_EQ(second->body, "b");
  EXPECT_EQ(completed, (std::vector<std::string>{server.url("/a"), server.url("/b")}));
}

// Starts reach the trace with the client's number, before the completion that carries it too,
// also for requests that fail at once.
TEST_F(HttpClientTest, EveryRequestIsNumberedAndItsStartReportedFirst) {
  // Only starts are recorded by the sink; the other reports of the interface are ignored.
  // Completions are added to the same list by the callback below, which is what makes the order of
  // the two comparable.
  struct StartLog : TraceSink {
    void AndroidOut(int, const std::optional<std::string>&) override {}
    void AndroidIn(std::string_view) override {}
    void Ad(std::string_view, bool, std::optional<std::string_view>) override {}
    void HttpStart(int64_t id, std::string_view url) override {
      events.push_back("start " + std::to_string(id) + " " + std::string(url));
    }
    std::vector<std::string> events;
  } log;
  Trace::SetSink(&log);
  host.http.onComplete = [&](const HttpRequest& done) {
    log.events.push_back("done " + std::to_string(done.id) + " " + done.url);
  };
  LoopbackServer server;
  server.Reply("/a", 200, "a");
  ClosedPort port;
  // Four ways for a request to go: answered, without a host and so finished inside the call,
  // refused by a closed port, and with a scheme other than HTTP. Numbers follow the order of these
  // calls, however each one ends.
  auto a = host.http.Get(server.url("/a"));
  auto unset = host.http.GetService("ipLocation", true, "getIp");
  auto refused = host.http.Get("http://" + port.host() + "/x");
  auto notFetched = host.http.Get("ftp://" + server.host() + "/a");
  Await(*a);
  Await(*refused);
  Await(*notFetched);
  // The sink is a local object, so the trace must let go of it before the test returns.
  Trace::SetSink(nullptr);
  EXPECT_EQ((std::vector<int64_t>{a->id, unset->id, refused->id, notFetched->id}), (std::vector<int64_t>{1, 2, 3, 4}));
  // Each request's start comes before its completion; ids and urls match.
  std::map<int64_t, std::pair<size_t, size_t>> at;  // id -> positions of start and completion
  for (size_t i = 0; i < log.events.size(); ++i) {
    std::istringstream words(log.events[i]);
    std::string what, url;
    int64_t id = 0;
    words >> what >> id >> url;
    // The first event of an id creates the entry and the second finds it again. A start that was
    // not reported keeps SIZE_MAX and fails the comparison below.
    auto& [start, done] = at.try_emplace(id, SIZE_MAX, SIZE_MAX).first->second;
    (what == "start" ? start : done) = i;
  }
  ASSERT_EQ(at.size(), 4u) << ::testing::PrintToString(log.events);
  for (auto& [id, positions] : at) EXPECT_LT(positions.first, positions.second) << ::testing::PrintToString(log.events);
  // The request without a host shows up in the trace like the others, with its number and the URL
  // that lacks a host.
  EXPECT_EQ(log.events[at[2].first], "start 2 https:///getIp");
  EXPECT_EQ(log.events[at[2].second], "done 2 https:///getIp");
}

TEST(HttpClientLifetime, RequestsStillRunningAreCancelledWithTheClient) {
  SilentServer silent;
  int completions = 0;
  std::shared_ptr<HttpRequest> request;
  {
    HttpClient client;
    client.onComplete = [&](const HttpRequest&) { ++completions; };
    request = client.Get("http://" + silent.host() + "/never");
    // Gives the transfer a chance to get under way, so that the client is destroyed with a request
    // in progress and not merely a queued one.
    client.WaitForActivity(20);
    client.Poll();
    EXPECT_EQ(client.pending(), 1u);
  }
  // The request is shared, so it outlives its client. The client's end marks it done, so that code
  // still waiting on it does not wait forever.
  EXPECT_TRUE(request->done);
  EXPECT_EQ(request->result, HttpResult::ConnectionError);
  EXPECT_EQ(request->error, "the request was cancelled");
  // Cancelling changes the request but does not call the callback, which may refer to objects that
  // are already gone.
  EXPECT_EQ(completions, 0);
}

TEST(UrlEncode, KeepsUnreservedAndEncodesEverythingElse) {
  struct Case {
    std::string in, out;
  };
  // Letters, digits and - . _ ~ stay as they are. A space becomes %20 and not a plus sign, a real
  // plus sign becomes %2B, and text outside ASCII is encoded byte by byte: two Chinese characters
  // of three UTF-8 bytes each give six escapes. The string with a zero byte is built with its
  // length, as encoding must go by size and not stop at that byte.
  for (const Case& c : std::vector<Case>{
           {"", ""},
           {"AZaz09-._~", "AZaz09-._~"},
           {"a b&c=d/e?f#g+h%", "a%20b%26c%3Dd%2Fe%3Ff%23g%2Bh%25"},
           {"华为", "%E5%8D%8E%E4%B8%BA"},
           {std::string("\0\n", 2), "%00%0A"},
       }) {
    EXPECT_EQ(UrlEncode(c.in), c.out) << c.in;
  }
}

}  // namespace
