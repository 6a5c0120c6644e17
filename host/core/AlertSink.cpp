/*
 * Serves alerts and questions without a display: texts are converted from ANSI to UTF-8 and
 * printed to standard error, and nothing waits for input.
 */
#include "core/AlertSink.h"

#include <cstdio>

#include "platform/Platform.h"

namespace host {

void StderrAlertSink::ErrorAlert(const std::string& ansiText) {
  std::fprintf(stderr, "error: %s\n", platform::AnsiToUtf8(ansiText).c_str());
}

void StderrAlertSink::MessageAlert(const std::string& ansiText) {
  std::fprintf(stderr, "message: %s\n", platform::AnsiToUtf8(ansiText).c_str());
}

bool StderrAlertSink::AskYesNo(const std::string& ansiText) {
  // An unset answer_ counts as no; the hint printed below tells that case from a configured no.
  bool answer = answer_.value_or(false);
  std::fprintf(stderr, "question: %s\nanswer: %s%s\n", platform::AnsiToUtf8(ansiText).c_str(),
               answer ? "yes" : "no", answer_ ? "" : " (no answer was given; use --yes to agree)");
  return answer;
}

std::optional<std::string> StderrAlertSink::ChooseFolder(const std::string& ansiPrompt,
                                                         const std::string& currentFolder) {
  // The prompt is an argument and not the format, so a percent sign in it prints as it is.
  std::fprintf(stderr, "%s: no folder can be chosen without a display; cancelled\n",
               platform::AnsiToUtf8(ansiPrompt).c_str());
  return std::nullopt;
}

}  // namespace host
