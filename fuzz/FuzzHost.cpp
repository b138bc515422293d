#include "fuzz/FuzzHost.h"

#include <httplib.h>

#include <mutex>
#include <stdexcept>
#include <thread>

#include "ads/AdLimit.h"
#include "engine/Assets.h"
#include "engine/ProcessState.h"
#include "engine/Settings.h"
#include "support/TestServers.h"

namespace fuzzing {

struct FuzzHost::Server {
  Server() : tls(ca.Issue()), https(tls.certFile.c_str(), tls.keyFile.c_str()) {
    if (!https.is_valid()) throw std::runtime_error("fuzz server: the certificate does not load");
    https.set_keep_alive_max_count(1 << 30);
    https.set_keep_alive_timeout(60);
    // Without it Nagle's algorithm holds the body back until the client's delayed ACK, 40 ms.
    https.set_tcp_nodelay(true);
    https.Get(".*", [this](const httplib::Request&, httplib::Response& response) {
      std::lock_guard lock(mutex);
      response.set_content(body, "text/plain");
    });
    port = https.bind_to_any_port("127.0.0.1");
    if (port <= 0) throw std::runtime_error("fuzz server: cannot bind to 127.0.0.1");
    thread = std::thread([this] { https.listen_after_bind(); });
    while (!https.is_running()) std::this_thread::yield();
  }
  ~Server() {
    https.stop();
    thread.join();
  }

  testing_support::TestCa ca{"Drive Fuzz CA"};
  testing_support::ServerCertificate tls;
  httplib::SSLServer https;
  int port = 0;
  std::thread thread;
  std::mutex mutex;
  std::string body;
};

FuzzHost& FuzzHost::Get() {
  // Never destroyed: libFuzzer leaves through exit(), and the host must outlive every input.
  static FuzzHost* instance = new FuzzHost();
  return *instance;
}

FuzzHost::FuzzHost() { engine::Assets::SetRoot(std::string(DRIVE_SOURCE_DIR) + "/assets"); }

void FuzzHost::Clear() {
  for (auto& root : host.world.sceneRoots()) host.world.Destroy(root.get());
  for (auto& root : host.world.persistentRoots()) host.world.Destroy(root.get());
  host.Frame(1 / 60.0);
  // One host serves every input, so the process-wide state is reset here, as a new host would.
  engine::ProcessState::ResetAll();
  host.prefs->DeleteAll();
}

void FuzzHost::Pump() {
  host.Frame(1 / 60.0);  // starts the transfers of requests made since the last frame
  for (int i = 0; i < 2000 && host.http.pending() > 0; ++i) {
    host.http.WaitForActivity(5);
    host.Frame(1 / 60.0);
  }
  host.Frame(1 / 60.0);  // the routine that waited resumes
}

void FuzzHost::ServeBody(std::string_view body) {
  if (!server_) {
    server_ = std::make_unique<Server>();
    const std::string address = "127.0.0.1:" + std::to_string(server_->port);
    engine::Settings::Set({{"services",
                            {{"switchFile", address},
                             {"ipLocation", address},
                             {"attribution", address},
                             {"caFile", server_->ca.caFile()}}}});
    host.http.SetCaFile(server_->ca.caFile());
  }
  std::lock_guard lock(server_->mutex);
  server_->body.assign(body);
}

}  // namespace fuzzing
