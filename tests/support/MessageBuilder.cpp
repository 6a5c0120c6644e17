/*
 * Assembles a message for a module's entry point, starting from the current host's values, which
 * the With methods can replace before the call.
 */
#include "support/MessageBuilder.h"

#include "core/Host.h"

namespace testing_support {

MessageBuilder::MessageBuilder() {
  message_.basic = host::BasicSuite::Table();
  // Without a current host, self keeps its zero value.
  if (host::Host* current = host::Host::Current()) message_.self = current->PluginRef();
}

MessageBuilder& MessageBuilder::WithParameters(int32_t playInfo, LmDescriptor descriptor) {
  parameters_.playInfo = playInfo;
  parameters_.descriptor = descriptor;
  // The message points into this builder, so the builder must outlive its use; this is also why
  // copying is deleted.
  message_.actionParameters = &parameters_;
  return *this;
}

MessageBuilder& MessageBuilder::WithBasicSuite(const LmBasicSuite* basic) {
  message_.basic = basic;
  return *this;
}

MessageBuilder& MessageBuilder::WithPlugin(LmPluginRef self) {
  message_.self = self;
  return *this;
}

int32_t MessageBuilder::Call(LmEntryPoint entry, const char* caller, const char* selector) {
  return entry(caller, selector, &message_);
}

}  // namespace testing_support
