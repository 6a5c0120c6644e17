// A module's resources, read from a compiled resource file (.res), from the ".rsrc" section of a
// module file or from a Windows module's resource directory, without loading the module. Gives
// the entries (type, name, language, bytes) and typed accessors: strings, dialog templates,
// menus, bitmaps and custom types.
//
// A ResourceFile owns copies of all its bytes and never changes after it is read, so it may be
// shared between threads. Texts handed out "in ANSI" are converted with the ANSI code page in
// force at the time of the call (platform::Utf8ToAnsi), as the module itself would load them.
#ifndef VITRINE_HOST_MODULE_RESOURCEFILE_H
#define VITRINE_HOST_MODULE_RESOURCEFILE_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "module/BitmapResource.h"
#include "module/DialogTemplate.h"
#include "module/MenuResource.h"
#include "module/ModuleStatus.h"
#include "module/ResourceName.h"

namespace host {

struct ResourceEntry {
  ResourceName type;
  ResourceName name;
  uint16_t language = 0;  // e.g. 0x0804 (2052), Simplified Chinese
  uint16_t memoryFlags = 0;
  uint32_t dataVersion = 0;
  uint32_t version = 0;
  uint32_t characteristics = 0;
  std::vector<uint8_t> data;
};

class ResourceFile {
 public:
  // The name of the section of a module file that holds its resources.
  static constexpr const char* kSectionName = ".rsrc";

  ResourceFile() = default;  // no resources

  // Reads the file at path: a .res file, an ELF file whose ".rsrc" section holds one, or a PE
  // file (a Windows module) with its resource directory.
  // NotFound without a file, Missing when an ELF file has no resource section, Damaged when the
  // bytes are malformed.
  static ModuleStatus Open(const std::string& path, ResourceFile* resources);
  // Parses the bytes of a .res file; origin names them in messages.
  static ModuleStatus Parse(std::span<const uint8_t> bytes, const std::string& origin,
                            ResourceFile* resources);

  const std::string& origin() const { return origin_; }
  // Every entry in file order, the empty marker entry that begins a .res file left out.
  const std::vector<ResourceEntry>& entries() const { return entries_; }

  // The entry of this type and name: with a language, only that language; without, the first
  // one in file order. Null when there is none.
  const ResourceEntry* Find(const ResourceName& type, const ResourceName& name,
                            std::optional<uint16_t> language = std::nullopt) const;

  // ---- Strings --------------------------------------------------------------------------------
  // String resource id as stored (UTF-16), or nullopt when there is none (an empty slot of a
  // string block counts as none, as the platform's string loader treats it).
  std::optional<std::u16string> StringUtf16(uint32_t id) const;
  std::optional<std::string> StringUtf8(uint32_t id) const;
  // In the ANSI code page. Characters that the code page cannot hold become '?' and clear
  // *lossless when given.
  std::optional<std::string> String(uint32_t id, bool* lossless = nullptr) const;

  // ---- Typed resources ------------------------------------------------------------------------
  // Each fails with Missing when there is no such resource and Damaged when it is malformed.
  ModuleStatus Dialog(uint16_t id, DialogTemplate* dialog) const;
  ModuleStatus Menu(uint16_t id, MenuResource* menu) const;
  ModuleStatus Bitmap(uint16_t id, BitmapResource* bitmap) const;
  // The bytes of a resource of a named type ("PIPL", "AETE", "EXVW"; case ignored) or nullopt.
  std::optional<std::vector<uint8_t>> Custom(std::string_view type, uint16_t id) const;
  // The bytes of any resource, or nullopt.
  std::optional<std::vector<uint8_t>> Raw(const ResourceName& type, const ResourceName& name) const;

 private:
  std::string origin_;
  std::vector<ResourceEntry> entries_;
};

}  // namespace host

#endif  // VITRINE_HOST_MODULE_RESOURCEFILE_H
