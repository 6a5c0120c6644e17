// The plug-in's alerts on the terminal: error and message alerts on standard error in UTF-8,
// the yes/no question answered by --yes/--no, else asked at the terminal, else answered no.
// Counts what it showed, so the command's exit status can say that an error was reported.
#ifndef VITRINE_APP_TERMINAL_ALERTS_H
#define VITRINE_APP_TERMINAL_ALERTS_H

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "core/AlertSink.h"
#include "core/UserReport.h"

namespace app {

class TerminalAlerts : public host::AlertSink {
 public:
  // Questions are read from input when it is a terminal; out receives every alert.
  TerminalAlerts(std::FILE* input, std::FILE* out);

  // The answer to every question; nullopt asks at the terminal.
  void SetAnswer(std::optional<bool> answer) { answer_ = answer; }
  // Messages (not errors or questions) are left out.
  void SetQuiet(bool isQuiet) { isQuiet_ = isQuiet; }
  // Called before anything is printed, so a progress line can clear itself.
  void SetBeforePrint(std::function<void()> beforePrint) { beforePrint_ = std::move(beforePrint); }

  void ErrorAlert(const std::string& ansiText) override;
  void MessageAlert(const std::string& ansiText) override;
  bool AskYesNo(const std::string& ansiText) override;
  std::optional<std::string> ChooseFolder(const std::string& ansiPrompt,
                                          const std::string& currentFolder) override;

  // What the host's own code reports (UserReport.h): errors always, warnings unless quiet.
  void HostReport(host::ReportKind kind, const std::string& text);

  int ErrorCount() const { return errors_; }
  int MessageCount() const { return messages_; }

 private:
  void Print(const std::string& line);

  std::FILE* input_;
  std::FILE* out_;
  std::optional<bool> answer_;
  bool isQuiet_ = false;
  std::function<void()> beforePrint_;
  int errors_ = 0;
  int messages_ = 0;
};

}  // namespace app

#endif  // VITRINE_APP_TERMINAL_ALERTS_H
