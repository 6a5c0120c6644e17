/*
 * Turns the gallery options of a command line into the descriptor that the module reads as its
 * settings. MakeActionDescriptor first checks and converts every option it validates into locals:
 * numbers against their ranges, texts into the ANSI code page, the thumbnail size into pixels and
 * colours into upper-case form. Only then does it put the keys, in the module's own order. The
 * first bad option ends the work with false and a message naming it. Keys the module requires get
 * a default when their option is unset; the others are left out.
 */
#include "GalleryOptions.h"

#include <cctype>
#include <cstdio>

#include "platform/Platform.h"
#include "sdk/LmTypes.h"

namespace app {
namespace {

// The record's defaults for the keys that the module's reader requires; the other keys are
// optional and left out when their option is unset.
constexpr bool kDefaultResize = true;
constexpr int kDefaultImageSize = 350;
constexpr int kDefaultQuality = 5;
constexpr bool kDefaultFilenameCaption = true;
constexpr bool kDefaultIncludeSubfolders = true;

// Indexed directly by the font option's number, so kFontRange must stay within 0 to 3 and the
// order here is part of the option's meaning.
constexpr LmCode kFontCodes[] = {LmFourCC("Aril"), LmFourCC("CrNw"), LmFourCC("Hvtc"),
                                 LmFourCC("TnRm")};

// Keys of the colours, in the order of ColorOption.
constexpr LmCode kColorKeys[kColorOptionCount] = {LmFourCC("BgCl"), LmFourCC("BnCl"),
                                                  LmFourCC("TxCl"), LmFourCC("LkCl"),
                                                  LmFourCC("ALCl"), LmFourCC("VLCl")};
// The order in which the module writes them: background, banner, text, active link, link,
// visited link. Recorded and built descriptors then read alike.
constexpr ColorOption kColorWriteOrder[] = {kBackground, kBanner, kText,
                                            kActiveLink, kLink,   kVisitedLink};
// Same index as kColorKeys, for error messages; a colour added to one table needs its entry in the
// other and in kColorWriteOrder.
constexpr const char* kColorOptionNames[kColorOptionCount] = {
    "--background", "--banner-color",      "--text-color",
    "--link-color", "--active-link-color", "--visited-link-color"};

// The module's text fields are 256 bytes with the NUL.
constexpr size_t kMaxTextBytes = 255;

// An unset option passes, so callers can check every option without testing for its presence. Both
// ends of the range are allowed, and *error is written only on failure.
bool InRange(const char* option, const std::optional<int>& value, IntRange range,
             std::string* error) {
  if (!value || (*value >= range.minimum && *value <= range.maximum)) return true;
  *error = std::string(option) + ": " + std::to_string(*value) + " is outside " +
           std::to_string(range.minimum) + " to " + std::to_string(range.maximum);
  return false;
}

// "FtsN" for HTML size N: the enumeration's first value, "Fts7", is choice 0 of the record.
LmCode FontSizeCode(int htmlSize) { return LmFourCC("Fts0") + static_cast<LmCode>(htmlSize); }

// Walks the text one character at a time: the lead byte tells how many continuation bytes
// (10xxxxxx) must follow. Empty text passes.
bool IsValidUtf8(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    // Starts at C2 because C0 and C1 could only begin overlong forms of ASCII characters.
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
    } else if (c >= 0x80) {
      // 80 to C1 and F5 to FF cannot begin a character.
      return false;
    }
    // The lead byte counts among the bytes left: a final C3 leaves 1 with extra 1, so it is
    // refused. This also keeps text[i + k] below within the string.
    if (text.size() - i <= extra) return false;
    for (size_t k = 1; k <= extra; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += extra + 1;
  }
  return true;
}

}  // namespace

// Gives the pixels for a preset name or a plain decimal number, and nothing for any other text.
std::optional<int> ThumbnailPixels(const std::string& text) {
  if (text == "small") return 50;
  if (text == "medium") return 75;
  if (text == "large") return 100;
  // Four digits at most keep value at or below 9999, so the sum cannot overflow. Leading zeros
  // count: "0075" gives 75, "00075" is refused.
  if (text.empty() || text.size() > 4) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < kThumbSizeRange.minimum || value > kThumbSizeRange.maximum) return std::nullopt;
  return value;
}

