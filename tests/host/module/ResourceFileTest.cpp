// Reading .res data: entries and their names, broken files, string blocks, code pages, the
// ".rsrc" section of ELF files, and the core's view of a module's resources.
#include <gtest/gtest.h>

#include "ResBytes.h"
#include "core/PluginRecord.h"
#include "module/ElfSection.h"
#include "module/ModuleResourceSource.h"
#include "module/ResourceFile.h"
#include "platform/Platform.h"
#include "support/ScopedCodePage.h"

namespace {

using module_test::Bytes;
using module_test::Fixture;
using module_test::Id;
using module_test::ResBytes;

// Reports a failed parse with EXPECT and still returns the file, because ASSERT cannot be used in
// a function that returns a value. The calling test therefore goes on and may report follow-up
// failures after the first one.
host::ResourceFile ParseOrFail(const Bytes& bytes) {
  host::ResourceFile file;
  host::ModuleStatus s = host::ResourceFile::Parse(bytes, "test", &file);
  EXPECT_TRUE(s.IsOk()) << s.Message();
  return file;
}

// The same for a path. Open is given plain .res fixtures as well as an ELF module, so tests of
// both kinds share this helper.
host::ResourceFile OpenOrFail(const std::string& path) {
  host::ResourceFile file;
  host::ModuleStatus s = host::ResourceFile::Open(path, &file);
  EXPECT_TRUE(s.IsOk()) << s.Message();
  return file;
}

using testing_support::ScopedCodePage;

TEST(ResourceFileTest, EntriesKeepOrderNamesLanguagesAndBytes) {
  ResBytes res;
  res.Add(Id{6, {}}, Id{3, {}}, 0x0409, module_test::StringBlock({u"a"}));
  res.Add(Id{0, u"PIPL"}, Id{16000, {}}, 0x0804, {1, 2, 3});
  // An entry without data must still be listed with its names intact; its end is simply the end of
  // its header.
  res.Add(Id{0, u"Custom"}, Id{0, u"Name"}, 0x0407, {});
  host::ResourceFile file = ParseOrFail(res.bytes());

  ASSERT_EQ(file.entries().size(), 3u) << "the marker entry is left out";
  const auto& e = file.entries();
  EXPECT_EQ(e[0].type.ToString(), "#6");
  EXPECT_EQ(e[0].name.ToString(), "#3");
  EXPECT_EQ(e[0].language, 0x0409);
  EXPECT_EQ(e[1].type.ToString(), "PIPL");
  EXPECT_EQ(e[1].data, (Bytes{1, 2, 3}));
  // The value ResBytes::Add writes into each header, so this shows that the fields after the
  // padded names are read at the right offset.
  EXPECT_EQ(e[1].memoryFlags, 0x1030);
  EXPECT_EQ(e[2].name.ToString(), "Name");
  EXPECT_TRUE(e[2].data.empty());
}

TEST(ResourceFileTest, FindIgnoresCaseOfNamesAndFiltersByLanguage) {
  host::ResourceFile file = OpenOrFail(Fixture("reader.res"));
  const auto type = host::ResourceName::Text("fixturetype");
  const auto name = host::ResourceName::Text("Fixture_Data");

  // Two entries share this type and name and differ in language. Without a language the lookup
  // takes the one that comes first.
  const host::ResourceEntry* any = file.Find(type, name);
  ASSERT_NE(any, nullptr);
  EXPECT_EQ(std::string(any->data.begin(), any->data.end()), "english")
      << "the first in file order";
  const host::ResourceEntry* chinese = file.Find(type, name, 0x0804);
  ASSERT_NE(chinese, nullptr);
  EXPECT_EQ(std::string(chinese->data.begin(), chinese->data.end()), "chinese");
  // A language that neither entry has gives null; there is no fallback to the first match.
  EXPECT_EQ(file.Find(type, name, 0x0407), nullptr);
  // A number never matches a text, nor a text a number.
  EXPECT_EQ(file.Find(host::ResourceName::Text("5"), host::ResourceName::Number(7)), nullptr);
  // The same digits as numbers do find the entry, so the null above came from the kind of name and
  // not from a missing resource.
  EXPECT_NE(file.Find(host::ResourceName::Number(5), host::ResourceName::Number(7)), nullptr);
}

// Every cut of a file either ends exactly after an entry, and gives the entries before it, or
// is refused: nothing is ever misread.
TEST(ResourceFileTest, CutFilesAreRefusedUnlessCutBetweenEntries) {
  // The marker takes 32 bytes, the next entry 48 and the last 44, so ends() is 32, 80, 124. Both
  // data lengths are multiples of four: with padding after the data, a cut could lose filler only,
  // and the line between whole and cut would blur.
  ResBytes res;
  res.Add(Id{0, u"TEXT"}, Id{0, u"NAME"}, 1, {1, 2, 3, 4});
  res.Add(Id{10, {}}, Id{7, {}}, 2, {5, 6, 7, 8, 9, 10, 11, 12});
  const Bytes& whole = res.bytes();
  for (size_t n = 0; n < whole.size(); ++n) {
    host::ResourceFile file;
    host::ModuleStatus s = host::ResourceFile::Parse(std::span(whole.data(), n), "cut", &file);
    size_t complete = 0;
    // ends() does not hold 0, so the empty input is counted as a boundary by hand: it parses as a
    // file with no entries.
    bool atBoundary = n == 0;
    for (size_t end : res.ends()) {
      if (end == n) atBoundary = true;
      if (end <= n) ++complete;
    }
    if (atBoundary) {
      ASSERT_TRUE(s.IsOk()) << "cut at " << n << ": " << s.Message();
      // complete counts the marker, which Parse leaves out, hence the minus one: a cut at 80 has
      // two complete entries and gives one. The test for 0 keeps the unsigned subtraction from
      // wrapping on empty input.
      EXPECT_EQ(file.entries().size(), complete == 0 ? 0 : complete - 1) << "cut at " << n;
    } else {
      EXPECT_EQ(s.Code(), kLmErrIO) << "cut at " << n;
      EXPECT_NE(s.Message().find("cut"), std::string::npos) << s.Message();
    }
  }
}

TEST(ResourceFileTest, HeaderSizesThatLieAreRefused) {
  // Taken by value: bytes() refers into the temporary builder, which is gone at the end of this
  // statement.
  const Bytes sound = ResBytes().Add(Id{10, {}}, Id{1, {}}, 0, {1, 2, 3, 4}).bytes();
  const size_t entry = 32;  // after the marker
  struct Case {
    const char* what;
    size_t offset;
    uint32_t value;
  };
  // An entry starts with its data size, followed four bytes later by its header size. A header of
  // 8 would cover just these two sizes. The huge data size is chosen to wrap: the data starts at
  // 64, and 64 + 0xFFFFFFF0 is 48 in 32 bits, which would seem to lie inside the 68-byte file.
  const Case kCases[] = {
      {"header smaller than its fields", entry + 4, 8},
      {"header past the end", entry + 4, 0x1000},
      {"data past the end", entry, 0xFFFFFFF0},
  };
  for (const Case& c : kCases) {
    Bytes broken = sound;
    // Overwrites one size field in little-endian order, lowest byte first.
    for (int i = 0; i < 4; ++i) broken[c.offset + i] = uint8_t(c.value >> (8 * i));
    host::ResourceFile file;
    host::ModuleStatus s = host::ResourceFile::Parse(broken, "broken", &file);
    EXPECT_EQ(s.Code(), kLmErrIO) << c.what;
    EXPECT_TRUE(file.entries().empty()) << c.what;
  }
}

TEST(ResourceFileTest, StringsAreFoundInBlocksOfSixteen) {
  host::ResourceFile file = OpenOrFail(Fixture("reader.res"));
  // String n sits in the block named n / 16 + 1, at slot n % 16. So 31 is slot 15 of block 2 and
  // 32 is slot 0 of block 3; the fixture's texts count the blocks from zero.
  EXPECT_EQ(file.StringUtf8(31), std::optional<std::string>("last of block 1"));
  EXPECT_EQ(file.StringUtf8(32), std::optional<std::string>("first of block 2"));
  EXPECT_EQ(file.StringUtf8(33), std::nullopt) << "an empty slot is no string";
  EXPECT_EQ(file.StringUtf8(15), std::nullopt) << "no block 1";
  EXPECT_EQ(file.StringUtf8(48), std::nullopt) << "no block 4";

  // A block whose lengths run past its end gives nothing for the slots it cannot hold.
  Bytes block = module_test::StringBlock({u"ok", u"", u"x"});
  block[6] = 200;  // slot 1 (after "ok": length 2, two units) claims 200 units
  host::ResourceFile cut = ParseOrFail(ResBytes().Add(Id{6, {}}, Id{1, {}}, 0, block).bytes());
  EXPECT_EQ(cut.StringUtf8(0), std::optional<std::string>("ok"));
  EXPECT_EQ(cut.StringUtf8(1), std::nullopt);
  // Slot 2 itself is undamaged, but slots have no fixed offsets: its place is known only by
  // stepping over slot 1, whose length cannot be trusted.
  EXPECT_EQ(cut.StringUtf8(2), std::nullopt);
}

TEST(ResourceFileTest, StringsComeInTheAnsiCodePage) {
  host::ResourceFile file = OpenOrFail(Fixture("reader.res"));
  {
    ScopedCodePage cp(936);
    // Starts as the opposite of the expected value, here and below, so the check fails if String
    // never writes the flag.
    bool lossless = false;
    EXPECT_EQ(file.String(35, &lossless),
              std::optional<std::string>("\xD6\xD0\xCE\xC4\xCE\xC4\xB1\xBE"));
    EXPECT_TRUE(lossless);
  }
  {
    ScopedCodePage cp(1252);
    bool lossless = true;
    // Each of the four characters, two bytes long in code page 936, becomes one question mark. The
    // text is still returned, so the flag is the only sign of the loss.
    EXPECT_EQ(file.String(35, &lossless), std::optional<std::string>("????"));
    EXPECT_FALSE(lossless);
    lossless = false;
    EXPECT_EQ(file.String(34, &lossless), std::optional<std::string>("ASCII text"));
    EXPECT_TRUE(lossless);
  }
}

TEST(ElfSectionTest, ReadsTheResourceSectionOf64And32BitFiles) {
  const Bytes res = module_test::ReadFile(Fixture("module_sound.res"));
  // ReadFile gives empty bytes for a file it cannot open, and an empty section would then compare
  // equal.
  ASSERT_FALSE(res.empty());
  for (const char* file : {"modules/fixture_sound.so", "elf32.o"}) {
    Bytes section;
    host::ModuleStatus s = host::ReadElfSection(Fixture(file), ".rsrc", &section);
    ASSERT_TRUE(s.IsOk()) << file << ": " << s.Message();
    // The section holds a complete .res file, marker included, so it must match the fixture byte
    // for byte in both ELF classes.
    EXPECT_EQ(section, res) << file;
  }
  host::ResourceFile module = OpenOrFail(Fixture("modules/fixture_sound.so"));
  EXPECT_EQ(module.StringUtf8(16001), std::optional<std::string>("fixture string"));
  EXPECT_NE(module.origin().find(".rsrc"), std::string::npos);
}

TEST(ElfSectionTest, RefusesWhatIsNoReadableSection) {
  const module_test::ScratchFolder scratch;
  // With an empty path the files below would be written into the working directory.
  ASSERT_FALSE(scratch.path().empty()) << "no temporary folder";
  const std::string& dir = scratch.path();
  const Bytes module = module_test::ReadFile(Fixture("modules/fixture_sound.so"));
  // Keeps begin() + 4096 below within the vector.
  ASSERT_GT(module.size(), 4096u);
  // Cut before the section headers, which sit at the end of the file.
  module_test::WriteFile(dir + "cut.so", Bytes(module.begin(), module.begin() + 4096));
  // Section headers said to lie far past the end.
  Bytes moved = module;
  // In a 64-bit ELF header the eight bytes at 0x28 hold the offset of the section headers. Setting
  // only byte 4 to 1 makes it 0x100000000, or 4 GiB.
  for (int i = 0; i < 8; ++i) moved[0x28 + i] = i == 4 ? 0x01 : 0x00;
  module_test::WriteFile(dir + "moved.so", moved);

  struct Case {
    std::string path;
    LmErr code;
  };
  // The codes keep three outcomes apart: no such file, a readable module without the section, and
  // bytes that cannot be read as ELF.
  const Case kCases[] = {
      {Fixture("modules/no_such_file.so"), kLmErrFileNotFound},
      {Fixture("modules/plain.so"), kLmErrKeyMissing},
      {Fixture("modules/notes.txt"), kLmErrIO},
      {dir + "cut.so", kLmErrIO},
      {dir + "moved.so", kLmErrIO},
  };
  for (const Case& c : kCases) {
    Bytes section;
    host::ModuleStatus s = host::ReadElfSection(c.path, ".rsrc", &section);
    EXPECT_EQ(s.Code(), c.code) << c.path << ": " << s.Message();
    EXPECT_NE(s.Message().find(c.path), std::string::npos) << s.Message();
  }
}

TEST(ModuleResourceSourceTest, GivesTheCoreStringsAndRawResources) {
  host::ResourceFile file = OpenOrFail(Fixture("reader.res"));
  host::ModuleResourceSource source(file);
  const host::ResourceSource& core = source;
  // Asked again, and in another code page (strings are kept once converted).
  for (int round = 0; round < 2; ++round) {
    {
      ScopedCodePage cp(1252);
      EXPECT_EQ(core.String(34), std::optional<std::string>("ASCII text"));
      // Unlike ResourceFile::String, a lossy conversion gives nothing here. In the second round
      // the string has already been converted for 936, and that kept result must not be handed out
      // under 1252.
      EXPECT_EQ(core.String(35), std::nullopt) << "not to be had in the code page";
    }
    {
      ScopedCodePage cp(936);
      EXPECT_EQ(core.String(35), std::optional<std::string>("\xD6\xD0\xCE\xC4\xCE\xC4\xB1\xBE"));
    }
  }
  EXPECT_EQ(core.String(-1), std::nullopt);

  auto dialog = core.Resource(host::ResourceType::Numbered(5), 7);
  ASSERT_TRUE(dialog.has_value());
  EXPECT_EQ(*dialog, file.Find(host::ResourceName::Number(5), host::ResourceName::Number(7))->data);

  host::ResourceFile module = OpenOrFail(Fixture("module_sound.res"));
  host::ModuleResourceSource moduleSource(module);
  // Called through the base class, as the core does. The lower-case name must still find the type
  // stored as PIPL.
  auto pipl = static_cast<const host::ResourceSource&>(moduleSource)
                  .Resource(host::ResourceType::Named("pipl"), 16000);
  ASSERT_TRUE(pipl.has_value());
  EXPECT_EQ(*pipl, module.Custom("PIPL", 16000).value());
  // Resource numbers are 16 bits wide in the file, so 70000 can name nothing; cut down to 16 bits
  // it would turn into 4464.
  EXPECT_EQ(moduleSource.Resource(host::ResourceType::Numbered(5), 70000), std::nullopt);
}

}  // namespace
