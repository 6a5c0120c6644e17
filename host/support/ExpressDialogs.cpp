// The dialog support library. It finds the module file behind an instance address, asks the
// host's hook for the template of a resource id, keeps the templates it handed out until it is
// shut down, and runs them through the hook. Nothing throws out of these functions.
#include <dlfcn.h>

#include <string>
#include <vector>

#include "sdk/LmExpressDialogs.h"
#include "support/SupportHost.h"

namespace {

struct LoadedTemplate {
  std::string modulePath;
  int32_t resourceId;
  const void* dialogTemplate;
};

struct SupportState {
  const LmBasicSuite* basic = nullptr;
  bool hasHost = false;
  LmSupportHost host{};
  std::vector<LoadedTemplate> templates;
};

SupportState& State() {
  static SupportState state;
  return state;
}

void FreeTemplates(SupportState& state) {
  for (const LoadedTemplate& loaded : state.templates) {
    if (state.hasHost && state.host.FreeTemplate != nullptr) {
      state.host.FreeTemplate(state.host.context, loaded.dialogTemplate);
    }
  }
  state.templates.clear();
}

bool IsOurs(const SupportState& state, const void* dialogTemplate) {
  for (const LoadedTemplate& loaded : state.templates) {
    if (loaded.dialogTemplate == dialogTemplate) return true;
  }
  return false;
}

}  // namespace

extern "C" {

LM_SUPPORT_API void SetSupportHost(const LmSupportHost* host) {
  SupportState& state = State();
  FreeTemplates(state);
  state.hasHost = host != nullptr;
  state.host = host != nullptr ? *host : LmSupportHost{};
}

LM_SUPPORT_API void LMAPI InitializePIExpressDialogs(const LmBasicSuite* basic) {
  State().basic = basic;
}

LM_SUPPORT_API void LMAPI DeinitializePIExpressDialogs(void) {
  SupportState& state = State();
  FreeTemplates(state);
  state.basic = nullptr;
}

LM_SUPPORT_API const void* LMAPI PIDMWinExpressDialog(LmModuleInstance instance,
                                                      int32_t resourceId) {
  SupportState& state = State();
  if (instance == nullptr || !state.hasHost || state.host.LoadTemplate == nullptr) return nullptr;
  try {
    Dl_info info{};
    if (dladdr(instance, &info) == 0 || info.dli_fname == nullptr) return nullptr;
    std::string modulePath = info.dli_fname;
    for (const LoadedTemplate& loaded : state.templates) {
      if (loaded.modulePath == modulePath && loaded.resourceId == resourceId) {
        return loaded.dialogTemplate;
      }
    }
    const void* dialogTemplate =
        state.host.LoadTemplate(state.host.context, modulePath.c_str(), resourceId);
    if (dialogTemplate == nullptr) return nullptr;
    state.templates.push_back({std::move(modulePath), resourceId, dialogTemplate});
    return dialogTemplate;
  } catch (...) {
    return nullptr;
  }
}

LM_SUPPORT_API intptr_t LMAPI RunTemplateDialog(LmModuleInstance instance,
                                                const void* dialogTemplate, LmWindow owner,
                                                LmDialogProc proc, intptr_t param) {
  SupportState& state = State();
  // Only templates this library handed out are run: anything else is not a template we know.
  if (dialogTemplate == nullptr || !state.hasHost || state.host.RunTemplate == nullptr ||
      !IsOurs(state, dialogTemplate)) {
    return -1;
  }
  return state.host.RunTemplate(state.host.context, dialogTemplate, owner, proc, param);
}

LM_SUPPORT_API void LMAPI EndTemplateDialog(LmWindow dialog, intptr_t result) {
  SupportState& state = State();
  if (state.hasHost && state.host.EndDialog != nullptr) {
    state.host.EndDialog(state.host.context, dialog, result);
  }
}

}  // extern "C"
