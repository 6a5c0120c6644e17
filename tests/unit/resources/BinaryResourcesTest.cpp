// The binary resources byte for byte: the plug-in property list, the scripting dictionary and
// the About layout, against tables written out here field by field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuiltResources.h"
#include "module/PluginProperties.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds expected bytes piece by piece.
class Expected {
 public:
  Expected& U8(uint8_t v) { return Push({v}); }
  // Low byte first, whatever the byte order of the machine running the test: U16(128) appends 80
  // 00.
  Expected& U16(uint16_t v) { return Push({uint8_t(v), uint8_t(v >> 8)}); }
  // The low half goes first, so U32(0x00010000) appends 00 00 01 00.
  Expected& U32(uint32_t v) { return U16(uint16_t(v)).U16(uint16_t(v >> 16)); }
  // Characters as they stand in the file.
  Expected& Chars(std::string_view text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  // A four-character code, stored with its characters reversed.
  Expected& Code(std::string_view code) { return Chars(std::string(code.rbegin(), code.rend())); }
  // One length byte, then the characters without a terminator, so an empty text is a single zero
  // byte. The cast keeps only the low eight bits of the size, so a text must stay within 255
  // characters for length and content to agree.
  Expected& Pascal(std::string_view text) { return U8(uint8_t(text.size())).Chars(text); }
  Expected& Zeros(size_t count) {
    bytes_.insert(bytes_.end(), count, 0);
    return *this;
  }
  const Bytes& bytes() const { return bytes_; }

 private:
  // Returns the builder, so that a chain of calls reads in file order.
  Expected& Push(std::initializer_list<uint8_t> more) {
    bytes_.insert(bytes_.end(), more);
    return *this;
  }
  Bytes bytes_;
};

// The first offset where the two differ, for a readable failure.
std::string FirstDifference(const Bytes& got, const Bytes& want) {
  // Stops at the first unequal byte or at the end of the shorter vector. When one is a prefix of
  // the other, say 3 bytes against 5, the offset is 3 and the sizes explain the rest.
  size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  if (i == got.size() && i == want.size()) return "identical";
  return "first difference at offset " + std::to_string(i) + " (sizes " +
         std::to_string(got.size()) + " and " + std::to_string(want.size()) + ")";
}

TEST(PluginPropertyListTest, MatchesTheLayoutByteForByte) {
  Expected e;
  // The 6 counts the properties that follow, so it must change with them.
  e.U16(1).U32(0).U32(6);
  // Each property is a vendor code, a key, a zero, the byte length of its data and the data. The
  // codes are typed already reversed, as Chars() does not turn them: "dnik" is "kind".
  e.Chars("RMUL").Chars("dnik").U32(0).U32(4).Chars("ZIL8");
  // One length byte and 10 characters make 11, and a zero pads the data to 12, a multiple of four.
  // The length field counts the padding.
  e.Chars("RMUL").Chars("eman").U32(0).U32(12).Pascal("Vitrine...").Zeros(1);
  const std::string localized = "$$$/QuentaPlugin/PIPLInfo/PluginName/Vitrine=Vitrine...";
  // With its length byte this text takes 56 bytes, which needs no padding. The check ties the text
  // to the 56 written by hand below.
  ASSERT_EQ(localized.size(), 55u);
  e.Chars("RMUL").Chars("manz").U32(0).U32(56).Pascal(localized);
  e.Chars("RMUL").Chars("srev").U32(0).U32(4).U32(0x00010000);
  // Twelve characters and four zeros fill the 16 bytes, which leaves the text terminated as well
  // as aligned.
  e.Chars("RMUL").Chars("68xw").U32(0).U32(16).Chars("HTML_VITRINE").Zeros(4);
  // The 52 bytes are 4 for the zero, 8 for the two codes, 2 for the number 128, 36 for the
  // identifier text and 2 for the closing zeros.
  e.Chars("RMUL").Chars("mtsh").U32(0).U32(52);
  e.U32(0).Chars("rtlF").Chars("llun").U16(128);
  e.Chars("4C1ABF41-DD82-11d2-B20F-0008C75B322C").Zeros(2);

  auto got = resources_test::Built().Custom("PIPL", 16000);
  // A fatal check, since reading an empty optional below would be undefined.
  ASSERT_TRUE(got.has_value()) << "no PIPL 16000";
  EXPECT_EQ(*got, e.bytes()) << FirstDifference(*got, e.bytes());
}

TEST(PluginPropertyListTest, HostReadsTheModuleFromIt) {
  auto bytes = resources_test::Built().Custom("pipl", 16000);  // type names ignore case
  ASSERT_TRUE(bytes.has_value());
  host::PluginProperties p;
  ASSERT_TRUE(host::ParsePluginProperties(*bytes, "PIPL", &p).IsOk());
  EXPECT_TRUE(p.isAutomation());
  // Codes are expected in reading order here: the file's "RMUL" is "LUMR".
  EXPECT_EQ(p.vendor, LmFourCC("LUMR"));
  EXPECT_EQ(p.name, "Vitrine...");
  EXPECT_EQ(p.entryPoint, "HTML_VITRINE");
  EXPECT_EQ(p.version, 0x00010000u);
  EXPECT_EQ(p.terminologyClass, LmFourCC("Fltr"));
  EXPECT_EQ(p.terminologyEvent, LmFourCC("null"));
  // The same number under which the tests below fetch the scripting dictionary.
  EXPECT_EQ(p.terminologyId, 128);
  EXPECT_EQ(p.uniqueId, "4C1ABF41-DD82-11d2-B20F-0008C75B322C");
}

// One parameter of the scripting event. Name() joins the first two fields into the stored text,
// while code and type go through Code() and so stand here in reading order.
struct Parameter {
  const char* keyPart;
  const char* englishName;
  const char* code;
  const char* type;
  // Rows whose type is listed in kEnumerations carry 0x2000 and the others 0x8000, except
  // OptionsMenu, which has an enumerated type and 0x8000.
  uint16_t flags;
};

// Rows stand in file order, and their number must match the 31 written before the loop in the
// test.
constexpr Parameter kParameters[] = {
    {"type", "type", "DcTy", "DcTy", 0x2000},
    {"StyleName", "Style Name", "Stln", "TEXT", 0x8000},
    {"OptionsMenu", "Options", "kOtm", "OpMu", 0x8000},
    {"SiteName", "Site Name", "Stnm", "TEXT", 0x8000},
    {"Photographer", "Photographer", "Ptgf", "TEXT", 0x8000},
    {"Date", "Date", "Date", "TEXT", 0x8000},
    {"BannerFont", "Banner Font", "BnFt", "Font", 0x2000},
    {"BannerFontSize", "Banner Font Size", "BnFs", "FtSz", 0x2000},
    {"Source", "Source", "InpD", "Pth ", 0x8000},
    {"IncludeSubDir", "Include All Subdirectories", "InSd", "bool", 0x8000},
    {"Destination", "Destination", "OutD", "Pth ", 0x8000},
    {"OutputTo", "Output to", "DcDs", "Dest", 0x2000},
    {"ImageBorder", "Image Border", "ImBr", "long", 0x8000},
    {"ResizeImages", "Resize Images", "RsIm", "bool", 0x8000},
    {"ResizeImageDimension", "Resize Image Dimension", "ImDm", "long", 0x8000},
    {"Quality", "JPEG Quality", "QEdt", "long", 0x8000},
    {"FilenameCaption", "Filename Caption", "IndN", "bool", 0x8000},
    {"FileInfoCaption", "File Info Caption", "InCp", "bool", 0x8000},
    {"CaptionFont", "Caption Font", "CnFt", "Font", 0x2000},
    {"CaptionFontSize", "Caption Font Size", "CnFs", "FtSz", 0x2000},
    {"Thumbnail", "Thumbnail", "ThSz", "ThSz", 0x2000},
    {"ThumbSize", "Thumbnail Size", "ThDm", "long", 0x8000},
    {"Columns", "Columns", "NmCl", "long", 0x8000},
    {"Rows", "Rows", "NmRw", "long", 0x8000},
    {"ThumbBorder", "Thumbnail Border", "TbBr", "long", 0x8000},
    {"BackgroundColor", "Background Color", "BgCl", "TEXT", 0x8000},
    {"BannerColor", "Banner Color", "BnCl", "TEXT", 0x8000},
    {"TextColor", "Text Color", "TxCl", "TEXT", 0x8000},
    {"ActiveLinkColor", "Active Link Color", "ALCl", "TEXT", 0x8000},
    {"LinkColor", "Link Color", "LkCl", "TEXT", 0x8000},
    {"VisitedLinkColor", "Visited Link Color", "VLCl", "TEXT", 0x8000},
};

struct Value {
  const char* keyPart;
  const char* englishName;
  const char* code;
};

struct Enumeration {
  const char* code;
  std::vector<Value> values;
};

const std::vector<Enumeration> kEnumerations = {
    {"DcTy", {{"Name", "Vitrine", "Vtrn"}}},
    {"Dest", {{"html", "HTML", "HTDc"}}},
    {"ThSz",
     {{"Small", "Small", "ThSm"},
      {"Medium", "Medium", "ThMd"},
      {"Large", "Large", "ThLg"},
      {"Custom", "Custom", "ThCt"}}},
    {"Font",
     {{"Arial", "Arial", "Aril"},
      {"CourierNew", "Courier New", "CrNw"},
      {"Helvetica", "Helvetica", "Hvtc"},
      {"TimesNewRoman", "Times New Roman", "TnRm"}}},
    {"FtSz",
     {{"7", "7", "Fts7"},
      {"6", "6", "Fts6"},
      {"5", "5", "Fts5"},
      {"4", "4", "Fts4"},
      {"3", "3", "Fts3"},
      {"2", "2", "Fts2"},
      {"1", "1", "Fts1"}}},
    {"OpMu",
     {{"OptionsBanner", "Banner", "OpBn"},
      {"OptionsGalleryImages", "Gallery Images", "OpIm"},
      {"OptionsGalleryThumbnails", "Gallery Thumbnails", "OpTb"},
      {"OptionsCustomizeColors", "Custom Colors", "OpCl"}}},
};

// Name("Date", "Date") gives "$$$/QuentaPlugin/Vitrine/Date=Date", 34 characters, which Pascal()
// then prefixes with the byte 34.
std::string Name(const char* keyPart, const char* englishName) {
  return std::string("$$$/QuentaPlugin/Vitrine/") + keyPart + "=" + englishName;
}

TEST(ScriptingDictionaryTest, MatchesTheLayoutByteForByte) {
  Expected e;
  // Resource header, version 1.0, language and script 0, one suite.
  e.U16(1).U8(1).U8(0).U16(0).U16(0).U16(1);
  e.Pascal("$$$/AETE/Common/Lumora=Lumora").Pascal("").Code("LMRA").U16(0).U16(0).U16(1);
  e.Pascal("$$$/QuentaPlugin/Vitrine/Name=Vitrine").Pascal("");
  // The event's class and id, the same two codes that the property list holds as terminology class
  // and event.
  e.Code("Fltr").Code("null");
  e.Code("null").Pascal("").U16(0);
  e.Code("#ImR").Pascal("").U16(0xB000);
  e.U16(31);
  for (const Parameter& p : kParameters)
    e.Pascal(Name(p.keyPart, p.englishName)).Code(p.code).Code(p.type).Pascal("").U16(p.flags);
  // No classes, no comparison operators, six enumerations. The 6 is written by hand and must match
  // kEnumerations, while the value counts come from the vectors.
  e.U16(0).U16(0).U16(6);
  for (const Enumeration& en : kEnumerations) {
    e.Code(en.code).U16(uint16_t(en.values.size()));
    for (const Value& v : en.values)
      e.Pascal(Name(v.keyPart, v.englishName)).Code(v.code).Pascal("");
  }

  auto got = resources_test::Built().Custom("AETE", 128);
  ASSERT_TRUE(got.has_value()) << "no AETE 128";
  EXPECT_EQ(*got, e.bytes()) << FirstDifference(*got, e.bytes());
}

// A few fixed offsets, so that the expected layout above is itself anchored to literal bytes.
TEST(ScriptingDictionaryTest, StartsWithHeaderAndSuiteName) {
  auto got = resources_test::Built().Custom("AETE", 128);
  ASSERT_TRUE(got.has_value());
  const Bytes head = {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 29, '$'};
  // The furthest read below ends at offset 45 and this demands 46 bytes, so the iterators stay
  // inside the data.
  ASSERT_GE(got->size(), head.size() + 29 + 5);
  EXPECT_EQ(Bytes(got->begin(), got->begin() + long(head.size())), head);
  // After the suite name: the empty description, then "LMRA" as a little-endian value.
  const size_t at = 10 + 1 + 29;
  EXPECT_EQ(Bytes(got->begin() + long(at), got->begin() + long(at + 5)),
            (Bytes{0x00, 'A', 'R', 'M', 'L'}));
}

TEST(AboutLayoutTest, MatchesTheLayoutByteForByte) {
  const std::string text =
      "dialog\n"
      "{\n"
      "  name: \"$$$/Vitrine/DialogName/AboutVitrine=About Vitrine\"\n"
      "  kind: standard_plugin_about\n"
      "  orientation: column\n"
      "  alignChildren: center\n"
      "  useritem\n"
      "  {\n"
      "    orientation: column\n"
      "    alignChildren: center\n"
      "    slot: 0\n"
      "    reversed: false\n"
      "    static { name: \"$$$/Vitrine/Static/Line1=Vitrine 6.0.0\" }\n"
      "    static { name: \"$$$/Vitrine/Static/Line4=Generates a thumbnail HTML page from images "
      "in a directory.\" }\n"
      "  }\n"
      "}\n";
  Expected e;
  e.U8(0xFD).U8(0xFF).Chars(text);

  auto got = resources_test::Built().Custom("EXVW", 16000);
  ASSERT_TRUE(got.has_value()) << "no EXVW 16000";
  EXPECT_EQ(*got, e.bytes()) << FirstDifference(*got, e.bytes());
  // Starts behind the two leading bytes, which are above 0x7F themselves; the text after them must
  // be plain ASCII.
  for (size_t i = 2; i < got->size(); ++i) EXPECT_LT((*got)[i], 0x80) << "offset " << i;
}

}  // namespace
