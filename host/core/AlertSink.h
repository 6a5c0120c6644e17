// The seam through which the headless dialog suites show alerts and ask questions: the command
// shows them on the terminal, the dialog manager in windows, tests record them. Texts are ANSI
// bytes as the module sent them.
#ifndef VITRINE_HOST_CORE_ALERT_SINK_H
#define VITRINE_HOST_CORE_ALERT_SINK_H

#include <optional>
#include <string>

namespace host {

class AlertSink {
 public:
  virtual ~AlertSink() = default;

  virtual void ErrorAlert(const std::string& ansiText) = 0;
  virtual void MessageAlert(const std::string& ansiText) = 0;
  // True for yes.
  virtual bool AskYesNo(const std::string& ansiText) = 0;
  // The chosen folder (ANSI, ending with the separator), or nullopt when the user cancelled.
  // currentFolder is what the module's buffer held on entry.
  virtual std::optional<std::string> ChooseFolder(const std::string& ansiPrompt,
                                                  const std::string& currentFolder) = 0;
};

// Without a display: alerts go to standard error as UTF-8 ("error: ...", "message: ..."),
// questions are answered with the configured answer (none: "no", and the question and the
// answer are printed), and the folder chooser is cancelled.
class StderrAlertSink : public AlertSink {
 public:
  StderrAlertSink() = default;

  // The answer to every yes/no question; nullopt answers "no".
  void SetYesNoAnswer(std::optional<bool> answer) { answer_ = answer; }

  void ErrorAlert(const std::string& ansiText) override;
  void MessageAlert(const std::string& ansiText) override;
  bool AskYesNo(const std::string& ansiText) override;
  std::optional<std::string> ChooseFolder(const std::string& ansiPrompt,
                                          const std::string& currentFolder) override;

 private:
  std::optional<bool> answer_;
};

}  // namespace host

#endif  // VITRINE_HOST_CORE_ALERT_SINK_H
