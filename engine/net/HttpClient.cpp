// HttpClient on libcurl's multi interface: one easy handle per request, all of them driven from
// the main thread by Poll. No worker threads: curl's resolver thread is its own business. libcurl
// is loaded, and the multi handle made, when the first request starts.
#include "engine/net/HttpClient.h"

#include <sys/socket.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "engine/Log.h"
#include "engine/ReadTextFile.h"
#include "engine/Settings.h"
#include "engine/Trace.h"
#include "engine/net/CurlLibrary.h"

namespace engine {

std::string_view HttpResultName(HttpResult result) {
  switch (result) {
    case HttpResult::Success: return "success";
    case HttpResult::ConnectionError: return "connection_error";
    case HttpResult::ProtocolError: return "protocol_error";
    case HttpResult::InProgress: return "in_progress";
  }
  return "in_progress";
}

namespace {

// One running request. Owned by the client's list; curl holds a pointer to it (CURLOPT_PRIVATE,
// the write callback) until the easy handle is removed.
struct Transfer {
  std::shared_ptr<HttpRequest> request;
  CURL* easy = nullptr;
  // The trusted CAs as PEM, shared with the client so that a later SetCaFile cannot free it
  // while curl may still read it (curl does not copy it: CURL_BLOB_NOCOPY).
  std::shared_ptr<const std::string> caBundle;
  size_t maxBodyBytes = 0;
  bool bodyTooLarge = false;
  int socketError = 0;  // errno of a socket that could not be made
  char errorText[CURL_ERROR_SIZE] = {};
};

// Opens curl's sockets as curl would, keeping why one could not be made: curl's own text for it
// ("Couldn't connect to server") does not tell a process out of descriptors from a closed port.
curl_socket_t OpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
  int fd = socket(address->family, address->socktype, address->protocol);
  if (fd < 0) static_cast<Transfer*>(user)->socketError = errno;
  return fd < 0 ? CURL_SOCKET_BAD : fd;
}

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  std::string& body = transfer.request->body;
  size_t bytes = size * count;
  size_t room = transfer.maxBodyBytes - body.size();
  if (bytes > room) {
    body.append(data, room);
    transfer.bodyTooLarge = true;
    return 0;  // anything short of `bytes` aborts the transfer
  }
  body.append(data, bytes);
  return bytes;
}

std::optional<std::string> ReadWholeFile(const char* path) {
  std::string reason;
  return ReadTextFile(path, reason);
}

// The CA bundle curl would use by default (Debian: /etc/ssl/certs/ca-certificates.crt). A CA
// blob replaces that bundle in curl, so an added CA is appended to it rather than set alone.
std::string SystemCaBundle(const CurlLibrary& curl) {
  std::string bundle;
  if (CURL* probe = curl.easy_init()) {
    char* path = nullptr;
    if (curl.easy_getinfo(probe, CURLINFO_CAINFO, &path) == CURLE_OK && path) {
      if (auto text = ReadWholeFile(path)) bundle = std::move(*text);
    }
    curl.easy_cleanup(probe);
  }
  return bundle;
}

}  // namespace

struct HttpClient::Impl {
  const CurlLibrary* curl = nullptr;  // set with multi, by the first request
  CURLM* multi = nullptr;
  std::vector<std::unique_ptr<Transfer>> transfers;
  std::optional<std::string> addedCa;           // a CA file's PEM, joined to the system's at Start
  std::shared_ptr<const std::string> caBundle;  // null: curl's default CAs

  // Loads libcurl and makes the multi handle, once; false when that cannot be done.
  bool Start() {
    if (multi) return true;
    curl = CurlLibrary::Load();
    if (!curl || !(multi = curl->multi_init())) return false;
    JoinAddedCa();
    return true;
  }

  void JoinAddedCa() {
    if (!addedCa) return;
    std::string bundle = SystemCaBundle(*curl);
    if (!bundle.empty() && bundle.back() != '\n') bundle += '\n';
    bundle += *addedCa;
    caBundle = std::make_shared<const std::string>(std::move(bundle));
    addedCa.reset();
  }

  std::unique_ptr<Transfer> Take(Transfer* transfer) {
    auto it = std::find_if(transfers.begin(), transfers.end(), [&](auto& t) { return t.get() == transfer; });
    assert(it != transfers.end() && "a finished transfer that the client does not own");
    std::unique_ptr<Transfer> taken = std::move(*it);
    transfers.erase(it);
    return taken;
  }

