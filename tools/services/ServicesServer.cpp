/*
 * Answers requests from the members of one JSON document. The constructor looks each member up
 * once and registers a handler per path; the handlers keep raw pointers into answers_, so that
 * document must stay unchanged while the servers run. A handler first passes the request to
 * Record, which logs it under the mutex, and then sends the stored body, or 404 when its member is
 * absent.
 */
#include "ServicesServer.h"

// ca_ is declared before https_ and so is built first; https_ needs a certificate from it here.
ServicesServer::ServicesServer(nlohmann::json answers) : answers_(std::move(answers)), https_(ca_.Issue()), http_() {
  auto member = [this](const char* key) -> const nlohmann::json* {
    auto it = answers_.find(key);
    return it == answers_.end() ? nullptr : &*it;
  };
  Serve("/VantorAD/qorbvads.txt", member("switchFile"), true);
  Serve("/getIp", member("ipLocation"), false);
  if (const auto* attribution = member("attribution")) {
    auto check = attribution->find("check");
    auto report = attribution->find("report");
    Serve("/api/", check == attribution->end() ? nullptr : &*check, true);
    Serve("/api/index/huawei", report == attribution->end() ? nullptr : &*report, false);
  } else {
    Serve("/api/", nullptr, true);
    Serve("/api/index/huawei", nullptr, false);
  }
  const nlohmann::json* params = member("params");
  http_.Handle("/api/index/params", [this, params](const httplib::Request& request, httplib::Response& response) {
    Record(request);
    if (!params) {
      response.status = 404;
      return;
    }
    std::string body = params->value("default", "");
    auto by = params->find("byCanshu");
    if (by != params->end() && by->is_object()) {
      auto hit = by->find(request.get_param_value("canshu"));
      // An unmatched or absent canshu, or an entry that is not a string, keeps the default body.
      // With byCanshu {"7": "x"}, canshu=7 gets "x".
      if (hit != by->end() && hit->is_string()) body = hit->get<std::string>();
    }
    response.set_content(body, "text/plain");
  });
}

ServicesServer::~ServicesServer() = default;

void ServicesServer::Serve(const std::string& path, const nlohmann::json* answer, bool asJsonText) {
  auto& server = https_;
  server.Handle(path, [this, answer, asJsonText](const httplib::Request& request, httplib::Response& response) {
    Record(request);
    if (!answer) {
      response.status = 404;
      return;
    }
    // Strings are served as they are, so a test can serve broken text; other values as JSON.
    std::string body = answer->is_string() ? answer->get<std::string>() : answer->dump();
    // Only a dumped value with asJsonText set is labelled JSON; a string goes out as plain text on
    // either setting.
    response.set_content(body, asJsonText && !answer->is_string() ? "application/json" : "text/plain");
  });
}

void ServicesServer::Record(const httplib::Request& request) {
  std::string line = "GET " + request.target;
  {
    std::lock_guard lock(mutex_);
    log_.push_back(line);
  }
  // The lock is released by now, so the callback may call log() without a deadlock.
  if (onRequest) onRequest(line);
}

std::vector<std::string> ServicesServer::log() const {
  std::lock_guard lock(mutex_);
  return log_;
}

nlohmann::json ServicesServer::ServiceSettings() const {
  return {{"switchFile", https_.host()},
          {"ipLocation", https_.host()},
          {"params", http_.host()},
          {"attribution", https_.host()},
          {"caFile", ca_.caFile()}};
}
