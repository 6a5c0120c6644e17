/*
 * Works out a CPU count from the affinity mask and the tightest control group quota that applies.
 * CgroupQuota first collects the mounted hierarchies from /proc/self/mountinfo, then looks up the
 * process's group in each through /proc/self/cgroup, and QuotaOf climbs from that group to the top
 * of the mount. A file that is missing or does not parse counts as no limit, not as an error.
 * Nothing is cached, so each call reads these files again.
 */
#include "cli/UsableCpus.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace app {
namespace {

// Empty parts are kept and there is at least one part, even for an empty text, so callers may
// index the first.
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    const size_t end = text.find(separator, start);
    parts.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// The whole text must be a number once trailing spaces and newlines are gone: "max", "12x" and an
// empty text give nullopt. A negative number passes, and CpusOfQuota reads it as no limit.
std::optional<long long> Number(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A file that cannot be opened gives an empty line, which Number and CpusOfCpuMax turn into
// nullopt.
std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// Compares whole items, so "cpuset" or "cpuacct" in the list does not pass for "cpu".
bool HasWord(std::string_view list, std::string_view word) {
  for (const std::string& item : Split(list, ',')) {
    if (item == word) return true;
  }
  return false;
}

// A control group hierarchy the process is in, for the CPU controller.
struct Hierarchy {
  bool isVersion2 = false;
  std::string mountPoint;  // where the hierarchy is mounted
  std::string root;        // the group the mount shows at its top
};

// nullopt stands for no limit, so it gives way to any number.
std::optional<int> Smaller(std::optional<int> a, std::optional<int> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

// The quota of the group at path (relative to the hierarchy's top, "/..." form) and of every
// group above it that the mount shows.
std::optional<int> QuotaOf(const Hierarchy& hierarchy, std::string group) {
  // A group outside the mount's root (another namespace's view) is read from the mount's top.
  if (group.compare(0, hierarchy.root.size(), hierarchy.root) != 0) group = hierarchy.root;
  // With root "/" the group "/a/b" stays as it is; with root "/a" it becomes "/b", since the mount
  // point already stands for "/a".
  std::string relative = group.substr(hierarchy.root == "/" ? 0 : hierarchy.root.size());
  std::optional<int> cpus;
  for (;;) {
    const std::string folder = hierarchy.mountPoint + relative;
    if (hierarchy.isVersion2) {
      cpus = Smaller(cpus, CpusOfCpuMax(FirstLine(folder + "/cpu.max")));
    } else {
      const std::optional<long long> quota = Number(FirstLine(folder + "/cpu.cfs_quota_us"));
      const std::optional<long long> period = Number(FirstLine(folder + "/cpu.cfs_period_us"));
      // A zero period would divide by zero in CpusOfQuota, so it is ruled out first.
      if (quota && period && *period > 0) cpus = Smaller(cpus, CpusOfQuota(*quota, *period));
    }
    const size_t slash = relative.rfind('/');
    if (relative.empty() || slash == std::string::npos) return cpus;
    // Climbs one group: "/a/b", then "/a", then the empty text, which is the mount point itself
    // and the last one read. A parent's limit binds its children, so the smallest value found on
    // the way counts.
    relative.resize(slash);
  }
}

std::optional<int> CgroupQuota() {
  // mountinfo: "ID PARENT MAJOR:MINOR ROOT MOUNTPOINT OPTIONS [TAGS...] - TYPE SOURCE SUPER".
  std::vector<Hierarchy> version1, version2;
  std::ifstream mounts("/proc/self/mountinfo");
  for (std::string line; std::getline(mounts, line);) {
    std::istringstream fields(line);
    std::string id, parent, device, root, mountPoint, word;
    fields >> id >> parent >> device >> root >> mountPoint;
    // The number of tags varies from line to line, so the words are skipped up to the "-" that
    // ends them.
    while (fields >> word && word != "-") {
    }
    std::string type, source, super;
    fields >> type >> source >> super;
    if (type == "cgroup2") version2.push_back({true, mountPoint, root});
    // Version 1 may mount each controller separately; the super options name those a mount
    // carries.
    if (type == "cgroup" && HasWord(super, "cpu")) version1.push_back({false, mountPoint, root});
  }
  std::optional<int> cpus;
  // /proc/self/cgroup: "ID:CONTROLLERS:PATH"; v2's line is "0::PATH".
  std::ifstream groups("/proc/self/cgroup");
  for (std::string line; std::getline(groups, line);) {
    const size_t first = line.find(':'), second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    // Everything after the second colon is the path, so a path with colons in it stays whole.
    const std::string path = line.substr(second + 1);
    const bool isVersion2 = line.compare(0, first, "0") == 0 && controllers.empty();
    if (!isVersion2 && !HasWord(controllers, "cpu")) continue;
    for (const Hierarchy& hierarchy : isVersion2 ? version2 : version1) {
      cpus = Smaller(cpus, QuotaOf(hierarchy, path));
    }
  }
  return cpus;
}

}  // namespace

// Adding period - 1 rounds the division up: 150000 over 100000 is 249999 / 100000, which gives 2.
// A quota of 0 still gives 1.
std::optional<int> CpusOfQuota(long long quota, long long period) {
  if (quota < 0) return std::nullopt;
  return int(std::max(1LL, (quota + period - 1) / period));
}

std::optional<int> CpusOfCpuMax(std::string_view text) {
  const std::vector<std::string> fields = Split(text, ' ');
  if (fields.size() != 2 || fields[0] == "max") return std::nullopt;
  const std::optional<long long> quota = Number(fields[0]);
  const std::optional<long long> period = Number(fields[1]);
  if (!quota || !period || *period <= 0) return std::nullopt;
  return CpusOfQuota(*quota, *period);
}

int UsableCpuCount() {
  // hardware_concurrency may return 0 when the count is unknown. This figure stands only if the
  // affinity mask cannot be read.
  int cpus = int(std::max(1u, std::thread::hardware_concurrency()));
  cpu_set_t mask;
  if (sched_getaffinity(0, sizeof mask, &mask) == 0) cpus = std::max(1, CPU_COUNT(&mask));
  // A quota can only lower the count; one larger than the mask changes nothing.
  if (const std::optional<int> quota = CgroupQuota()) cpus = std::min(cpus, *quota);
  return cpus;
}

}  // namespace app
