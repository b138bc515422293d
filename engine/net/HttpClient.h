#pragma once
// HttpClient: asynchronous HTTP(S) GET on libcurl's multi interface, advanced once per frame by
// the Host (Poll), never blocking the main thread. HTTPS verifies the peer; a CA file may be
// added (tests), nothing turns verification off. Bodies over maxBodyBytes are cut off and
// reported as an error. Owned by the Host.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Routine.h"

namespace engine {

enum class HttpResult { InProgress, Success, ConnectionError, ProtocolError };
std::string_view HttpResultName(HttpResult result);  // "success", "connection_error", "protocol_error"

class HttpRequest : public Waitable {
 public:
  bool IsDone() const override { return done; }
  std::string url;
  bool done = false;
  HttpResult result = HttpResult::InProgress;
  long status = 0;     // HTTP status, 0 when no answer
  std::string error;   // readable error text, empty on success
  std::string body;
};

class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  std::shared_ptr<HttpRequest> Get(std::string url);
  // A request that fails at once (no host configured, say) without touching the network.
  std::shared_ptr<HttpRequest> Fail(std::string url, std::string error);
  void Poll();
  size_t pending() const;

  void SetCaFile(std::string path);  // adds a CA for HTTPS; empty: the system's CAs only
  size_t maxBodyBytes = 1 << 20;
  long timeoutSeconds = 15;
  std::function<void(const HttpRequest&)> onComplete;  // for the trace

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
