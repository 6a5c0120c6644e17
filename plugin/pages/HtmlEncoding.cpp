#include "pages/HtmlEncoding.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "hostlink/HostLink.h"
#include "hostlink/Strings.h"
#include "platform/Platform.h"

namespace {

struct Entity {
  const char* name;
  unsigned char code;
};

// Sorted by the bytes of the name, upper-case names first. Where a code has two names, the one
// that comes first here is the one written.
constexpr Entity kEntities[] = {
    {"AElig", 198},  {"AMP", 38},     {"Aacute", 193}, {"Acirc", 194},  {"Agrave", 192},
    {"Aring", 197},  {"Atilde", 195}, {"Auml", 196},   {"COPY", 169},   {"Ccedil", 199},
    {"ETH", 208},    {"Eacute", 201}, {"Ecirc", 202},  {"Egrave", 200}, {"Euml", 203},
    {"GT", 62},      {"Iacute", 205}, {"Icirc", 206},  {"Igrave", 204}, {"Iuml", 207},
    {"LT", 60},      {"NBSP", 160},   {"Ntilde", 209}, {"Oacute", 211}, {"Ocirc", 212},
    {"Ograve", 210}, {"Oslash", 216}, {"Otilde", 213}, {"Ouml", 214},   {"QUOT", 34},
    {"REG", 174},    {"SHY", 173},    {"THORN", 222},  {"Uacute", 218}, {"Ucirc", 219},
    {"Ugrave", 217}, {"Uuml", 220},   {"Yacute", 221}, {"aacute", 225}, {"acirc", 226},
    {"acute", 180},  {"aelig", 230},  {"agrave", 224}, {"amp", 38},     {"aring", 229},
    {"atilde", 227}, {"auml", 228},   {"brvbar", 166}, {"ccedil", 231}, {"cedil", 184},
    {"cent", 162},   {"copy", 169},   {"curren", 164}, {"deg", 176},    {"divide", 247},
    {"eacute", 233}, {"ecirc", 234},  {"egrave", 232}, {"eth", 240},    {"euml", 235},
    {"frac12", 189}, {"frac14", 188}, {"frac34", 190}, {"gt", 62},      {"hibar", 175},
    {"iacute", 237}, {"icirc", 238},  {"iexcl", 161},  {"igrave", 236}, {"iquest", 191},
    {"iuml", 239},   {"laquo", 171},  {"lt", 60},      {"micro", 181},  {"middot", 183},
    {"nbsp", 160},   {"not", 172},    {"ntilde", 241}, {"oacute", 243}, {"ocirc", 244},
    {"ograve", 242}, {"ordf", 170},   {"ordm", 186},   {"oslash", 248}, {"otilde", 245},
    {"ouml", 246},   {"para", 182},   {"plusmn", 177}, {"pound", 163},  {"quot", 34},
    {"raquo", 187},  {"reg", 174},    {"sect", 167},   {"shy", 173},    {"sup1", 185},
    {"sup2", 178},   {"sup3", 179},   {"szlig", 223},  {"thorn", 254},  {"times", 215},
    {"uacute", 250}, {"ucirc", 251},  {"ugrave", 249}, {"uml", 168},    {"uuml", 252},
    {"yacute", 253}, {"yen", 165},    {"yuml", 255},
};
static_assert(std::size(kEntities) == 108);

// The name written for every byte, or an empty name for none. Built once when the module
// loads: the code map (first name in the table wins), then the rules for the low bytes and the
// numeric form of the unnamed high bytes.
struct EntityNames {
  std::array<char[8], 256> names{};

  EntityNames() {
    std::array<int, 256> codeMap{};  // 1-based position in kEntities, 0 for none
    for (int i = static_cast<int>(std::size(kEntities)) - 1; i >= 0; --i) {
      codeMap[kEntities[i].code] = i + 1;
    }
    for (int byte = 0; byte < 256; ++byte) {
      char* name = names[byte];
      if (byte < 128) {
        const char* low = byte == '"'   ? "quot"
                          : byte == '&' ? "amp"
                          : byte == '<' ? "lt"
                          : byte == '>' ? "gt"
                                        : "";
        std::snprintf(name, sizeof names[byte], "%s", low);
      } else if (byte == 160) {
        std::snprintf(name, sizeof names[byte], "nbsp");
      } else if (codeMap[byte] != 0) {
        std::snprintf(name, sizeof names[byte], "%s", kEntities[codeMap[byte] - 1].name);
      } else {
        std::snprintf(name, sizeof names[byte], "#%d", byte);
      }
    }
  }
};

const EntityNames kEntityNames;

// The characters of the bytes 0x80 to 0x9F in code page 1252 (the five it leaves undefined
// stand for the C1 controls of their value, as the platform converts them), as numeric
// entities: "&#128;" names a control character, not the euro sign the byte stands for.
constexpr const char* kWesternC1Names[32] = {
    "#8364", "#129",  "#8218", "#402",  "#8222", "#8230", "#8224", "#8225",
    "#710",  "#8240", "#352",  "#8249", "#338",  "#141",  "#381",  "#143",
    "#144",  "#8216", "#8217", "#8220", "#8221", "#8226", "#8211", "#8212",
    "#732",  "#8482", "#353",  "#8250", "#339",  "#157",  "#382",  "#376",
};

bool IsAddressSafe(unsigned char byte) {
  if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
      (byte >= 'a' && byte <= 'z')) {
    return true;
  }
  // No ':': a link that starts with a name holding one ("javascript:x.htm") would be read as
  // an address of that scheme.
  return std::strchr("()*+-.@_~", byte) != nullptr && byte != '\0';
}

