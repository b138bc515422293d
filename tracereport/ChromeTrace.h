#pragma once
// ChromeTrace: writes a run's trace in the Trace Event format that Chrome's trace viewer and
// Perfetto open (JSON object form). Timestamps are unscaled time in microseconds; game time
// rides in each event's args. Process 1 is the game, process 2 the Android side:
//  - scenes, loading windows and every frame that wrote a line are complete events ("X");
//  - Android messages are short slices joined request to reply by a flow ("s" then "f", the end
//    bound to its enclosing slice); an HTTP request is a short slice at its start and one at its
//    completion (result and status), joined the same way (a trace with completions only gives
//    the completion slices);
//  - ad decisions, preference writes, screens, errors and warnings are instant events ("i");
//  - the time scale is a counter ("C").
// Slices on one thread never overlap, so every viewer nests them the same way. Stateless.
#include <ostream>

#include "tracereport/TraceModel.h"

class ChromeTrace {
 public:
  static void Write(const TraceModel& model, std::ostream& out);

  static constexpr int kGamePid = 1;
  static constexpr int kAndroidPid = 2;
};
