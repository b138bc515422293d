#pragma once
// Loopback servers and TLS material for tests: a test owns them as fixture members; each one
// lives until the test ends and cleans up (stops, joins, deletes its files) in its destructor.
//
//   TestCa ca;                                   // a CA made in memory, PEM files in a temp dir
//   LoopbackServer https(ca.Issue());            // HTTPS on 127.0.0.1:<ephemeral port>
//   https.Reply("/getIp", 200, "{...}");
//   host.http.SetCaFile(ca.caFile());
//   Settings::Set({{"services", {{"ipLocation", https.host()}}}});
//
// Handlers run on the server's own threads; the records of requests are safe to read from the test.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <httplib.h>

namespace testing_support {

struct ServerCertificate {
  std::string certFile;  // PEM
  std::string keyFile;   // PEM, unencrypted
};

// A certificate authority for one test: its key and self-signed certificate, and the server
// certificates it issues.
class TestCa {
 public:
  enum class Kind {
    Valid,      // for 127.0.0.1 and localhost, valid now
    Expired,    // for 127.0.0.1 and localhost, expired yesterday
    OtherHost,  // valid now, but only for "other.example"
  };

  explicit TestCa(std::string commonName = "Drive Test CA");
  ~TestCa();
  TestCa(const TestCa&) = delete;
  TestCa& operator=(const TestCa&) = delete;

  const std::string& caFile() const { return caFile_; }  // the CA certificate, PEM
  ServerCertificate Issue(Kind kind = Kind::Valid);

 private:
  struct Keys;
  std::unique_ptr<Keys> keys_;
  std::string dir_;
  std::string caFile_;
  int issued_ = 0;
};

struct RecordedRequest {
  std::string path;    // "/api/index/params"
  std::string target;  // path and query as sent: "/api/index/params?pkm=a%20b"
  std::multimap<std::string, std::string> params;  // decoded query
  std::string Param(const std::string& key) const;  // first value, "" when absent
};

// An HTTP or HTTPS server on 127.0.0.1 at an ephemeral port, serving GET. Paths without a reply
// answer 404 with an empty body. Each connection serves one request, so that stopping never waits
// on a client's idle keep-alive connection.
class LoopbackServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  LoopbackServer();                                         // HTTP
  explicit LoopbackServer(const ServerCertificate& tls);   // HTTPS
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // May be called while the server runs; a later registration for a path replaces the earlier.
  void Reply(std::string path, int status, std::string body, std::string contentType = "text/plain");
  void Handle(std::string path, Handler handler);

  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }
  std::string url(std::string_view pathAndQuery) const;  // "http(s)://127.0.0.1:PORT" + pathAndQuery

  std::vector<RecordedRequest> requests() const;
  size_t requestCount() const;

 private:
  void Start();
  void Serve(const httplib::Request& request, httplib::Response& response);

  std::unique_ptr<httplib::Server> server_;
  bool tls_ = false;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> listenEnded_ = false;
  mutable std::mutex mutex_;
  std::map<std::string, Handler> handlers_;
  std::vector<RecordedRequest> requests_;
};

// A TCP port on 127.0.0.1 that the test holds until the object is destroyed.
class HeldPort {
 public:
  HeldPort(const HeldPort&) = delete;
  HeldPort& operator=(const HeldPort&) = delete;
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }

 protected:
  explicit HeldPort(bool listening);
  ~HeldPort();

 private:
  int socket_ = -1;
  int port_ = 0;
};

// The kernel completes the TCP handshake but nobody ever reads or answers: requests hang until
// the client's timeout.
class SilentServer : public HeldPort {
 public:
  SilentServer() : HeldPort(true) {}
};

// Bound (so no one else takes the port) but not listening: connections are refused.
class ClosedPort : public HeldPort {
 public:
  ClosedPort() : HeldPort(false) {}
};

}  // namespace testing_support
