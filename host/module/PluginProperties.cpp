#include "module/PluginProperties.h"

#include <algorithm>
#include <cstring>

#include "module/ByteReader.h"

namespace host {

namespace {

// A text that stops at the first NUL or at the end of the property's data.
std::string BoundedText(std::span<const uint8_t> data) {
  const char* begin = reinterpret_cast<const char*>(data.data());
  return std::string(begin, strnlen(begin, data.size()));
}

// The first byte is the length: a 7 needs at least 8 bytes of data, and bytes beyond those are
// ignored. The empty test must come first, or size() - 1 would wrap.
bool PascalText(std::span<const uint8_t> data, std::string* text) {
  if (data.empty() || size_t(data[0]) > data.size() - 1) return false;
  text->assign(reinterpret_cast<const char*>(data.data()) + 1, data[0]);
  return true;
}

}  // namespace

ModuleStatus ParsePluginProperties(std::span<const uint8_t> bytes, const std::string& what,
                                   PluginProperties* properties) {
  PluginProperties p;
  resource::ByteReader r(bytes);
  const uint16_t version = r.U16();
  r.U32();  // kind of list
  const uint32_t count = r.U32();
  if (!r.ok()) return ModuleError::Damaged(what, "property list header is cut short");
  if (version != 1)
    return ModuleError::Damaged(what, "unknown property list version " + std::to_string(version));

  bool hasKind = false;
  for (uint32_t i = 0; i < count; ++i) {
    const LmCode vendor = r.U32();
    const LmCode key = r.U32();
    r.U32();  // property id
    const uint32_t length = r.U32();
    std::span<const uint8_t> data = r.Take(length);
    if (!r.ok())
      return ModuleError::Damaged(what, "property " + std::to_string(i + 1) + " is cut short");
    if (i == 0) p.vendor = vendor;
    resource::ByteReader d(data);
    bool ok = true;
    switch (key) {
      case kLmPropertyKind:
        p.kind = d.U32();
        ok = d.ok();
        hasKind = ok;
        break;
      case kLmPropertyName:
        ok = PascalText(data, &p.name);
        break;
      case kLmPropertyLocalizedName:
        ok = PascalText(data, &p.localizedName);
        break;
      case kLmPropertyVersion:
        p.version = d.U32();
        ok = d.ok();
        break;
      case kLmPropertyEntryPoint:
        p.entryPoint = BoundedText(data);
        break;
      case kLmPropertyTerminology:
        p.terminologyVersion = d.U32();
        p.terminologyClass = d.U32();
        p.terminologyEvent = d.U32();
        p.terminologyId = d.U16();
        p.uniqueId = BoundedText(data.subspan(std::min<size_t>(data.size(), 14)));
        ok = d.ok();
        p.hasTerminology = ok;
        break;
      default:
        break;
    }
    if (!ok)
      return ModuleError::Damaged(what, "property " + std::to_string(i + 1) + " is malformed");
  }
  if (!hasKind) return ModuleError::Damaged(what, "the property list names no kind");
  if (p.entryPoint.empty())
    return ModuleError::Damaged(what, "the property list names no entry point");
  *properties = std::move(p);
  return ModuleStatus::Ok();
}

}  // namespace host
