/*
 * Turns alerts and questions into lines of text on one stream. Output goes through Print, which
 * first runs the hook set by SetBeforePrint, so a progress line can leave the row before the text
 * lands. AskYesNo prefers a preset answer, then asks at a real terminal, and otherwise takes no.
 */
#include "session/TerminalAlerts.h"

#include <unistd.h>

#include <cctype>

#include "platform/Platform.h"

namespace app {

TerminalAlerts::TerminalAlerts(std::FILE* input, std::FILE* out) : input_(input), out_(out) {}

void TerminalAlerts::Print(const std::string& line) {
  if (beforePrint_) beforePrint_();
  std::fputs(line.c_str(), out_);
  std::fflush(out_);
}

void TerminalAlerts::ErrorAlert(const std::string& ansiText) {
  ++errors_;
  Print("error: " + platform::AnsiToUtf8(ansiText) + "\n");
}

// The text is printed as it comes, without ANSI conversion, and neither counter changes.
void TerminalAlerts::HostReport(host::ReportKind kind, const std::string& text) {
  if (kind == host::ReportKind::kError) {
    Print("error: " + text + "\n");
  } else if (!isQuiet_) {
    Print("warning: " + text + "\n");
  }
}

void TerminalAlerts::MessageAlert(const std::string& ansiText) {
  // Counted even when quiet mode keeps the text off the screen.
  ++messages_;
  if (!isQuiet_) Print("note: " + platform::AnsiToUtf8(ansiText) + "\n");
}

bool TerminalAlerts::AskYesNo(const std::string& ansiText) {
  const std::string question = platform::AnsiToUtf8(ansiText);
  if (answer_) {
    Print("question: " + question + (*answer_ ? " yes (--yes)\n" : " no (--no)\n"));
    return *answer_;
  }
  if (input_ == nullptr || !isatty(fileno(input_))) {
    Print("question: " + question + " no (no terminal to ask; answer with --yes or --no)\n");
    return false;
  }
  for (;;) {
    Print("question: " + question + " [y/N] ");
    char line[64];
    // Null means end of input or a failed read, such as one cut short by Ctrl-C under an
    // InterruptGuard; either way the answer is no.
    if (std::fgets(line, sizeof line, input_) == nullptr) {
      Print("\n");
      return false;
    }
    std::string answer(line);
    // Strips the newline and trailing blanks, so "Yes " becomes "yes" after lowercasing; an
    // unrecognised answer asks again.
    while (!answer.empty() && std::isspace(static_cast<unsigned char>(answer.back()))) {
      answer.pop_back();
    }
    for (char& c : answer) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (answer == "y" || answer == "yes") return true;
    if (answer.empty() || answer == "n" || answer == "no") return false;
  }
}

std::optional<std::string> TerminalAlerts::ChooseFolder(const std::string& ansiPrompt,
                                                        const std::string& currentFolder) {
  Print("error: " + platform::AnsiToUtf8(ansiPrompt) +
        " (a folder can only be chosen in the dialog, which needs a display)\n");
  return std::nullopt;
}

}  // namespace app