// Takes only the full form, so "#a0b1c2" becomes "#A0B1C2" while "#abc" gives nothing.
std::optional<std::string> NormalizeColor(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  std::string out = "#";
  for (size_t i = 1; i < 7; ++i) {
    // The character functions are undefined for negative values, which a plain char above 7F may
    // have.
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (!std::isxdigit(c)) return std::nullopt;
    out += static_cast<char>(std::toupper(c));
  }
  return out;
}

// On failure *ansi keeps its old value, which MakeActionDescriptor uses as the default.
bool ToAnsiText(const std::string& option, const std::string& utf8, size_t maxBytes,
                std::string* ansi, std::string* error) {
  if (!IsValidUtf8(utf8)) {
    *error = option + ": the text is not valid UTF-8";
    return false;
  }
  bool lossless = true;
  std::string converted = platform::Utf8ToAnsi(utf8, &lossless);
  if (!lossless) {
    *error = option + ": \"" + utf8 + "\" has characters that code page " +
             std::to_string(platform::AnsiCodePage()) + " cannot hold";
    return false;
  }
  // The limit counts converted bytes, not characters: in the UTF-8 code page "é" takes two of
  // them.
  if (converted.size() > maxBytes) {
    *error = option + ": the text takes " + std::to_string(converted.size()) +
             " bytes in code page " + std::to_string(platform::AnsiCodePage()) + "; at most " +
             std::to_string(maxBytes) + " fit";
    return false;
  }
  *ansi = std::move(converted);
  return true;
}

