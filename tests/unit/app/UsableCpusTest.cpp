/*
 * Checks how many CPUs the process may use, given a cgroup quota and the scheduler's affinity
 * mask. The quota cases run on plain texts, while the affinity test depends on the machine and so
 * compares counts with each other.
 */
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <thread>

#include "cli/UsableCpus.h"

namespace app {
namespace {

// A share of a CPU counts as a whole one: 150000 of 100000 is 1.5 and gives 2. A zero period or an
// unreadable text counts as no limit.
TEST(UsableCpusTest, QuotaRoundsUpAndNoLimitIsNone) {
  struct Case {
    const char* cpuMax;
    std::optional<int> want;
  };
  const Case kCases[] = {
      {"max 100000", std::nullopt}, {"200000 100000", 2},     {"150000 100000", 2},
      {"50000 100000", 1},          {"1 100000", 1},          {"800000 100000\n", 8},
      {"", std::nullopt},           {"max", std::nullopt},    {"100000 0", std::nullopt},
      {"x 100000", std::nullopt},   {"100000", std::nullopt},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.want, CpusOfCpuMax(c.cpuMax)) << "cpu.max: " << c.cpuMax;
  EXPECT_EQ(std::nullopt, CpusOfQuota(-1, 100000));
  EXPECT_EQ(3, CpusOfQuota(250000, 100000));
}

// The affinity is the calling thread's, so a thread of its own is pinned and asks.
int CountPinnedTo(int cpus) {
  // Stays 0 if an assertion ends the lambda early, which then fails the caller's comparison.
  int count = 0;
  std::thread([&] {
    cpu_set_t mask;
    ASSERT_EQ(0, sched_getaffinity(0, sizeof mask, &mask));
    cpu_set_t fewer;
    CPU_ZERO(&fewer);
    // Picks from the CPUs already allowed, as the mask need not begin at CPU 0.
    for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < cpus; ++cpu) {
      if (CPU_ISSET(cpu, &mask)) {
        CPU_SET(cpu, &fewer);
        ++kept;
      }
    }
    ASSERT_EQ(0, sched_setaffinity(0, sizeof fewer, &fewer));
    count = UsableCpuCount();
  }).join();
  return count;
}

TEST(UsableCpusTest, FollowsTheAffinityMask) {
  const int all = UsableCpuCount();
  EXPECT_GE(all, 1);
  EXPECT_EQ(1, CountPinnedTo(1));
  // A quota of one CPU caps a mask of two.
  EXPECT_EQ(std::min(2, all), CountPinnedTo(2));
  EXPECT_LE(all, int(std::thread::hardware_concurrency()));
}

}  // namespace
}  // namespace app
