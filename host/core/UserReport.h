// Where the host's library code sends what the user should hear of (a file it skipped, saved
// settings it could not read, a suite call that failed): the command shows it on the terminal,
// where --quiet keeps only the errors. Without a channel set, it goes to standard error.
#ifndef VITRINE_HOST_CORE_USER_REPORT_H
#define VITRINE_HOST_CORE_USER_REPORT_H

#include <functional>
#include <string>

namespace host {

enum class ReportKind { kError, kWarning };

// Gets each report: its kind and its UTF-8 text, without a trailing line feed.
using ReportChannel = std::function<void(ReportKind kind, const std::string& text)>;

// Sends every report to channel from now on; an empty channel is standard error again. Reports
// may come from any thread: the channel is called under a lock, one report at a time.
void SetReportChannel(ReportChannel channel);

// To standard error: "vitrine: TEXT" for an error, "vitrine: warning: TEXT" for a warning.
void ReportToUser(ReportKind kind, const std::string& text) noexcept;

}  // namespace host

#endif  // VITRINE_HOST_CORE_USER_REPORT_H
