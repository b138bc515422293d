#pragma once
// CommandLine: the options of the drive executable, parsed once by main. A plain value.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct CommandLine {
  bool headless = false;
  bool fresh = false;  // delete the preference store in the data directory first
  bool help = false;
  std::optional<std::filesystem::path> script;
  std::optional<std::filesystem::path> trace;
  std::optional<std::filesystem::path> data;
  std::optional<std::filesystem::path> settings;
  std::optional<std::filesystem::path> report;  // the run's report page
  std::optional<std::filesystem::path> audit;   // the consent audit's table, shown in the report
  std::string traceFormat = "jsonl";            // of the --trace file: jsonl or chrome
  std::optional<std::string> error;             // set: report it and exit 2

  // The arguments after the program name.
  static CommandLine Parse(std::span<const std::string_view> args);
  static std::string Usage();
};
