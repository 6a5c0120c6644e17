// The action control suite (version 3) and the UIHooks suite: both hand the module's call to
// the current host.
#include "core/Host.h"
#include "core/SuiteSupport.h"
#include "core/Suites.h"

namespace host {
namespace {

// A null descriptor is allowed and reaches the player as null, but a handle that ToDescriptor does
// not resolve is refused before the player is called.
LmErr Play(LmDescriptor* result, LmCode event, LmDescriptor descriptor, int32_t dialogOption) {
  return GuardSuiteCall("ActionControl.Play", [&]() -> LmErr {
    Host* host = Host::Current();
    if (!host || !host->Player()) return kLmErrNotHandled;
    const Descriptor* in = nullptr;
    if (descriptor) {
      in = ToDescriptor(descriptor);
      if (!in) return kLmErrParam;
    }
    std::optional<Descriptor> out;
    LmErr err = host->Player()->Play(event, in, dialogOption, result ? &out : nullptr);
    // A handle is made only when the play succeeded, the module gave a place for it and the player
    // filled out; otherwise *result is not written.
    if (err == kLmNoError && result && out) *result = MakeDescriptorHandle(std::move(*out));
    return err;
  });
}

const LmActionControlSuite kActionControl = {Play};

LmErr GetMainWindow(LmWindow* window) {
  return GuardSuiteCall("UIHooks.GetMainWindow", [&]() -> LmErr {
    if (!window) return kLmErrParam;
    Host* host = Host::Current();
    // Without a current host the module's *window keeps its old value.
    if (!host) return kLmErrNotHandled;
    *window = host->MainWindow();
    return kLmNoError;
  });
}

const LmUIHooksSuite kUIHooks = {GetMainWindow};

}  // namespace

const LmActionControlSuite& ActionControlSuite() { return kActionControl; }
const LmUIHooksSuite& UIHooksSuite() { return kUIHooks; }

}  // namespace host
