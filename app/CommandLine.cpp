/*
 * Turns the program's arguments into a CommandLine value and supplies the help text. Parse walks
 * the arguments once, left to right, and stops at the first mistake with error set. Nothing is
 * printed, opened or checked on disk here: DriveApp::Run looks at error first, then at help, and
 * only then uses the paths. A path option that was not given stays an empty optional, which is how
 * Run knows to play the demo script or pick the default data folder.
 */
#include "app/CommandLine.h"

namespace {

// Kept in step by hand with Parse and DriveApp: a new option, another demo length than
// kDemoSeconds, a renamed store file or a changed exit code must be written here too, since
// nothing is filled in at run time. The raw literal ends at the first closing parenthesis directly
// followed by a double quote, so the text may not contain that pair.
constexpr const char* kUsage = R"(Usage: drive [--headless] [--script FILE] [--trace FILE] [--trace-format jsonl|chrome]
             [--report FILE.html [--audit FILE]] [--data DIR] [--settings FILE] [--fresh] [--help]

  --headless       run without a window, even when a display is there
  --script FILE    run the commands in FILE on 60 frames per second of virtual time, as fast as
                   the machine allows; without a script a 20-second demo plays in real time
  --trace FILE     write the run's trace to FILE, one JSON object a line (else the log is
                   printed to stdout)
  --trace-format F jsonl (the default) or chrome: the Trace Event format that Chrome's and
                   Perfetto's trace viewers open
  --report FILE    write the run's report page: a timeline and summary in one HTML file
  --audit FILE     the consent audit's table; the report shows the row of the run's start form
                   and channel
  --data DIR       where the preference store lives (DIR/prefs.sqlite); default
                   $XDG_DATA_HOME/drive or ~/.local/share/drive (./drive-data without HOME)
  --settings FILE  settings merged over assets/settings.json
  --fresh          delete the preference store in DIR first
  --help           print this and exit

Script verbs (one a line, '#' at the start of a line makes it a comment):
  wait S                       run S seconds of unscaled time (S x 60 frames)
  frames N                     run N frames
  click NAME                   press the button (or flip the toggle) on the one active object
                               whose path ends with NAME
  android JSON                 hand JSON to the receiver, as the Java side would
  clock YYYY-MM-DDTHH:MM:SS    set the local wall clock (it runs on with the frames)
  drive THROTTLE STEER         vehicle input, each from -1 to 1
  autopilot on|off             let the autopilot steer to the finish
  screen                       write the visible UI into the trace: each element's path, text and
                               "rect" [x, y, width, height] in screen pixels from the top-left
  expect visible PATH          an active object's path ends with PATH
  expect hidden PATH           no active object's path ends with PATH
  expect text PATH TEXT        the text on that object is TEXT (the rest of the line)
  expect log TEXT              some log line so far contains TEXT
  expect pref KEY VALUE        the stored integer or text under KEY reads VALUE
  expect pressable NAME        the one button or toggle whose path ends with NAME takes presses
                               and is topmost at its centre under the mouse's hit-testing (in
                               the window with the Android side's screens over the game)
  tap X Y                      a press at a screen point (pixels from the top-left corner)
  touch ID down X Y            finger ID (0 to 1000) goes down at a screen point, through the
                               same hit-testing as tap; it holds a driving control (Accelerator,
                               Brake, SteerLeft, SteerRight) while it stays down, across waits
  touch ID move X Y            finger ID slides to the point: onto another control, or off one
                               (which lets go of it)
  touch ID up                  finger ID comes up where it is: a button it went down on and is
                               still over is pressed
  key NAME [down|up]           a key (F1, Esc, W, A, S, D, R, Up, Down, Left, Right): pressed
                               and released, or held down until up
  screenshot FILE              save the frame as PNG (window only; skipped headless)
  quit                         end the run

Keys in the window: W/A/S/D or the arrows drive while held, R presses the reset button (复位), Esc pauses,
F1 shows the ad monitor. On a touch screen (or with the mouse) the driving screen's buttons drive
while held: 油门 (accelerator), 刹车 (brake, then reverse), ◀ and ▶ (steering), several fingers at once.

