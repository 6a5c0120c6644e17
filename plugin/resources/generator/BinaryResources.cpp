/*
 * Builds the module's three binary resources in memory, each from a plain description struct. The
 * property list and the dictionary are written field by field through ByteWriter, while the About
 * layout is first put together as text and then copied behind its marker bytes. There are no
 * offsets in the output, so the order of the write calls is the format itself, and a field added,
 * left out or moved shifts all that follows. Input that cannot be stored, such as a code that is
 * not four characters long, throws std::invalid_argument, and no bytes are returned.
 */
#include "BinaryResources.h"

#include <stdexcept>

#include "ByteWriter.h"

namespace resgen {

namespace {

// Appends one property whose data the caller has already built in a writer of its own, because the
// length comes before the data.
void Property(ByteWriter& out, const std::string& vendor, const char* key, const ByteWriter& data) {
  out.Code(vendor);
  out.Code(key);
  out.U32(0);
  // The padding belongs to the data: the list's 10-byte header leaves properties unaligned.
  const size_t padded = (data.size() + 3) / 4 * 4;
  // The stored length counts the padding too. The menu name "Vitrine..." takes a length byte and
  // 10 characters, 11 bytes, so 12 is stored and one zero follows; data of 4 bytes gets none.
  out.U32(uint32_t(padded));
  out.Append(data.bytes());
  for (size_t i = data.size(); i < padded; ++i) out.U8(0);
}

// For "StyleName" and "Style Name" this gives "$$$/QuentaPlugin/Vitrine/StyleName=Style Name". The
// result is stored as a Pascal string, so prefix and both parts together must stay within 255
// bytes.
std::string Name(const std::string& keyPart, const std::string& englishName) {
  return std::string(Terminology::kNamePrefix) + keyPart + "=" + englishName;
}

}  // namespace

std::vector<uint8_t> BuildPluginProperties(const PluginPropertyList& list) {
  ByteWriter out;
  out.U16(1);
  out.U32(0);
  // The property count is fixed here and has to match the number of Property calls below; change
  // both together.
  out.U32(6);

  ByteWriter kind;
  kind.Code(list.kind);
  Property(out, list.vendor, "kind", kind);

  ByteWriter name;
  name.PascalString(list.menuName);
  Property(out, list.vendor, "name", name);

  ByteWriter localized;
  localized.PascalString(list.localizedMenuName);
  Property(out, list.vendor, "znam", localized);

  ByteWriter version;
  version.U32(list.version);
  Property(out, list.vendor, "vers", version);

  ByteWriter entry;
  entry.CString(list.entryPoint);
  Property(out, list.vendor, "wx86", entry);

  // The fixed fields take 14 bytes, and the default uniqueId adds 36 characters and a NUL. That
  // makes 51 bytes, which Property pads to 52.
  ByteWriter terminology;
  terminology.U32(list.terminologyVersion);
  terminology.Code(list.terminologyClass);
  terminology.Code(list.terminologyEvent);
  terminology.U16(list.terminologyId);
  terminology.CString(list.uniqueId);
  Property(out, list.vendor, "hstm", terminology);
  return out.bytes();
}

// Fills in only the parameters and enumerations; the suite and event fields keep the defaults of
// Terminology.
Terminology VitrineTerminology() {
  Terminology t;
  const uint16_t kOptional = 0x8000, kEnumerated = 0x2000;
  // Each row gives key part, English name, code, type and flags. Codes and types need exactly four
  // characters, so the space in "Pth " counts. A type can name an enumeration below by its code,
  // as both font parameters do with "Font"; nothing checks that such a code exists, so rename it
  // in both places.
  t.parameters = {
      {"type", "type", "DcTy", "DcTy", kEnumerated},
      {"StyleName", "Style Name", "Stln", "TEXT", kOptional},
      {"OptionsMenu", "Options", "kOtm", "OpMu", kOptional},
      {"SiteName", "Site Name", "Stnm", "TEXT", kOptional},
      {"Photographer", "Photographer", "Ptgf", "TEXT", kOptional},
      {"Date", "Date", "Date", "TEXT", kOptional},
      {"BannerFont", "Banner Font", "BnFt", "Font", kEnumerated},
      {"BannerFontSize", "Banner Font Size", "BnFs", "FtSz", kEnumerated},
      {"Source", "Source", "InpD", "Pth ", kOptional},
      {"IncludeSubDir", "Include All Subdirectories", "InSd", "bool", kOptional},
      {"Destination", "Destination", "OutD", "Pth ", kOptional},
      {"OutputTo", "Output to", "DcDs", "Dest", kEnumerated},
      {"ImageBorder", "Image Border", "ImBr", "long", kOptional},
      {"ResizeImages", "Resize Images", "RsIm", "bool", kOptional},
      {"ResizeImageDimension", "Resize Image Dimension", "ImDm", "long", kOptional},
      {"Quality", "JPEG Quality", "QEdt", "long", kOptional},
      {"FilenameCaption", "Filename Caption", "IndN", "bool", kOptional},
      {"FileInfoCaption", "File Info Caption", "InCp", "bool", kOptional},
      {"CaptionFont", "Caption Font", "CnFt", "Font", kEnumerated},
      {"CaptionFontSize", "Caption Font Size", "CnFs", "FtSz", kEnumerated},
      {"Thumbnail", "Thumbnail", "ThSz", "ThSz", kEnumerated},
      {"ThumbSize", "Thumbnail Size", "ThDm", "long", kOptional},
      {"Columns", "Columns", "NmCl", "long", kOptional},
      {"Rows", "Rows", "NmRw", "long", kOptional},
      {"ThumbBorder", "Thumbnail Border", "TbBr", "long", kOptional},
      {"BackgroundColor", "Background Color", "BgCl", "TEXT", kOptional},
      {"BannerColor", "Banner Color", "BnCl", "TEXT", kOptional},
      {"TextColor", "Text Color", "TxCl", "TEXT", kOptional},
      {"ActiveLinkColor", "Active Link Color", "ALCl", "TEXT", kOptional},
      {"LinkColor", "Link Color", "LkCl", "TEXT", kOptional},
      {"VisitedLinkColor", "Visited Link Color", "VLCl", "TEXT", kOptional},
  };
  // The document type has one value, the program itself; its code is ours to choose.
  t.enumerations = {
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
  return t;
}

// Writes the dictionary from the outside in: suite, event, parameters, then enumerations. Each
// list is preceded by its 16-bit count, so 31 parameters are stored as the bytes 1F 00.
std::vector<uint8_t> BuildTerminology(const Terminology& t) {
  ByteWriter out;
  out.U16(t.resourceHeader);
  out.U8(t.majorVersion);
  out.U8(t.minorVersion);
  out.U16(t.language);
  out.U16(t.script);
  out.U16(1);  // one suite

  out.PascalString(t.suiteName);
  // An empty Pascal string is still one zero byte, which keeps the description's place in the
  // layout.
  out.PascalString("");
  out.Code(t.suiteCode);
  out.U16(t.suiteLevel);
  out.U16(t.suiteVersion);
  out.U16(1);  // one event

  out.PascalString(t.eventName);
  out.PascalString("");
  out.Code(t.eventClass);
  out.Code(t.eventId);
  out.Code(t.replyType);
  out.PascalString("");
  out.U16(t.replyFlags);
  out.Code(t.directType);
  out.PascalString("");
  out.U16(t.directFlags);
  out.U16(uint16_t(t.parameters.size()));
  for (const TerminologyParameter& p : t.parameters) {
    // The order within a parameter is name, code, type, description, flags. An enumeration's
    // values below have neither type nor flags.
    out.PascalString(Name(p.keyPart, p.englishName));
    out.Code(p.code);
    out.Code(p.type);
    out.PascalString("");
    out.U16(p.flags);
  }

  // A count of zero has no entries after it, so the next count follows directly.
  out.U16(0);  // classes
  out.U16(0);  // comparison operators
  out.U16(uint16_t(t.enumerations.size()));
  for (const TerminologyEnumeration& e : t.enumerations) {
    // An enumeration has no name of its own; parameters refer to it by this code.
    out.Code(e.code);
    out.U16(uint16_t(e.values.size()));
    for (const TerminologyValue& v : e.values) {
      out.PascalString(Name(v.keyPart, v.englishName));
      out.Code(v.code);
      out.PascalString("");
    }
  }
  return out.bytes();
}

namespace {

// The layout text holds names in double quotes: refuse what would break it or is not single-byte.
std::string Quoted(const std::string& text) {
  for (unsigned char c : text) {
    // A space (0x20) and a tilde (0x7E) pass, while a tab, a line break, DEL (0x7F) and all bytes
    // above it are refused.
    if (c < 0x20 || c >= 0x7F || c == '"')
      throw std::invalid_argument("About layout text must be printable ASCII without quotes: " +
                                  text);
  }
  return "\"" + text + "\"";
}

}  // namespace

// The dialog name and the static texts go through Quoted and may throw; dialogKind goes in bare
// and unchecked, so it has to be a plain word of the layout language.
std::vector<uint8_t> BuildAboutLayout(const AboutLayout& layout) {
  std::string text;
  text += "dialog\n{\n";
  text += "  name: " + Quoted(layout.dialogName) + "\n";
  text += "  kind: " + layout.dialogKind + "\n";
  text += "  orientation: column\n";
  text += "  alignChildren: center\n";
  text += "  useritem\n  {\n";
  text += "    orientation: column\n";
  text += "    alignChildren: center\n";
  text += "    slot: 0\n";
  text += "    reversed: false\n";
  // One static entry per text, in the order of the vector; an empty vector leaves the user item
  // without any.
  for (const std::string& line : layout.staticTexts)
    text += "    static { name: " + Quoted(line) + " }\n";
  // Closes the user item first, then the dialog.
  text += "  }\n}\n";

  ByteWriter out;
  out.U8(0xFD);
  out.U8(0xFF);
  // Raw adds no length, so the layout's end is known only from the size of the returned bytes.
  out.Raw(text);
  return out.bytes();
}

}  // namespace resgen
