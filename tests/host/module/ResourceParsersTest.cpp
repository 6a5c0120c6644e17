// The typed readers: classic dialog templates, classic and extended menus, bitmaps of every
// supported depth, and property lists, each also fed broken bytes.
#include <gtest/gtest.h>

#include <functional>

#include "ResBytes.h"
#include "module/PluginProperties.h"
#include "module/ResourceFile.h"

namespace {

using module_test::Bytes;
using module_test::Fixture;
using module_test::Put16;
using module_test::Put32;

// Opened once, on the first call, and kept until the process ends, so references into its entries
// stay valid across tests. A failure to open is reported only in the test that calls this first.
const host::ResourceFile& Reader() {
  static host::ResourceFile file = [] {
    host::ResourceFile f;
    host::ModuleStatus s = host::ResourceFile::Open(Fixture("reader.res"), &f);
    EXPECT_TRUE(s.IsOk()) << s.Message();
    return f;
  }();
  return file;
}

const Bytes& RawOf(uint16_t type, uint16_t id) {
  const host::ResourceEntry* e =
      Reader().Find(host::ResourceName::Number(type), host::ResourceName::Number(id));
  // Static, because the function returns a reference and the fallback must outlive the call.
  static const Bytes kNone;
  EXPECT_NE(e, nullptr) << "resource " << type << "/" << id;
  return e ? e->data : kNone;
}

// Every cut of bytes is either refused or read exactly as the whole; parse(prefix) gives
// whether it succeeded and, if so, a description of what it read.
void ExpectCutsNeverMisread(
    const Bytes& whole,
    const std::function<std::optional<std::string>(std::span<const uint8_t>)>& parse) {
  // The reading of the uncut bytes is the yardstick for every cut. The ASSERT below leaves only
  // this helper, not the test that called it.
  std::optional<std::string> full = parse(whole);
  ASSERT_TRUE(full.has_value());
  for (size_t n = 0; n < whole.size(); ++n) {
    std::optional<std::string> got = parse(std::span(whole.data(), n));
    // A cut that is accepted can have lost nothing but trailing filler, so its description must
    // equal the full one.
    if (got) {
      EXPECT_EQ(*got, *full) << "cut at " << n << " of " << whole.size();
    }
    // Filler may account for at most seven missing bytes. Of 100 bytes, cuts at 0 to 92 must be
    // refused, while 93 to 99 may still be read.
    if (n + 8 <= whole.size()) {
      EXPECT_FALSE(got.has_value()) << "cut at " << n;
    }
  }
}

TEST(DialogTemplateTest, ReadsTheClassicLayout) {
  host::DialogTemplate d;
  host::ModuleStatus s = Reader().Dialog(7, &d);
  ASSERT_TRUE(s.IsOk()) << s.Message();
  EXPECT_FALSE(d.isExtended);
  EXPECT_EQ(d.style, 0x80C80040u);
  EXPECT_EQ(d.x, 10);
  EXPECT_EQ(d.y, 20);
  EXPECT_EQ(d.width, 200);
  EXPECT_EQ(d.height, 100);
  EXPECT_TRUE(d.menu.isNumber());
  EXPECT_EQ(d.menu.number(), 300);
  EXPECT_TRUE(d.windowClass.Matches(host::ResourceName::Text("FixtureClass")));
  EXPECT_EQ(d.titleUtf8, "Classic");
  ASSERT_TRUE(d.hasFont);
  EXPECT_EQ(d.pointSize, 9);
  EXPECT_EQ(d.typeface, "Fixture Sans");

  struct Want {
    uint32_t id;
    const char* className;
    const char* text;
    int16_t x, y, width, height;
  };
  // The ids skip 7, so a control's id is not its position. The last id, 65535, fills the 16-bit
  // field of the classic layout and must not come out as a negative number.
  const Want kControls[] = {
      {1, "Button", "Push", 5, 6, 50, 14},  {2, "Edit", "", 5, 24, 50, 12},
      {3, "Static", "Label", 5, 40, 50, 8}, {4, "ComboBox", "", 5, 52, 50, 40},
      {5, "ListBox", "", 60, 6, 50, 40},    {6, "ScrollBar", "", 120, 6, 10, 40},
      {8, "Static", "", 140, 6, 20, 20},    {65535, "Fixture Custom", "named", 160, 6, 20, 20},
  };
  // Stops the test on a wrong count, since the loop runs over the parsed controls and would index
  // past the end of kControls if there were more.
  ASSERT_EQ(d.controls.size(), std::size(kControls));
  for (size_t i = 0; i < d.controls.size(); ++i) {
    const host::DialogControl& c = d.controls[i];
    const Want& w = kControls[i];
    EXPECT_EQ(c.id, w.id) << i;
    // IsClass compares by name even for controls whose class is stored as an atom, so one table
    // serves both kinds.
    EXPECT_TRUE(c.IsClass(w.className)) << i << ": " << c.className;
    EXPECT_EQ(c.textUtf8, w.text) << i;
    EXPECT_EQ(c.x, w.x) << i;
    EXPECT_EQ(c.y, w.y) << i;
    EXPECT_EQ(c.width, w.width) << i;
    EXPECT_EQ(c.height, w.height) << i;
  }
  // The predefined classes of the keyword statements are stored as atoms.
  EXPECT_EQ(d.controls[0].classAtom, host::kClassButton);
  EXPECT_EQ(d.controls[1].classAtom, host::kClassEdit);
  EXPECT_EQ(d.controls[3].classAtom, host::kClassComboBox);
  // This control's title is a resource number and not a text. The number is kept apart, and
  // textUtf8 stays empty, as the table above expects.
  EXPECT_EQ(d.controls[6].textResource, std::optional<uint16_t>(9));
  // The result points into d.controls: id 4 is the entry at index 3. An id that no control has
  // gives null.
  EXPECT_EQ(d.FindControl(4), &d.controls[3]);
  EXPECT_EQ(d.FindControl(99), nullptr);
}

// Turns a template into one line of title, typeface, ids, class names and texts, or nullopt when
// it is refused. Positions and styles are left out, so ExpectCutsNeverMisread does not compare
// them.
std::optional<std::string> DescribeDialog(std::span<const uint8_t> bytes) {
  host::DialogTemplate d;
  if (!host::ParseDialogTemplate(bytes, "cut", &d).IsOk()) return std::nullopt;
  std::string out = d.titleUtf8 + "|" + d.typeface;
  for (const auto& c : d.controls) {
    out.append("|").append(std::to_string(c.id)).append(c.className).append(c.textUtf8);
  }
  return out;
}

TEST(DialogTemplateTest, CutOrUnknownBytesAreRefused) {
  const Bytes& whole = RawOf(host::kResourceDialog, 7);
  ExpectCutsNeverMisread(whole, DescribeDialog);

  // The first control's class atom (0xFFFF 0x0080) made an atom that names no class.
  Bytes unknown = whole;
  // Looks for the four bytes of the atom and changes the first match only. If none were found, the
  // template would stay valid and the check for the error code would fail.
  for (size_t i = 0; i + 3 < unknown.size(); ++i) {
    if (unknown[i] == 0xFF && unknown[i + 1] == 0xFF && unknown[i + 2] == 0x80 &&
        unknown[i + 3] == 0) {
      unknown[i + 2] = 0x99;
      break;
    }
  }
  host::DialogTemplate d;
  host::ModuleStatus s = host::ParseDialogTemplate(unknown, "dialog 7", &d);
  EXPECT_EQ(s.Code(), kLmErrIO);
  // The message carries the origin passed to the parser and counts controls from 1, so the first
  // one is control 1.
  EXPECT_NE(s.Message().find("dialog 7: control 1"), std::string::npos) << s.Message();
}

// Describes the flat list from Entries(), which leaves out the popups that hold the items. A
// separator shows as id 0, no text and a trailing dash.
std::optional<std::string> DescribeMenu(std::span<const uint8_t> bytes) {
  host::MenuResource m;
  if (!host::ParseMenu(bytes, "cut", &m).IsOk()) return std::nullopt;
  std::string out;
  for (const auto& item : m.Entries()) {
    out.append("|").append(std::to_string(item.id)).append(item.textUtf8);
    if (item.isSeparator) out += "-";
  }
  return out;
}

TEST(MenuResourceTest, ReadsExtendedAndClassicMenusWithSeparators) {
  host::MenuResource extended;
  ASSERT_TRUE(Reader().Menu(300, &extended).IsOk());
  EXPECT_TRUE(extended.isExtended);
  // items keeps the nesting: the only top-level item is the popup, and its three children are
  // reached through Entries().
  ASSERT_EQ(extended.items.size(), 1u);
  EXPECT_TRUE(extended.items[0].isPopup);
  EXPECT_EQ(extended.items[0].textUtf8, "File");
  EXPECT_EQ(extended.items[0].id, 100u);
  EXPECT_EQ(DescribeMenu(RawOf(host::kResourceMenu, 300)), "|101Open|0-|102Close");
  // EntryTexts also drops the separator, so its positions do not line up with those of Entries().
  EXPECT_EQ(extended.EntryTexts(), (std::vector<std::string>{"Open", "Close"}));

  host::MenuResource classic;
  ASSERT_TRUE(Reader().Menu(301, &classic).IsOk());
  EXPECT_FALSE(classic.isExtended);
  EXPECT_EQ(classic.items[0].textUtf8, "Edit");
  EXPECT_EQ(DescribeMenu(RawOf(host::kResourceMenu, 301)), "|1Cut|0-|2Paste");
  EXPECT_EQ(classic.EntryTexts(), (std::vector<std::string>{"Cut", "Paste"}));

  host::MenuResource none;
  // A menu that is absent has its own code, distinct from the kLmErrIO given for bytes that cannot
  // be read.
  EXPECT_EQ(Reader().Menu(302, &none).Code(), kLmErrKeyMissing);
}

TEST(MenuResourceTest, CutDeepOrUnknownMenusAreRefused) {
  ExpectCutsNeverMisread(RawOf(host::kResourceMenu, 300), DescribeMenu);
  ExpectCutsNeverMisread(RawOf(host::kResourceMenu, 301), DescribeMenu);

  // Popups nested far deeper than any menu needs.
  Bytes deep;
  // The classic menu header: version 0, then 0 extra header bytes.
  Put16(deep, 0);
  Put16(deep, 0);
  for (int level = 0; level < 40; ++level) {
    // A popup (0x0010) that is also the last item of its list (0x0080). A popup carries no id, so
    // its text follows the flags at once. As each one ends its own list, nothing has to be written
    // after the innermost item.
    Put16(deep, 0x0010 | 0x0080);
    Put16(deep, 'a');
    Put16(deep, 0);
  }
  // The innermost item: last in its list, id 1, empty text. It completes the menu, so only the 40
  // levels of nesting can be the reason for the refusal.
  Put16(deep, 0x0080);
  Put16(deep, 1);
  Put16(deep, 0);
  host::MenuResource m;
  EXPECT_EQ(host::ParseMenu(deep, "deep", &m).Code(), kLmErrIO);

  // The first 16 bits are the version: 0 is the classic layout and 1 the extended one, so 2 fits
  // neither.
  Bytes version2 = {2, 0, 0, 0};
  host::ModuleStatus s = host::ParseMenu(version2, "menu 9", &m);
  EXPECT_EQ(s.Code(), kLmErrIO);
  EXPECT_NE(s.Message().find("version 2"), std::string::npos) << s.Message();
}

// A device-independent bitmap: 40-byte header, colour table, rows.
Bytes Dib(int32_t width, int32_t height, uint16_t bits, const std::vector<uint32_t>& palette,
          const Bytes& rows, uint32_t compression = 0) {
  Bytes b;
  Put32(b, 40);
  Put32(b, uint32_t(width));
  // A negative height, which means the top row is stored first, goes in as its two's complement
  // bits.
  Put32(b, uint32_t(height));
  Put16(b, 1);
  Put16(b, bits);
  Put32(b, compression);
  // The size given is that of the rows passed in, even when they are too few. The header then
  // agrees with the bytes, and only width, height and depth show that rows are missing. The caller
  // pads each row to four bytes.
  Put32(b, uint32_t(rows.size()));
  Put32(b, 2835);
  Put32(b, 2835);
  // An empty palette writes 0 here, which at 8 bits stands for the full table of 256 colours.
  Put32(b, uint32_t(palette.size()));
  Put32(b, 0);
  for (uint32_t bgr : palette) Put32(b, bgr);
  b.insert(b.end(), rows.begin(), rows.end());
  return b;
}

Bytes Rgb(const host::BitmapResource& bitmap) {
  Bytes rgb;
  host::ModuleStatus s = bitmap.ToRgb(&rgb);
  EXPECT_TRUE(s.IsOk()) << s.Message();
  return rgb;
}

// The bitmap is used after the bytes it was parsed from are gone, as up and down are below, so it
// must not depend on them.
host::BitmapResource Parsed(const Bytes& dib) {
  host::BitmapResource b;
  host::ModuleStatus s = host::ParseBitmap(dib, "bitmap", &b);
  EXPECT_TRUE(s.IsOk()) << s.Message();
  return b;
}

TEST(BitmapResourceTest, PixelsComeTopRowFirstInRgb) {
  // Palette entries are stored blue, green, red, 0.
  const std::vector<uint32_t> palette = {0x000000FF /*blue*/, 0x0000FF00 /*green*/,
                                         0x00FF0000 /*red*/};
  // 8 bits, 2x2, rows padded to 4 bytes; stored bottom row first.
  Bytes rows8 = {0, 1, 0, 0, /* top: */ 2, 2, 0, 0};
  // Both top pixels have index 2, and 0x00FF0000 is red. The bottom row has indices 0 and 1, blue
  // and green. The two zero bytes after each pair are padding and must not become pixels.
  const Bytes topRed = {255, 0, 0, 255, 0, 0};
  const Bytes bottomBlueGreen = {0, 0, 255, 0, 255, 0};
  Bytes want = topRed;
  want.insert(want.end(), bottomBlueGreen.begin(), bottomBlueGreen.end());
  host::BitmapResource up = Parsed(Dib(2, 2, 8, palette, rows8));
  EXPECT_EQ(up.width, 2);
  EXPECT_EQ(up.height, 2);
  EXPECT_FALSE(up.isTopDown);
  EXPECT_EQ(Rgb(up), want);

  // The same pixels stored top row first (negative height).
  Bytes rowsDown = {2, 2, 0, 0, 0, 1, 0, 0};
  host::BitmapResource down = Parsed(Dib(2, -2, 8, palette, rowsDown));
  EXPECT_TRUE(down.isTopDown);
  // The height is given without its sign; the direction is left to isTopDown.
  EXPECT_EQ(down.height, 2);
  EXPECT_EQ(Rgb(down), want);

  // 1 bit, 9 pixels wide: the ninth pixel is in the second byte of the padded row.
  Bytes rows1 = {0b10000000, 0b10000000, 0, 0};
  Bytes got1 = Rgb(Parsed(Dib(9, 1, 1, {0x00000000, 0x00FFFFFF}, rows1)));
  // Nine pixels of three bytes each. The highest bit of a byte is the leftmost pixel, so pixels 0
  // and 8 are white and the rest black; pixel 8 starts at 8 * 3 = 24.
  ASSERT_EQ(got1.size(), 27u);
  EXPECT_EQ(got1[0], 255);
  EXPECT_EQ(got1[3], 0);
  EXPECT_EQ(got1[24], 255);

  // 4 bits, 3 pixels: indices 2, 0, 1.
  Bytes got4 = Rgb(Parsed(Dib(3, 1, 4, palette, {0x20, 0x10, 0, 0})));
  // The high half of a byte is the left pixel: 0x20 gives 2 and 0, and 0x10 gives 1 and a filler
  // that lies past the width.
  EXPECT_EQ(got4, (Bytes{255, 0, 0, 0, 0, 255, 0, 255, 0}));

  // 24 bits: blue, green, red order, rows of 6 bytes padded to 8.
  Bytes got24 = Rgb(Parsed(Dib(2, 1, 24, {}, {1, 2, 3, 4, 5, 6, 0, 0})));
  EXPECT_EQ(got24, (Bytes{3, 2, 1, 6, 5, 4}));

  // The fourth byte of a 32-bit pixel is dropped, so the 255 appears nowhere in the result.
  Bytes got32 = Rgb(Parsed(Dib(1, 1, 32, {}, {10, 20, 30, 255})));
  EXPECT_EQ(got32, (Bytes{30, 20, 10}));
}

TEST(BitmapResourceTest, UnusableBitmapsAreRefused) {
  const std::vector<uint32_t> palette = {0, 0};
  struct Case {
    const char* what;
    Bytes dib;
    bool parses;  // ParseBitmap accepts it; ToRgb refuses
  };
  Bytes coreHeader = Dib(1, 1, 24, {}, {0, 0, 0, 0});
  // Changes only the header's own size field, from 40 to 12.
  coreHeader[0] = 12;
  // ParseBitmap refuses what it cannot use as a header, while trouble with format, colour table or
  // rows comes up only in ToRgb. For the short rows, 4 pixels of 3 bytes make 12 bytes a row and
  // 48 in all, but 3 are there.
  const Case kCases[] = {
      {"run-length compressed", Dib(2, 1, 8, palette, {0, 0, 0, 0}, 1), true},
      {"16 bits per pixel", Dib(1, 1, 16, {}, {0, 0, 0, 0}), true},
      {"rows cut short", Dib(4, 4, 24, {}, {1, 2, 3}), true},
      {"colour table cut short", Dib(1, 1, 8, {}, {}), true},
      {"no width", Dib(0, 1, 24, {}, {0, 0, 0, 0}), false},
      {"older header", coreHeader, false},
      {"header only", Bytes(10, 0), false},
  };
  for (const Case& c : kCases) {
    host::BitmapResource b;
    host::ModuleStatus s = host::ParseBitmap(c.dib, "bitmap", &b);
    if (!c.parses) {
      EXPECT_EQ(s.Code(), kLmErrIO) << c.what;
      continue;
    }
    ASSERT_TRUE(s.IsOk()) << c.what << ": " << s.Message();
    Bytes rgb;
    EXPECT_EQ(b.ToRgb(&rgb).Code(), kLmErrIO) << c.what;
  }
}

// A property list with the given properties: key, then data (padded here).
Bytes PropertyList(const std::vector<std::pair<std::string, Bytes>>& properties,
                   uint16_t version = 1) {
  Bytes b;
  Put16(b, version);
  Put32(b, 0);
  Put32(b, uint32_t(properties.size()));
  for (const auto& [key, data] : properties) {
    for (char c : std::string("RMUL")) b.push_back(uint8_t(c));
    // The key goes in back to front, so "kind" is stored as "dnik": a four-character code kept as
    // a little-endian number.
    for (auto it = key.rbegin(); it != key.rend(); ++it) b.push_back(uint8_t(*it));
    Put32(b, 0);
    Bytes padded = data;
    while (padded.size() % 4) padded.push_back(0);
    // The length written is the padded one: two bytes of data are announced as 4. A reader cannot
    // tell filler from data, so texts need their own length or terminator.
    Put32(b, uint32_t(padded.size()));
    b.insert(b.end(), padded.begin(), padded.end());
  }
  return b;
}

Bytes Chars(std::string_view s) { return Bytes(s.begin(), s.end()); }

TEST(PluginPropertiesTest, ReadsTheFixtureModulesList) {
  host::ResourceFile res;
  ASSERT_TRUE(host::ResourceFile::Open(Fixture("module_sound.res"), &res).IsOk());
  auto bytes = res.Custom("PIPL", 16000);
  ASSERT_TRUE(bytes.has_value());
  host::PluginProperties p;
  host::ModuleStatus s = host::ParsePluginProperties(*bytes, "PIPL", &p);
  ASSERT_TRUE(s.IsOk()) << s.Message();
  EXPECT_TRUE(p.isAutomation());
  EXPECT_EQ(p.name, "Fixture...");
  EXPECT_EQ(p.entryPoint, "FixtureEntry");
  EXPECT_TRUE(p.hasTerminology);
  EXPECT_EQ(p.terminologyClass, LmFourCC("Fltr"));
  EXPECT_EQ(p.terminologyId, 128);
  EXPECT_EQ(p.uniqueId, "fixture-unique-id");
}

TEST(PluginPropertiesTest, SkipsUnknownPropertiesAndRefusesBrokenLists) {
  const std::pair<std::string, Bytes> kind = {"kind", Chars("ZIL8")};
  // The explicit length 3 keeps the terminating zero, which a plain literal would lose. Padding
  // adds another, and the entry point must still read as "Go".
  const std::pair<std::string, Bytes> entry = {"wx86", Chars(std::string("Go\0", 3))};
  host::PluginProperties p;
  ASSERT_TRUE(
      host::ParsePluginProperties(PropertyList({{"abcd", {1, 2}}, kind, entry}), "x", &p).IsOk());
  EXPECT_EQ(p.entryPoint, "Go");
  EXPECT_EQ(p.kind, kLmKindAutomation);

  Bytes cut = PropertyList({kind, entry});
  // Takes two of the four bytes of the last property, whose length field still says 4.
  cut.resize(cut.size() - 2);
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // Kind and entry point are both required, so leaving out either is an error. In the last case
  // the name's first byte claims 9 characters, but only three bytes follow it, padding included.
  const Case kCases[] = {
      {"version 2", PropertyList({kind, entry}, 2)},
      {"cut short", cut},
      {"no kind", PropertyList({entry})},
      {"no entry point", PropertyList({kind})},
      {"name longer than its data", PropertyList({kind, entry, {"name", {9, 'a', 'b'}}})},
  };
  for (const Case& c : kCases) {
    host::ModuleStatus s = host::ParsePluginProperties(c.bytes, "list", &p);
    EXPECT_EQ(s.Code(), kLmErrIO) << c.what;
  }
}

}  // namespace
