#pragma once
// ReportPage: writes a run's trace as one self-contained HTML page: a canvas timeline over
// unscaled and game time (scenes, loading windows, ad decisions, Android messages, HTTP,
// preferences, time scale, screens, errors and warnings), summary tables counted here in C++,
// the run's settings and the consent audit's row for its start form and channel. The page loads
// nothing from outside (its content policy forbids it) and opens from disk. Called by the drive
// executable after a run (--report) and by drive-report; stateless.
#include <nlohmann/json.hpp>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "tracereport/TraceModel.h"

struct ReportInputs {
  std::string title = "drive run";
  std::string traceName;  // the trace file the page was made from, for the header
  // The run's settings as given (the merged settings for drive --report); null when unknown.
  nlohmann::ordered_json settings;
  // The consent audit's table (its output as text), when given.
  std::optional<std::string> audit;
};

class ReportPage {
 public:
  static void Write(const TraceModel& model, const ReportInputs& inputs, std::ostream& out);

  // The audit table's header and the rows for this start form and channel (cells of a "|" or
  // whitespace separated table); empty when none matches.
  static std::string AuditRows(std::string_view audit, std::string_view form, int64_t channel);
  // The audit's text as HTML: its markdown table as a table (the header row as th), the lines
  // around it as paragraphs, every text escaped.
  static std::string AuditHtml(std::string_view audit);
};
