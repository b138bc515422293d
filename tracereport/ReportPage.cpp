/*
 * Builds a single HTML page from a trace model and the optional settings and consent audit.
 * ReportPage::Write streams the page from top to bottom: the run's facts, an empty canvas, the
 * summary tables, the settings, the audit, and finally the trace as JSON followed by the script.
 * The table writers each make their own pass over the model and print through Table, which escapes
 * text cells. LaneData gathers the same records into compact arrays, and ScriptSafe makes them fit
 * to stand inside a script element. AuditRows picks the audit lines that match the settings, and
 * AuditHtml turns such lines into markup.
 */
#include "tracereport/ReportPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

#include "tracereport/ReportPageAssets.h"

namespace {

using Json = nlohmann::json;

// Replaces the four characters that matter in element text and in double-quoted attributes. Single
// quotes pass through, so attributes filled from here must use double quotes. UTF-8 sequences are
// untouched, because their bytes are not ASCII.
std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// snprintf cuts the text to the buffer, so a huge number is shortened and cannot overrun it.
// 3.14159 gives "3.14 s".
std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", seconds);
  return text;
}

Json Stamp(const TraceStamp& at) { return Json::array({at.frame, at.time, at.real}); }

// One row of a summary table; a counted cell carries its key in data-count for tests and tools.
class Table {
 public:
  // The constructor already writes the table's head and the destructor its closing tag, so a
  // table's place on the page follows its C++ scope. Two tables in one function need the first to
  // go out of scope before the second is built.
  Table(std::ostream& out, std::string_view caption, std::initializer_list<std::string_view> headers) : out_(out) {
    out_ << "<table><caption>" << Escape(caption) << "</caption><tr>";
    for (auto h : headers) out_ << "<th>" << Escape(h) << "</th>";
    out_ << "</tr>\n";
  }
  // The destructor does not close an open row; End has to be called before it runs.
  ~Table() { out_ << "</table>\n"; }
  Table& Row() {
    // Starting a row ends the one before, so callers chain rows freely and close only the last
    // with End.
    if (open_) out_ << "</tr>\n";
    out_ << "<tr>";
    open_ = true;
    return *this;
  }
  Table& Cell(std::string_view text) {
    out_ << "<td>" << Escape(text) << "</td>";
    return *this;
  }
  Table& Count(std::string_view key, int64_t value) {
    out_ << "<td class=\"n\" data-count=\"" << Escape(key) << "\">" << value << "</td>";
    return *this;
  }
  void End() {
    if (open_) out_ << "</tr>\n";
    // Clearing the flag makes a second End harmless and lets a later Row start afresh.
    open_ = false;
  }

 private:
  std::ostream& out_;
  bool open_ = false;
};

std::string HostLabel(const std::string& host) { return host.empty() ? "(no host)" : host; }
// Decisions without a rule share this label as a map key, so they form one row per kind.
std::string RuleLabel(const std::optional<std::string>& rule) { return rule ? *rule : "(none)"; }

void WriteAdTables(const TraceModel& model, std::ostream& out) {
  struct Counts {
    int64_t asked = 0, shown = 0, withheld = 0;
  };
  // Ordered maps give the rows a fixed order by name, so the same trace produces the same tables.
  std::map<std::string, Counts> byKind;
  std::map<std::pair<std::string, std::string>, std::pair<int64_t, int64_t>> byRule;  // shown, withheld
  for (const AdDecision& ad : model.ads) {
    Counts& c = byKind[ad.request];
    ++c.asked;
    // The conditional picks the counter itself, not its value, so the increment lands in the
    // struct. Asked therefore equals shown plus withheld.
    ++(ad.allowed ? c.shown : c.withheld);
    auto& r = byRule[{ad.request, RuleLabel(ad.rule)}];
    ++(ad.allowed ? r.first : r.second);
  }
  {
    Table t(out, "Ads per kind", {"kind", "asked", "shown", "withheld"});
    for (auto& [kind, c] : byKind)
      t.Row()
          .Cell(kind)
          .Count("ads/" + kind + "/asked", c.asked)
          .Count("ads/" + kind + "/shown", c.shown)
          .Count("ads/" + kind + "/withheld", c.withheld);
    t.End();
  }
  Table t(out, "Ads per kind and deciding rule", {"kind", "rule", "shown", "withheld"});
  for (auto& [key, c] : byRule) {
    // Kind and rule both go into the key, as in adrule/banner/(none)/shown, which tells apart the
    // same rule under two kinds.
    std::string prefix = "adrule/" + key.first + "/" + key.second;
    t.Row().Cell(key.first).Cell(key.second).Count(prefix + "/shown", c.first).Count(prefix + "/withheld", c.second);
  }
  t.End();
}

