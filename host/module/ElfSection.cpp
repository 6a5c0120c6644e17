#include "module/ElfSection.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/Utf8Path.h"
#include "module/ByteReader.h"

namespace host {

namespace {

constexpr uint8_t kElfMagic[] = {0x7F, 'E', 'L', 'F'};
constexpr uint8_t kClass32 = 1, kClass64 = 2, kLittleEndian = 1;
constexpr uint32_t kSectionNoBits = 8;  // a section that occupies no bytes in the file
constexpr uint16_t kExtendedIndex = 0xFFFF;

struct SectionHeader {
  uint32_t name = 0;
  uint32_t type = 0;
  uint64_t offset = 0;
  uint64_t size = 0;
  uint32_t link = 0;
};

// Reads exactly count bytes at offset; false when the file is shorter.
bool ReadAt(std::ifstream& file, uint64_t offset, size_t count, std::vector<uint8_t>* out) {
  out->resize(count);
  // A read that ran past the end leaves failbit set, and seekg and read do nothing on a failed
  // stream.
  file.clear();
  file.seekg(std::streamoff(offset));
  file.read(reinterpret_cast<char*>(out->data()), std::streamsize(count));
  return file.good() || (count == 0 && !file.bad());
}

// Reads a field that is 4 bytes wide in 32-bit files and 8 in 64-bit ones. The low half has its
// own statement because the operands of | have no fixed order of evaluation.
uint64_t Word(resource::ByteReader& r, bool is64) {
  if (!is64) return r.U32();
  uint64_t low = r.U32();
  return low | uint64_t(r.U32()) << 32;
}

// Fields must be read in file order, as each position follows from the widths before it: offset
// sits at byte 24 of a 64-bit header (4 + 4 + 8 + 8) and at byte 16 of a 32-bit one.
SectionHeader ParseSectionHeader(const std::vector<uint8_t>& bytes, bool is64) {
  resource::ByteReader r(bytes);
  SectionHeader h;
  h.name = r.U32();
  h.type = r.U32();
  Word(r, is64);  // flags
  Word(r, is64);  // address
  h.offset = Word(r, is64);
  h.size = Word(r, is64);
  h.link = r.U32();
  return h;
}

}  // namespace

bool LooksLikeElf(const uint8_t* bytes, size_t size) {
  return size >= sizeof kElfMagic && std::memcmp(bytes, kElfMagic, sizeof kElfMagic) == 0;
}

ModuleStatus ReadElfSection(const std::string& path, std::string_view name,
                            std::vector<uint8_t>* contents) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(Utf8Path(path), error)) return ModuleError::NotFound(path);
  std::ifstream file(Utf8Path(path), std::ios::binary);
  if (!file) return ModuleStatus::IoError("open", path, errno);
  file.seekg(0, std::ios::end);
  const uint64_t fileSize = uint64_t(file.tellg());

  std::vector<uint8_t> header;
  if (fileSize < 52) return ModuleError::Damaged(path, "too short for an ELF file");
  if (!ReadAt(file, 0, size_t(std::min<uint64_t>(64, fileSize)), &header))
    return ModuleError::Damaged(path, "cannot be read");
  if (!LooksLikeElf(header.data(), header.size()))
    return ModuleError::Damaged(path, "not an ELF file");
  const uint8_t elfClass = header[4];
  if (elfClass != kClass32 && elfClass != kClass64)
    return ModuleError::Damaged(path, "unknown ELF class");
  if (header[5] != kLittleEndian) return ModuleError::Damaged(path, "not a little-endian ELF file");
  const bool is64 = elfClass == kClass64;

  resource::ByteReader r(header);
  r.Seek(is64 ? 0x28 : 0x20);
  const uint64_t sectionsAt = Word(r, is64);
  r.Seek(is64 ? 0x3A : 0x2E);
  const uint16_t entrySize = r.U16();
  uint64_t count = r.U16();
  uint32_t namesIndex = r.U16();
  if (!r.ok()) return ModuleError::Damaged(path, "ELF header cut short");
  const uint16_t minimumEntry = is64 ? 64 : 40;
  if (sectionsAt == 0) return ModuleError::Missing("section " + std::string(name) + " of " + path);
  if (entrySize < minimumEntry) return ModuleError::Damaged(path, "bad section header size");

  std::vector<uint8_t> entry;
  auto readSection = [&](uint64_t index, SectionHeader* out) {
    const uint64_t at = sectionsAt + index * entrySize;
    if (at > fileSize || entrySize > fileSize - at || !ReadAt(file, at, entrySize, &entry))
      return false;
    *out = ParseSectionHeader(entry, is64);
    return true;
  };
  // Files with very many sections keep the real counts in the first section header.
  SectionHeader first;
  if (!readSection(0, &first))
    return ModuleError::Damaged(path, "section headers outside the file");
  if (count == 0) count = first.size;
  if (namesIndex == kExtendedIndex) namesIndex = first.link;
  if (count > (fileSize - sectionsAt) / entrySize)
    return ModuleError::Damaged(path, "section headers outside the file");

  SectionHeader names;
  if (namesIndex >= count || !readSection(namesIndex, &names))
    return ModuleError::Damaged(path, "no section name table");
  if (names.offset > fileSize || names.size > fileSize - names.offset)
    return ModuleError::Damaged(path, "section name table outside the file");
  std::vector<uint8_t> nameTable;
  if (!ReadAt(file, names.offset, size_t(names.size), &nameTable))
    return ModuleError::Damaged(path, "section name table cannot be read");

  for (uint64_t i = 0; i < count; ++i) {
    SectionHeader section;
    if (!readSection(i, &section))
      return ModuleError::Damaged(path, "section header cannot be read");
    if (section.name >= nameTable.size()) continue;
    const char* begin = reinterpret_cast<const char*>(nameTable.data()) + section.name;
    const size_t length = strnlen(begin, nameTable.size() - section.name);
    if (std::string_view(begin, length) != name) continue;
    if (section.type == kSectionNoBits) break;
    if (section.offset > fileSize || section.size > fileSize - section.offset)
      return ModuleError::Damaged(path, "section " + std::string(name) + " lies outside the file");
    if (!ReadAt(file, section.offset, size_t(section.size), contents))
      return ModuleError::Damaged(path, "section " + std::string(name) + " cannot be read");
    return ModuleStatus::Ok();
  }
  return ModuleError::Missing("section " + std::string(name) + " of " + path);
}

}  // namespace host
