// What a host front end (the vitrine command) sets up so that the module's dialogs can be shown:
// the dialog manager with its NUI suites, the dialog support library's hook (the About box), and
// a front end. With a window, dialogs, alerts, the yes/no question, the folder chooser and the
// colour picker are FLTK windows; headless, a settings dialog cannot be shown (its run gives -1
// and says why on standard error), the About box's texts are printed on standard output, and the
// host's alert sink and colour picker stay as they are.
//
// REQUIRES: host is the current host with the core's suites registered (the basic and host NUI
// suites among them). One DialogHost per process at a time; keep it alive while the module runs.
#ifndef VITRINE_HOST_UI_DIALOG_HOST_H
#define VITRINE_HOST_UI_DIALOG_HOST_H

#include <memory>

#include "core/Host.h"
#include "ui/DialogManager.h"

namespace host::ui {

enum class DisplayMode { kHeadless, kWindow };

// True when a window can be opened: DISPLAY names an X server that answers.
bool HasDisplay();

class DialogHost {
 public:
  // kWindow REQUIRES HasDisplay(): without a display FLTK ends the process.
  DialogHost(Host& host, DisplayMode mode);
  ~DialogHost();
  DialogHost(const DialogHost&) = delete;
  DialogHost& operator=(const DialogHost&) = delete;

  DisplayMode Mode() const { return mode_; }
  DialogManager& Manager() { return *manager_; }
  // The front end in use (an FltkFrontend or a HeadlessDriver).
  Frontend& GetFrontend() { return *frontend_; }
  // With a window: error and message alerts are also handed to echo (the command's transcript,
  // which counts them); null stops that. By default the sink installed before the window's.
  void SetAlertEcho(AlertSink* echo);

 private:
  DisplayMode mode_;
  std::unique_ptr<DialogManager> manager_;
  std::unique_ptr<Frontend> frontend_;
  std::unique_ptr<class SupportBridge> bridge_;
};

}  // namespace host::ui

#endif  // VITRINE_HOST_UI_DIALOG_HOST_H
