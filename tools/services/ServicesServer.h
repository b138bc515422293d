#pragma once
// ServicesServer: a development stand-in for the operators' four remote services, on loopback only:
// the remote switch file ("VantorAD/qorbvads.txt"), the IP-location service ("getIp") and the
// attribution server ("api/" and "api/index/huawei") over HTTPS with a certificate from a CA it
// makes, and the remote parameter service ("api/index/params") over plain HTTP. Answers come from
// a JSON document (see tools/services.json); every request is logged. Used by the drive-services
// tool and by end-to-end tests; it lives until destroyed.
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "TestCa.h"

class ServicesServer {
 public:
  // answers: {"switchFile": <JSON value served as text>, "ipLocation": "<body text>",
  //           "params": {"default": "<body>", "byCanshu": {"<canshu>": "<body>"}},
  //           "attribution": {"check": <JSON value>, "report": "<body>"}}
  // Members left out answer 404.
  explicit ServicesServer(nlohmann::json answers);
  ~ServicesServer();

  // The settings that point the game at this server (the "services" object).
  nlohmann::json ServiceSettings() const;
  const std::string& caFile() const { return ca_.caFile(); }
  std::string httpsHost() const { return https_.host(); }
  std::string httpHost() const { return http_.host(); }

  // Every request so far, as "GET <target>" lines.
  std::vector<std::string> log() const;
  std::function<void(const std::string&)> onRequest;  // also told of each request

 private:
  void Record(const httplib::Request& request);
  void Serve(const std::string& path, const nlohmann::json* answer, bool asJsonText);

  nlohmann::json answers_;
  testing_support::TestCa ca_{"Drive Services CA"};
  testing_support::LoopbackServer https_;
  testing_support::LoopbackServer http_;
  mutable std::mutex mutex_;
  std::vector<std::string> log_;
};
