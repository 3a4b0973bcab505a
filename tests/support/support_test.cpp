// The harness itself: a wait that gave up too early or a status read wrongly would make the
// tests above it flaky or blind.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/launched_program.h"
#include "tests/support/wait_until.h"
#include "tests/support/x_properties.h"

namespace {

// The lambdas count their own calls, which shows how often WaitUntil checked as well as what it
// returned.
TEST(WaitUntil, HoldsOnceTheConditionHoldsAndGivesUpAtTheDeadline) {
  int checks = 0;
  EXPECT_TRUE(WaitUntil([&] { return ++checks == 3; }));
  EXPECT_EQ(checks, 3) << "stops checking once the condition holds";
  checks = 0;
  // The count only grows from 0, so it is never negative and the wait has to run out.
  EXPECT_FALSE(WaitUntil([&] { return ++checks < 0; }, 0));
  EXPECT_EQ(checks, 1) << "a zero timeout checks exactly once";
  checks = 0;
  EXPECT_FALSE(WaitUntil([&] { return ++checks < 0; }, 50));
  // Only a lower bound: a loaded machine stretches the sleeps between checks. One check in the
  // loop and the last one after it make two.
  EXPECT_GE(checks, 2) << "checks again until the deadline, and at it";
}

struct ChildCase {
  const char* Name;
  const char* Script;  // for sh -c
  int ExitStatus;
  const char* Stderr;
};

// The last case has the shell signal itself: SIGTERM is 15, so the status expected is 128 + 15 =
// 143, apart from what a plain exit 3 gives.
constexpr ChildCase ChildCases[] = {
    {"exit status", "exit 3", 3, ""},
    {"stderr captured", "echo one >&2; echo two >&2", 0, "one\ntwo\n"},
    {"killed by a signal", "kill -TERM $$", 128 + 15, ""},
};

TEST(LaunchedProgram, ReportsStatusAndStderr) {
  for (const ChildCase& c : ChildCases) {
    SCOPED_TRACE(c.Name);
    LaunchedProgram child;
    LaunchOptions options;
    options.Arguments = {"-c", c.Script};
    ASSERT_TRUE(Launch(&child, "sh", options));
    int status = -1;
    ASSERT_TRUE(WaitForExit(&child, PatientMs, &status));
    EXPECT_EQ(status, c.ExitStatus);
    EXPECT_EQ(child.Stderr, c.Stderr);
    // Reaping set Pid to -1, so IsRunning answers without asking the kernel about a process that
    // is gone.
    EXPECT_FALSE(IsRunning(&child));
  }
}

TEST(LaunchedProgram, MissingProgramEndsWith127AndKillEndsARunningOne) {
  LaunchedProgram missing;
  // Launch succeeds because the fork does; the failed exec shows only later, as the child's exit
  // status.
  ASSERT_TRUE(Launch(&missing, "no-such-program-here", nullptr));
  int status = -1;
  ASSERT_TRUE(WaitForExit(&missing, PatientMs, &status));
  EXPECT_EQ(status, 127);

  LaunchedProgram sleeper;
  LaunchOptions options;
  options.Arguments = {"60"};
  ASSERT_TRUE(Launch(&sleeper, "sleep", options));
  EXPECT_TRUE(IsRunning(&sleeper));
  // Read before Kill, while Pid still names a process with an entry in /proc.
  EXPECT_GT(ResidentKilobytes(sleeper.Pid), 0);
  Kill(&sleeper);
  EXPECT_FALSE(IsRunning(&sleeper));
}

// A count of 0 is a valid reading and differs from -1, which stands for no count. The particle
// number earlier in the caption must not be taken for it, and a number with text stuck to it, such
// as 5x, is rejected.
TEST(CaptionFrameRate, ReadsTheCountAfterFps) {
  struct Case {
    const char* Caption;
    int Frames;
  };
  constexpr Case AllCases[] = {
      {"Vendrasil v1 / #Particles: 69,696 / FPS: 57", 57},
      {"Vendrasil v1 / #Particles: 69,696 / FPS: 0", 0},
      {"Vendrasil v1 / #Particles: 69,696 / FPS: ", -1},
      {"Vendrasil v1 / #Particles: 69,696", -1},
      {"Vendrasil v1 / #Particles: 69,696 / FPS: 5x", -1},
  };
  for (const Case& c : AllCases) EXPECT_EQ(CaptionFrameRate(c.Caption), c.Frames) << c.Caption;
}

}  // namespace
