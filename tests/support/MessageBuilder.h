// Builds the LmMessage that a host hands to a module's entry point, with its action parameters,
// and keeps them alive while the builder lives.
#ifndef VITRINE_TESTS_SUPPORT_MESSAGE_BUILDER_H
#define VITRINE_TESTS_SUPPORT_MESSAGE_BUILDER_H

#include <memory>

#include "sdk/LmMessage.h"

namespace testing_support {

class MessageBuilder {
 public:
  // A message for the current host: its plug-in reference and BasicSuite::Table().
  MessageBuilder();
  MessageBuilder(const MessageBuilder&) = delete;
  MessageBuilder& operator=(const MessageBuilder&) = delete;

  // Adds action parameters: playInfo (kLmDialogDisplay, kLmDialogSilent, ...) and the
  // descriptor (not owned: the caller keeps and frees it, and reads back what the module left
  // in Parameters()->descriptor).
  MessageBuilder& WithParameters(int32_t playInfo, LmDescriptor descriptor);
  MessageBuilder& WithBasicSuite(const LmBasicSuite* basic);
  MessageBuilder& WithPlugin(LmPluginRef self);

  LmMessage* Message() { return &message_; }
  // null without parameters.
  LmActionParameters* Parameters() { return message_.actionParameters; }

  // Calls entry with the request; gives its result.
  int32_t Call(LmEntryPoint entry, const char* caller, const char* selector);
  int32_t CallDoIt(LmEntryPoint entry) { return Call(entry, kLmCallerHost, kLmSelectorDoIt); }
  int32_t CallAbout(LmEntryPoint entry) {
    return Call(entry, kLmCallerInterface, kLmSelectorAbout);
  }

 private:
  LmMessage message_{};
  LmActionParameters parameters_{};
};

}  // namespace testing_support

#endif  // VITRINE_TESTS_SUPPORT_MESSAGE_BUILDER_H
