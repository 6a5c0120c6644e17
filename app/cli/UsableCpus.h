// How many CPUs this process may keep busy: the default number of jobs. A process pinned to a
// few CPUs (taskset, a container's cpuset) or held to a CPU quota (a container's CPU limit)
// gains nothing from more threads than that, and each job in flight holds a decode in memory.
#ifndef VITRINE_APP_CLI_USABLECPUS_H
#define VITRINE_APP_CLI_USABLECPUS_H

#include <optional>
#include <string_view>

namespace app {

// The CPUs of the process's affinity mask, capped by the CPU quota of its control group and of
// every group above it (cgroup v2 "cpu.max", v1 "cpu.cfs_quota_us" over "cpu.cfs_period_us"),
// a fractional quota rounded up. At least 1.
int UsableCpuCount();

// The CPUs that a quota of quota microseconds per period allows, rounded up; nullopt for no
// limit (a negative quota). REQUIRES: period > 0.
std::optional<int> CpusOfQuota(long long quota, long long period);
// The same from the text of a cgroup v2 "cpu.max" file ("max 100000", "150000 100000");
// nullopt for no limit or text that is not such a line.
std::optional<int> CpusOfCpuMax(std::string_view text);

}  // namespace app

#endif  // VITRINE_APP_CLI_USABLECPUS_H
