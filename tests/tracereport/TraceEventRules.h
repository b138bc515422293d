#pragma once
// The Trace Event format's rules, as Chrome's trace viewer and Perfetto read them, checked on a
// parsed file: every event has its phase, timestamp, process and thread; complete events carry
// a duration and nest on their thread; begin and end events balance; flow starts and ends pair
// up by category, name and id, each bound to a slice of its thread.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// One line per broken rule; empty when the file holds to them all.
std::vector<std::string> TraceEventViolations(const nlohmann::json& file);