void WriteMessageTable(const TraceModel& model, std::ostream& out) {
  struct Counts {
    int64_t out = 0, in = 0, replied = 0;
    double maxDelay = 0, sumDelay = 0;
  };
  std::map<std::string, Counts> byId;
  for (const AndroidMessage& m : model.messages) {
    // The ids are map keys as text, so rows sort as strings and "10" comes before "9".
    Counts& c = byId[m.id ? std::to_string(*m.id) : "(none)"];
    ++(m.out ? c.out : c.in);
    // Delays are taken from the outgoing side only, so a request and its reply count once. Replies
    // at 0.2 s and 0.4 s give a mean of 0.30 s and a longest of 0.40 s.
    if (m.out && m.pair >= 0) {
      double delay = model.messages[static_cast<size_t>(m.pair)].at.real - m.at.real;
      ++c.replied;
      c.sumDelay += delay;
      c.maxDelay = std::max(c.maxDelay, delay);
    }
  }
  Table t(out, "Android messages per id", {"id", "out", "in", "replied", "mean delay", "longest delay"});
  for (auto& [id, c] : byId) {
    t.Row()
        .Cell(id)
        .Count("msg/" + id + "/out", c.out)
        .Count("msg/" + id + "/in", c.in)
        .Count("msg/" + id + "/replied", c.replied);
    // Without replies both cells stay empty, which also avoids a division by zero.
    t.Cell(c.replied ? Seconds(c.sumDelay / static_cast<double>(c.replied)) : "")
        .Cell(c.replied ? Seconds(c.maxDelay) : "");
  }
  t.End();
}

void WriteHttpTable(const TraceModel& model, std::ostream& out) {
  struct Counts {
    int64_t total = 0, unfinished = 0, timed = 0;
    double longest = 0;
    std::map<std::string, int64_t> results;
    std::map<int64_t, int64_t> statuses;
  };
  std::map<std::string, Counts> byHost;
  for (const HttpExchange& h : model.http) {
    Counts& c = byHost[HostLabel(h.host)];
    ++c.total;
    // An unfinished request counts in the total but has no result or status to add, so the rest of
    // the loop is skipped.
    if (!h.completed) {
      ++c.unfinished;
      continue;
    }
    ++c.results[h.result];
    ++c.statuses[h.status];
    // The duration needs both ends; a completion without a recorded start still counts under its
    // result and status.
    if (h.started) {
      ++c.timed;
      c.longest = std::max(c.longest, h.at.real - h.start.real);
    }
  }
  Table t(out, "HTTP requests per host",
          {"host", "requests", "success", "connection_error", "protocol_error", "unfinished", "statuses",
           "longest (unscaled)"});
  for (auto& [host, c] : byHost) {
    t.Row().Cell(host).Count("http/" + host + "/total", c.total);
    for (const char* result : {"success", "connection_error", "protocol_error"})
      t.Count("http/" + host + "/" + result, c.results[result]);
    t.Count("http/" + host + "/unfinished", c.unfinished);
    std::string statuses;
    for (auto& [status, n] : c.statuses)
      statuses += (statuses.empty() ? "" : ", ") + std::to_string(status) + " ×" + std::to_string(n);
    t.Cell(statuses).Cell(c.timed ? Seconds(c.longest) : "");
  }
  t.End();
}

void WritePrefTable(const TraceModel& model, std::ostream& out) {
  std::map<std::string, int64_t> sets;
  int64_t flushes = 0, deletes = 0;
  for (const PrefChange& p : model.prefs) {
    // Writes are counted per key, while flushes and deletions concern the whole store and get one
    // total each. Other operations are not counted.
    if (p.op == "set") ++sets[p.key];
    if (p.op == "flush") ++flushes;
    if (p.op == "delete_all") ++deletes;
  }
  Table t(out, "Preferences", {"key", "writes"});
  for (auto& [key, n] : sets) t.Row().Cell(key).Count("pref/set/" + key, n);
  // These two rows are written even when their counts are zero, so their data-count keys can be
  // relied on.
  t.Row().Cell("(delete all)").Count("pref/delete_all", deletes);
  t.Row().Cell("(flush)").Count("pref/flush", flushes);
  t.End();
}

