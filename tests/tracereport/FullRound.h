#pragma once
// The full scripted round (tests/scenarios/report_round.txt: start page, menu, a video, level 1,
// pause, the finish, back to the menu) run once per test binary through the drive executable's
// own entry, with its trace and report; and what a test counts from that trace by itself.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct FullRound {
  std::filesystem::path dir;
  std::filesystem::path trace;   // JSON lines
  std::filesystem::path report;  // the page
  int exitCode = -1;
};

// Runs the round on first use; later calls return the same run.
const FullRound& RunFullRound();

std::string ReadFile(const std::filesystem::path& file);
std::vector<nlohmann::json> TraceLines(const std::filesystem::path& trace);

// The summary's counts as a reader of the trace gets them, keyed like the page's data-count cells.
std::map<std::string, int64_t> CountSummary(const std::vector<nlohmann::json>& lines);
// The data-count cells of a page.
std::map<std::string, int64_t> PageCounts(const std::string& html);
