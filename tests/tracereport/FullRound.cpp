/*
 * Plays one scripted round of the app per process and reduces its two outputs, the JSON trace and
 * the HTML page, to maps of the same shape so that a test can compare them key by key. The trace
 * goes through TraceLines into CountSummary, the page through ReadFile into PageCounts. The page's
 * own counting code is not used here, so an agreement between the maps is evidence. Both sides
 * must spell keys alike, and a counter of zero is a key too.
 */
#include "tracereport/FullRound.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string_view>

#include "app/CommandLine.h"
#include "app/DriveApp.h"
#include "support/TestServers.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A file that cannot be opened gives an empty string, so callers see a missing page as an empty
// one.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A line that is not valid JSON throws out of Json::parse and fails the calling test instead of
// being passed over.
std::vector<Json> TraceLines(const fs::path& trace) {
  std::vector<Json> lines;
  std::ifstream in(trace, std::ios::binary);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) lines.push_back(Json::parse(line));
  return lines;
}

const FullRound& RunFullRound() {
  // CTest runs each test case in a process of its own, side by side: one folder per process,
  // removed when the process ends.
  struct Folder {
    fs::path path = fs::path(::testing::TempDir()) / ("tracereport-round-" + std::to_string(getpid()));
    ~Folder() {
      // With an error code, remove_all reports failure without throwing, which a destructor must
      // not do.
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  };
  static Folder folder;
  static FullRound round = [] {
    FullRound r;
    r.dir = folder.path;
    // A process that was killed leaves its folder behind, and a later one may get the same pid.
    fs::remove_all(r.dir);
    fs::create_directories(r.dir);
    r.trace = r.dir / "round.jsonl";
    r.report = r.dir / "round.html";
    std::string script = (fs::path(DRIVE_SOURCE_DIR) / "tests/scenarios/report_round.txt").string();
    // The argument list holds string_views, so each path needs a named string that lives until
    // Parse and Run are done.
    std::string data = (r.dir / "data").string();
    std::string trace = r.trace.string(), report = r.report.string();
    // The switch file and the attribution server on a port nothing listens on: two real
    // requests that fail, for the page's network lane and its errors.
    testing_support::ClosedPort closed;
    std::string settings = (r.dir / "settings.json").string();
    // The temporary stream closes at the end of this statement, so the settings are on disk before
    // Run starts.
    std::ofstream(settings)
        << Json{{"services", {{"switchFile", closed.host()}, {"attribution", closed.host()}}}}.dump();
    std::vector<std::string_view> args = {"--headless", "--script", script, "--trace",    trace,    "--report",
                                          report,       "--data",   data,   "--settings", settings, "--fresh"};
    // The code is only stored here; each test that depends on a good round asserts on it.
    r.exitCode = DriveApp::Run(CommandLine::Parse(args));
    return r;
  }();
  return round;
}

namespace {

std::string HostOf(const std::string& url) {
  size_t start = url.find("://") + 3;
  std::string host = url.substr(start, url.find_first_of("/?#", start) - start);
  return host.empty() ? "(no host)" : host;
}

}  // namespace

std::map<std::string, int64_t> CountSummary(const std::vector<Json>& lines) {
  std::map<std::string, int64_t> counts;
  std::map<std::string, int64_t> waiting;  // outbound messages per id still without a reply
  std::map<int64_t, std::string> running;  // HTTP requests started and not completed: id -> host
  for (const Json& line : lines) {
    std::string type = line["type"];
    if (type == "ad") {
      std::string kind = line["request"];
      bool allowed = line["allowed"];
      std::string rule = line["rule"].is_null() ? "(none)" : line["rule"].get<std::string>();
      ++counts["ads/" + kind + "/asked"];
      // Adding a bool creates the key even when it adds 0, so a kind that was never withheld still
      // has its zero count.
      counts["ads/" + kind + "/shown"] += allowed;
      counts["ads/" + kind + "/withheld"] += !allowed;
      counts["adrule/" + kind + "/" + rule + "/shown"] += allowed;
      counts["adrule/" + kind + "/" + rule + "/withheld"] += !allowed;
    } else if (type == "android") {
      std::string id = line["id"].is_null() ? "(none)" : std::to_string(line["id"].get<int64_t>());
      bool out = line["dir"] == "out";
      counts["msg/" + id + "/out"] += out;
      counts["msg/" + id + "/in"] += !out;
      counts["msg/" + id + "/replied"] += 0;
      if (out) {
        ++waiting[id];
      } else if (waiting[id] > 0) {
        // An inbound message answers at most one earlier outbound one of its id: out, in, in gives
        // out 1, in 2, replied 1.
        --waiting[id];
        ++counts["msg/" + id + "/replied"];
      }
    } else if (type == "http_start") {
      // Counted when it completes; one that never does is counted at the end as unfinished.
      running[line["id"].get<int64_t>()] = HostOf(line["url"]);
    } else if (type == "http") {
      std::string host = HostOf(line["url"]);
      // A completion without an id still counts, but it cannot clear a started request.
      if (line.contains("id")) running.erase(line["id"].get<int64_t>());
      ++counts["http/" + host + "/total"];
      counts["http/" + host + "/unfinished"] += 0;
      for (const char* result : {"success", "connection_error", "protocol_error"})
        counts["http/" + host + "/" + result] += line["result"] == result;
    } else if (type == "pref") {
      std::string op = line["op"];
      ++counts[op == "set" ? "pref/set/" + line["key"].get<std::string>() : "pref/" + op];
    } else if (type == "log") {
      std::string level = line["level"];
      if (level == "error" || level == "warning") ++counts["log/" + level];
    }
  }
  // What is left here started and never completed; it adds to the total and to unfinished but to
  // none of the three results.
  for (auto& [id, host] : running) {
    ++counts["http/" + host + "/total"];
    ++counts["http/" + host + "/unfinished"];
    for (const char* result : {"success", "connection_error", "protocol_error"})
      counts["http/" + host + "/" + result] += 0;
  }
  // These four keys exist even when the trace has no such line.
  for (const char* key : {"pref/flush", "pref/delete_all", "log/error", "log/warning"}) counts[key] += 0;
  return counts;
}

std::map<std::string, int64_t> PageCounts(const std::string& html) {
  auto unescape = [](std::string text) {
    // "&amp;" must come last: "&amp;lt;" stands for the text "&lt;" and would turn into "<" if
    // ampersands were replaced first.
    for (auto [from, to] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}})
      for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
        text.replace(at, std::string_view(from).size(), to);
    return text;
  };
  std::map<std::string, int64_t> counts;
  const std::string marker = "data-count=\"";
  for (size_t at = html.find(marker); at != std::string::npos; at = html.find(marker, at + 1)) {
    size_t keyStart = at + marker.size();
    // A quote inside a key is written as "&quot;", so the next plain quote ends the attribute.
    size_t keyEnd = html.find('"', keyStart);
    size_t valueStart = html.find('>', keyEnd) + 1;
    // stoll stops at the first character after the digits, so the closing tag needs no search; a
    // cell without a number throws.
    counts[unescape(html.substr(keyStart, keyEnd - keyStart))] = std::stoll(html.substr(valueStart));
  }
  return counts;
}
