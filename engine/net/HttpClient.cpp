// Placeholder implementation; the libcurl client replaces it.
#include "engine/net/HttpClient.h"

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

struct HttpClient::Impl {};
HttpClient::HttpClient() = default;
HttpClient::~HttpClient() = default;
std::shared_ptr<HttpRequest> HttpClient::Get(std::string url) { return Fail(std::move(url), "not implemented"); }
std::shared_ptr<HttpRequest> HttpClient::Fail(std::string url, std::string error) {
  auto r = std::make_shared<HttpRequest>();
  r->url = std::move(url);
  r->done = true;
  r->result = HttpResult::ConnectionError;
  r->error = std::move(error);
  return r;
}
void HttpClient::Poll() {}
size_t HttpClient::pending() const { return 0; }
void HttpClient::SetCaFile(std::string) {}

}  // namespace engine