Settings (JSON, merged over assets/settings.json; nested as written here, e.g.
{"screen": {"width": 720, "height": 1280}}):
  start                "official", "startall" or "advise": the boot entry with the official start
                       page, or one of the two consent start pages
  screen/width, screen/height   the window size in pixels
  screen/renderScale   the share (0.25 to 1) of the window's width and height the 3D scene is
                       drawn at, stretched over the window; the UI is drawn at full size
  android/present      false: a desktop preview without an Android side
  android/side         "simulated" (in-process) or "jvm" (the Java side in an embedded JVM)
  android/jvm          a JDK home or libjvm.so for "jvm"; empty finds the system's JDK
  android/info         what the Android side answers to getInfo (any JSON, kept as written)
  android/replies      per message id ("305", "-2"): {"code": 0, "after": 0.5} or "none"
  services/switchFile, services/ipLocation, services/params, services/attribution
                       host (optionally host:port) of each remote service; empty: none, and
                       the log says so once
  services/caFile      an extra CA file for HTTPS; certificates are always verified
  font                 a TTF/TTC file for the window; empty (or one without Chinese glyphs)
                       finds a CJK font
  sound/enabled        false: the window starts muted (until the player's own choice in the
                       pause window, which the preference store keeps)
  seed                 seeds the game's random generator (headless runs use 1 unless set)
  driving/steeringAssist   true (the default): steering at speed eases off the accelerator so the
                       car takes a bend; false: the player alone sets the speed

Exit code: 0 the script ran to its end or quit, 1 an expect failed, 2 a script or settings error,
3 progress or trace not saved (disk full, store locked, data folder in use by another game, an
output that cannot be written). SIGTERM, SIGINT and SIGHUP end the run as quit does (exit code 0).
)";

}  // namespace

// On an error the returned value still holds what was read before it, so callers must test error
// before the other fields. A repeated option overwrites the earlier one: --data a --data b gives
// b. Values are copied into strings and paths, so the result does not depend on args afterwards.
CommandLine CommandLine::Parse(std::span<const std::string_view> args) {
  CommandLine out;
  struct PathOption {
    std::string_view name;
    std::optional<std::filesystem::path> CommandLine::*field;
  };
  // Member pointers tie each name to its field, so one loop serves all six options; to be parsed,
  // another path option needs only a field and a row here. The names must differ, or one argument
  // would take two values.
  const PathOption pathOptions[] = {
      {"--script", &CommandLine::script},     {"--trace", &CommandLine::trace},   {"--data", &CommandLine::data},
      {"--settings", &CommandLine::settings}, {"--report", &CommandLine::report}, {"--audit", &CommandLine::audit},
  };
  // i also moves inside the body when an option takes its value. With --script a.txt --fresh, i is
  // 0 at --script, becomes 1 to read a.txt, and the loop's own step goes on to --fresh at 2.
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "--headless") {
      out.headless = true;
      continue;
    }
    if (arg == "--fresh") {
      out.fresh = true;
      continue;
    }
    // Parsing goes on after --help: a mistake later on the line still sets error, and Run reports
    // that instead of the help.
    if (arg == "--help" || arg == "-h") {
      out.help = true;
      continue;
    }
    if (arg == "--trace-format") {
      // The bounds test comes first, so a trailing --trace-format never reads past args. Run
      // dereferences ParseFormat's result for this text directly, so a format accepted here must
      // be one that TraceOutputs knows too.
      if (i + 1 >= args.size() || (args[i + 1] != "jsonl" && args[i + 1] != "chrome")) {
        out.error = "--trace-format is jsonl or chrome";
        return out;
      }
      out.traceFormat = args[++i];
      continue;
    }
    bool known = false;
    for (const PathOption& option : pathOptions) {
      if (arg != option.name) continue;
      known = true;
      // An empty argument counts as missing. Any other is taken as it stands, even with leading
      // dashes: --data --fresh names a folder called --fresh and leaves the fresh switch off.
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        out.error = std::string(arg) + " needs a value";
        return out;
      }
      out.*option.field = std::filesystem::path(args[++i]);
    }
    // Names are matched whole, so --data=dir ends up here, as does a bare word such as run.
    if (!known) {
      out.error = "unknown option " + std::string(arg);
      return out;
    }
  }
  return out;
}

std::string CommandLine::Usage() { return kUsage; }
