// Numbers in scripts and float delays read the same in every build: from_chars where the C++
// library has it for doubles (libstdc++), strtod_l in the C locale behind the same checks where
// it does not (libc++ 14, the NDK's). One table, run by both kinds of build.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/FrameClock.h"
#include "engine/ParseDouble.h"

using engine::ParseDouble;

TEST(ParseDouble, ReadsWhatFromCharsReadsAndRefusesTheRest) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::string text;
    bool read;
    double value;
  } cases[] = {
      {"0", true, 0},
      {"2.2", true, 2.2},
      {"-0.5", true, -0.5},
      {".25", true, 0.25},
      {"1e3", true, 1000},
      {"1E-3", true, 0.001},
      {"0.1000000000000000055511151231257827", true, 0.1},
      {"4.9406564584124654e-324", true, 4.9406564584124654e-324},  // the least subnormal
      {"inf", true, inf},
      {"-Infinity", true, -inf},
      {"1e400", false, 0},  // out of range
      {"1e-400", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"+1", false, 0},
      {" 1", false, 0},
      {"1 ", false, 0},
      {"1.5x", false, 0},
      {"0x10", false, 0},
      {"1,5", false, 0},
      {std::string(70, '1') + ".5", true, std::stod(std::string(70, '1') + ".5")},  // past the stack buffer
  };
  for (const Case& c : cases) {
    double value = -7;
    EXPECT_EQ(ParseDouble(c.text, value), c.read) << '"' << c.text << '"';
    if (c.read) {
      EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    } else {
      EXPECT_EQ(value, -7) << "a refused text leaves the value: \"" << c.text << '"';
    }
  }
  double nan = 0;
  EXPECT_TRUE(ParseDouble("nan", nan));
  EXPECT_TRUE(std::isnan(nan));
}

TEST(ParseDouble, AFloatDelayWaitsTheTimeItIsWrittenAs) {
  // 2.2f is 2.2000000477 s as a double; the wait is 2.2 s to the tick.
  EXPECT_EQ(engine::FrameClock::ToTicks(2.2f), 1'320'000'000);
  EXPECT_EQ(engine::FrameClock::ToTicks(0.1f), 60'000'000);
}
