/*
 * Connects a dialog of the host with its C++ object. RunModal passes the object as user data,
 * InitCallback recovers it, registers NotifyCallback and calls OnInit, and later notifications
 * arrive at OnNotify.
 */
#include "dialog/NuiPlusDialog.h"

#include "hostlink/CatchingCallback.h"
#include "hostlink/DialogManagerCalls.h"

INUIPlusDialog::INUIPlusDialog(LmPluginRef pluginRef, int32_t templateId, int32_t style)
    : pluginRef(pluginRef), templateId(templateId), style(style) {}

int32_t INUIPlusDialog::OnInit() { return 0; }

void INUIPlusDialog::OnNotify(LmNuiNotifier notifier) { nui::DefaultNotify(dialog, notifier); }

int32_t INUIPlusDialog::RunModal() {
  // The user data is the object as its root class, so the callbacks can check its type.
  void* userData = static_cast<INUIDialog*>(this);
  return nui::RunModal(pluginRef, "", templateId, style, Catching<&InitCallback>, userData, 0);
}

INUIPlusDialog* INUIPlusDialog::FromDialog(LmNuiDialog dialog) {
  // The cast must name the same class as the one in RunModal, because a void pointer can be cast
  // back only to the type it came from.
  auto* object = static_cast<INUIDialog*>(nui::GetUserData(dialog));
  return object != nullptr ? dynamic_cast<INUIPlusDialog*>(object) : nullptr;
}

int32_t INUIPlusDialog::InitCallback(LmNuiDialog dialog) {
  INUIPlusDialog* self = FromDialog(dialog);
  if (self == nullptr) return kLmErrParam;
  // Stored before OnInit runs, since derived classes look up their items through it.
  self->dialog = dialog;
  nui::SetNotifyCallback(dialog, Catching<&NotifyCallback>);
  return self->OnInit();
}

void INUIPlusDialog::NotifyCallback(LmNuiDialog dialog, LmNuiNotifier notifier) {
  INUIPlusDialog* self = FromDialog(dialog);
  if (self != nullptr) self->OnNotify(notifier);
}
