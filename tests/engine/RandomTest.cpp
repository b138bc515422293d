// A seeded generator draws the same numbers in every build: the headless runner's seeded runs
// (and the identifiers they make) repeat on x86-64 and arm64, with libstdc++ and with libc++.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/Random.h"

TEST(Random, ASeededGeneratorDrawsTheSameNumbersWithEveryCppLibrary) {
  engine::Random random;
  random.Seed(20260302);
  std::vector<int> draws;
  for (int i = 0; i < 8; ++i) draws.push_back(random.Range(0, 62));
  for (int i = 0; i < 4; ++i) draws.push_back(random.Range(-3, 4));
  EXPECT_EQ(draws, (std::vector<int>{43, 51, 22, 33, 43, 17, 48, 35, 3, -1, 2, 3}));
  EXPECT_FLOAT_EQ(random.Value(), 0.608780324f);
  EXPECT_FLOAT_EQ(random.Value(), 0.871355653f);
  EXPECT_FLOAT_EQ(random.Value(), 0.952979147f);
  EXPECT_EQ(random.Range(INT_MIN, INT_MAX), -684935750);  // a span wider than int
  EXPECT_EQ(random.Range(5, 5), 5);
}

TEST(Random, RangeCoversItsWholeSpanAndValueStaysBelowOne) {
  engine::Random random;
  random.Seed(7);
  std::vector<int> seen(7, 0);
  for (int i = 0; i < 7000; ++i) {
    const int n = random.Range(-3, 4);
    ASSERT_GE(n, -3);
    ASSERT_LT(n, 4);
    ++seen[static_cast<size_t>(n + 3)];
  }
  for (int count : seen) EXPECT_GT(count, 800);  // about 1000 each
  for (int i = 0; i < 10000; ++i) {
    const float v = random.Value();
    ASSERT_GE(v, 0.f);
    ASSERT_LT(v, 1.f);
  }
}
