/*
 * Serves registered GET answers from background threads and keeps a record of each request. Both
 * constructors end in Start, which binds the port, starts the listening thread and returns once
 * the server runs. From then on the owner's thread may register handlers and read the records
 * while the server's threads look up and append in Serve, so mutex_ guards both containers.
 */
#include "LoopbackServer.h"

#include <stdexcept>

namespace testing_support {

std::string RecordedRequest::Param(const std::string& key) const {
  auto it = params.find(key);
  return it == params.end() ? std::string() : it->second;
}

LoopbackServer::LoopbackServer(int threads) : server_(std::make_unique<httplib::Server>()) { Start(threads); }

LoopbackServer::LoopbackServer(const ServerCertificate& tls, int threads)
    : server_(std::make_unique<httplib::SSLServer>(tls.certFile.c_str(), tls.keyFile.c_str())), tls_(true) {
  if (!server_->is_valid()) throw std::runtime_error("LoopbackServer: the certificate or key does not load");
  Start(threads);
}

void LoopbackServer::Start(int threads) {
  server_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  server_->set_keep_alive_max_count(1);
  server_->set_keep_alive_timeout(1);
  server_->set_read_timeout(2);
  server_->set_write_timeout(2);
  // One catch-all route sends each GET through Serve, so that replies can be added or replaced in
  // handlers_, under the mutex, while the server runs.
  server_->Get(".*",
               [this](const httplib::Request& request, httplib::Response& response) { Serve(request, response); });
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("LoopbackServer: cannot bind to 127.0.0.1");
  // The socket listens from here on; connections queue until the thread accepts them.
  thread_ = std::thread([this] {
    server_->listen_after_bind();
    listenEnded_ = true;
  });
  // stop() is ignored until the server runs, so the destructor must not race its start.
  while (!server_->is_running() && !listenEnded_) std::this_thread::yield();
  // A constructor that throws never gets its destructor run, and destroying a joinable std::thread
  // ends the process, so the thread is joined first.
  if (listenEnded_) {
    thread_.join();
    throw std::runtime_error("LoopbackServer: the server did not start");
  }
}

LoopbackServer::~LoopbackServer() {
  // Makes listen_after_bind return; without it the join would wait forever.
  server_->stop();
  thread_.join();
}

void LoopbackServer::Reply(std::string path, int status, std::string body, std::string contentType) {
  Handle(std::move(path), [status, body = std::move(body), contentType = std::move(contentType)](
                              const httplib::Request&, httplib::Response& response) {
    response.status = status;
    response.set_content(body, contentType.c_str());
  });
}

void LoopbackServer::Handle(std::string path, Handler handler) {
  std::lock_guard lock(mutex_);
  handlers_[std::move(path)] = std::move(handler);
}

std::string LoopbackServer::url(std::string_view pathAndQuery) const {
  return (tls_ ? "https://" : "http://") + host() + std::string(pathAndQuery);
}

std::vector<RecordedRequest> LoopbackServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

size_t LoopbackServer::requestCount() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

// Records the request before answering, so a client that has its answer can count on finding the
// request in requests(). The handler is copied under the lock and called outside it: a slow one
// does not hold up the lookup of other requests, and one that calls Handle or requests() does not
// deadlock.
void LoopbackServer::Serve(const httplib::Request& request, httplib::Response& response) {
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back({request.path, request.target, {request.params.begin(), request.params.end()}});
    auto it = handlers_.find(request.path);
    if (it != handlers_.end()) handler = it->second;
  }
  if (handler) {
    handler(request, response);
  } else {
    response.status = 404;
  }
}

}  // namespace testing_support
