// The host's reader of a Windows module's resource directory, on a PE file built byte by byte:
// the entries it names, and damage of every kind failing with a status, never reading outside.
#include <gtest/gtest.h>

#include "ResBytes.h"
#include "module/PeResources.h"

namespace {

using module_test::Bytes;
using module_test::Put16;
using module_test::Put32;

constexpr uint32_t kSectionAddress = 0x1000;
constexpr uint32_t kSectionOffset = 0x200;
constexpr uint32_t kDirectory = 0x80000000;

struct PeOptions {
  uint32_t resourceAddress = kSectionAddress;
  // Where the type directory's entry leads (relative to the resource section).
  uint32_t typeTarget = kDirectory | 0x18;
};

void PutAt(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

void PutDirectory(Bytes& b, uint16_t named, uint16_t numbered) {
  Put32(b, 0);  // characteristics
  Put32(b, 0);  // time stamp
  Put32(b, 0);  // version
  Put16(b, named);
  Put16(b, numbered);
}

// A PE32 file with one section, .rsrc, holding type "PIPL", name 16000, language 0x804 and the
// bytes "abc" as its last bytes.
Bytes MakePe(const PeOptions& options = {}) {
  Bytes resources;
  PutDirectory(resources, 1, 0);        // 0x00: types
  Put32(resources, kDirectory | 0x58);  // the type's name, a text
  Put32(resources, options.typeTarget);
  PutDirectory(resources, 0, 1);  // 0x18: names
  Put32(resources, 16000);
  Put32(resources, kDirectory | 0x30);
  PutDirectory(resources, 0, 1);  // 0x30: languages
  Put32(resources, 0x804);
  Put32(resources, 0x48);
  Put32(resources, kSectionAddress + 0x64);  // 0x48: the data entry
  Put32(resources, 3);
  Put32(resources, 0);
  Put32(resources, 0);
  Put16(resources, 4);  // 0x58: "PIPL", counted
  for (char16_t c : std::u16string(u"PIPL")) Put16(resources, c);
  while (resources.size() < 0x64) resources.push_back(0);
  for (char c : std::string("abc")) resources.push_back(uint8_t(c));

  Bytes pe(0x40, 0);
  pe[0] = 'M';
  pe[1] = 'Z';
  PutAt(pe, 0x3C, 0x40);
  Put32(pe, 0x00004550);
  Put16(pe, 0x14C);  // i386
  Put16(pe, 1);      // one section
  Put32(pe, 0);      // time stamp
  Put32(pe, 0);      // symbol table
  Put32(pe, 0);      // symbols
  Put16(pe, 96 + 16 * 8);
  Put16(pe, 0x2102);  // a DLL
  const size_t optional = pe.size();
  Put16(pe, 0x10B);  // PE32
  pe.resize(optional + 92, 0);
  Put32(pe, 16);  // data directories
  pe.resize(optional + 96 + 16 * 8, 0);
  PutAt(pe, optional + 96 + 2 * 8, options.resourceAddress);
  PutAt(pe, optional + 96 + 2 * 8 + 4, uint32_t(resources.size()));
  for (char c : std::string(".rsrc\0\0", 8)) pe.push_back(uint8_t(c));
  Put32(pe, uint32_t(resources.size()));
  Put32(pe, kSectionAddress);
  Put32(pe, uint32_t(resources.size()));
  Put32(pe, kSectionOffset);
  pe.resize(pe.size() + 16, 0);
  pe.resize(kSectionOffset, 0);
  pe.insert(pe.end(), resources.begin(), resources.end());
  return pe;
}

TEST(PeResourcesTest, ReadsTheEntriesOfTheResourceDirectory) {
  const Bytes pe = MakePe();
  ASSERT_TRUE(host::LooksLikePe(pe.data(), pe.size()));
  std::vector<host::ResourceEntry> entries;
  host::Status s = host::ReadPeResources(pe, "fixture.dll", &entries);
  ASSERT_TRUE(s.IsOk()) << s.Message();
  ASSERT_EQ(1u, entries.size());
  EXPECT_TRUE(entries[0].type.Matches(host::ResourceName::Text("PIPL")));
  EXPECT_TRUE(entries[0].name.Matches(host::ResourceName::Number(16000)));
  EXPECT_EQ(0x804, entries[0].language);
  EXPECT_EQ((Bytes{'a', 'b', 'c'}), entries[0].data);
}

// Every cut of the file ends before the data, so each one fails; under the sanitizers, none
// reads outside the bytes given.
TEST(PeResourcesTest, EveryTruncationFailsWithAStatus) {
  const Bytes pe = MakePe();
  for (size_t size = 0; size < pe.size(); ++size) {
    std::vector<host::ResourceEntry> entries;
    const Bytes cut(pe.begin(), pe.begin() + long(size));
    EXPECT_FALSE(host::ReadPeResources(cut, "cut.dll", &entries).IsOk()) << size;
    EXPECT_TRUE(entries.empty()) << size;
  }
}

TEST(PeResourcesTest, DamagedDirectoriesAndNoDirectoryAreTold) {
  struct Case {
    const char* what;
    PeOptions options;
    LmErr expected;
  } cases[] = {
      {"no resource directory", {0, kDirectory | 0x18}, kLmErrKeyMissing},
      {"directory outside every section", {0x9000, kDirectory | 0x18}, kLmErrIO},
      // The names' directory is the types' again: a loop that must end.
      {"a directory that leads back", {kSectionAddress, kDirectory | 0x00}, kLmErrIO},
      {"data where a directory belongs", {kSectionAddress, 0x48}, kLmErrIO},
  };
  for (const Case& c : cases) {
    std::vector<host::ResourceEntry> entries;
    EXPECT_EQ(c.expected, host::ReadPeResources(MakePe(c.options), "x.dll", &entries).Code())
        << c.what;
  }
}

}  // namespace
