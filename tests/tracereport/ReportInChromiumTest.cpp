// The full round's page in headless Chromium: the drawing code runs, every lane holds what the
// trace holds, and the screenshot shows marks in every lane. Skipped only when Chromium is not
// installed ($DRIVE_CHROMIUM, else chromium or chromium-browser on PATH).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "tracereport/FullRound.h"
#if DRIVE_TEST_HAS_PNG
#include <png.h>
#endif

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::optional<fs::path> FindChromium() {
  // The variable wins over PATH and is not checked here, so a wrong path shows up later as a page
  // without a drawing report. An empty value counts as unset.
  if (const char* set = std::getenv("DRIVE_CHROMIUM"); set && *set) return fs::path(set);
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  // The first directory with a match wins, and within one directory chromium is tried before
  // chromium-browser.
  while (std::getline(dirs, dir, ':'))
    for (const char* name : {"chromium", "chromium-browser"})
      if (!dir.empty() && access((fs::path(dir) / name).c_str(), X_OK) == 0) return fs::path(dir) / name;
  return std::nullopt;
}

// Makes one shell word of any text. A single quote cannot be escaped inside single quotes, so it
// closes the word, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string Quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Chromium on the page, without network or any of its background services, in a fresh profile.
std::string ChromiumCommand(const fs::path& chromium, const fs::path& profile, const std::string& action,
                            const fs::path& page) {
  // The time limit keeps a hanging browser from blocking the test run. The action goes in
  // unquoted, so a caller that puts a path into it quotes that path itself.
  std::string command = "timeout 90 " + Quoted(chromium.string()) +
                        " --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking"
                        " --disable-component-update --disable-sync --hide-scrollbars --window-size=1400,1000" +
                        " --user-data-dir=" + Quoted(profile.string());
  if (geteuid() == 0) command += " --no-sandbox";  // Chromium refuses root without it
  return command + " " + action + " " + Quoted("file://" + fs::absolute(page).string()) + " 2>/dev/null";
}

// The exit status is dropped and a failed popen gives an empty string, so callers judge a run by
// its output or by the file it should have written.
std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// What the page wrote into its #drawn element after drawing.
Json Drawn(const std::string& dom) {
  size_t start = dom.find("id=\"drawn\"");
  if (start == std::string::npos) return nullptr;
  start = dom.find('>', start) + 1;
  std::string text = dom.substr(start, dom.find("</pre>", start) - start);
  for (auto [from, to] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
      text.replace(at, std::string_view(from).size(), to);
  // Parsing without exceptions gives a discarded value for bad text. That is no object, just like
  // the null returned above, so one assertion in the test covers both.
  return Json::parse(text, nullptr, false);
}

// Looks from the start event onwards only, so an earlier completion with the same id does not
// count.
bool CompletedLater(const std::vector<Json>& lines, const Json& start) {
  auto at = std::find(lines.begin(), lines.end(), start);
  return std::any_of(at, lines.end(), [&](const Json& l) { return l["type"] == "http" && l["id"] == start["id"]; });
}

// The items each lane holds, counted from the trace.
std::map<std::string, int64_t> LaneItems(const std::vector<Json>& lines) {
  // Lanes start at zero so that one without any event is still listed and fails the test's check
  // for a non-empty round.
  std::map<std::string, int64_t> items = {{"scenes", 0}, {"loading", 0},   {"ads", 0},     {"android", 0}, {"http", 0},
                                          {"prefs", 0},  {"timescale", 0}, {"screens", 0}, {"issues", 0}};
  for (const Json& line : lines) {
    std::string type = line["type"];
    if (type == "scene") ++items["scenes"];
    // Only the line that shows the loading screen makes an item; the one that hides it adds
    // nothing.
    if (type == "loading" && line["shown"] == true) ++items["loading"];
    if (type == "ad") ++items["ads"];
    if (type == "android") ++items["android"];
    if (type == "http") ++items["http"];  // a request, whether or not its start is in the trace
    if (type == "http_start" && !CompletedLater(lines, line)) ++items["http"];
    if (type == "pref") ++items["prefs"];
    if (type == "timescale") ++items["timescale"];
    if (type == "screen") ++items["screens"];
    if (type == "log" && (line["level"] == "error" || line["level"] == "warning")) ++items["issues"];
  }
  return items;
}

TEST(ReportInChromium, EveryLaneOfTheFullRoundIsDrawn) {
  auto chromium = FindChromium();
  if (!chromium) GTEST_SKIP() << "chromium is not installed (tools/install-deps installs it)";
  const FullRound& round = RunFullRound();
  ASSERT_EQ(round.exitCode, 0);
  auto expected = LaneItems(TraceLines(round.trace));
  // A lane without events would make the comparisons below prove nothing about its drawing.
  for (auto& [lane, n] : expected) EXPECT_GT(n, 0) << "the round leaves lane " << lane << " empty";

  // Each browser run gets its own profile folder, so the second does not depend on state the first
  // left behind.
  std::string dom = RunCommand(ChromiumCommand(*chromium, round.dir / "profile-dom", "--dump-dom", round.report));
  Json drawn = Drawn(dom);
  ASSERT_TRUE(drawn.is_object()) << "no drawing report in the page's DOM:\n" << dom.substr(0, 2000);
  for (auto& [lane, n] : expected) {
    // A lane the page did not report reads as null here and fails the next assertion.
    const Json& counts = drawn["lanes"][lane];
    ASSERT_TRUE(counts.is_object()) << lane;
    EXPECT_EQ(counts["items"], n) << lane;
    EXPECT_GT(counts["marks"].get<int>(), 0) << lane;
  }

#if DRIVE_TEST_HAS_PNG
  fs::path shot = round.dir / "report.png";
  // Without an old picture in the way, a readable file proves that this run wrote it.
  fs::remove(shot);
  RunCommand(
      ChromiumCommand(*chromium, round.dir / "profile-shot", "--screenshot=" + Quoted(shot.string()), round.report));
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, shot.c_str())) << shot;
  // The format is set before the buffer is sized, because PNG_IMAGE_SIZE depends on it; libpng
  // then converts to three bytes per pixel whatever the file holds.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
  const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
  const Json& canvas = drawn["canvas"];
  const int left = canvas["left"].get<int>() + canvas["label"].get<int>() + 1;
  // The canvas may reach beyond the window, so the scan stops at the picture's edge.
  const int right = std::min(width, canvas["left"].get<int>() + canvas["width"].get<int>() - 2);
  // The marks are the only saturated colours in a lane; its background, grid and label are grey.
  for (auto& [lane, n] : expected) {
    const Json& counts = drawn["lanes"][lane];
    // Two pixels are left out at either end of a lane so that a neighbour's marks do not count:
    // canvas top 50, lane top 100 and height 40 scan rows 152 to 187.
    const int top = canvas["top"].get<int>() + counts["top"].get<int>() + 2;
    const int bottom = std::min(height, top + counts["height"].get<int>() - 4);
    int coloured = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
        // The spread between the strongest and weakest channel tells colour from grey:
        // (128,128,128) gives 0, (200,80,60) gives 140.
        coloured += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 60;
      }
    EXPECT_GE(coloured, 4) << "lane " << lane << " looks empty in " << shot;
  }
#endif
}

}  // namespace
