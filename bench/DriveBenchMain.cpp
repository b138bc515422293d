// bench_drive's main: Google Benchmark's run, then, when the results go to a JSON file
// (--benchmark_out=FILE) and valgrind is installed, one callgrind run of this program per
// benchmark that collects only inside bench::MeasuredLoop, and the instructions per item of each
// added to that file ("instructions": name -> {per_item, items, and for the frame benchmarks the
// physics step's share}). A child run writes its item count to BENCH_ITEMS_FILE and does nothing
// more. BENCH_NO_CALLGRIND=1 skips the callgrind runs.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "bench/Instructions.h"
#include "bench/Measured.h"

namespace {

using Json = nlohmann::ordered_json;

// "BM_MenuSceneFrame/iterations:60/repeats:5" -> "BM_MenuSceneFrame"; arguments stay.
std::string BaseName(std::string name) {
  for (const char* suffix : {"/iterations:", "/repeats:", "/min_time:"}) {
    size_t at = name.find(suffix);
    if (at != std::string::npos) name = name.substr(0, at);
  }
  return name;
}

std::string ReadText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Google Benchmark writes NaN (not JSON) for the variation of a counter that is always 0.
std::string WithoutNaN(std::string text) {
  for (const std::string nan : {": -NaN", ": NaN"})
    for (size_t at = text.find(nan); at != std::string::npos; at = text.find(nan, at))
      text.replace(at, nan.size(), ": null");
  return text;
}

std::string RegexEscaped(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (std::string_view("()[]{}.*+?^$|\\").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

void CountInstructions(const std::string& self, const std::string& outFile) {
  Json doc = Json::parse(WithoutNaN(ReadText(outFile)), nullptr, false);
  if (doc.is_discarded()) return;
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const Json& b : doc.value("benchmarks", Json::array())) {
    const std::string name = BaseName(b.value("run_name", b.value("name", std::string())));
    if (seen.insert(name).second) names.push_back(name);
  }
  const std::string itemsFile =
      (std::filesystem::temp_directory_path() / ("drive-bench-items-" + std::to_string(getpid()))).string();
  Json counts = Json::object();
  for (const std::string& name : names) {
    bench::CallgrindOptions options;
    options.toggle = "*bench::MeasuredLoop*";
    options.inclusiveOf = {"engine::PhysicsWorld::Step("};
    options.run.env = {"BENCH_ITEMS_FILE=" + itemsFile};
    options.run.capture = bench::Capture::Stderr;
    std::filesystem::remove(itemsFile);
    const std::optional<bench::CallgrindRun> run = bench::RunUnderCallgrind(
        {self, "--benchmark_filter=^" + RegexEscaped(name) + "(/|$)", "--benchmark_min_time=0.02"}, options);
    const double items = std::strtod(ReadText(itemsFile).c_str(), nullptr);
    if (run && items <= 0) continue;  // no MeasuredLoop: a benchmark whose time is not a figure
    if (!run) {
      std::cerr << "bench_drive: no instruction count for " << name << "\n";
      continue;
    }
    Json entry = {{"per_item", run->instructions / items}, {"items", items}};
    if (!run->inclusive.empty() && run->inclusive.front().second > 0)
      entry["physics_per_item"] = run->inclusive.front().second / items;
    counts[name] = entry;
    std::cerr << name << ": " << run->instructions / items << " instructions per item\n";
  }
  std::filesystem::remove(itemsFile);
  doc["instructions"] = counts;
  std::ofstream(outFile) << doc.dump(2) << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::string outFile;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.rfind("--benchmark_out=", 0) == 0) outFile = std::string(arg.substr(16));
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (const char* itemsFile = std::getenv("BENCH_ITEMS_FILE")) {
    std::ofstream(itemsFile) << bench::g_measuredItems << "\n";
    return 0;
  }
  const char* skip = std::getenv("BENCH_NO_CALLGRIND");
  if (!outFile.empty() && !(skip && std::string(skip) == "1") && bench::HaveValgrind())
    CountInstructions(std::filesystem::canonical("/proc/self/exe").string(), outFile);
  return 0;
}
