#pragma once
// ReportPageAssets: the report page's style sheet and script (page/report.css, page/report.js),
// built into the library so that the page needs no file beside it. Read by ReportPage.
struct ReportPageAssets {
  static const char* const kStyle;
  static const char* const kScript;
};
