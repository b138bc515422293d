// Log lines formatted into the thread's kept buffers: numbers at their limits, and lines built
// while another is under way (a sink or a helper logging) keep their own text.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/LogLine.h"

using engine::LogLine;

TEST(LogLine, FormatsTextAndIntegersAtTheirLimits) {
  LogLine line;
  line << "ids " << std::numeric_limits<int32_t>::min() << " " << std::numeric_limits<int64_t>::max() << " "
       << std::numeric_limits<uint64_t>::max() << " " << 0 << std::string("!");
  EXPECT_EQ(line.text(), "ids -2147483648 9223372036854775807 18446744073709551615 0!");
}

TEST(LogLine, LinesBuiltInsideEachOtherKeepTheirOwnTextEvenPastTheKeptBuffers) {
  std::vector<std::string> seen;
  auto build = [&seen](auto& self, int depth) -> void {
    LogLine line;
    line << "depth " << depth;
    if (depth < 7) self(self, depth + 1);
    line << " done";
    seen.emplace_back(line.text());
  };
  build(build, 0);
  ASSERT_EQ(seen.size(), 8u);
  for (int depth = 0; depth < 8; ++depth) EXPECT_EQ(seen[7 - depth], "depth " + std::to_string(depth) + " done");
  LogLine after;  // every buffer is free again: a new line starts empty
  EXPECT_EQ(after.text(), "");
}
