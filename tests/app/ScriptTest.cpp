// Parsing runner scripts: every verb's good form, and every kind of mistake stopped with its line.
#include <gtest/gtest.h>

#include <string>

#include "runner/Script.h"

namespace {

// Feeds script text to the parser and compares the commands or the error that come back. Two
// tables drive most of it: rows of good lines, each of which must yield exactly one command, and
// rows of bad lines, each set in the middle of an otherwise valid script that must then yield no
// commands at all. Single tests cover what the good table doesn't compare: numbers, clock,
// switches, keys and touches. Nothing is executed here; each test parses its own text and shares
// no state with the others.
struct GoodLine {
  const char* line;
  ScriptVerb verb;
  const char* target;
  const char* value;
  int64_t frames;
};

class ScriptGoodLines : public ::testing::TestWithParam<GoodLine> {};

// Compares verb, target, value, frames and line number. For verbs such as drive, tap or key, the
// row's empty strings and zero only show that these common fields stay unset; their own fields are
// checked in the tests below.
TEST_P(ScriptGoodLines, ParsesIntoItsCommand) {
  const GoodLine& c = GetParam();
  ParsedScript parsed = Script::Parse(c.line);
  // The error is dereferenced only when the assertion fails, because gtest evaluates the streamed
  // message on failure alone, and then there is an error to describe.
  ASSERT_FALSE(parsed.error) << parsed.error->Describe();
  ASSERT_EQ(parsed.commands.size(), 1u);
  const ScriptCommand& command = parsed.commands[0];
  EXPECT_EQ(command.verb, c.verb);
  EXPECT_EQ(command.target, c.target);
  EXPECT_EQ(command.value, c.value);
  EXPECT_EQ(command.frames, c.frames);
  EXPECT_EQ(command.line, 1);
}

// Rows fix how the rest of a line is split. "wait 1.5" becomes 90 frames, so a second counts as
// 60. A click path keeps its spaces, as in "Canvas/Button (1)". "expect text" and "expect pref"
// take the first word as target and everything after it as value, while "expect log" puts the
// whole remainder into the target. Blanks around "quit" are dropped.
INSTANTIATE_TEST_SUITE_P(
    EveryVerb, ScriptGoodLines,
    ::testing::Values(
        GoodLine{"wait 1.5", ScriptVerb::Wait, "", "", 90}, GoodLine{"wait 0", ScriptVerb::Wait, "", "", 0},
        GoodLine{"frames 7", ScriptVerb::Frames, "", "", 7},
        GoodLine{"click Canvas/Button (1)", ScriptVerb::Click, "Canvas/Button (1)", "", 0},
        GoodLine{R"(android {"iMsgId": 205, "iPararm1": 1})", ScriptVerb::Android, R"({"iMsgId": 205, "iPararm1": 1})",
                 "", 0},
        GoodLine{"clock 2026-03-02T09:30:00", ScriptVerb::Clock, "", "", 0},
        GoodLine{"drive 0.5 -1", ScriptVerb::Drive, "", "", 0},
        GoodLine{"autopilot on", ScriptVerb::Autopilot, "", "", 0}, GoodLine{"screen", ScriptVerb::Screen, "", "", 0},
        GoodLine{"expect visible Menu/PlayBtn", ScriptVerb::ExpectVisible, "Menu/PlayBtn", "", 0},
        GoodLine{"expect hidden PausePanel", ScriptVerb::ExpectHidden, "PausePanel", "", 0},
        GoodLine{"expect text Title 获得 1000 金币", ScriptVerb::ExpectText, "Title", "获得 1000 金币", 0},
        GoodLine{"expect log Vessa_AD_Frame banner", ScriptVerb::ExpectLog, "Vessa_AD_Frame banner", "", 0},
        GoodLine{R"(expect pref behavior_data {"a": 1})", ScriptVerb::ExpectPref, "behavior_data", R"({"a": 1})", 0},
        GoodLine{"expect pressable PauseWnd/返回菜单", ScriptVerb::ExpectPressable, "PauseWnd/返回菜单", "", 0},
        GoodLine{"tap 10 20.5", ScriptVerb::Tap, "", "", 0},
        GoodLine{"touch 1 down 10 20", ScriptVerb::Touch, "", "", 0},
        GoodLine{"touch 1 up", ScriptVerb::Touch, "", "", 0}, GoodLine{"key Esc", ScriptVerb::Key, "", "", 0},
        GoodLine{"screenshot out/menu.png", ScriptVerb::Screenshot, "out/menu.png", "", 0},
        GoodLine{"  quit  ", ScriptVerb::Quit, "", "", 0}));

TEST(Script, ReadsNumbersClockAndSwitchesIntoTheCommand) {
  // 29 February 2024 exists because 2024 is a leap year, so the clock must accept it; the bad
  // lines hold 30 February 2026 as its counterpart.
  ParsedScript parsed = Script::Parse("drive -0.25 1\nautopilot off\nclock 2024-02-29T23:59:58\n");
  ASSERT_FALSE(parsed.error);
  ASSERT_EQ(parsed.commands.size(), 3u);
  EXPECT_FLOAT_EQ(parsed.commands[0].throttle, -0.25f);
  EXPECT_FLOAT_EQ(parsed.commands[0].steer, 1.f);
  EXPECT_FALSE(parsed.commands[1].on);
  // The extra parentheses keep the braced date in one macro argument; the preprocessor would
  // otherwise split it at its commas.
  EXPECT_EQ(parsed.commands[2].clock, (engine::DateTime{2024, 2, 29, 23, 59, 58}));
}

// Key names match in either case ("w" gives W, "LEFT" gives Left), unlike verbs, where "Wait" is
// refused. A key without a stroke word is a Press.
TEST(Script, ReadsTapPointsAndKeysWithTheirStroke) {
  ParsedScript parsed = Script::Parse("tap 640 360.5\nkey w down\nkey LEFT up\nkey F1\n");
  ASSERT_FALSE(parsed.error) << parsed.error->Describe();
  ASSERT_EQ(parsed.commands.size(), 4u);
  EXPECT_FLOAT_EQ(parsed.commands[0].x, 640);
  EXPECT_FLOAT_EQ(parsed.commands[0].y, 360.5f);
  EXPECT_EQ(parsed.commands[1].key, ControlKey::W);
  EXPECT_EQ(parsed.commands[1].stroke, ScriptCommand::Stroke::Down);
  EXPECT_EQ(parsed.commands[2].key, ControlKey::Left);
  EXPECT_EQ(parsed.commands[2].stroke, ScriptCommand::Stroke::Up);
  EXPECT_EQ(parsed.commands[3].key, ControlKey::F1);
  EXPECT_EQ(parsed.commands[3].stroke, ScriptCommand::Stroke::Press);
}

// Fingers 0 and 1000 are the two ends of the accepted range; -1 and 1001 are among the bad lines.
// Down and move carry a point, up carries none.
TEST(Script, ReadsTouchesWithTheirFingerPhaseAndPoint) {
  ParsedScript parsed = Script::Parse("touch 0 down 1189 529.5\ntouch 7 move 20 30\ntouch 1000 up\n");
  ASSERT_FALSE(parsed.error) << parsed.error->Describe();
  ASSERT_EQ(parsed.commands.size(), 3u);
  using Touch = ScriptCommand::Touch;
  EXPECT_EQ(parsed.commands[0].finger, 0);
  EXPECT_EQ(parsed.commands[0].touch, Touch::Down);
  EXPECT_FLOAT_EQ(parsed.commands[0].x, 1189);
  EXPECT_FLOAT_EQ(parsed.commands[0].y, 529.5f);
  EXPECT_EQ(parsed.commands[1].finger, 7);
  EXPECT_EQ(parsed.commands[1].touch, Touch::Move);
  EXPECT_FLOAT_EQ(parsed.commands[1].y, 30);
  EXPECT_EQ(parsed.commands[2].finger, 1000);
  EXPECT_EQ(parsed.commands[2].touch, Touch::Up);
}

TEST(Script, SkipsCommentsAndBlankLinesButCountsThem) {
  ParsedScript parsed = Script::Parse("# smoke\r\n\r\n   \n  # indented comment\nwait 1\r\nquit");
  ASSERT_FALSE(parsed.error);
  ASSERT_EQ(parsed.commands.size(), 2u);
  EXPECT_EQ(parsed.commands[0].line, 5);
  // The carriage return before the newline must not stay in the stored text.
  EXPECT_EQ(parsed.commands[0].text, "wait 1");
  EXPECT_EQ(parsed.commands[1].line, 6);
}

// Empty text is a valid script, not an error, so a caller has to cope with an empty command list.
TEST(Script, AnEmptyScriptHasNoCommands) {
  ParsedScript parsed = Script::Parse("");
  EXPECT_FALSE(parsed.error);
  EXPECT_TRUE(parsed.commands.empty());
}

struct BadLine {
  const char* line;
  const char* message;  // a part of the error message
};

class ScriptBadLines : public ::testing::TestWithParam<BadLine> {};

// The bad line always comes third, after a good command and a comment, so the expected line number
// also shows that comments are counted.
TEST_P(ScriptBadLines, StopTheWholeScriptNamingTheLine) {
  const BadLine& c = GetParam();
  // Starting from a std::string lets the rest be joined with +, which two plain character pointers
  // don't support.
  ParsedScript parsed = Script::Parse(std::string("wait 1\n# fine so far\n") + c.line + "\nquit\n");
  ASSERT_TRUE(parsed.error) << c.line;
  EXPECT_EQ(parsed.error->line, 3);
  EXPECT_EQ(parsed.error->text, c.line);
  EXPECT_NE(parsed.error->message.find(c.message), std::string::npos) << parsed.error->message;
  // The good "wait 1" before the mistake is dropped as well: a script parses whole or not at all,
  // so a caller never gets half of one.
  EXPECT_TRUE(parsed.commands.empty());
}

// Beside each refusal stands a limit. Numbers must use up the whole word ("1s" fails) and be
// finite; wait, frames and tap take no negatives, and frames no fraction. Drive accepts -1 and 1
// but not 2. A missing and a surplus argument give the same message, and "touch 1 up 10 20" counts
// as surplus because up has no point. A new verb or limit needs its rows here and in the good
// table.
INSTANTIATE_TEST_SUITE_P(
    EveryKindOfMistake, ScriptBadLines,
    ::testing::Values(
        BadLine{"jump 3", "unknown verb \"jump\""}, BadLine{"Wait 1", "unknown verb \"Wait\""},
        BadLine{"wait", "wrong number of arguments"}, BadLine{"wait 1 2", "wrong number of arguments"},
        BadLine{"wait abc", "bad number \"abc\""}, BadLine{"wait 1s", "bad number \"1s\""},
        BadLine{"wait -1", "bad number \"-1\""}, BadLine{"wait inf", "bad number"}, BadLine{"wait nan", "bad number"},
        BadLine{"wait 1e300", "bad number"}, BadLine{"frames 1.5", "bad number \"1.5\""},
        BadLine{"frames -3", "bad number"}, BadLine{"frames", "wrong number of arguments"},
        BadLine{"click", "wrong number of arguments"}, BadLine{"android", "wrong number of arguments"},
        BadLine{"android {\"iMsgId\": 205,", "bad JSON"}, BadLine{"android iMsgId=205", "bad JSON"},
        BadLine{"clock", "wrong number of arguments"}, BadLine{"clock 2026-02-30T10:00:00", "bad clock"},
        BadLine{"clock 2026-03-02T25:00:00", "bad clock"}, BadLine{"clock tomorrow", "bad clock"},
        BadLine{"drive 1", "wrong number of arguments"}, BadLine{"drive 2 0", "bad number \"2\""},
        BadLine{"drive 0 left", "bad number \"left\""}, BadLine{"autopilot", "wrong number of arguments"},
        BadLine{"autopilot maybe", "on or off"}, BadLine{"screen now", "wrong number of arguments"},
        BadLine{"expect", "wrong number of arguments"}, BadLine{"expect seen Title", "unknown expectation \"seen\""},
        BadLine{"expect visible", "wrong number of arguments"},
        BadLine{"expect text Title", "wrong number of arguments"},
        BadLine{"expect pref CurrentCoinNum", "wrong number of arguments"},
        BadLine{"expect log", "wrong number of arguments"}, BadLine{"screenshot", "wrong number of arguments"},
        BadLine{"expect pressable", "wrong number of arguments"}, BadLine{"tap 10", "wrong number of arguments"},
        BadLine{"tap -1 10", "bad number \"-1\""}, BadLine{"tap 10 nan", "bad number"},
        BadLine{"tap 1e9 10", "bad number"}, BadLine{"key", "wrong number of arguments"},
        BadLine{"key Space", "unknown key \"Space\" (F1, Esc"}, BadLine{"key W held", "down or up"},
        BadLine{"key W down now", "wrong number of arguments"}, BadLine{"touch 1", "wrong number of arguments"},
        BadLine{"touch 1 down 10", "wrong number of arguments"},
        BadLine{"touch 1 up 10 20", "wrong number of arguments"}, BadLine{"touch one down 1 2", "bad finger \"one\""},
        BadLine{"touch -1 up", "bad finger"}, BadLine{"touch 1001 up", "bad finger"},
        BadLine{"touch 1 press 1 2", "down, move or up"}, BadLine{"touch 1 down -5 2", "bad number \"-5\""},
        BadLine{"quit now", "wrong number of arguments"}));

TEST(Script, ErrorDescriptionNamesLineNumberAndText) {
  ParsedScript parsed = Script::Parse("\n\n\njump 3\n");
  ASSERT_TRUE(parsed.error);
  EXPECT_EQ(parsed.error->Describe(), "line 4 (\"jump 3\"): unknown verb \"jump\"");
}

// An unreadable file is reported through the same error field as a parse mistake, with the path
// and the system's reason in the message, so callers need only one check.
TEST(Script, AMissingFileIsAnError) {
  ParsedScript parsed = Script::Load("/nonexistent/dir/script.txt");
  ASSERT_TRUE(parsed.error);
  EXPECT_NE(parsed.error->Describe().find("cannot read script /nonexistent/dir/script.txt (No such file or directory)"),
            std::string::npos);
}

}  // namespace
