#include "module/PeResources.h"

#include "module/ByteReader.h"

namespace host {
namespace {

constexpr uint32_t kHighBit = 0x80000000u;
// Resource directories nest three deep: type, name, language.
constexpr int kDirectoryLevels = 3;
// More entries than any module holds; a crafted directory cannot make the reader loop long.
constexpr size_t kMaxEntries = 65536;

struct Section {
  uint32_t virtualAddress = 0;
  uint32_t virtualSize = 0;
  uint32_t rawSize = 0;
  uint32_t rawOffset = 0;
};

class PeReader {
 public:
  PeReader(std::span<const uint8_t> bytes, const std::string& origin)
      : bytes_(bytes), origin_(origin) {}

  ModuleStatus Read(std::vector<ResourceEntry>* entries) {
    resource::ByteReader r(bytes_);
    r.Seek(0x3C);
    const uint32_t peOffset = r.U32();
    r.Seek(peOffset);
    if (r.U32() != 0x00004550) return Damaged("no PE signature");
    r.Skip(2);  // machine
    const uint16_t sectionCount = r.U16();
    r.Skip(12);  // time stamp, symbol table
    const uint16_t optionalSize = r.U16();
    r.Skip(2);  // characteristics
    const size_t optional = r.offset();
    const uint16_t magic = r.U16();
    // The data directories follow the fields of PE32 (0x10b) or PE32+ (0x20b).
    size_t directories = 0;
    if (magic == 0x10b) {
      directories = optional + 96;
    } else if (magic == 0x20b) {
      directories = optional + 112;
    } else {
      return Damaged("unknown optional header");
    }
    r.Seek(directories - 4);
    const uint32_t directoryCount = r.U32();
    if (!r.ok()) return Damaged("the headers are cut short");
    // The resource directory is the third data directory.
    if (directoryCount < 3 || directories + 24 > size_t(optional) + optionalSize)
      return ModuleError::Missing(origin_ + ": the resource directory");
    r.Seek(directories + 16);
    const uint32_t resourceAddress = r.U32();
    r.Seek(optional + optionalSize);
    for (uint16_t i = 0; i < sectionCount; ++i) {
      const size_t at = r.offset();
      Section s;
      r.Skip(8);  // name
      s.virtualSize = r.U32();
      s.virtualAddress = r.U32();
      s.rawSize = r.U32();
      s.rawOffset = r.U32();
      r.Seek(at + 40);
      sections_.push_back(s);
    }
    if (!r.ok()) return Damaged("the section table is cut short");
    if (resourceAddress == 0) return ModuleError::Missing(origin_ + ": the resource directory");
    if (!ToOffset(resourceAddress, &base_)) return Damaged("the resource directory is outside");
    return Walk(base_, 0, ResourceEntry(), entries);
  }

 private:
  ModuleStatus Damaged(const std::string& reason) const {
    return ModuleError::Damaged(origin_, reason);
  }

  // The file offset of a virtual address inside a section's bytes in the file.
  bool ToOffset(uint32_t address, size_t* offset) const {
    for (const Section& s : sections_) {
      if (address >= s.virtualAddress && address - s.virtualAddress < s.rawSize) {
        *offset = size_t(s.rawOffset) + (address - s.virtualAddress);
        return *offset < bytes_.size();
      }
    }
    return false;
  }

  ResourceName NameAt(uint32_t field, bool* ok) const {
    if ((field & kHighBit) == 0) return ResourceName::Number(uint16_t(field));
    resource::ByteReader r(bytes_);
    r.Seek(base_ + (field & ~kHighBit));
    const uint16_t length = r.U16();
    std::u16string text;
    for (uint16_t i = 0; i < length; ++i) text.push_back(char16_t(r.U16()));
    *ok = r.ok();
    return ResourceName::Text(std::move(text));
  }

  ModuleStatus Walk(size_t directory, int level, ResourceEntry entry,
                    std::vector<ResourceEntry>* entries) {
    resource::ByteReader r(bytes_);
    r.Seek(directory + 12);
    const size_t count = size_t(r.U16()) + r.U16();
    if (!r.ok()) return Damaged("a resource directory is cut short");
    for (size_t i = 0; i < count; ++i) {
      const uint32_t nameField = r.U32();
      const uint32_t target = r.U32();
      if (!r.ok()) return Damaged("a resource directory is cut short");
      bool nameOk = true;
      const ResourceName name = NameAt(nameField, &nameOk);
      if (!nameOk) return Damaged("a resource name is outside the file");
      if (level == 0) entry.type = name;
      if (level == 1) entry.name = name;
      if (level == 2) entry.language = name.number();
      const bool isDirectory = (target & kHighBit) != 0;
      if (isDirectory != (level + 1 < kDirectoryLevels)) {
        return Damaged("the resource directory does not nest three deep");
      }
      if (isDirectory) {
        ModuleStatus s = Walk(base_ + (target & ~kHighBit), level + 1, entry, entries);
        if (!s.IsOk()) return s;
        continue;
      }
      if (entries->size() >= kMaxEntries) return Damaged("too many resources");
      resource::ByteReader data(bytes_);
      data.Seek(base_ + target);
      const uint32_t address = data.U32();
      const uint32_t size = data.U32();
      size_t offset = 0;
      if (!data.ok() || !ToOffset(address, &offset) || size > bytes_.size() - offset) {
        return Damaged("the bytes of resource " + entry.type.ToString() + " " +
                       entry.name.ToString() + " are outside the file");
      }
      entry.data.assign(bytes_.begin() + offset, bytes_.begin() + offset + size);
      entries->push_back(entry);
    }
    return ModuleStatus::Ok();
  }

  std::span<const uint8_t> bytes_;
  const std::string& origin_;
  std::vector<Section> sections_;
  size_t base_ = 0;
};

}  // namespace

bool LooksLikePe(const uint8_t* bytes, size_t size) {
  return size >= 2 && bytes[0] == 'M' && bytes[1] == 'Z';
}

ModuleStatus ReadPeResources(std::span<const uint8_t> bytes, const std::string& origin,
                             std::vector<ResourceEntry>* entries) {
  std::vector<ResourceEntry> found;
  ModuleStatus s = PeReader(bytes, origin).Read(&found);
  if (!s.IsOk()) return s;
  *entries = std::move(found);
  return ModuleStatus::Ok();
}

}  // namespace host
