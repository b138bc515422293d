// The whole game in the window, played by the tour script through the drive executable's own
// start-up (settings, Android side, content) and the runner: every screenshot must show a frame
// (not a blank one) in which every text the scene shows has been drawn, and the shots that
// matter show the texts that make them (the currency labels, the dialog's title, ...).
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "PlayerTestSupport.h"
#include "app/DriveApp.h"
#include "engine/PhoneShapes.h"

namespace engine {
// A shape as the test's lines print it.
void PrintTo(const PhoneShape& shape, std::ostream* out) { *out << shape.width << "x" << shape.height; }
}  // namespace engine

namespace {

using namespace player_test;

// Texts (by the end of their path) that a screenshot must have drawn.
const std::map<std::string, std::vector<std::string>> kMustShow = {
    {"1-start.png", {"adviseComp"}},
    {"2-menu.png", {"CoinText", "PowerText", "DiamondText", "PowerPanel/PowerTag/power", "MenuWnd/Title"}},
    {"3-dialog.png", {"HUDWnd/titleText", "HUDWnd/contentText"}},
    {"4-levels.png", {"Level1/Text", "LevelWnd/Title"}},
    {"5-loading.png", {"LoadingWnd/Title", "progressBar"}},
    {"6-drive.png", {"FinishText", "ResetBtn/Text"}},
    {"7-win.png", {"HUDWnd/titleText", "HUDWnd/contentText"}},
    {"8-menu-again.png", {"CoinText", "MenuWnd/Title"}},
};

struct ShotReport {
  std::string file;
  std::vector<std::string> problems;
  std::set<std::string> drawnTexts;  // paths of the texts found drawn
};

// What the checking window found; read by the test after the run.
std::vector<ShotReport> gShots;

bool EndsWith(const std::string& path, const std::string& tail) {
  return path == tail || (path.size() > tail.size() && path.ends_with("/" + tail));
}

// Whether an element drawn after `index` hides the point (an opaque image over it).
// Covered by an opaque image, or behind a dialog's backdrop (an image over the whole screen that
// takes every press): the dimmed screen below a dialog is not what it shows.
bool Hidden(const engine::UiDrawList& ui, size_t index, float x, float y, float width, float height) {
  const auto& elements = ui.elements();
  for (size_t i = index + 1; i < elements.size(); ++i) {
    const engine::UiElement& e = elements[i];
    if (!e.image) continue;
    const engine::Rect& r = e.pixels;
    const bool backdrop = e.raycastTarget && r.x <= 0.5f && r.y <= 0.5f && r.x + r.width >= width - 0.5f &&
                          r.y + r.height >= height - 0.5f;
    if (!backdrop && e.image->color.a * e.alpha < 0.9f) continue;
    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return true;
  }
  return false;
}

ShotReport Check(PlayerWindow& window, const std::filesystem::path& file) {
  ShotReport report;
  report.file = file.filename().string();
  std::string error;
  auto image = PngFile::Read(file, error);
  if (!image) {
    report.problems.push_back(error);
    return report;
  }
  Region whole = Examine(*image, {0, 0, float(image->width), float(image->height)});
  // Blank: one flat colour, or next to nothing drawn on it (a mostly plain page, the loading
  // window say, at any size, still has a hundred pixels of text).
  if (whole.distinctColors < 8 || whole.differing < 100)
    report.problems.push_back("the frame is blank (" + std::to_string(whole.distinctColors) + " colours)");

  const engine::UiDrawList& ui = window.ui();
  for (size_t i = 0; i < ui.elements().size(); ++i) {
    const engine::UiElement& e = ui.elements()[i];
    if (!e.text || e.text->text().find_first_not_of(" ") == std::string::npos) continue;
    if (e.alpha * e.text->color.a < 0.9f || e.scale < 0.9f) continue;  // fading or opening
    engine::Rect r = PixelRect(*e.object);
    float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    if (Hidden(ui, i, cx, cy, float(image->width), float(image->height)) || window.androidScreens().Covers(cx, cy))
      continue;
    std::string path = e.object->Path();
    if (r.x < -0.5f || r.y < -0.5f || r.x + r.width > image->width + 0.5f || r.y + r.height > image->height + 0.5f) {
      report.problems.push_back("text \"" + e.text->text() + "\" at " + path + " is cut by the screen's edge");
      continue;
    }
    Region region = Examine(*image, r);
    // A small text on a small screen (half scale at 640 x 360) covers a quarter of the pixels.
    const float minimum = 20 * std::min(1.0f, e.pixelsPerUnit * e.pixelsPerUnit);
    if (region.differing < minimum)
      report.problems.push_back("text \"" + e.text->text() + "\" at " + path + " is not drawn (only " +
                                std::to_string(region.differing) + " pixels differ from " + Hex(region.commonest) +
                                ")");
    else
      report.drawnTexts.insert(path);
  }
  return report;
}

// Whether the tour draws every frame, as a player's window does, or only at its screenshots (the
// Android side's screens still count down). The software renderer takes most of a test's time, so
// the two shapes a phone shows most draw every frame and the rest only what they check.
bool gDrawEveryFrame = true;

// The window's frame observer with the checks on every screenshot.
class CheckingObserver : public Runner::FrameObserver {
 public:
  explicit CheckingObserver(PlayerWindow& window) : window_(window) {}
  void AfterFrame() override {
    if (gDrawEveryFrame)
      window_.AfterFrame();
    else
      window_.androidScreens().Update(engine::host().clock.unscaledDeltaTime());
  }
  bool Screenshot(const std::filesystem::path& file, std::string& error) override {
    if (!window_.Screenshot(file, error)) return false;
    gShots.push_back(Check(window_, file));
    return true;
  }

