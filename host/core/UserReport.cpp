#include "core/UserReport.h"

#include <cstdio>

#include "platform/ThreadSafety.h"

namespace host {
namespace {

platform::Mutex channelMutex;
ReportChannel channel GUARDED_BY(channelMutex);

}  // namespace

void SetReportChannel(ReportChannel newChannel) {
  platform::MutexLock lock(channelMutex);
  channel = std::move(newChannel);
}

void ReportToUser(ReportKind kind, const std::string& text) noexcept {
  try {
    platform::MutexLock lock(channelMutex);
    if (channel) {
      channel(kind, text);
      return;
    }
  } catch (...) {
    // A channel that fails loses nothing: the report goes to standard error below.
  }
  std::fprintf(stderr, "vitrine: %s%s\n", kind == ReportKind::kWarning ? "warning: " : "",
               text.c_str());
}

}  // namespace host
