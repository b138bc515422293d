// drive-layout: plays every walk of tools/layout/walks in the window at each phone shape and
// prints what the layout check finds on each screen, naming the screen, the shape and the two
// elements. Each screen is also checked with the window resized live to the next shape of the
// same orientation (a foldable unfolding, a split screen), then resized back. Exit 0 when nothing is found (or with
// --report-only), 1 when something is, 2 when a walk could not be played to its end (a renamed button, no display).
//
//   drive-layout [--shape WxH]... [--walk NAME]... [--shots DIR] [--report-only]
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "LayoutWalk.h"
#include "engine/PhoneShapes.h"

namespace {

namespace fs = std::filesystem;

const std::vector<Shape> kShapes = [] {
  std::vector<Shape> shapes;
  for (const engine::PhoneShape& phone : engine::kPhoneShapes) shapes.push_back({phone.width, phone.height});
  return shapes;
}();

// The shape a window of that shape is resized to while the game runs: the next one of kShapes
// that lies the same way.
Shape LiveResizeOf(const Shape& shape) {
  const bool portrait = shape.height > shape.width;
  size_t at = 0;
  while (at < kShapes.size() && (kShapes[at].width != shape.width || kShapes[at].height != shape.height)) ++at;
  for (size_t step = 1; step <= kShapes.size(); ++step) {
    const Shape& next = kShapes[(at + step) % kShapes.size()];
    if ((next.height > next.width) == portrait && (next.width != shape.width || next.height != shape.height))
      return next;
  }
  return portrait ? Shape{1080, 2400} : Shape{1560, 720};
}

constexpr const char* kUsage =
    "usage: drive-layout [--shape WxH]... [--walk NAME]... [--shots DIR] [--report-only]\n"
    "  --shape WxH     check this shape only (repeatable; default: the eight phone shapes)\n"
    "  --walk NAME     play this walk only (tools/layout/walks/NAME.txt; repeatable; default: all)\n"
    "  --shots DIR     also save each checked screen as DIR/WxH/WALK-SCREEN.png\n"
    "  --report-only   print what is found but exit 0 (the walks must still play)\n";

std::optional<Shape> ParseShape(std::string_view text) {
  size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  Shape shape;
  auto number = [](std::string_view s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && out >= 64 && out <= 8192;
  };
  if (!number(text.substr(0, x), shape.width) || !number(text.substr(x + 1), shape.height)) return std::nullopt;
  return shape;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Shape> shapes;
  std::vector<std::string> walks;
  fs::path shots;
  bool reportOnly = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--report-only") {
      reportOnly = true;
    } else if (arg == "--shape" && hasValue) {
      auto shape = ParseShape(argv[++i]);
      if (!shape) {
        std::cerr << "drive-layout: bad shape \"" << argv[i] << "\" (WIDTHxHEIGHT, e.g. 1280x720)\n";
        return 2;
      }
      shapes.push_back(*shape);
    } else if (arg == "--walk" && hasValue) {
      walks.emplace_back(argv[++i]);
    } else if (arg == "--shots" && hasValue) {
      shots = argv[++i];
    } else {
      std::cerr << kUsage;
      return arg == "--help" ? 0 : 2;
    }
  }
  if (shapes.empty()) shapes = kShapes;
  const fs::path walkDir = DRIVE_LAYOUT_WALKS;
  if (walks.empty()) {
    for (const auto& entry : fs::directory_iterator(walkDir))
      if (entry.path().extension() == ".txt") walks.push_back(entry.path().stem().string());
    std::sort(walks.begin(), walks.end());
  }
  const fs::path work = fs::temp_directory_path() / ("drive-layout-" + std::to_string(getpid()));

  int faults = 0, broken = 0;
  for (const Shape& shape : shapes) {
    for (const std::string& walk : walks) {
      fs::path script = walkDir / (walk + ".txt"), settings = walkDir / (walk + ".json");
      if (!fs::exists(script)) {
        std::cerr << "drive-layout: no walk " << script << '\n';
        return 2;
      }
      fs::path folder = work / (shape.Name() + "-" + walk);
      WalkResult result =
          LayoutWalk::Run(script, fs::exists(settings) ? std::optional(settings) : std::nullopt, shape, folder,
                          shots.empty() ? fs::path() : shots / shape.Name(), LiveResizeOf(shape));
      for (const ScreenFaults& screen : result.screens)
        for (const LayoutFault& fault : screen.faults) {
          ++faults;
          std::cout << "layout: " << walk << "/" << screen.screen << " at " << shape.Name() << ": " << fault.Describe()
                    << '\n';
        }
      if (result.exitCode != 0 || !result.error.empty()) {
        ++broken;
        std::cout << "layout: walk " << walk << " at " << shape.Name() << " did not play to its end (exit "
                  << result.exitCode << ")" << (result.error.empty() ? "" : ": " + result.error) << "; see "
                  << (folder / "trace.jsonl").string() << '\n';
      } else {
        fs::remove_all(folder);
      }
    }
  }
  std::cout << "layout: " << faults << " fault" << (faults == 1 ? "" : "s") << " over " << shapes.size() << " shape"
            << (shapes.size() == 1 ? "" : "s") << " and " << walks.size() << " walk" << (walks.size() == 1 ? "" : "s")
            << '\n';
  if (broken > 0) return 2;
  return faults > 0 && !reportOnly ? 1 : 0;
}
