/*
 * Checks a parsed trace event file against the format's rules and returns each violation as a line
 * of text; an empty list means none was found. One pass over the events checks each by itself and
 * sorts the usable ones by thread into slices, and by category, name and id into flows. Nesting
 * and flows are judged only after that pass, since a slice may appear in the file later than the
 * flow point bound to it.
 */
#include "tracereport/TraceEventRules.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace {

using Json = nlohmann::json;

struct Slice {
  double start, end;
};

std::string Describe(size_t index, const Json& e) { return "event " + std::to_string(index) + " " + e.dump(); }

}  // namespace

std::vector<std::string> TraceEventViolations(const Json& file) {
  std::vector<std::string> out;
  const Json* events = file.is_array() ? &file : nullptr;
  // The format allows a bare array or an object that wraps it.
  if (file.is_object() && file.contains("traceEvents") && file["traceEvents"].is_array()) events = &file["traceEvents"];
  if (!events) return {"neither an array of events nor an object with traceEvents"};

  const std::set<std::string> phases = {"B", "E", "X", "i", "I", "C", "M", "s", "t", "f"};
  using ThreadKey = std::pair<int64_t, int64_t>;
  std::map<ThreadKey, std::vector<Slice>> slices;
  std::map<ThreadKey, std::vector<std::pair<double, std::string>>> open;  // B events not yet ended
  struct FlowPoint {
    std::string ph;
    double ts;
    ThreadKey thread;
    bool enclosing;
    size_t index;
  };
  // Category and id are kept as dumped JSON, so the number 1 and the string "1" name different
  // flows.
  std::map<std::tuple<std::string, std::string, std::string>, std::vector<FlowPoint>> flows;

  for (size_t i = 0; i < events->size(); ++i) {
    const Json& e = (*events)[i];
    if (!e.is_object()) {
      out.push_back("event " + std::to_string(i) + " is not an object");
      continue;
    }
    auto ph = e.find("ph");
    if (ph == e.end() || !ph->is_string() || !phases.count(ph->get<std::string>())) {
      out.push_back(Describe(i, e) + ": no known phase");
      continue;
    }
    std::string p = ph->get<std::string>();
    auto ts = e.find("ts");
    // A negative time is reported, yet the event still takes part in the later checks; one without
    // a numeric time is skipped below.
    if (ts == e.end() || !ts->is_number() || ts->get<double>() < 0) out.push_back(Describe(i, e) + ": no timestamp");
    for (const char* key : {"pid", "tid"})
      if (!e.contains(key) || !e[key].is_number_integer()) out.push_back(Describe(i, e) + ": no " + key);
    // An end event needs no name, as it closes the latest open begin of its thread.
    if (p != "E" && (!e.contains("name") || !e["name"].is_string())) out.push_back(Describe(i, e) + ": no name");
    // Without a time and a thread the event cannot be placed; the checks above have already
    // reported why.
    if (ts == e.end() || !ts->is_number() || !e.contains("pid") || !e.contains("tid") ||
        !e["pid"].is_number_integer() || !e["tid"].is_number_integer())
      continue;
    double t = ts->get<double>();
    ThreadKey thread{e["pid"].get<int64_t>(), e["tid"].get<int64_t>()};

    if (p == "X") {
      if (!e.contains("dur") || !e["dur"].is_number() || e["dur"].get<double>() < 0)
        out.push_back(Describe(i, e) + ": complete event without a duration");
      else
        slices[thread].push_back({t, t + e["dur"].get<double>()});
    } else if (p == "B") {
      open[thread].emplace_back(t, e.value("name", ""));
    } else if (p == "E") {
      // Begins and ends pair up like brackets: B at 10, B at 12, E at 15, E at 20 gives the slices
      // 12 to 15 and 10 to 20.
      auto& stack = open[thread];
      if (stack.empty()) {
        out.push_back(Describe(i, e) + ": end without a begin");
      } else {
        if (t < stack.back().first) out.push_back(Describe(i, e) + ": ends before it began");
        slices[thread].push_back({stack.back().first, t});
        stack.pop_back();
      }
    } else if (p == "i" || p == "I") {
      // The scope is optional. The size check is needed because find also accepts an empty string
      // and "gp".
      if (e.contains("s") &&
          (!e["s"].is_string() || std::string("gpt").find(e["s"].get<std::string>()) == std::string::npos ||
           e["s"].get<std::string>().size() != 1))
        out.push_back(Describe(i, e) + ": instant scope is not g, p or t");
    } else if (p == "C") {
      bool numeric = e.contains("args") && e["args"].is_object() && !e["args"].empty();
      if (numeric)
        for (auto& [key, value] : e["args"].items()) numeric = numeric && value.is_number();
      if (!numeric) out.push_back(Describe(i, e) + ": counter without numeric args");
    } else if (p == "s" || p == "t" || p == "f") {
      if (!e.contains("id") || !e.contains("cat")) {
        out.push_back(Describe(i, e) + ": flow event without id or category");
        continue;
      }
      // A flow's end binds to the next slice of its thread unless bp is "e"; starts and steps bind
      // to the slice around them.
      bool enclosing = p != "f" || e.value("bp", "") == "e";
      flows[{e["cat"].dump(), e.value("name", ""), e["id"].dump()}].push_back({p, t, thread, enclosing, i});
    }
  }
  for (auto& [thread, stack] : open)
    for (auto& [t, name] : stack) out.push_back("begin of " + name + " at " + std::to_string(t) + " never ends");

  // Slices of one thread nest: a slice that starts inside another ends inside it too.
  for (auto& [thread, list] : slices) {
    std::vector<Slice> sorted = list;
    // At equal starts the longer slice comes first, so a parent is on the stack before its child.
    std::sort(sorted.begin(), sorted.end(),
              [](const Slice& a, const Slice& b) { return a.start != b.start ? a.start < b.start : a.end > b.end; });
    // The ends of the slices still open at the current start, innermost last. With 0 to 10, 2 to 5
    // and 5 to 12, the end 5 is popped at start 5, and 12 then exceeds 10, which is an overlap.
    // Slices that only touch are fine.
    std::vector<double> ends;
    for (const Slice& s : sorted) {
      while (!ends.empty() && ends.back() <= s.start) ends.pop_back();
      if (!ends.empty() && s.end > ends.back())
        out.push_back("slices overlap on pid " + std::to_string(thread.first) + " tid " +
                      std::to_string(thread.second) + " at " + std::to_string(s.start));
      ends.push_back(s.end);
    }
  }

  for (auto& [key, points] : flows) {
    int starts = 0, ends = 0;
    double startTs = 0, endTs = 0;
    for (const FlowPoint& f : points) {
      if (f.ph == "s") ++starts, startTs = f.ts;
      if (f.ph == "f") ++ends, endTs = f.ts;
      // A thread without slices gets an empty list here, so its flow points are reported as
      // unbound.
      const auto& list = slices[f.thread];
      bool bound = std::any_of(list.begin(), list.end(), [&](const Slice& s) {
        return f.enclosing ? s.start <= f.ts && f.ts <= s.end : s.start >= f.ts;
      });
      if (!bound) out.push_back("flow event " + std::to_string(f.index) + " is bound to no slice of its thread");
    }
    std::string name = std::get<1>(key) + " id " + std::get<2>(key);
    // The times are compared only for exactly one start and one end, since otherwise startTs and
    // endTs hold just the last ones seen or zero.
    if (starts != 1 || ends != 1)
      out.push_back("flow " + name + " has " + std::to_string(starts) + " starts and " + std::to_string(ends) +
                    " ends");
    else if (endTs < startTs)
      out.push_back("flow " + name + " ends before it starts");
  }
  return out;
}
