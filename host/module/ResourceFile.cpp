#include "module/ResourceFile.h"

#include <filesystem>
#include <fstream>

#include "base/FileContents.h"
#include "base/Utf8Path.h"
#include "module/ByteReader.h"
#include "module/ElfSection.h"
#include "module/PeResources.h"
#include "platform/Platform.h"

namespace host {

namespace {

constexpr size_t kStringsPerBlock = 16;

// A type or name field of an entry header: 0xFFFF and a number, or a NUL-terminated text.
ResourceName ReadName(resource::ByteReader& r) {
  // Peek at the first unit without consuming a text's first character twice.
  const size_t at = r.offset();
  // The numbered form takes 4 bytes in all. Otherwise the unit just read is the text's first
  // character, so the reader goes back for it.
  if (r.U16() == 0xFFFF) return ResourceName::Number(r.U16());
  r.Seek(at);
  return ResourceName::Text(r.Utf16z());
}

}  // namespace

ModuleStatus ResourceFile::Open(const std::string& path, ResourceFile* resources) {
  std::vector<uint8_t> head(4);
  {
    std::error_code error;
    if (!std::filesystem::is_regular_file(Utf8Path(path), error))
      return ModuleError::NotFound(path);
    std::ifstream file(Utf8Path(path), std::ios::binary);
    file.read(reinterpret_cast<char*>(head.data()), 4);
    head.resize(size_t(file.gcount()));
  }
  std::vector<uint8_t> bytes;
  if (LooksLikeElf(head.data(), head.size())) {
    ModuleStatus s = ReadElfSection(path, kSectionName, &bytes);
    if (!s.IsOk()) return s;
    return Parse(bytes, path + " (" + kSectionName + ")", resources);
  }
  ModuleStatus s = ReadWholeFile(Utf8Path(path), &bytes);
  if (!s.IsOk()) return s;
  if (LooksLikePe(head.data(), head.size())) {
    std::vector<ResourceEntry> entries;
    s = ReadPeResources(bytes, path, &entries);
    if (!s.IsOk()) return s;
    resources->origin_ = path;
    resources->entries_ = std::move(entries);
    return ModuleStatus::Ok();
  }
  return Parse(bytes, path, resources);
}

// Walks the entries front to back; empty input succeeds with no entries. The target object is
// changed only after the last entry has been accepted.
ModuleStatus ResourceFile::Parse(std::span<const uint8_t> bytes, const std::string& origin,
                                 ResourceFile* resources) {
  std::vector<ResourceEntry> entries;
  resource::ByteReader r(bytes);
  bool first = true;
  while (r.remaining() > 0) {
    const size_t start = r.offset();
    const uint32_t dataSize = r.U32();
    const uint32_t headerSize = r.U32();
    // The least header is 32 bytes: two sizes (8), a numbered type and name (4 each) and 16 bytes
    // of fixed fields. start never exceeds bytes.size(), so the subtraction cannot wrap.
    if (!r.ok() || headerSize < 8 + 4 + 4 + 16 || headerSize > bytes.size() - start)
      return ModuleError::Damaged(
          origin, "resource header at offset " + std::to_string(start) + " is cut short");
    // The header's own fields are read within its stated size only.
    resource::ByteReader h(bytes.subspan(start, headerSize));
    h.Skip(8);
    ResourceEntry entry;
    entry.type = ReadName(h);
    entry.name = ReadName(h);
    // Text names can leave the fixed fields unaligned: with type "AETE" (10 bytes with its NUL)
    // and a numbered name, 8 + 10 + 4 = 22 is padded to 24.
    h.AlignTo4();
    entry.dataVersion = h.U32();
    entry.memoryFlags = h.U16();
    entry.language = h.U16();
    entry.version = h.U32();
    entry.characteristics = h.U32();
    if (!h.ok())
      return ModuleError::Damaged(
          origin, "resource header at offset " + std::to_string(start) + " is malformed");
    // The stated size decides where the data begins, so header bytes beyond the known fields are
    // skipped.
    r.Seek(start + headerSize);
    std::span<const uint8_t> data = r.Take(dataSize);
    if (!r.ok())
      return ModuleError::Damaged(origin, "resource " + entry.type.ToString() + "/" +
                                              entry.name.ToString() + " is cut short");
    // dataSize leaves out the padding: 5 bytes of data are followed by 3 before the next header.
    r.AlignTo4();
    // A .res file begins with an empty entry that only marks the format.
    const bool isMarker = first && dataSize == 0 && entry.type.isNumber() &&
                          entry.type.number() == 0 && entry.name.isNumber() &&
                          entry.name.number() == 0;
    // Cleared before the marker is skipped, so a later entry of the same shape is kept as a
    // resource.
    first = false;
    if (isMarker) continue;
    // Copied because the span refers to the caller's buffer, which for Open is a local vector.
    entry.data.assign(data.begin(), data.end());
    entries.push_back(std::move(entry));
  }
  resources->origin_ = origin;
  resources->entries_ = std::move(entries);
  return ModuleStatus::Ok();
}

// The first match in file order wins; without a language, that may be an entry of any language.
// The pointer leads into entries_ and is good only while those stay in place.
const ResourceEntry* ResourceFile::Find(const ResourceName& type, const ResourceName& name,
                                        std::optional<uint16_t> language) const {
  for (const ResourceEntry& entry : entries_) {
    if (!entry.type.Matches(type) || !entry.name.Matches(name)) continue;
    if (language && entry.language != *language) continue;
    return &entry;
  }
  return nullptr;
}

std::optional<std::u16string> ResourceFile::StringUtf16(uint32_t id) const {
  // Strings live in blocks of 16: block (id / 16) + 1 holds ids 16 * (block - 1) and on.
  const uint32_t block = id / kStringsPerBlock + 1;
  // Block numbers are 16-bit, so 1048559 is the highest id that can exist; without this test the
  // cast below would wrap to another block.
  if (block > 0xFFFF) return std::nullopt;
  const ResourceEntry* entry =
      Find(ResourceName::Number(kResourceString), ResourceName::Number(uint16_t(block)));
  if (!entry) return std::nullopt;
  resource::ByteReader r(entry->data);
  // Slots vary in length, so the earlier ones must be stepped over: id 37 is in block 3 (37 / 16 +
  // 1), slot 5, after five skips.
  for (uint32_t slot = 0; slot < kStringsPerBlock; ++slot) {
    const uint16_t length = r.U16();
    if (!r.ok()) return std::nullopt;
    if (slot == id % kStringsPerBlock) {
      std::u16string text;
      text.reserve(length);
      for (uint16_t i = 0; i < length; ++i) text.push_back(char16_t(r.U16()));
      // A slot of length 0 marks an id without a string, so it is reported as absent rather than
      // as empty text.
      if (!r.ok() || text.empty()) return std::nullopt;
      return text;
    }
    // Lengths count UTF-16 units, not bytes.
    r.Skip(size_t(length) * 2);
  }
  return std::nullopt;
}

std::optional<std::string> ResourceFile::StringUtf8(uint32_t id) const {
  std::optional<std::u16string> text = StringUtf16(id);
  if (!text) return std::nullopt;
  return resource::Utf16ToUtf8(*text);
}

// lossless is not touched when the string is absent, so the caller should set it beforehand.
std::optional<std::string> ResourceFile::String(uint32_t id, bool* lossless) const {
  std::optional<std::string> text = StringUtf8(id);
  if (!text) return std::nullopt;
  return platform::Utf8ToAnsi(*text, lossless);
}

ModuleStatus ResourceFile::Dialog(uint16_t id, DialogTemplate* dialog) const {
  const std::string what = origin_ + ": dialog " + std::to_string(id);
  const ResourceEntry* entry =
      Find(ResourceName::Number(kResourceDialog), ResourceName::Number(id));
  if (!entry) return ModuleError::Missing(what);
  return ParseDialogTemplate(entry->data, what, dialog);
}

ModuleStatus ResourceFile::Menu(uint16_t id, MenuResource* menu) const {
  const std::string what = origin_ + ": menu " + std::to_string(id);
  const ResourceEntry* entry = Find(ResourceName::Number(kResourceMenu), ResourceName::Number(id));
  if (!entry) return ModuleError::Missing(what);
  return ParseMenu(entry->data, what, menu);
}

ModuleStatus ResourceFile::Bitmap(uint16_t id, BitmapResource* bitmap) const {
  const std::string what = origin_ + ": bitmap " + std::to_string(id);
  const ResourceEntry* entry =
      Find(ResourceName::Number(kResourceBitmap), ResourceName::Number(id));
  if (!entry) return ModuleError::Missing(what);
  return ParseBitmap(entry->data, what, bitmap);
}

std::optional<std::vector<uint8_t>> ResourceFile::Custom(std::string_view type, uint16_t id) const {
  return Raw(ResourceName::Text(type), ResourceName::Number(id));
}

// Returns a copy that stays usable after this object is gone. A resource with no data gives an
// empty vector, which differs from nullopt for one that is absent.
std::optional<std::vector<uint8_t>> ResourceFile::Raw(const ResourceName& type,
                                                      const ResourceName& name) const {
  const ResourceEntry* entry = Find(type, name);
  if (!entry) return std::nullopt;
  return entry->data;
}

}  // namespace host
