// The reader of a module's property list, which the host reads before it loads a module: any
// bytes are read or refused with a message, never past their end; a list that is read names
// an entry point and a kind, as its contract says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "module/PluginProperties.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  host::PluginProperties properties;
  const host::ModuleStatus status = host::ParsePluginProperties({data, size}, "PIPL", &properties);
  if (status.IsOk() ? properties.entryPoint.empty() : status.Message().empty()) std::abort();
  return 0;
}
