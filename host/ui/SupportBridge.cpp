/*
 * Connects the dialog support library to the host through four callbacks. LoadTemplate reads a
 * dialog from a module file into a DialogSpec, RunTemplate builds and runs a Dialog from it,
 * EndDialog closes the running one, and FreeTemplate deletes the spec. The bridge itself is the
 * context they receive.
 */
#include "ui/SupportBridge.h"

#include <memory>

#include "module/ResourceFile.h"
#include "support/SupportHost.h"
#include "ui/ResourceTemplates.h"

namespace host::ui {
namespace {

DialogManager& ManagerOf(void* context) { return static_cast<SupportBridge*>(context)->Manager(); }

const void* LoadTemplate(void* context, const char* modulePath, int32_t resourceId) {
  try {
    // Checked before the cast to uint16_t below, which would turn 65536 into 0 and load another
    // dialog.
    if (modulePath == nullptr || resourceId < 0 || resourceId > 0xFFFF) return nullptr;
    ResourceFile resources;
    if (!ResourceFile::Open(modulePath, &resources).IsOk()) return nullptr;
    DialogTemplate dialog;
    if (!resources.Dialog(static_cast<uint16_t>(resourceId), &dialog).IsOk()) return nullptr;
    // The caller owns this spec and must return it through FreeTemplate.
    return new DialogSpec(ToDialogSpec(dialog, resourceId));
  } catch (...) {
    return nullptr;
  }
}

void FreeTemplate(void* context, const void* dialogTemplate) {
  delete static_cast<const DialogSpec*>(dialogTemplate);
}

intptr_t RunTemplate(void* context, const void* dialogTemplate, LmWindow owner, LmDialogProc proc,
                     intptr_t param) {
  try {
    DialogManager& manager = ManagerOf(context);
    // The dialog lives only for this run; the spec remains the caller's and can be run again.
    std::unique_ptr<Dialog> dialog =
        manager.MakeDialog(*static_cast<const DialogSpec*>(dialogTemplate), nullptr);
    return manager.RunTemplate(*dialog, proc, param);
  } catch (...) {
    return -1;
  }
}

void EndDialog(void* context, LmWindow window, intptr_t result) {
  // Only a dialog being run can be ended: anything else is no window of ours.
  Dialog* active = ManagerOf(context).Active();
  // A window handle here is the Dialog's own address.
  if (active != nullptr && static_cast<LmWindow>(active) == window) {
    active->Close(static_cast<int32_t>(result));
  }
}

}  // namespace

SupportBridge::SupportBridge(DialogManager& manager) : manager_(manager) {
  LmSupportHost hook{this, LoadTemplate, FreeTemplate, RunTemplate, EndDialog};
  SetSupportHost(&hook);
}

SupportBridge::~SupportBridge() { SetSupportHost(nullptr); }

}  // namespace host::ui
