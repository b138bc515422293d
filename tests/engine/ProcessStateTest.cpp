// Process-wide state: a registered reset runs whenever a host is made, once per registration.
#include <gtest/gtest.h>

#include "engine/Host.h"
#include "engine/ProcessState.h"

namespace {

int g_state = 0;
int g_resets = 0;
void ResetState() {
  g_state = 0;
  ++g_resets;
}

TEST(ProcessState, EveryNewHostRunsEachRegisteredResetOnce) {
  ASSERT_TRUE(engine::ProcessState::RegisterReset(&ResetState));
  ASSERT_TRUE(engine::ProcessState::RegisterReset(&ResetState));  // again: still one reset
  for (int game = 0; game < 2; ++game) {
    g_state = 7;
    g_resets = 0;
    engine::Host host;
    EXPECT_EQ(g_state, 0);
    EXPECT_EQ(g_resets, 1);
    g_state = 9;  // what the game leaves stays readable until the next host
  }
  EXPECT_EQ(g_state, 9);
}

}  // namespace
