// drive-services: runs the operators' services stand-in on loopback until interrupted (see
// Usage below). Writes a settings file that points the game at it, with the CA file to trust,
// then serves and prints every request.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "ServicesServer.h"

namespace {

constexpr const char* kUsage = R"(Usage: drive-services [ANSWERS.json] [--settings OUT.json] [--help]

Runs a stand-in for the operators' four remote services on 127.0.0.1, on ports of its own, until
it is interrupted (Ctrl-C or SIGTERM):
  the remote switch file   GET /VantorAD/qorbvads.txt        HTTPS
  the IP-location service  GET /getIp                        HTTPS
  the attribution server   GET /api/?pkg=...                 HTTPS (the buy-user check)
                           GET /api/index/huawei?...         HTTPS (the reports)
  the parameter service    GET /api/index/params?pkm=...     plain HTTP
Each request is printed as one line, "GET <path and query>", as it arrives.

The HTTPS certificate comes from a CA the stand-in makes at start; it is written beside the
settings file (OUT.json.ca.pem). The settings file holds {"services": {...}} with the hosts and
that CA file: give it to the game with drive --settings OUT.json. It is written once the servers
listen (by a rename, so it is never seen half written).

  ANSWERS.json       what each service answers (default tools/services.json):
                       "switchFile":  a JSON value, served as the file
                       "ipLocation":  the body text of getIp
                       "params":      {"default": "<body>", "byCanshu": {"<canshu>": "<body>"}}
                       "attribution": {"check": <JSON value>, "report": "<body>"}
                     a string is served as it stands; a service left out answers 404
  --settings OUT.json  where to write the settings (default services-settings.json)
  --help             print this and exit

Example:
  dir=$(mktemp -d)
  build/bin/drive-services tools/services.json --settings "$dir/services.json" &
  until [ -f "$dir/services.json" ] || ! kill -0 $! 2>/dev/null; do sleep 0.1; done
  build/bin/drive --settings "$dir/services.json" --data "$dir/data"
  kill %1
)";

// volatile sig_atomic_t is a type a signal handler may write; the handler does nothing more, and
// main polls the flag.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

// Returns the exit status for main to pass on, so usage and start-up errors end with 2.
int Fail(const std::string& message) {
  std::cerr << "drive-services: " << message << " (drive-services --help shows the usage)\n";
  return 2;
}

// Writes text to file through a temporary beside it, so a reader sees all of it or nothing.
bool WriteWhole(const std::filesystem::path& file, const std::string& text) {
  // The temporary is in the target's own folder, which keeps the rename on one file system, where
  // it replaces the target in one step. OUT.json is written as OUT.json.part first.
  std::filesystem::path part = file;
  part += ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    // The flush brings out write errors that buffering would hide until the stream closes. The
    // block then closes the file before it is renamed.
    if (!(out << text) || !out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(part, file, ec);
  return !ec;
}

}  // namespace

// Arguments are read left to right, so a bad one ahead of --help fails before the help is printed.
// After that the order matters: answers are parsed, the server starts, and only then are its hosts
// known and written to the settings.
int main(int argc, char** argv) {
  std::string answersFile = "tools/services.json", settingsFile = "services-settings.json";
  bool answersGiven = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--settings") {
      // An empty file name is refused like a missing one.
      if (i + 1 >= argc || !*argv[i + 1]) return Fail("--settings needs a file");
      // Stepping i past the value keeps the loop from taking it for the answers file.
      settingsFile = argv[++i];
    } else if (arg.starts_with("-")) {
      return Fail("unknown option " + std::string(arg));
    } else if (answersGiven) {
      return Fail("one answers file only, not also " + std::string(arg));
    } else {
      answersFile = arg;
      answersGiven = true;
    }
  }
  std::ifstream in(answersFile);
  if (!in) return Fail("cannot read the answers file " + answersFile);
  std::stringstream text;
  text << in.rdbuf();
  // The false argument turns exceptions off: malformed text gives a discarded value, tested next.
  // Arrays and plain values are refused as well, because the server looks its answers up by key.
  auto answers = nlohmann::json::parse(text.str(), nullptr, false);
  if (answers.is_discarded() || !answers.is_object()) return Fail(answersFile + " is not a JSON object");

  ServicesServer server(std::move(answers));
  // std::endl flushes, so a reader on a pipe sees each line as it arrives.
  server.onRequest = [](const std::string& line) { std::cout << line << std::endl; };
  // The server's CA file lives only as long as the server; the game reads a copy beside the settings.
  std::string caCopy = settingsFile + ".ca.pem";
  std::ifstream ca(server.caFile(), std::ios::binary);
  std::stringstream caText;
  caText << ca.rdbuf();
  nlohmann::json services = server.ServiceSettings();
  // An absolute path still works when the settings are used from another working folder.
  services["caFile"] = std::filesystem::absolute(caCopy).string();
  // The CA copy goes first and || stops at the first failure, so new settings appear only once the
  // certificate they name is in place.
  if (!WriteWhole(caCopy, caText.str()) ||
      !WriteWhole(settingsFile, nlohmann::json{{"services", services}}.dump(2) + "\n"))
    return Fail("cannot write " + settingsFile + " and its CA file");
  std::cout << "drive-services: HTTPS on " << server.httpsHost() << ", HTTP on " << server.httpHost()
            << "; settings in " << settingsFile << std::endl;
  // The handlers only set the flag. The loop notices it within about 100 ms and main returns
  // normally, so the server's destructor runs and its temporary CA folder is removed.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return 0;
}