void WriteIssueTable(const TraceModel& model, std::ostream& out) {
  int64_t errors = 0, warnings = 0;
  // Sums the occurrences of each issue, not the number of distinct issues. Any level other than
  // "error" goes to the warnings.
  for (const LogIssue& issue : model.issues) (issue.level == "error" ? errors : warnings) += issue.count;
  Table t(out, "Errors and warnings", {"level", "text", "count", "first frame", "game time"});
  // The totals stand ahead of the single issues and appear even when there are none. The empty
  // cells fill the five columns.
  t.Row().Cell("error").Cell("(all)").Count("log/error", errors).Cell("").Cell("");
  t.Row().Cell("warning").Cell("(all)").Count("log/warning", warnings).Cell("").Cell("");
  for (const LogIssue& issue : model.issues)
    t.Row()
        .Cell(issue.level)
        .Cell(issue.text)
        .Cell(std::to_string(issue.count))
        .Cell(std::to_string(issue.first.frame))
        .Cell(Seconds(issue.first.time));
  t.End();
}

void WriteSceneTable(const TraceModel& model, std::ostream& out) {
  {
    Table t(out, "Scenes", {"scene", "loaded at frame", "game time", "stayed (game)", "stayed (unscaled)"});
    // Game and unscaled stays are both shown because they differ whenever the time scale is not 1.
    for (const SceneSpan& s : model.scenes)
      t.Row()
          .Cell(std::to_string(s.index) + " " + s.name)
          .Cell(std::to_string(s.start.frame))
          .Cell(Seconds(s.start.time))
          .Cell(Seconds(s.end.time - s.start.time))
          .Cell(Seconds(s.end.real - s.start.real));
    t.End();
  }
  Table t(out, "Loading windows", {"shown at frame", "game time", "up for (game)", "up for (unscaled)"});
  for (const LoadingSpan& l : model.loading)
    t.Row()
        .Cell(std::to_string(l.start.frame))
        .Cell(Seconds(l.start.time))
        .Cell(Seconds(l.end.time - l.start.time) + (l.closed ? "" : " (still up at the end)"))
        .Cell(Seconds(l.end.real - l.start.real));
  t.End();
}

