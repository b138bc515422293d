#pragma once
// LoopbackServer: an HTTP or HTTPS server on 127.0.0.1 at an ephemeral port, for tests and the
// services stand-in, which own it as a member; it serves from construction and stops (joining its
// threads) in its destructor. Handlers run on the server's own threads; the records of requests
// are safe to read from the owner's thread.
#include <httplib.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "TestCa.h"

namespace testing_support {

struct RecordedRequest {
  std::string path;                                 // "/api/index/params"
  std::string target;                               // path and query as sent: "/api/index/params?pkm=a%20b"
  std::multimap<std::string, std::string> params;   // decoded query
  std::string Param(const std::string& key) const;  // first value, "" when absent
};

// An HTTP or HTTPS server on 127.0.0.1 at an ephemeral port, serving GET. Paths without a reply
// answer 404 with an empty body. Each connection serves one request, so that stopping never waits
// on a client's idle keep-alive connection.
class LoopbackServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  // threads: how many requests are served at once (a handler that holds its answer holds one).
  explicit LoopbackServer(int threads = 4);                                // HTTP
  explicit LoopbackServer(const ServerCertificate& tls, int threads = 4);  // HTTPS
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
  void Start(int threads);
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

}  // namespace testing_support
