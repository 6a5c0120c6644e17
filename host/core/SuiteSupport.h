// Helpers shared by the core's suite trampolines (not part of the public API).
#ifndef VITRINE_HOST_CORE_SUITE_SUPPORT_H
#define VITRINE_HOST_CORE_SUITE_SUPPORT_H

#include "core/AnsiText.h"
#include "core/HostObjects.h"
#include "core/SuiteGuard.h"
#include "core/Value.h"

namespace host::suite_support {

// Copies a stored text into a module's buffer: kLmErrParam for a null buffer or limit 0.
inline LmErr CopyOut(const std::string& text, char* buffer, uint32_t limit) {
  if (!buffer || limit == 0) return kLmErrParam;
  CopyAnsiText(text, buffer, limit);
  return kLmNoError;
}

// The text of a text or host-text value; null for other types.
inline const std::string* TextOf(const Value& value) {
  if (const auto* t = value.If<TextValue>()) return &t->ansi;
  if (const auto* z = value.If<ZStringValue>()) return &z->ansi;
  return nullptr;
}

// A copy of the value held by a descriptor, list or reference handle, or nullopt when the
// handle is not live.
inline std::optional<Descriptor> CopyOfDescriptor(LmDescriptor handle) {
  if (const Descriptor* d = ToDescriptor(handle)) return *d;
  return std::nullopt;
}
inline std::optional<List> CopyOfList(LmList handle) {
  if (const List* l = ToList(handle)) return *l;
  return std::nullopt;
}
inline std::optional<Reference> CopyOfReference(LmReference handle) {
  if (const Reference* r = ToReference(handle)) return *r;
  return std::nullopt;
}

}  // namespace host::suite_support

#endif  // VITRINE_HOST_CORE_SUITE_SUPPORT_H