// The page's data for the canvas: one array per lane, each item [frame, time, real, ...].
Json LaneData(const TraceModel& model) {
  Json data = Json::object();
  data["first"] = Stamp(model.first);
  data["last"] = Stamp(model.last);
  // Game time runs linearly between time-scale changes, so these points map one clock onto the other.
  Json knots = Json::array({Json::array({model.first.real, model.first.time})});
  for (const TimeScaleChange& s : model.timeScales) knots.push_back(Json::array({s.at.real, s.at.time}));
  knots.push_back(Json::array({model.last.real, model.last.time}));
  data["knots"] = std::move(knots);

  // Returns a reference into data. It stays good while further lanes are added, because this Json
  // type keeps its members in a std::map; the ordered variant would move them.
  auto lane = [&](const char* name) -> Json& { return data[name] = Json::array(); };
  auto item = [](const TraceStamp& at) { return Stamp(at); };
  // Start stamp, then end stamp, flattened into six numbers; anything a lane adds begins at index
  // 6.
  auto span = [](const TraceStamp& a, const TraceStamp& b) {
    return Json::array({a.frame, a.time, a.real, b.frame, b.time, b.real});
  };

  Json& scenes = lane("scenes");
  for (const SceneSpan& s : model.scenes) {
    Json row = span(s.start, s.end);
    row.push_back(s.index);
    row.push_back(s.name);
    scenes.push_back(std::move(row));
  }
  Json& loading = lane("loading");
  for (const LoadingSpan& l : model.loading) {
    Json row = span(l.start, l.end);
    row.push_back(l.closed);
    loading.push_back(std::move(row));
  }
  std::vector<std::string> rules;
  Json& ads = lane("ads");
  for (const AdDecision& ad : model.ads) {
    // Rules are numbered from 1 in order of first appearance, and 0 means no rule. Decisions by A,
    // B and A store 1, 2 and 1.
    int64_t rule = 0;
    if (ad.rule) {
      auto it = std::find(rules.begin(), rules.end(), *ad.rule);
      // insert may reallocate, so its returned iterator replaces the old one before the position
      // is computed.
      if (it == rules.end()) it = rules.insert(rules.end(), *ad.rule);
      rule = (it - rules.begin()) + 1;
    }
    Json row = item(ad.at);
    // Inserting a list at the end adds four separate elements to the row, where push_back would
    // add one nested array.
    row.insert(row.end(), {ad.request, ad.allowed ? 1 : 0, rule, ad.log});
    ads.push_back(std::move(row));
  }
  // "(none)" takes index 0, which makes the stored rule numbers direct indexes into adRules.
  Json ruleNames = Json::array({"(none)"});
  for (auto& r : rules) ruleNames.push_back(r);
  data["adRules"] = std::move(ruleNames);
  Json& android = lane("android");
  for (const AndroidMessage& m : model.messages) {
    Json row = item(m.at);
    // Missing ids and payloads become null so that the positions stay fixed. The pair index also
    // works within this lane, since one row is added per message in model order.
    row.insert(row.end(), {m.out ? 1 : 0, m.id ? Json(*m.id) : Json(), m.payload ? Json(*m.payload) : Json(), m.pair});
    android.push_back(std::move(row));
  }
  // Requests overlap, so each goes on the first of kHttpRows rows that is free at its start (the
  // one that frees first when none is).
  constexpr size_t kHttpRows = 3;
  double rowFree[kHttpRows] = {};
  Json& http = lane("http");
  for (const HttpExchange& h : model.http) {
    // For requests lasting 1–5, 2–3 and 4–6, the first takes row 0 and the second row 1. The third
    // finds row 0 busy until 5 but row 1 free since 3, and goes there.
    size_t row = 0;
    for (size_t r = 0; r < kHttpRows; ++r) {
      if (rowFree[r] < h.start.real) {
        row = r;
        break;
      }
      // Remembers the row that frees earliest among those seen, which is the fallback when the
      // loop finds none free.
      if (rowFree[r] < rowFree[row]) row = r;
    }
    rowFree[row] = h.at.real;
    Json entry = span(h.start, h.at);
    entry.insert(entry.end(),
                 {h.url, h.result, h.status, h.id ? Json(*h.id) : Json(), h.started ? 1 : 0, h.completed ? 1 : 0, row});
    http.push_back(std::move(entry));
  }
  data["httpRows"] = kHttpRows;
  Json& prefs = lane("prefs");
  for (const PrefChange& p : model.prefs) {
    Json row = item(p.at);
    row.insert(row.end(), {p.op, p.key, p.value});
    prefs.push_back(std::move(row));
  }
  Json& scales = lane("timescale");
  for (const TimeScaleChange& s : model.timeScales) {
    Json row = item(s.at);
    row.push_back(s.value);
    scales.push_back(std::move(row));
  }
  Json& screens = lane("screens");
  // Caps the text stored per screen to limit the page's size: 75 visible entries give 60 lines and
  // "… 15 more".
  constexpr size_t kScreenEntries = 60;
  for (const ScreenCapture& c : model.screens) {
    std::string text;
    for (size_t i = 0; i < c.visible.size() && i < kScreenEntries; ++i) {
      text += c.visible[i].first;
      if (c.visible[i].second) text += "  \"" + *c.visible[i].second + "\"";
      text += '\n';
    }
    if (c.visible.size() > kScreenEntries) text += "… " + std::to_string(c.visible.size() - kScreenEntries) + " more\n";
    Json row = item(c.at);
    // The full number of visible entries is stored beside the text, which may have been cut.
    row.insert(row.end(), {c.visible.size(), text});
    screens.push_back(std::move(row));
  }
  Json& issues = lane("issues");
  for (const LogOccurrence& o : model.occurrences) {
    const LogIssue& issue = model.issues[o.issue];
    Json row = item(o.at);
    // Each occurrence repeats its issue's text in the page's data, so the text is shortened here.
    row.insert(row.end(), {issue.level == "error" ? 1 : 0, Utf8Prefix(issue.text, TraceModel::kPayloadBytes)});
    issues.push_back(std::move(row));
  }
  return data;
}

// JSON inside a script element: "<" never appears outside strings, and \u003c keeps "</script>"
// and "<!--" in the data from ending or changing the element.
std::string ScriptSafe(const Json& data) {
  // Invalid UTF-8 from the trace is replaced; without that handler dump would throw.
  std::string text = data.dump(-1, ' ', false, Json::error_handler_t::replace);
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '<')
      out += "\\u003c";
    else
      out += c;
  }
  return out;
}