bool MakeActionDescriptor(const GalleryOptions& options, const ActionContext& context,
                          host::Descriptor* out, std::string* error) {
  // Evaluation stops at the first failure, so the message names that option. The font lookups
  // below rely on this check for their index.
  if (!InRange("--banner-font", options.bannerFont, kFontRange, error) ||
      !InRange("--banner-font-size", options.bannerFontSize, kFontSizeRange, error) ||
      !InRange("--caption-font", options.captionFont, kFontRange, error) ||
      !InRange("--caption-font-size", options.captionFontSize, kFontSizeRange, error) ||
      !InRange("--image-border", options.imageBorder, kBorderRange, error) ||
      !InRange("--image-size", options.imageSize, kImageSizeRange, error) ||
      !InRange("--image-percent", options.imagePercent, kImagePercentRange, error) ||
      !InRange("--quality", options.quality, kQualityRange, error) ||
      !InRange("--columns", options.columns, kGridRange, error) ||
      !InRange("--rows", options.rows, kGridRange, error) ||
      !InRange("--thumb-border", options.thumbBorder, kBorderRange, error)) {
    return false;
  }
  // The module skips the size once it has a percentage, so a size given with it would be ignored
  // without a word.
  if (options.imageSize && options.imagePercent) {
    *error = "--image-size and --image-percent exclude each other";
    return false;
  }

  struct Text {
    const char* option;
    const std::optional<std::string>& value;
    std::string ansi;
  };
  // The third member is the text used when the option is unset. The default site name is not
  // converted, so the caller must supply it in the module's encoding. The keys below pick entries
  // by index, so keep this order.
  Text texts[] = {{"--style", options.style, {}},
                  {"--site-name", options.siteName, context.defaultSiteName},
                  {"--photographer", options.photographer, {}},
                  {"--date", options.date, {}}};
  for (Text& text : texts) {
    if (text.value && !ToAnsiText(text.option, *text.value, kMaxTextBytes, &text.ansi, error)) {
      return false;
    }
  }

  std::optional<int> thumbPixels;
  if (options.thumbSize) {
    thumbPixels = ThumbnailPixels(*options.thumbSize);
    if (!thumbPixels) {
      *error = "--thumb-size: \"" + *options.thumbSize +
               "\" is neither small, medium, large nor a number of pixels from " +
               std::to_string(kThumbSizeRange.minimum) + " to " +
               std::to_string(kThumbSizeRange.maximum);
      return false;
    }
  }

  std::array<std::string, kColorOptionCount> colors;
  for (int i = 0; i < kColorOptionCount; ++i) {
    if (!options.colors[i]) continue;
    std::optional<std::string> color = NormalizeColor(*options.colors[i]);
    if (!color) {
      *error = std::string(kColorOptionNames[i]) + ": \"" + *options.colors[i] +
               "\" is not a colour of the form #RRGGBB";
      return false;
    }
    colors[i] = *color;
  }

  // The keys in the order in which the module writes them.
  host::Descriptor d;
  // The style is left out when unset, whereas the next three texts are always written, even when
  // empty.
  if (options.style) d.PutText(LmFourCC("Stln"), texts[0].ansi);
  d.PutText(LmFourCC("Stnm"), texts[1].ansi);
  d.PutText(LmFourCC("Ptgf"), texts[2].ansi);
  d.PutText(LmFourCC("Date"), texts[3].ansi);
  if (options.bannerFont) {
    d.PutEnumerated(LmFourCC("BnFt"), LmFourCC("Font"), kFontCodes[*options.bannerFont]);
  }
  if (options.bannerFontSize) {
    d.PutEnumerated(LmFourCC("BnFs"), LmFourCC("FtSz"), FontSizeCode(*options.bannerFontSize));
  }
  d.PutPath(LmFourCC("InpD"), context.sourceFolder);
  // The option can only turn the default off; the key is written either way. "RsIm" and "IndN"
  // work alike.
  d.PutBoolean(LmFourCC("InSd"), options.noSubfolders ? false : kDefaultIncludeSubfolders);
  d.PutPath(LmFourCC("OutD"), context.destinationFolder);
  if (options.imageBorder) d.PutInteger(LmFourCC("ImBr"), *options.imageBorder);
  d.PutBoolean(LmFourCC("RsIm"), options.noResize ? false : kDefaultResize);
  // The module takes "Spct" before "ImDm" and then skips "ImDm".
  if (options.imagePercent) d.PutInteger(LmFourCC("Spct"), *options.imagePercent);
  d.PutInteger(LmFourCC("ImDm"), options.imageSize.value_or(kDefaultImageSize));
  d.PutInteger(LmFourCC("QEdt"), options.quality.value_or(kDefaultQuality));
  d.PutBoolean(LmFourCC("IndN"), options.noFilenameCaption ? false : kDefaultFilenameCaption);
  if (options.infoCaption) d.PutBoolean(LmFourCC("InCp"), true);
  if (options.captionFont) {
    d.PutEnumerated(LmFourCC("CnFt"), LmFourCC("Font"), kFontCodes[*options.captionFont]);
  }
  if (options.captionFontSize) {
    d.PutEnumerated(LmFourCC("CnFs"), LmFourCC("FtSz"), FontSizeCode(*options.captionFontSize));
  }
  // A played preset keeps the record's thumbnail size, so every size travels as the custom
  // size with its pixels; without the option the record's medium preset stays.
  if (thumbPixels) {
    // "large" travels as "ThCt" with "ThDm" 100. Even a given "medium" goes this way, with 75;
    // only an unset option writes "ThMd", without "ThDm".
    d.PutEnumerated(LmFourCC("ThSz"), LmFourCC("ThSz"), LmFourCC("ThCt"));
    d.PutInteger(LmFourCC("ThDm"), *thumbPixels);
  } else {
    d.PutEnumerated(LmFourCC("ThSz"), LmFourCC("ThSz"), LmFourCC("ThMd"));
  }
  if (options.columns) d.PutInteger(LmFourCC("NmCl"), *options.columns);
  if (options.rows) d.PutInteger(LmFourCC("NmRw"), *options.rows);
  if (options.thumbBorder) d.PutInteger(LmFourCC("TbBr"), *options.thumbBorder);
  // The loop variable is the ColorOption itself, not a position, so it picks the matching key and
  // value whatever the write order.
  for (ColorOption i : kColorWriteOrder) {
    if (options.colors[i]) d.PutText(kColorKeys[i], colors[i]);
  }
  *out = std::move(d);
  return true;
}

}  // namespace app
