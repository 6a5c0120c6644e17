// A front end without a display. Tests act as the user through it: a script per opening of a
// dialog clicks, types keystroke by keystroke, chooses entries, moves sliders, holds and releases
// the modifier, and the driver answers the alerts, the folder chooser and the colour picker from
// queues while it records what the module showed. The command uses it without scripts: a
// settings dialog then cannot be shown (-1, with the reason on standard error), and a template
// dialog (the About box) is printed on standard output.
//
// Installs itself as the manager's front end and as the host's alert sink and colour picker, and
// puts back what was installed before when destroyed. Not thread-safe.
#ifndef VITRINE_HOST_UI_HEADLESS_DRIVER_H
#define VITRINE_HOST_UI_HEADLESS_DRIVER_H

#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "core/AlertSink.h"
#include "core/ColorSpace.h"
#include "ui/DialogManager.h"

namespace host::ui {

// One drawing operation a draw callback made, in the driver's pixels. Colours are 16-bit.
struct DrawOp {
  enum Kind { kLine, kFrame, kFill, kClear };
  Kind kind = kLine;
  LmRect rect{};  // a line: (x1, y1, x2, y2)
  uint16_t red = 0, green = 0, blue = 0;
};

class HeadlessDriver : public Frontend, public AlertSink, public ColorPicker {
 public:
  using Script = std::function<void(HeadlessDriver&)>;

  // kTakeHostSeams: the driver answers the host's alerts and colour picker (tests).
  // kKeepHostSeams: those stay with whatever the host has (the command's terminal).
  enum Seams { kTakeHostSeams, kKeepHostSeams };
  explicit HeadlessDriver(DialogManager& manager, Seams seams = kTakeHostSeams);
  ~HeadlessDriver() override;
  HeadlessDriver(const HeadlessDriver&) = delete;
  HeadlessDriver& operator=(const HeadlessDriver&) = delete;

  // What the user does in the next dialog that opens; one script per opening, in order. A
  // script that returns with the dialog still open closes it with -1 (LeftOpen() counts it).
  void WhenOpen(Script script) { scripts_.push_back(std::move(script)); }
  int LeftOpen() const { return leftOpen_; }
  // Where template dialogs are printed (standard output by default).
  void SetOutput(std::ostream* out) { out_ = out; }

  // ---- Acting as the user, while a dialog is open. An id that names no item fails the
  // current test step with std::out_of_range; a gesture that cannot happen gives false.
  Dialog& Open() const;
  Item& At(int32_t id) const;
  bool Click(int32_t id);
  // Focuses the field, selects its text and types text one character at a time.
  bool Type(int32_t id, const std::string& text);
  bool Press(const Key& key);
  bool Choose(int32_t popupId, int32_t index);
  bool Slide(int32_t sliderId, int32_t value);
  void HoldModifier();
  void ReleaseModifier();
  // The operations the item's draw callback makes now.
  std::vector<DrawOp> Draw(int32_t id);

  // ---- Reading the dialog
  std::string Text(int32_t id) const;
  int32_t SelectedIndex(int32_t popupId) const;  // -1 without a selection
  std::string SelectedText(int32_t popupId) const;
  bool IsShown(int32_t id) const;
  bool IsEnabled(int32_t id) const;

  // ---- Answers, used in order; an empty queue cancels (folders, colours) or answers no.
  std::deque<std::optional<std::string>> folderAnswers;  // ANSI paths
  std::deque<std::optional<Rgb8>> colorAnswers;
  std::deque<bool> yesNoAnswers;

  // ---- What the module showed (ANSI texts, in order)
  std::vector<std::string> errors;
  std::vector<std::string> messages;
  std::vector<std::string> questions;
  std::vector<std::string> folderPrompts;
  std::vector<std::string> colorPrompts;
  std::vector<std::string> folderStarts;  // the folder each chooser started from
  int openings = 0;                       // dialogs run so far

  // Frontend
  void RunModal(Dialog& dialog) override;
  void RunTemplate(Dialog& dialog, LmDialogProc proc, intptr_t param) override;
  // AlertSink
  void ErrorAlert(const std::string& ansiText) override;
  void MessageAlert(const std::string& ansiText) override;
  bool AskYesNo(const std::string& ansiText) override;
  std::optional<std::string> ChooseFolder(const std::string& ansiPrompt,
                                          const std::string& currentFolder) override;
  // ColorPicker
  std::optional<Rgb8> Pick(const Rgb8& initial, const std::string& ansiPrompt) override;

 private:
  DialogManager& manager_;
  Frontend* previousFrontend_;
  AlertSink* previousAlerts_;
  ColorPicker* previousPicker_;
  std::deque<Script> scripts_;
  std::vector<Dialog*> open_;
  int leftOpen_ = 0;
  std::ostream* out_;
};

}  // namespace host::ui

#endif  // VITRINE_HOST_UI_HEADLESS_DRIVER_H