// Returns finished markup that the caller writes unescaped, so any free text added here must pass
// through Escape, as the trace name does.
std::string RunFacts(const TraceModel& model, const ReportInputs& inputs) {
  std::ostringstream facts;
  if (!inputs.traceName.empty()) facts << Escape(inputs.traceName) << " · ";
  facts << model.lines << " lines · " << model.last.frame << " frames · game time " << Seconds(model.last.time)
        << " · unscaled " << Seconds(model.last.real) << " · " << (model.quit ? "ended with quit" : "no quit line");
  if (model.badLines)
    facts << " · <strong>" << model.badLines << " lines not readable (first at line " << model.firstBadLine
          << ")</strong>";
  return facts.str();
}

// Splits a line at bars and blanks and joins the pieces with the unit separator, a character not
// expected in table text. "| full | 12 |" becomes "full" and "12". Runs of separators produce no
// empty pieces, and a cell of two words becomes two pieces.
std::string Cells(std::string_view line) {
  std::string out;
  std::string cell;
  auto flush = [&] {
    if (!cell.empty()) out += (out.empty() ? "" : "\x1f") + cell;
    cell.clear();
  };
  for (char c : line) {
    if (c == '|' || c == ' ' || c == '\t')
      flush();
    else
      cell += c;
  }
  flush();
  return out;
}

// Compares whole pieces, so "1" does not match "12".
bool HasCell(const std::string& cells, std::string_view wanted) {
  size_t start = 0;
  while (start <= cells.size()) {
    size_t end = cells.find('\x1f', start);
    if (end == std::string::npos) end = cells.size();
    if (std::string_view(cells).substr(start, end - start) == wanted) return true;
    // After the last piece end equals the size, so start moves one past it and the loop stops.
    start = end + 1;
  }
  return false;
}

}  // namespace

// Returns the header line followed by the lines that contain both the form and the channel, or an
// empty string if there are none, which the caller uses to choose the full table. The first line
// that is not blank or a rule is taken as the header. Columns are not told apart: a match in any
// position counts.
std::string ReportPage::AuditRows(std::string_view audit, std::string_view form, int64_t channel) {
  std::string header;
  std::string rows;
  std::string channelText = std::to_string(channel);
  std::istringstream in{std::string(audit)};
  std::string line;
  while (std::getline(in, line)) {
    if (line.find_first_not_of(" \t\r|-:") == std::string::npos) continue;  // blank or a rule line
    if (header.empty()) {
      header = line + '\n';
      continue;
    }
    std::string cells = Cells(line);
    // For form "full" and channel 7, "| full | 7 |" is kept and "| full | 17 |" is dropped.
    if (HasCell(cells, form) && HasCell(cells, channelText)) rows += line + '\n';
  }
  return rows.empty() ? "" : header + rows;
}

// Reads line by line with inTable as its only state. Lines starting with a bar become table rows,
// other text becomes paragraphs, and a blank or text line ends the current table, so the next bar
// line opens a new one with its own header.
std::string ReportPage::AuditHtml(std::string_view audit) {
  std::string out;
  bool inTable = false;
  std::istringstream in{std::string(audit)};
  std::string line;
  while (std::getline(in, line)) {
    // getline leaves the carriage return of a CRLF ending in place; it would otherwise end up as a
    // cell after the last bar.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] != '|') {
      if (inTable) out += "</tbody></table>\n";
      inTable = false;
      if (first != std::string::npos) out += "<p>" + Escape(line.substr(first)) + "</p>\n";
      continue;
    }
    if (line.find_first_not_of(" \t|-:") == std::string::npos) continue;  // the rule under the header
    const char* cell = inTable ? "td" : "th";
    std::string row = "<tr>";
    // Steps over the leading bar, so the first piece is the first cell and not an empty one.
    std::string_view rest = std::string_view(line).substr(first + 1);
    while (!rest.empty()) {
      const size_t bar = rest.find('|');
      std::string_view text = rest.substr(0, bar);
      while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
      while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
      // Covers blanks after the closing bar. An empty cell between two bars is still written,
      // which keeps the columns aligned.
      if (bar == std::string_view::npos && text.empty()) break;  // nothing after the last bar
      row += std::string("<") + cell + ">" + Escape(text) + "</" + cell + ">";
      // A row without a closing bar keeps its last cell and ends here.
      if (bar == std::string_view::npos) break;
      rest.remove_prefix(bar + 1);
    }
    row += "</tr>\n";
    // The first row opens the table, its head and its body in one go, so closing a table takes the
    // same tags wherever it happens.
    out += inTable ? row : "<table class=\"audit\"><thead>" + row + "</thead><tbody>\n";
    inTable = true;
  }
  // Closes a table that runs to the end of the text.
  if (inTable) out += "</tbody></table>\n";
  return out;
}