  void Release(Transfer& transfer) {
    curl->multi_remove_handle(multi, transfer.easy);
    curl->easy_cleanup(transfer.easy);
    transfer.easy = nullptr;
  }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() {
  for (auto& transfer : impl_->transfers) {
    impl_->Release(*transfer);
    HttpRequest& request = *transfer->request;
    request.result = HttpResult::ConnectionError;
    request.error = "the request was cancelled";
    request.done = true;
  }
  impl_->transfers.clear();
  if (impl_->multi) impl_->curl->multi_cleanup(impl_->multi);
}

void HttpClient::Complete(HttpRequest& request) {
  request.done = true;
  if (onComplete) onComplete(request);
}

std::shared_ptr<HttpRequest> HttpClient::Start(std::string url) {
  auto request = std::make_shared<HttpRequest>();
  request->url = std::move(url);
  request->id = ++lastId_;
  if (onStart) onStart(request->url);
  Trace::HttpStart(request->id, request->url);
  return request;
}

std::shared_ptr<HttpRequest> HttpClient::FailStarted(std::shared_ptr<HttpRequest> request, std::string error) {
  request->result = HttpResult::ConnectionError;
  request->error = std::move(error);
  Complete(*request);
  return request;
}

std::shared_ptr<HttpRequest> HttpClient::Fail(std::string url, std::string error) {
  return FailStarted(Start(std::move(url)), std::move(error));
}

std::shared_ptr<HttpRequest> HttpClient::Get(std::string url) {
  std::shared_ptr<HttpRequest> started = Start(std::move(url));
  CURL* easy = impl_->Start() ? impl_->curl->easy_init() : nullptr;
  if (!easy) return FailStarted(std::move(started), "the HTTP client could not start a request");

  auto transfer = std::make_unique<Transfer>();
  transfer->request = std::move(started);
  transfer->easy = easy;
  transfer->caBundle = impl_->caBundle;
  transfer->maxBodyBytes = maxBodyBytes;

  const CurlLibrary& curl = *impl_->curl;
  CURLcode set = curl.easy_setopt(easy, CURLOPT_URL, transfer->request->url.c_str());
  curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl.easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl.easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (transfer->caBundle) {
    curl_blob blob{const_cast<char*>(transfer->caBundle->data()), transfer->caBundle->size(), CURL_BLOB_NOCOPY};
    curl.easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
  }
  if (timeoutSeconds > 0) curl.easy_setopt(easy, CURLOPT_TIMEOUT, timeoutSeconds);
  curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl.easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
  curl.easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &OpenSocket);
  curl.easy_setopt(easy, CURLOPT_OPENSOCKETDATA, transfer.get());
  curl.easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());

  if (set != CURLE_OK || curl.multi_add_handle(impl_->multi, easy) != CURLM_OK) {
    curl.easy_cleanup(easy);
    std::string error = set != CURLE_OK ? curl.easy_strerror(set) : "the HTTP client could not start a request";
    return FailStarted(std::move(transfer->request), std::move(error));
  }
  std::shared_ptr<HttpRequest> request = transfer->request;
  impl_->transfers.push_back(std::move(transfer));
  return request;
}

std::shared_ptr<HttpRequest> HttpClient::GetService(std::string_view service, bool https,
                                                    std::string_view pathAndQuery) {
  std::string host = Settings::ServiceHost(service);
  while (!pathAndQuery.empty() && pathAndQuery.front() == '/') pathAndQuery.remove_prefix(1);
  std::string url = (https ? "https://" : "http://") + host + "/";
  url += pathAndQuery;
  if (host.empty()) return Fail(std::move(url), "no host is configured for " + std::string(service));
  return Get(std::move(url));
}

void HttpClient::Poll() {
  if (impl_->transfers.empty()) return;
  const CurlLibrary& curl = *impl_->curl;
  int running = 0;
  curl.multi_perform(impl_->multi, &running);

  int queued = 0;
  while (CURLMsg* message = curl.multi_info_read(impl_->multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* easy = message->easy_handle;
    CURLcode code = message->data.result;  // the message is gone once its handle is removed
    Transfer* raw = nullptr;
    curl.easy_getinfo(easy, CURLINFO_PRIVATE, &raw);
    std::unique_ptr<Transfer> transfer = impl_->Take(raw);

    HttpRequest& request = *transfer->request;
    curl.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &request.status);
    if (transfer->bodyTooLarge) {
      request.result = HttpResult::ProtocolError;
      request.error = "the response body is larger than " + std::to_string(transfer->maxBodyBytes) + " bytes";
    } else if (code != CURLE_OK) {
      request.result = HttpResult::ConnectionError;
      request.error = transfer->errorText[0] ? transfer->errorText : curl.easy_strerror(code);
      long osError = 0;
      curl.easy_getinfo(easy, CURLINFO_OS_ERRNO, &osError);
      request.resourceError = code == CURLE_OUT_OF_MEMORY || IsResourceShortage(transfer->socketError) ||
                              IsResourceShortage(static_cast<int>(osError));
      if (IsResourceShortage(transfer->socketError))
        request.error += " (" + std::string(std::strerror(transfer->socketError)) + ")";
    } else if (request.status >= 200 && request.status < 300) {
      request.result = HttpResult::Success;
    } else {
      request.result = HttpResult::ProtocolError;
      request.error = "HTTP error " + std::to_string(request.status);
    }
    impl_->Release(*transfer);
    // Last: onComplete may start new requests.
    Complete(request);
  }
}

bool HttpClient::WaitForActivity(int milliseconds) {
  if (impl_->transfers.empty()) return false;
  int ready = 0;
  if (impl_->curl->multi_poll(impl_->multi, nullptr, 0, std::max(milliseconds, 0), &ready) != CURLM_OK) return false;
  return ready > 0;
}

size_t HttpClient::pending() const { return impl_->transfers.size(); }

void HttpClient::SetCaFile(std::string path) {
  impl_->caBundle.reset();
  impl_->addedCa.reset();
  if (path.empty()) return;
  std::optional<std::string> added = ReadWholeFile(path.c_str());
  if (!added) {
    Log::Warning("HTTP: cannot read the CA file " + path + "; only the system's CAs are trusted");
    return;
  }
  impl_->addedCa = std::move(*added);
  if (impl_->multi) impl_->JoinAddedCa();  // started already; else the first request joins it
}

}  // namespace engine
