/*
 * Takes the place of alert windows: a call keeps its raw ANSI text in a public list, takes the
 * next scripted answer if it asks something, and adds a UTF-8 line to one transcript. The lists
 * separate the kinds of call; the transcript keeps the order between them.
 */
#include "support/RecordingAlertSink.h"

#include "platform/Platform.h"

namespace testing_support {

std::vector<std::string> RecordingAlertSink::Transcript() const { return transcript_; }

void RecordingAlertSink::ErrorAlert(const std::string& ansiText) {
  errors.push_back(ansiText);
  transcript_.push_back("error: " + platform::AnsiToUtf8(ansiText));
}

void RecordingAlertSink::MessageAlert(const std::string& ansiText) {
  messages.push_back(ansiText);
  transcript_.push_back("message: " + platform::AnsiToUtf8(ansiText));
}

bool RecordingAlertSink::AskYesNo(const std::string& ansiText) {
  questions.push_back(ansiText);
  bool answer = defaultAnswer;
  // With yesNoAnswers {true} and defaultAnswer false, the first question gets yes and later ones
  // no.
  if (!yesNoAnswers.empty()) {
    answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
  }
  transcript_.push_back("question: " + platform::AnsiToUtf8(ansiText) +
                        (answer ? " -> yes" : " -> no"));
  return answer;
}

std::optional<std::string> RecordingAlertSink::ChooseFolder(const std::string& ansiPrompt,
                                                            const std::string& currentFolder) {
  folderPrompts.push_back(ansiPrompt);
  // Stays nullopt, meaning cancelled, when the queue is empty. A queued nullopt also cancels but
  // uses up its entry.
  std::optional<std::string> answer;
  if (!folderAnswers.empty()) {
    answer = folderAnswers.front();
    folderAnswers.pop_front();
  }
  transcript_.push_back("folder: " + platform::AnsiToUtf8(ansiPrompt) + " -> " +
                        (answer ? platform::AnsiToUtf8(*answer) : "cancelled"));
  return answer;
}

}  // namespace testing_support
