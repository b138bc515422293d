// drive-services: runs the operators' services stand-in on loopback until interrupted.
//   drive-services [ANSWERS.json] [--settings OUT.json]
// Writes a settings file that points the game at it (with the CA file to trust), then serves and
// logs every request.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "ServicesServer.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
  std::string answersFile = "tools/services.json", settingsFile = "services-settings.json";
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--settings" && i + 1 < argc) {
      settingsFile = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      std::cout << "usage: drive-services [ANSWERS.json] [--settings OUT.json]\n";
      return 0;
    } else {
      answersFile = arg;
    }
  }
  std::ifstream in(answersFile);
  if (!in) {
    std::cerr << "drive-services: cannot read " << answersFile << "\n";
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto answers = nlohmann::json::parse(text.str(), nullptr, false);
  if (answers.is_discarded() || !answers.is_object()) {
    std::cerr << "drive-services: " << answersFile << " is not a JSON object\n";
    return 2;
  }
  ServicesServer server(std::move(answers));
  server.onRequest = [](const std::string& line) { std::cout << line << std::endl; };
  // The CA file lives only as long as the server; copy it next to the settings.
  std::string caCopy = settingsFile + ".ca.pem";
  {
    std::ifstream ca(server.caFile(), std::ios::binary);
    std::ofstream out(caCopy, std::ios::binary);
    out << ca.rdbuf();
  }
  nlohmann::json services = server.ServiceSettings();
  services["caFile"] = caCopy;
  std::ofstream(settingsFile) << nlohmann::json{{"services", services}}.dump(2) << "\n";
  std::cout << "drive-services: HTTPS on " << server.httpsHost() << ", HTTP on " << server.httpHost()
            << "; settings in " << settingsFile << std::endl;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return 0;
}