bool IsMarkupByte(unsigned char byte) {
  return byte == '"' || byte == '&' || byte == '<' || byte == '>';
}

// Bytes that may stand second in a double-byte character of the ANSI code page (the digits
// begin the second half of a four-byte one). None of the markup bytes or controls is among them,
// so a lead byte before such a byte is malformed and is escaped on its own.
bool CanFollowLead(unsigned char byte) {
  return (byte >= 0x30 && byte <= 0x39) || (byte >= 0x40 && byte <= 0x7E) ||
         (byte >= 0x80 && byte <= 0xFE);
}

void AppendPercentEscape(std::string* out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out->push_back('%');
  out->push_back(kHex[byte >> 4]);
  out->push_back(kHex[byte & 0x0F]);
}

}  // namespace

const char* EntityNameOf(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F && platform::AnsiCodePage() == platform::kCodePageWestern) {
    return kWesternC1Names[byte - 0x80];
  }
  const char* name = kEntityNames.names[byte];
  return name[0] != '\0' ? name : nullptr;
}

std::string UrlEscape(const char* text) {
  std::string out;
  if (text == nullptr) return out;
  // An address names a file by the bytes of its name on disk, which are UTF-8: in the
  // single-byte code page a character from 128 up is escaped as its UTF-8 bytes ("caf%C3%A9"),
  // which a web server and the browser's file access both map to the file.
  std::string utf8;
  if (platform::AnsiCodePage() == platform::kCodePageWestern) {
    utf8 = platform::AnsiToUtf8(text);
    text = utf8.c_str();
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  for (size_t i = 0; bytes[i] != '\0'; ++i) {
    const unsigned char byte = bytes[i];
    // A lead byte and its trail byte name one character; escaping the trail byte alone (it may
    // be '@', '\\' or a letter) would name another.
    if (platform::IsLeadByte(byte) && CanFollowLead(bytes[i + 1])) {
      out.push_back(static_cast<char>(byte));
      out.push_back(static_cast<char>(bytes[++i]));
    } else if (IsAddressSafe(byte)) {
      out.push_back(static_cast<char>(byte));
    } else {
      AppendPercentEscape(&out, byte);
    }
  }
  return out;
}

std::string UrlEscapePath(const char* text, char separator) {
  std::string out;
  if (text == nullptr) return out;
  // The separator is an ASCII byte below 0x40, so it never occurs as a trail byte and a cut
  // there never splits a character.
  const char* piece = text;
  // A drive's colon ("C:/...") stays: it ends a one-letter first piece of an absolute path.
  const char letter = static_cast<char>(text[0] | 0x20);
  const bool isDrive = letter >= 'a' && letter <= 'z' && text[1] == ':' &&
                       (text[2] == separator || text[2] == '\0') && separator != '\0';
  if (isDrive) {
    out.append(text, 2);
    piece = text + 2;
  }
  while (true) {
    const char* end = std::strchr(piece, separator);
    if (end == nullptr || separator == '\0') {
      out += UrlEscape(piece);
      return out;
    }
    const std::string part(piece, end);
    out += UrlEscape(part.c_str());
    out.push_back(separator);
    piece = end + 1;
  }
}

bool HasDoubleByteLead(const char* text) {
  if (text == nullptr) return false;
  for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p != '\0'; ++p) {
    if (platform::IsLeadByte(*p)) return true;
  }
  return false;
}

bool IsDoubleByteScript() {
  int16_t script = 0;
  HostScriptCode(&script);
  return script == 1 || script == 2 || script == 3 || script == 25 || script == kUnicodeScript;
}

int16_t CharsetName(char* out) {
  int16_t script = 0;
  const int16_t result = HostScriptCode(&script);
  if (result != 0) return result;
  const char* name = nullptr;
  switch (script) {
    case 0:
      name = "iso-8859-1";
      break;
    case 1:
      name = "x-sjis";
      break;
    case 2:
      name = "big5";
      break;
    case 3:
      name = "euc-kr";
      break;
    case 25:
      name = "gb2312";
      break;
    case kUnicodeScript:
      name = "utf-8";
      break;
    default:
      ShowErrorAlert(strings::kUnknownScript);
      name = "iso-8859-1";
      break;
  }
  std::memcpy(out, name, std::strlen(name) + 1);
  return 0;
}

int16_t WriteText(std::FILE* file, const char* text) {
  if (file != nullptr && text != nullptr) std::fputs(text, file);
  return 0;
}

int16_t WriteChar(std::FILE* file, unsigned char byte) {
  if (file != nullptr) std::fputc(byte, file);
  return 0;
}

std::string HtmlEscapeInto(const char* text) {
  std::string out;
  if (text == nullptr || text[0] == '\0') return out;
  const bool doubleByte = IsDoubleByteScript() || HasDoubleByteLead(text);
  for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p != '\0'; ++p) {
    const char* name = (doubleByte && !IsMarkupByte(*p)) ? nullptr : EntityNameOf(*p);
    if (name == nullptr) {
      out.push_back(static_cast<char>(*p));
    } else {
      out.push_back('&');
      out += name;
      out.push_back(';');
    }
  }
  return out;
}