 private:
  PlayerWindow& window_;
};

std::optional<int> CheckedWindow(engine::Host& host, Runner& runner, const std::vector<ScriptCommand>* script) {
  std::string error;
  auto window = PlayerWindow::Open(host, error);
  if (!window || !script) {
    ADD_FAILURE() << "no window: " << error;
    return std::nullopt;
  }
  CheckingObserver observer(*window);
  runner.SetFrameObserver(&observer);
  int code = runner.Run(*script);
  runner.SetFrameObserver(nullptr);
  std::cout << "frame rate: " << window->FrameRateReport() << '\n';
  return code;
}

void CheckShots() {
  ASSERT_EQ(gShots.size(), kMustShow.size());
  for (const ShotReport& shot : gShots) {
    SCOPED_TRACE(shot.file);
    for (const std::string& problem : shot.problems) ADD_FAILURE() << problem;
    for (const std::string& tail : kMustShow.at(shot.file)) {
      bool drawn = std::any_of(shot.drawnTexts.begin(), shot.drawnTexts.end(),
                               [&](const std::string& path) { return EndsWith(path, tail); });
      EXPECT_TRUE(drawn) << tail << " is not among the texts drawn";
    }
  }
}

// One screen shape: its own folder, settings, data and trace, so that the shapes run apart (the
// suite runs them as shards of this test, in parallel).
class WindowScenario : public ::testing::TestWithParam<engine::PhoneShape> {
 protected:
  void SetUp() override {
    if (!WindowTestsEnabled()) GTEST_SKIP() << "window tests run on a display: ctest -R player.tour (under xvfb-run)";
    const char* binary = std::getenv("DRIVE_BINARY_DIR");
    const auto [width, height] = GetParam();
    dir = (binary ? std::filesystem::path(binary) : std::filesystem::temp_directory_path()) / "player-tour" /
          (std::to_string(width) + "x" + std::to_string(height));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "data");
    previous = std::filesystem::current_path();
    gShots.clear();
  }
  void TearDown() override {
    if (!previous.empty()) std::filesystem::current_path(previous);
  }

  std::filesystem::path dir, previous;
};

TEST_P(WindowScenario, FromTheStartPageToTheWinAndBackShowsEveryTextItsScreensShow) {
  const auto [width, height] = GetParam();
  std::ofstream(dir / "settings.json") << R"({"screen": {"width": )" << width << R"(, "height": )" << height << "}}";
  std::filesystem::current_path(dir);  // the script's screenshots land here
  gDrawEveryFrame = (width == 1280 && height == 720) || (width == 720 && height == 1280);
  const CommandLine options = ScriptedRunIn(dir, "tour.txt");
  ASSERT_EQ(DriveApp::Run(options, CheckedWindow), Runner::kExitOk) << "see " << dir / "trace.jsonl";
  CheckShots();
}

// Every shape the game is laid out for.
INSTANTIATE_TEST_SUITE_P(Tour, WindowScenario, ::testing::ValuesIn(engine::kPhoneShapes),
                         [](const ::testing::TestParamInfo<engine::PhoneShape>& shape) {
                           return std::to_string(shape.param.width) + "x" + std::to_string(shape.param.height);
                         });

}  // namespace
