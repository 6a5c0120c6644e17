// INUIPlusDialog binds one object to one modal dialog of the host's dialog manager: the object is
// the dialog's user data, and two static callbacks route the dialog manager's initialisation and
// notifications to the object's virtual operations. INUIDialog is the root of the dialog classes;
// nothing calls it directly. One thread: every callback is entered from inside RunModal().
#ifndef VITRINE_PLUGIN_DIALOG_NUIPLUSDIALOG_H
#define VITRINE_PLUGIN_DIALOG_NUIPLUSDIALOG_H

#include <cstdint>

#include "sdk/LmDialogSuites.h"

class INUIDialog {
 public:
  virtual ~INUIDialog() = default;
};

class INUIPlusDialog : public INUIDialog {
 public:
  // Keeps the three values; the dialog reference stays null until the init callback has run.
  INUIPlusDialog(LmPluginRef pluginRef, int32_t templateId, int32_t style);
  ~INUIPlusDialog() override = default;
  INUIPlusDialog(const INUIPlusDialog&) = delete;
  INUIPlusDialog& operator=(const INUIPlusDialog&) = delete;

  // 0 for success; a non-zero result goes back to the dialog manager unchanged.
  virtual int32_t OnInit();
  // Hands the notification to the dialog manager's default notify, which closes the dialog for
  // OK and Cancel. A derived class that returns without calling it keeps the dialog open.
  virtual void OnNotify(LmNuiNotifier notifier);

  // Runs the dialog modally: the id of the item that closed it, or the dialog manager's failure.
  int32_t RunModal();

  // The dialog manager's callbacks, registered through Catching (entry/CatchingCallback.h). The
  // user data must be an INUIPlusDialog (checked by its run-time type): otherwise init gives
  // kLmErrParam and notify does nothing.
  static int32_t InitCallback(LmNuiDialog dialog);
  static void NotifyCallback(LmNuiDialog dialog, LmNuiNotifier notifier);

  // The object behind a dialog's user data, or null when it is none.
  static INUIPlusDialog* FromDialog(LmNuiDialog dialog);

  LmNuiDialog Dialog() const { return dialog; }

 protected:
  LmNuiDialog dialog = nullptr;  // meaningful only while RunModal() runs
  LmPluginRef pluginRef;
  int32_t templateId;
  int32_t style;
};

#endif  // VITRINE_PLUGIN_DIALOG_NUIPLUSDIALOG_H
