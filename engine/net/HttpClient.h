#pragma once
// HttpClient: asynchronous HTTP(S) GET on libcurl's multi interface, advanced once per frame by
// the Host (Poll), never blocking the main thread. Owned by the Host; game code starts requests
// with Get or GetService and waits on the returned HttpRequest (WaitFor in a routine).
//
// Results:
//  - Success: a 2xx answer; `body` holds it.
//  - ProtocolError: the server answered with another status (`status` set; redirects are not
//    followed), or its body was larger than maxBodyBytes (the body is cut off at the cap).
//  - ConnectionError: no usable answer: refused, DNS, TLS (an unverified peer), the timeout, or a
//    request that could not start (no host configured) or was cancelled by the client's end.
// `error` is a readable text for every failure. onComplete runs once per finished request, also
// for those that fail at once. Every request is numbered (`id`, from 1 in each client) and its
// start reported to the trace (engine::Trace::HttpStart) before anything else happens to it.
//
// HTTPS always verifies the peer's certificate and host name; SetCaFile adds a CA to the system's
// ones, nothing turns verification off. Only http and https URLs are fetched.
#include <cstddef>
#include <cstdint>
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
  int64_t id = 0;  // the client's number for this request
  bool done = false;
  HttpResult result = HttpResult::InProgress;
  long status = 0;    // HTTP status, 0 when no answer
  std::string error;  // readable error text, empty on success
  // A ConnectionError for want of the process's own resources (file descriptors, memory): no
  // server was asked, so the failure says nothing about the server.
  bool resourceError = false;
  std::string body;
};

class HttpClient {
 public:
  HttpClient();
  // Requests still running are cancelled: they end as ConnectionError, without onComplete.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  std::shared_ptr<HttpRequest> Get(std::string url);
  // GET of "https://" or "http://" + the service's host from the settings (it may carry a port)
  // + "/" + pathAndQuery (a leading slash is dropped). Query values must already be encoded
  // (UrlEncode). With no host configured the request fails at once: "no host is configured for
  // <service>".
  std::shared_ptr<HttpRequest> GetService(std::string_view service, bool https, std::string_view pathAndQuery);
  // A request that fails at once (no host configured, say) without touching the network.
  std::shared_ptr<HttpRequest> Fail(std::string url, std::string error);

  // Advances every transfer and completes the finished ones. Never blocks; allocates nothing
  // when no request is pending.
  void Poll();
  // Blocks up to `milliseconds` until a transfer has something to do (returns at once when none
  // is pending); true when a connection became ready. For the headless runner and tests, which
  // then Poll; the game's frame never calls it.
  bool WaitForActivity(int milliseconds);
  size_t pending() const;

  // Trusts the CAs in this PEM file as well as the system's (the settings' "services/caFile";
  // the application applies it). Empty: the system's CAs only. Applies to requests started
  // afterwards. An unreadable file is logged and leaves the system's CAs only.
  void SetCaFile(std::string path);

  size_t maxBodyBytes = 1 << 20;
  long timeoutSeconds = 15;                            // whole request, connecting included
  std::function<void(const HttpRequest&)> onComplete;  // for the trace
  // Every request the game makes, as it is made (one that fails at once for want of a host
  // included): for the consent audit.
  std::function<void(const std::string& url)> onStart;

 private:
  struct Impl;
  // A new request with the next number, its start reported.
  std::shared_ptr<HttpRequest> Start(std::string url);
  std::shared_ptr<HttpRequest> FailStarted(std::shared_ptr<HttpRequest> request, std::string error);
  void Complete(HttpRequest& request);
  std::unique_ptr<Impl> impl_;
  int64_t lastId_ = 0;
};

}  // namespace engine
