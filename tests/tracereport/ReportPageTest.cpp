// The report page of the full round: its summary counts what the trace holds, it references
// nothing outside itself, and texts from the game cannot break out of their places.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "tracereport/FullRound.h"
#include "tracereport/ReportPage.h"

namespace {

// The page without its data block (text from the trace, which may name anything).
std::string WithoutData(const std::string& html) {
  const std::string open = "<script type=\"application/json\" id=\"trace-data\">";
  size_t start = html.find(open);
  size_t end = html.find("</script>", start);
  if (start == std::string::npos || end == std::string::npos) return html;
  return html.substr(0, start) + html.substr(end);
}

TEST(ReportPage, SummaryOfTheFullRoundCountsWhatTheTraceHolds) {
  const FullRound& round = RunFullRound();
  ASSERT_EQ(round.exitCode, 0);
  auto expected = CountSummary(TraceLines(round.trace));
  auto page = PageCounts(ReadFile(round.report));
  for (auto& [key, n] : expected) EXPECT_EQ(page.count(key) ? page[key] : -1, n) << key;
  for (auto& [key, n] : page) EXPECT_TRUE(expected.count(key)) << key << " is on the page only";
  // The round does what the page is for: a video and its reply, the banner loop, the errors of
  // the two services that cannot be reached.
  EXPECT_EQ(page["msg/205/replied"], 1);
  EXPECT_EQ(page["ads/reward/shown"], 1);
  EXPECT_GE(page["ads/banner/asked"], 3);
  EXPECT_EQ(page["log/error"], 2);
  EXPECT_FALSE(std::filesystem::exists(round.report.string() + ".lines.tmp"));
}

TEST(ReportPage, HoldsNoExternalReference) {
  std::string html = ReadFile(RunFullRound().report);
  ASSERT_FALSE(html.empty());
  EXPECT_NE(html.find("Content-Security-Policy\" content=\"default-src 'none'"), std::string::npos);
  std::string page = WithoutData(html);
  for (const char* pattern :
       {R"(<[^>]*\s(src|href|action|srcset|poster|data|background)\s*=)", R"(\.(src|href)\s*=)", R"(url\s*\()",
        R"(@import)", R"(<link\b)", R"(<iframe\b)", R"(https?:)", R"(\bfetch\s*\()", R"(XMLHttpRequest)",
        R"(\bimport\s*\()", R"(WebSocket|EventSource|sendBeacon)"}) {
    std::smatch match;
    EXPECT_FALSE(std::regex_search(page, match, std::regex(pattern, std::regex::icase)))
        << pattern << " found: ..." << page.substr(std::max<long>(0, match.position() - 60), 140) << "...";
  }
}

TEST(ReportPage, GameTextsStayText) {
  TraceModel model;
  model.Add(
      R"({"frame":1,"time":0,"real":0,"type":"log","level":"error","text":"</script><img src=x onerror=alert(1)>"})");
  model.Add(R"({"frame":2,"time":0,"real":0,"type":"screen","visible":[{"path":"A/<!--","text":"</SCRIPT>"}]})");
  model.Add(R"({"frame":3,"time":0,"real":0,"type":"pref","op":"set","key":"k&\"","value":"<b>"})");
  model.Finish();
  std::ostringstream out;
  ReportPage::Write(model, {}, out);
  std::string html = out.str();
  EXPECT_EQ(html.find("<img"), std::string::npos);
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  EXPECT_EQ(html.find("<!--"), std::string::npos);
  EXPECT_NE(html.find("&lt;/script&gt;&lt;img src=x"), std::string::npos);
  // Two script elements: the data and the drawing code, each closed once.
  size_t closes = 0;
  for (size_t at = html.find("</script>"); at != std::string::npos; at = html.find("</script>", at + 1)) ++closes;
  EXPECT_EQ(closes, 2u);
  EXPECT_EQ(PageCounts(html)["pref/set/k&\""], 1);
}

TEST(ReportPage, AuditRowOfTheRunsFormAndChannel) {
  const std::string audit =
      "| form | channel | http | android out | prefs |\n"
      "|---|---|---|---|---|\n"
      "| official | 2 | qorbvads.txt | 201 | IsAgree |\n"
      "| advise | 2 | - | - | - |\n"
      "| official | 12 | qorbvads.txt | 1201 | IsAgree |\n";
  struct Case {
    const char* form;
    int channel;
    const char* row;  // nullptr: no row
  } cases[] = {
      {"official", 2, "| official | 2 | qorbvads.txt | 201 | IsAgree |"},
      {"advise", 2, "| advise | 2 | - | - | - |"},
      {"startall", 2, nullptr},
      {"official", 1, nullptr},
  };
  for (const Case& c : cases) {
    std::string rows = ReportPage::AuditRows(audit, c.form, c.channel);
    if (!c.row) {
      EXPECT_EQ(rows, "") << c.form << " " << c.channel;
      continue;
    }
    EXPECT_EQ(rows, "| form | channel | http | android out | prefs |\n" + std::string(c.row) + "\n");
  }
  // In the page: the row when the settings name the form and channel, else the whole table.
  TraceModel model;
  model.Finish();
  ReportInputs inputs;
  inputs.audit = audit;
  inputs.settings = nlohmann::ordered_json::parse(R"({"start":"advise","android":{"info":{"mChannel":2}}})");
  std::ostringstream withRow;
  ReportPage::Write(model, inputs, withRow);
  EXPECT_NE(withRow.str().find("row for start form advise, channel 2"), std::string::npos);
  EXPECT_NE(withRow.str().find("<tr><td>advise</td><td>2</td><td>-</td>"), std::string::npos);
  EXPECT_EQ(withRow.str().find("<td>12</td>"), std::string::npos);
  inputs.settings = nullptr;
  std::ostringstream whole;
  ReportPage::Write(model, inputs, whole);
  EXPECT_NE(whole.str().find("<tr><td>official</td><td>12</td>"), std::string::npos);
}

// The audit as the page shows it: a table, not its markdown, with the lines around it as text.
TEST(ReportPage, TheAuditIsATableWithItsHeaderAndTheLinesAroundIt) {
  const std::string html = ReportPage::AuditHtml(
      "Before consent, on a fresh store (record \"Drive\"):\n\n"
      "| form | channel | HTTP requests |\n|---|---|---|\n| official | 0 none | — |\n| advise | 2 VIVO | <none> |\n\n"
      "Consent forms: nothing leaves the device.\n");
  EXPECT_EQ(
      html,
      "<p>Before consent, on a fresh store (record &quot;Drive&quot;):</p>\n"
      "<table class=\"audit\"><thead><tr><th>form</th><th>channel</th><th>HTTP requests</th></tr>\n</thead><tbody>\n"
      "<tr><td>official</td><td>0 none</td><td>—</td></tr>\n"
      "<tr><td>advise</td><td>2 VIVO</td><td>&lt;none&gt;</td></tr>\n"
      "</tbody></table>\n"
      "<p>Consent forms: nothing leaves the device.</p>\n");
}

}  // namespace
