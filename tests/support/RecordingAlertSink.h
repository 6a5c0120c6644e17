// An AlertSink that records what the module showed and answers from a script.
#ifndef VITRINE_TESTS_SUPPORT_RECORDING_ALERT_SINK_H
#define VITRINE_TESTS_SUPPORT_RECORDING_ALERT_SINK_H

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/AlertSink.h"

namespace testing_support {

class RecordingAlertSink : public host::AlertSink {
 public:
  // ANSI texts as the module sent them, in order.
  std::vector<std::string> errors;
  std::vector<std::string> messages;
  std::vector<std::string> questions;
  std::vector<std::string> folderPrompts;

  // Answers given in order; when the queue is empty, defaultAnswer.
  std::deque<bool> yesNoAnswers;
  bool defaultAnswer = false;
  // Folders chosen in order (ANSI); nullopt or an empty queue cancels.
  std::deque<std::optional<std::string>> folderAnswers;

  // Every alert and question in order, each prefixed "error: ", "message: " or "question: ",
  // converted to UTF-8: handy for a failure message.
  std::vector<std::string> Transcript() const;

  void ErrorAlert(const std::string& ansiText) override;
  void MessageAlert(const std::string& ansiText) override;
  bool AskYesNo(const std::string& ansiText) override;
  std::optional<std::string> ChooseFolder(const std::string& ansiPrompt,
                                          const std::string& currentFolder) override;

 private:
  std::vector<std::string> transcript_;
};

}  // namespace testing_support

#endif  // VITRINE_TESTS_SUPPORT_RECORDING_ALERT_SINK_H
