// The host's side of the dialog support library (host/support): while a SupportBridge lives, the
// library's templates are read from the module files with the module reader and shown through the
// dialog manager's front end (a window, or printed texts without a display). Without a bridge the
// library gives no templates. One bridge at a time.
#ifndef VITRINE_HOST_UI_SUPPORT_BRIDGE_H
#define VITRINE_HOST_UI_SUPPORT_BRIDGE_H

#include "ui/DialogManager.h"

namespace host::ui {

class SupportBridge {
 public:
  // Installs the hook; the manager must outlive the bridge.
  explicit SupportBridge(DialogManager& manager);
  // Removes the hook (the templates handed out are freed).
  ~SupportBridge();
  SupportBridge(const SupportBridge&) = delete;
  SupportBridge& operator=(const SupportBridge&) = delete;

  DialogManager& Manager() { return manager_; }

 private:
  DialogManager& manager_;
};

}  // namespace host::ui

#endif  // VITRINE_HOST_UI_SUPPORT_BRIDGE_H
