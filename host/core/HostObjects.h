// The opaque C handles of sdk/LmTypes.h and the C++ objects behind them. Every live handle is
// kept in a process-wide table per kind, so a suite can refuse a handle that was never made or
// is already freed (kLmErrParam) instead of touching freed memory, and tests can assert that a
// run left nothing behind (CountLiveObjects). Thread-safe: the tables are locked; the objects
// themselves are not.
#ifndef VITRINE_HOST_CORE_HOST_OBJECTS_H
#define VITRINE_HOST_CORE_HOST_OBJECTS_H

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Value.h"
#include "sdk/LmHostSuites.h"
#include "sdk/LmTypes.h"

namespace host {

// ---- Descriptors, lists, references -------------------------------------------------------
// Make* gives a new live handle holding the value; To* gives the object behind a live handle,
// or null for null and for handles that are not live; Free* gives false for those.
LmDescriptor MakeDescriptorHandle(Descriptor value = {});
Descriptor* ToDescriptor(LmDescriptor handle);
bool FreeDescriptorHandle(LmDescriptor handle);

LmList MakeListHandle(List value = {});
List* ToList(LmList handle);
bool FreeListHandle(LmList handle);

LmReference MakeReferenceHandle(Reference value = {});
Reference* ToReference(LmReference handle);
bool FreeReferenceHandle(LmReference handle);

// ---- Memory handles -----------------------------------------------------------------------
struct MemoryBlock {
  std::vector<char> bytes;
  bool isLocked = false;
};

// A new handle of size zeroed bytes; null for a negative size.
LmHandle MakeMemoryHandle(int32_t size);
// A new handle holding text and a NUL: the form of a path value.
LmHandle MakeTextHandle(const std::string& text);
MemoryBlock* ToMemoryBlock(LmHandle handle);
// The content up to its first NUL (the whole content when there is none); nullopt for a handle
// that is not live.
std::optional<std::string> HandleText(LmHandle handle);
bool FreeMemoryHandle(LmHandle handle);

// ---- Host texts ---------------------------------------------------------------------------
struct ZStringBlock {
  std::string ansi;
  int32_t references = 1;
};

LmZString MakeZStringHandle(std::string ansi);
ZStringBlock* ToZStringBlock(LmZString handle);
// Drops one reference; the text is freed with the last. False for a handle that is not live.
bool ReleaseZStringHandle(LmZString handle);

// ---- Colours ------------------------------------------------------------------------------
// A colour of the colour space suite: components in the space they were last set or converted
// to (kLmColorSpaceRGB, kLmColorSpaceHSB or kLmColorSpaceGray).
struct ColorBlock {
  int32_t space = kLmColorSpaceRGB;
  std::array<uint8_t, 4> components{};
};

LmColor MakeColorHandle();
ColorBlock* ToColorBlock(LmColor handle);
bool FreeColorHandle(LmColor handle);

// ---- Live objects -------------------------------------------------------------------------
struct LiveObjects {
  size_t descriptors = 0;
  size_t lists = 0;
  size_t references = 0;
  size_t handles = 0;
  size_t zstrings = 0;
  size_t colors = 0;

  size_t Total() const { return descriptors + lists + references + handles + zstrings + colors; }
  bool operator==(const LiveObjects&) const = default;
};

LiveObjects CountLiveObjects();
// "descriptors 1, handles 2" (only the non-zero counts), or "none".
std::string DebugString(const LiveObjects& live);
void PrintTo(const LiveObjects& live, std::ostream* out);

// ---- Owners for host code -----------------------------------------------------------------
// Free their handle when they go; a null handle frees nothing.
struct DescriptorHandleFree {
  void operator()(LmDescriptorRec* handle) const { FreeDescriptorHandle(handle); }
};
struct ListHandleFree {
  void operator()(LmListRec* handle) const { FreeListHandle(handle); }
};
struct ReferenceHandleFree {
  void operator()(LmReferenceRec* handle) const { FreeReferenceHandle(handle); }
};
struct MemoryHandleFree {
  void operator()(LmHandleRec* handle) const { FreeMemoryHandle(handle); }
};
using DescriptorHandleOwner = std::unique_ptr<LmDescriptorRec, DescriptorHandleFree>;
using ListHandleOwner = std::unique_ptr<LmListRec, ListHandleFree>;
using ReferenceHandleOwner = std::unique_ptr<LmReferenceRec, ReferenceHandleFree>;
using MemoryHandleOwner = std::unique_ptr<LmHandleRec, MemoryHandleFree>;

}  // namespace host

#endif  // VITRINE_HOST_CORE_HOST_OBJECTS_H