void ReportPage::Write(const TraceModel& model, const ReportInputs& inputs, std::ostream& out) {
  // The content policy blocks outside resources and admits inline script and style and data:
  // images, so whatever the page needs has to be written into it.
  out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
         "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src 'unsafe-inline'; "
         "style-src 'unsafe-inline'; img-src data:\">\n"
         "<meta name=\"viewport\" content=\"width=device-width\">\n<title>"
      << Escape(inputs.title) << "</title>\n<style>" << ReportPageAssets::kStyle << "</style></head>\n<body>\n";
  out << "<header><h1>" << Escape(inputs.title) << "</h1><p class=\"facts\">" << RunFacts(model, inputs)
      << "</p></header>\n";
  out << "<section id=\"timeline\"><div class=\"controls\">x axis: "
         "<label><input type=\"radio\" name=\"clock\" value=\"real\" checked> unscaled time</label> "
         "<label><input type=\"radio\" name=\"clock\" value=\"time\"> game time</label> "
         "<button id=\"reset\" type=\"button\">whole run</button> "
         "<span class=\"hint\">wheel: zoom · drag: pan · hover: details · click a screen mark: its UI</span></div>\n"
         "<canvas id=\"lanes\"></canvas><div id=\"tip\" hidden></div><div id=\"legend\"></div>"
         "<pre id=\"detail\"></pre></section>\n";

  out << "<section id=\"summary\"><h2>Summary</h2>\n";
  WriteAdTables(model, out);
  WriteMessageTable(model, out);
  WriteHttpTable(model, out);
  WritePrefTable(model, out);
  WriteIssueTable(model, out);
  WriteSceneTable(model, out);
  out << "</section>\n";

  out << "<section id=\"settings\"><h2>Settings</h2>";
  // Null settings mean that none were given; an empty object is still printed.
  if (inputs.settings.is_null())
    out << "<p>Not given.</p>";
  else
    out << "<pre>" << Escape(inputs.settings.dump(2, ' ', false, Json::error_handler_t::replace)) << "</pre>";
  out << "</section>\n<section id=\"audit\"><h2>Before consent</h2>";
  if (!inputs.audit) {
    out << "<p>No consent audit given.</p>";
  } else {
    const Json& settings = inputs.settings;
    std::optional<std::string> form;
    std::optional<int64_t> channel;
    // Each level is checked for its type before it is read, so settings of another shape leave
    // form or channel unset and do not throw. The channel has to be an integer; "7" as a string
    // does not count.
    if (settings.is_object()) {
      if (auto it = settings.find("start"); it != settings.end() && it->is_string()) form = it->get<std::string>();
      if (auto a = settings.find("android"); a != settings.end() && a->is_object())
        if (auto i = a->find("info"); i != a->end() && i->is_object())
          if (auto c = i->find("mChannel"); c != i->end() && c->is_number_integer()) channel = c->get<int64_t>();
    }
    // Both values are needed for a lookup. Without them, or without a matching row, the whole
    // audit is shown with a sentence giving the reason.
    std::string rows = form && channel ? AuditRows(*inputs.audit, *form, *channel) : "";
    if (!rows.empty()) {
      out << "<p>The audit's row for start form " << Escape(*form) << ", channel " << *channel << ":</p>"
          << AuditHtml(rows);
    } else {
      out << "<p>"
          << (form && channel ? "The audit has no row for start form " + Escape(*form) + ", channel " +
                                    std::to_string(*channel) + "; its whole table:"
                              : std::string("The settings name no start form and channel; the audit's whole table:"))
          << "</p>" << AuditHtml(*inputs.audit);
    }
  }
  // The browser does not run a script element of type application/json; it only holds text. It is
  // written ahead of the real script so that the data is already in the document when that runs.
  // Style and script go out unescaped, so neither may contain its own closing tag.
  out << "</section>\n<pre id=\"drawn\" hidden></pre>\n<script type=\"application/json\" id=\"trace-data\">"
      << ScriptSafe(LaneData(model)) << "</script>\n<script>" << ReportPageAssets::kScript
      << "</script>\n</body></html>\n";
}
