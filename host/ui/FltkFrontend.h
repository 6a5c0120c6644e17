// The dialog manager's real window: an FLTK 1.3 view of the model. Templates are laid out from
// dialog units in the template font's metrics; the font slots carry a CJK font (WenQuanYi Zen
// Hei), since FLTK 1.3 draws every character of a text with one font. Clicks, keystrokes and the
// Alt key become the model's events (ui/Events.h); the model stays the truth and the widgets are
// brought back in line with it after every event. Alerts, the yes/no question, the folder chooser
// and the colour picker are FLTK's.
//
// REQUIRES: a display (HasDisplay()); FLTK ends the process when it cannot open one. Not
// thread-safe: FLTK runs on the thread that made the first window.
#ifndef VITRINE_HOST_UI_FLTK_FRONTEND_H
#define VITRINE_HOST_UI_FLTK_FRONTEND_H

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/AlertSink.h"
#include "core/ColorSpace.h"
#include "ui/DialogHost.h"
#include "ui/DialogManager.h"

namespace host::ui {

// Gives FLTK's font slots the CJK font; safe to call more than once.
void UseCjkFonts();

// What a view is asked to do while a dialog runs, for scripted sessions and screenshots: called
// once the window is shown, then again whenever the loop is idle, until it gives false.
using ViewHook = std::function<bool(class DialogView& view)>;

class DialogView;

class FltkFrontend : public Frontend, public AlertSink, public ColorPicker {
 public:
  // Installs itself as the manager's front end and as the host's alert sink and colour picker.
  // Error and message alerts are also handed to the alert sink installed before (the command's
  // transcript); questions and folders are asked in windows only.
  explicit FltkFrontend(DialogManager& manager);
  ~FltkFrontend() override;
  FltkFrontend(const FltkFrontend&) = delete;
  FltkFrontend& operator=(const FltkFrontend&) = delete;

  // Where error and message alerts are also reported (a transcript); null: nowhere.
  void SetEcho(AlertSink* echo) { previousAlerts_ = echo; }
  // Called with each dialog view while it runs (tests); null: none.
  void SetViewHook(ViewHook hook) { hook_ = std::move(hook); }

  DialogManager& Manager() { return manager_; }
  DialogView* Top() const { return views_.empty() ? nullptr : views_.back(); }

  // Frontend
  void RunModal(Dialog& dialog) override;
  void RunTemplate(Dialog& dialog, LmDialogProc proc, intptr_t param) override;
  bool ApplyKey(Item& item, const Key& key) override;
  void RedrawNow(Dialog& dialog, Item* item) override;
  LmRect Bounds(const Item& item) const override;
  // AlertSink
  void ErrorAlert(const std::string& ansiText) override;
  void MessageAlert(const std::string& ansiText) override;
  bool AskYesNo(const std::string& ansiText) override;
  std::optional<std::string> ChooseFolder(const std::string& ansiPrompt,
                                          const std::string& currentFolder) override;
  // ColorPicker
  std::optional<Rgb8> Pick(const Rgb8& initial, const std::string& ansiPrompt) override;

 private:
  void Run(DialogView& view);

  DialogManager& manager_;
  Frontend* previousFrontend_;
  AlertSink* previousAlerts_;
  ColorPicker* previousPicker_;
  std::vector<DialogView*> views_;
  ViewHook hook_;
};

}  // namespace host::ui

#endif  // VITRINE_HOST_UI_FLTK_FRONTEND_H
