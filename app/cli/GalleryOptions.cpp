/*
 * Holds the table of gallery options and turns a filled GalleryOptions into the descriptor the
 * module plays. The table ties each flag to a member of the struct, and error messages look their
 * flags up through the same member, so the two stay in step. MakeActionDescriptor checks ranges
 * first, then converts texts, thumbnail size and colours into local copies, and only then writes
 * keys. When an earlier build is remembered, LaidOver merges the fresh descriptor into a copy of
 * it. The caller's output is assigned last, after the checks that can fail.
 */
#include "cli/GalleryOptions.h"

#include <cctype>
#include <cstdio>
#include <iterator>
#include <vector>

#include "platform/Platform.h"
#include "platform/Utf8.h"
#include "sdk/LmCodes.h"
#include "sdk/LmTypes.h"

namespace app {
namespace {

// The settings record's defaults. Those of the keys the module's reader requires travel when
// their option is unset; the others only show in the help, as the options are left out then.
constexpr bool kDefaultResize = true;
// Used for the descriptor only when the gallery starts from StartingSettings::kPlugin; the
// command's own start takes CommandDefaults::kImageSize. The help quotes both.
constexpr int kDefaultImageSize = 350;
constexpr int kDefaultQuality = 5;
constexpr bool kDefaultFilenameCaption = true;
constexpr bool kDefaultIncludeSubfolders = true;
// A position in kFontCodes, so 0 is Arial. It is shown in the help and not written to the
// descriptor.
constexpr int kDefaultFont = 0;
constexpr int kDefaultFontSize = 3;
constexpr int kDefaultBorder = 0;
constexpr int kDefaultColumns = 4;
constexpr int kDefaultRows = 3;

// The bounds are the first and last index of kFontCodes. Adding a font means changing both, since
// a position within this range is used as an index without a further check.
constexpr IntRange kFontRange{0, 3};
// FontSizeCode subtracts the minimum to get an index, so this range must span exactly its seven
// codes.
constexpr IntRange kFontSizeRange{1, 7};
constexpr IntRange kBorderRange{0, 99};
constexpr IntRange kImageSizeRange{1, 4000};
constexpr IntRange kImagePercentRange{1, 200};
constexpr IntRange kQualityRange{0, 12};
// Applied by ThumbnailPixels rather than by the row's range, because the option is a text that may
// also be a word.
constexpr IntRange kThumbSizeRange{1, 400};
constexpr IntRange kGridRange{1, 100};

// Indexed by the number the user gives: 0 is Arial, 1 Courier New, 2 Helvetica, 3 Times New Roman.
// Reordering the entries would change what an existing command line selects.
constexpr LmCode kFontCodes[] = {kLmEnumFontArial, kLmEnumFontCourierNew, kLmEnumFontHelvetica,
                                 kLmEnumFontTimesNewRoman};

// The colours with their keys, in the order in which the module writes them: background,
// banner, text, active link, link, visited link. Recorded and built descriptors then read alike.
constexpr struct {
  // A pointer to member lets one entry serve three uses: reading the value from a GalleryOptions,
  // finding its flag with FlagOf, and telling LaidOver whether the colour was given.
  std::optional<std::string> GalleryOptions::*field;
  LmCode key;
} kColorKeys[] = {{&GalleryOptions::background, kLmKeyBackgroundColor},
                  {&GalleryOptions::bannerColor, kLmKeyBannerColor},
                  {&GalleryOptions::textColor, kLmKeyTextColor},
                  {&GalleryOptions::activeLinkColor, kLmKeyActiveLinkColor},
                  {&GalleryOptions::linkColor, kLmKeyLinkColor},
                  {&GalleryOptions::visitedLinkColor, kLmKeyVisitedLinkColor}};

// An empty result means the text is accepted, otherwise it is the complaint. It asks
// ThumbnailPixels, the same parser MakeActionDescriptor uses, so both accept the same texts.
std::string ThumbSizeCheck(const std::string& text) {
  return ThumbnailPixels(text) ? std::string()
                               : "must be small, medium, large or pixels from " +
                                     std::to_string(kThumbSizeRange.minimum) + " to " +
                                     std::to_string(kThumbSizeRange.maximum);
}

// Only tests the form; the normalised colour is dropped here and worked out again in
// MakeActionDescriptor, which stores the upper-case version.
std::string ColorCheck(const std::string& text) {
  return NormalizeColor(text) ? std::string() : "must be # and six hexadecimal digits";
}

// The rows are built once, on the first call, because several help texts are put together at run
// time from the constants above. Designated initializers must follow the member order of
// OptionRow. A row shows a default value only where a single one applies: image size, quality and
// thumbnail size depend on the starting settings, so their help tells the defaults in words.
std::span<const OptionRow<GalleryOptions>> Table() {
  using O = GalleryOptions;
  // An array rather than a vector: GCC 12 fails on the rows as an initializer list.
  static const OptionRow<GalleryOptions> table[] = {
      {.flag = "--style",
       .field = &O::style,
       .help = "The style of the pages (see 'vitrine styles')",
       .valueName = "NAME",
       .group = "Banner"},
      {.flag = "--site-name",
       .field = &O::siteName,
       .help = "The site name in the banner",
       .valueName = "TEXT",
       .group = "Banner"},
      {.flag = "--photographer",
       .field = &O::photographer,
       .help = "The photographer",
       .valueName = "TEXT",
       .group = "Banner"},
      {.flag = "--date",
       .field = &O::date,
       .help = "The date in the banner",
       .valueName = "TEXT",
       .group = "Banner"},
      {.flag = "--banner-font",
       .field = &O::bannerFont,
       .help = "The banner font: a place in the dialog's font list, see below",
       .range = kFontRange,
       .defaultValue = kDefaultFont,
       .group = "Banner"},
      {.flag = "--banner-font-size",
       .field = &O::bannerFontSize,
       .help = "The banner's HTML font size, see below",
       .range = kFontSizeRange,
       .defaultValue = kDefaultFontSize,
       .group = "Banner"},
      {.flag = "--no-subfolders",
       .field = &O::noSubfolders,
       .help = "Leave out the source's subfolders",
       .group = "Source"},
      {.flag = "--image-border",
       .field = &O::imageBorder,
       .help = "Border around each image, pixels",
       .valueName = "PX",
       .range = kBorderRange,
       .defaultValue = kDefaultBorder,
       .group = "Gallery images"},
      // The plug-in neither scales nor takes the quality of images it does not resize: asking
      // for both would be ignored without a word.
      {.flag = "--no-resize",
       .field = &O::noResize,
       .help = "Keep the images at their own size (saved at quality " +
               std::to_string(kDefaultQuality) + ", as the dialog does)",
       .excludes = {"--image-size", "--image-percent", "--quality"},
       .group = "Gallery images"},
      {.flag = "--image-size",
       .field = &O::imageSize,
       .help = "Pixels of an image's longer side; a new gallery starts at " +
               std::to_string(CommandDefaults::kImageSize) + ", the plug-in's settings at " +
               std::to_string(kDefaultImageSize),
       .valueName = "PX",
       .range = kImageSizeRange,
       .excludes = {"--image-percent"},
       .group = "Gallery images"},
      {.flag = "--image-percent",
       .field = &O::imagePercent,
       .help = "Scale the images to this percentage instead",
       .valueName = "P",
       .range = kImagePercentRange,
       .group = "Gallery images"},
      {.flag = "--quality",
       .field = &O::quality,
       .help = "JPEG quality of the images; a new gallery starts at " +
               std::to_string(CommandDefaults::kQuality) + ", the plug-in's settings at " +
               std::to_string(kDefaultQuality),
       .range = kQualityRange,
       .group = "Gallery images"},
      {.flag = "--enlarge",
       .field = &O::enlarge,
       .help = "Enlarge photos smaller than the asked size to it, as the plug-in's own settings "
               "do (a new gallery keeps them at their own size)",
       .group = "Gallery images"},
      {.flag = "--no-filename-caption",
       .field = &O::noFilenameCaption,
       .help = "No file names under the thumbnails",
       .group = "Thumbnails"},
      {.flag = "--info-caption",
       .field = &O::infoCaption,
       .help = "The photos' embedded captions under the thumbnails",
       .group = "Thumbnails"},
      {.flag = "--caption-font",
       .field = &O::captionFont,
       .help = "The caption font, see below",
       .range = kFontRange,
       .defaultValue = kDefaultFont,
       .group = "Thumbnails"},
      {.flag = "--caption-font-size",
       .field = &O::captionFontSize,
       .help = "The captions' HTML font size, see below",
       .range = kFontSizeRange,
       .defaultValue = kDefaultFontSize,
       .group = "Thumbnails"},
      // Each size travels as pixels, so the default is told in words rather than as a value.
      {.flag = "--thumb-size",
       .field = &O::thumbSize,
       .help = "small (50), medium (75, the plug-in's default), large (100) or pixels (" +
               std::to_string(kThumbSizeRange.minimum) + "-" +
               std::to_string(kThumbSizeRange.maximum) +
               "; a new gallery: " + std::to_string(CommandDefaults::kThumbnailSize) + ")",
       .valueName = "SIZE",
       .check = ThumbSizeCheck,
       .group = "Thumbnails"},
      {.flag = "--columns",
       .field = &O::columns,
       .help = "Thumbnails per row",
       .valueName = "N",
       .range = kGridRange,
       .defaultValue = kDefaultColumns,
       .group = "Thumbnails"},
      {.flag = "--rows",
       .field = &O::rows,
       .help = "Rows per index page",
       .valueName = "N",
       .range = kGridRange,
       .defaultValue = kDefaultRows,
       .group = "Thumbnails"},
      {.flag = "--thumb-border",
       .field = &O::thumbBorder,
       .help = "Border around each thumbnail, pixels",
       .valueName = "PX",
       .range = kBorderRange,
       .defaultValue = kDefaultBorder,
       .group = "Thumbnails"},
      {.flag = "--background",
       .field = &O::background,
       .help = "Page background",
       .valueName = "#RRGGBB",
       .defaultValue = "#FFFFFF",
       .check = ColorCheck,
       .group = "Colours"},
      {.flag = "--banner-color",
       .field = &O::bannerColor,
       .help = "Banner background",
       .valueName = "#RRGGBB",
       .defaultValue = "#F0F0F0",
       .check = ColorCheck,
       .group = "Colours"},
      {.flag = "--text-color",
       .field = &O::textColor,
       .help = "Text",
       .valueName = "#RRGGBB",
       .defaultValue = "#000000",
       .check = ColorCheck,
       .group = "Colours"},
      {.flag = "--link-color",
       .field = &O::linkColor,
       .help = "Links",
       .valueName = "#RRGGBB",
       .defaultValue = "#FF0000",
       .check = ColorCheck,
       .group = "Colours"},
      {.flag = "--active-link-color",
       .field = &O::activeLinkColor,
       .help = "Active links",
       .valueName = "#RRGGBB",
       .defaultValue = "#0000FF",
       .check = ColorCheck,
       .group = "Colours"},
      {.flag = "--visited-link-color",
       .field = &O::visitedLinkColor,
       .help = "Visited links",
       .valueName = "#RRGGBB",
       .defaultValue = "#CCCC99",
       .check = ColorCheck,
       .group = "Colours"},
  };
  // The span refers to the static array, so it stays valid after the return and callers may keep
  // it.
  return table;
}

// Serves the text options only, as the parameter type shows; integer options go to RowOf directly.
// The field must have a row in the table.
const char* FlagOf(std::optional<std::string> GalleryOptions::*field) {
  return RowOf(GalleryOptionTable(), field).flag;
}

// The module's text fields are 256 bytes with the NUL.
constexpr size_t kMaxTextBytes = 255;

// The enumeration value of an HTML font size (kFontSizeRange).
LmCode FontSizeCode(int htmlSize) {
  // Must stay in ascending order with one code per size, as the position is computed from the
  // size.
  constexpr LmCode kCodes[] = {kLmEnumFontSize1, kLmEnumFontSize2, kLmEnumFontSize3,
                               kLmEnumFontSize4, kLmEnumFontSize5, kLmEnumFontSize6,
                               kLmEnumFontSize7};
  // Size 1 gives index 0, size 3 index 2 and size 7 index 6. Nothing is checked here, so the
  // caller must have made sure that the size lies within kFontSizeRange; another value would read
  // outside the array.
  return kCodes[htmlSize - kFontSizeRange.minimum];
}

}  // namespace

// The way in for other source files, as Table() itself is local to this one.
std::span<const OptionRow<GalleryOptions>> GalleryOptionTable() { return Table(); }

// Tries the three words first, in lower case only, then reads the text as a plain decimal number.
// The words give 50, 75 and 100 pixels.
std::optional<int> ThumbnailPixels(const std::string& text) {
  if (text == "small") return 50;
  if (text == "medium") return 75;
  if (text == "large") return 100;
  // Four characters keep the value at 9999 or less, so the sum below cannot overflow. Leading
  // zeros count towards the length: "0075" gives 75, while "00075" is refused.
  if (text.empty() || text.size() > 4) return std::nullopt;
  int value = 0;
  for (char c : text) {
    // The cast is needed because isdigit is undefined for negative values, which bytes of
    // non-ASCII text have where char is signed. Signs, blanks and units fail here, so "+75" and
    // "75px" are refused.
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    // For "120" the value goes 1, 12, 120.
    value = value * 10 + (c - '0');
  }
  // Refuses 0 and 401, for example, which pass the digit test.
  if (value < kThumbSizeRange.minimum || value > kThumbSizeRange.maximum) return std::nullopt;
  return value;
}

// "#ff00cc" becomes "#FF00CC"; the short form "#fff", a missing number sign and a colour name give
// nullopt.
std::optional<std::string> NormalizeColor(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  std::string out = "#";
  for (size_t i = 1; i < 7; ++i) {
    // Converted to unsigned before isxdigit and toupper, which are undefined for negative char
    // values.
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (!std::isxdigit(c)) return std::nullopt;
    // toupper leaves the digits 0 to 9 as they are, so only a to f change.
    out += static_cast<char>(std::toupper(c));
  }
  return out;
}

// Checks in three steps: valid UTF-8, convertible without loss, short enough after conversion. The
// result goes to *ansi only when all three hold; on failure the caller's string keeps its content.
host::Status ToAnsiText(const std::string& option, const std::string& utf8, size_t maxBytes,
                        std::string* ansi) {
  // Comes first so that malformed input gets its own message, which leaves out the text itself,
  // instead of being reported as characters the code page lacks.
  if (!platform::IsValidUtf8(utf8)) {
    return host::Status::InvalidArgument(option + ": the text is not valid UTF-8");
  }
  bool lossless = true;
  // The conversion reports through the flag whether a character was lost, and such a result is
  // refused below rather than written into the gallery in altered form.
  std::string converted = platform::Utf8ToAnsi(utf8, &lossless);
  if (!lossless) {
    return host::Status::InvalidArgument(option + ": \"" + utf8 +
                                         "\" has characters that code page " +
                                         std::to_string(platform::AnsiCodePage()) + " cannot hold");
  }
  // The limit counts converted bytes, not UTF-8 bytes or characters. In code page 1252, 255
  // letters "é" take 255 bytes and fit in 255, although they are 510 bytes in UTF-8.
  if (converted.size() > maxBytes) {
    return host::Status::InvalidArgument(option + ": the text takes " +
                                         std::to_string(converted.size()) + " bytes in code page " +
                                         std::to_string(platform::AnsiCodePage()) + "; at most " +
                                         std::to_string(maxBytes) + " fit");
  }
  *ansi = std::move(converted);
  return host::Status::Ok();
}

namespace {

// The keys of made that come from an option the user gave, laid over remembered.
host::Descriptor LaidOver(const host::Descriptor& remembered, const host::Descriptor& made,
                          const GalleryOptions& o) {
  // Either way of giving a size counts, as both only make sense for resized images.
  const bool sizeGiven = o.imageSize || o.imagePercent;
  // Tells for each key outside the colours whether this run's options decide it. The two folders
  // are always true, so this run's paths replace the remembered ones. For the on/off options,
  // false means "not asked", which leaves the remembered value alone. A key newly written by
  // MakeActionDescriptor needs a row here too; without one it counts as not given, and a
  // remembered value would win over the user's option.
  const std::pair<LmCode, bool> given[] = {
      {kLmKeyStyleName, o.style.has_value()},
      {kLmKeySiteName, o.siteName.has_value()},
      {kLmKeyPhotographer, o.photographer.has_value()},
      {kLmKeyDate, o.date.has_value()},
      {kLmKeyBannerFont, o.bannerFont.has_value()},
      {kLmKeyBannerFontSize, o.bannerFontSize.has_value()},
      {kLmKeySourceFolder, true},
      {kLmKeyDestinationFolder, true},
      {kLmKeyIncludeSubfolders, o.noSubfolders},
      {kLmKeyImageBorder, o.imageBorder.has_value()},
      // Asking for a size or a quality asks for resized images.
      {kLmKeyResizeImages, o.noResize || sizeGiven || o.quality.has_value()},
      {kLmKeyImagePercent, o.imagePercent.has_value()},
      {kLmKeyImageSize, o.imageSize.has_value()},
      {kLmKeyImageQuality, o.quality.has_value()},
      {kLmKeyNoEnlarge, o.enlarge},
      {kLmKeyFilenameCaption, o.noFilenameCaption},
      {kLmKeyFileInfoCaption, o.infoCaption},
      {kLmKeyCaptionFont, o.captionFont.has_value()},
      {kLmKeyCaptionFontSize, o.captionFontSize.has_value()},
      {kLmKeyThumbnailSize, o.thumbSize.has_value()},
      {kLmKeyThumbnailPixels, o.thumbSize.has_value()},
      {kLmKeyColumns, o.columns.has_value()},
      {kLmKeyRows, o.rows.has_value()},
      {kLmKeyThumbnailBorder, o.thumbBorder.has_value()},
  };
  // Works on a copy, so the caller's remembered descriptor is not changed.
  host::Descriptor laid = remembered;
  // The module reads "Spct" before "ImDm": a size in pixels ends the remembered percent mode.
  if (o.imageSize) laid.Erase(kLmKeyImagePercent);
  // Suppose 1200 pixels and quality 7 are remembered and the user gives only --quality 9. The
  // quality becomes 9 and resizing is switched on, while the image size that made carries as a
  // default is passed over, so 1200 stays.
  for (const host::DescriptorEntry& entry : made.Entries()) {
    bool isGiven = false;
    for (const auto& [key, flag] : given) {
      if (entry.key == key) isGiven = flag;
    }
    // The colours are looked up through kColorKeys, which already links each key to its option, so
    // they need no rows in the list above.
    for (const auto& color : kColorKeys) {
      if (entry.key == color.key) isGiven = (o.*color.field).has_value();
    }
    // A key that was not given is still added when the remembered descriptor lacks it, so the keys
    // that made always carries are present in the result.
    if (isGiven || !laid.Has(entry.key)) laid.Put(entry.key, entry.value);
  }
  // Remembered keys that made does not contain pass through unchanged, apart from the percentage
  // erased above.
  return laid;
}

}  // namespace

// Each problem returns at once with a message naming the option, so the first one found is the one
// reported. The descriptor is built in a local and handed over at the end.
host::Status MakeActionDescriptor(const GalleryOptions& options, const ActionContext& context,
                                  host::Descriptor* out) {
  // Must stay ahead of the font lookups below, which use the given numbers as array indexes.
  if (std::optional<std::string> outOfRange = OutOfRange(GalleryOptionTable(), options)) {
    return host::Status::InvalidArgument(*outOfRange);
  }
  // The table lists this exclusion as well; testing it here makes it hold however the struct was
  // filled. Both flags are taken from the table for the message.
  if (options.imageSize && options.imagePercent) {
    return host::Status::InvalidArgument(
        std::string(RowOf(GalleryOptionTable(), &GalleryOptions::imageSize).flag) + " and " +
        RowOf(GalleryOptionTable(), &GalleryOptions::imagePercent).flag + " exclude each other");
  }

  // The value is a reference into the caller's options, so a Text must not outlive them. The ansi
  // member starts out as what the key carries when the option is unset.
  struct Text {
    const char* option;
    const std::optional<std::string>& value;
    std::string ansi;
  };
  // The order matters: the keys below pick these entries by position, 0 for the style to 3 for the
  // date.
  Text texts[] = {{FlagOf(&GalleryOptions::style), options.style, {}},
                  {FlagOf(&GalleryOptions::siteName), options.siteName, context.defaultSiteName},
                  {FlagOf(&GalleryOptions::photographer), options.photographer, {}},
                  {FlagOf(&GalleryOptions::date), options.date, {}}};
  for (Text& text : texts) {
    // An unset option keeps its initial text. The default site name is already ANSI and must not
    // pass through the UTF-8 conversion.
    if (!text.value) continue;
    if (host::Status s = ToAnsiText(text.option, *text.value, kMaxTextBytes, &text.ansi);
        !s.IsOk()) {
      return s;
    }
  }

  // Empty means that no pixel size has been decided; the starting settings may still fill it in
  // below.
  std::optional<int> thumbPixels;
  if (options.thumbSize) {
    thumbPixels = ThumbnailPixels(*options.thumbSize);
    // Parsed again rather than assumed correct, as the field holds the user's raw text.
    if (!thumbPixels) {
      return host::Status::InvalidArgument(
          std::string(FlagOf(&GalleryOptions::thumbSize)) + ": \"" + *options.thumbSize +
          "\" is neither small, medium, large nor a number of pixels from " +
          std::to_string(kThumbSizeRange.minimum) + " to " +
          std::to_string(kThumbSizeRange.maximum));
    }
  }

  // Runs parallel to kColorKeys: colors[i] belongs to kColorKeys[i]. Entries of unset colours stay
  // empty and are not written.
  std::string colors[std::size(kColorKeys)];
  for (size_t i = 0; i < std::size(kColorKeys); ++i) {
    const std::optional<std::string>& given = options.*kColorKeys[i].field;
    if (!given) continue;
    std::optional<std::string> color = NormalizeColor(*given);
    if (!color) {
      return host::Status::InvalidArgument(std::string(FlagOf(kColorKeys[i].field)) + ": \"" +
                                           *given + "\" is not a colour of the form #RRGGBB");
    }
    // Stores the normalised form, so "#ff0000" and "#FF0000" lead to the same descriptor.
    colors[i] = *color;
  }

  // Unset options take the settings the gallery starts from; a remembered key wins over both.
  const bool fromCommand = context.start == StartingSettings::kCommand;
  // Without the options, the command's start gives 1600 pixels at quality 7, the plug-in's start
  // 350 pixels at quality 5.
  const int imageSize = fromCommand ? CommandDefaults::kImageSize : kDefaultImageSize;
  const int quality = fromCommand ? CommandDefaults::kQuality : kDefaultQuality;
  // An explicit size takes precedence over the command's 200 pixels. Under the plug-in's start the
  // value stays empty, which selects the medium preset further down.
  if (fromCommand && !thumbPixels) thumbPixels = CommandDefaults::kThumbnailSize;

  // The keys in the order in which the module writes them.
  host::Descriptor d;
  // The style key is left out when no style was asked for, whereas the next three texts are always
  // written, if need be as empty strings.
  if (options.style) d.PutText(kLmKeyStyleName, texts[0].ansi);
  d.PutText(kLmKeySiteName, texts[1].ansi);
  d.PutText(kLmKeyPhotographer, texts[2].ansi);
  d.PutText(kLmKeyDate, texts[3].ansi);
  if (options.bannerFont) {
    // The index lies within the array because OutOfRange has already let the options through.
    d.PutEnumerated(kLmKeyBannerFont, kLmEnumFont, kFontCodes[*options.bannerFont]);
  }
  if (options.bannerFontSize) {
    d.PutEnumerated(kLmKeyBannerFontSize, kLmEnumFontSize, FontSizeCode(*options.bannerFontSize));
  }
  d.PutPath(kLmKeySourceFolder, context.sourceFolder);
  // Written in both cases, since this is one of the keys that travel even when their option is
  // unset.
  d.PutBoolean(kLmKeyIncludeSubfolders, options.noSubfolders ? false : kDefaultIncludeSubfolders);
  d.PutPath(kLmKeyDestinationFolder, context.destinationFolder);
  if (options.imageBorder) d.PutInteger(kLmKeyImageBorder, *options.imageBorder);
  d.PutBoolean(kLmKeyResizeImages, options.noResize ? false : kDefaultResize);
  // The module takes "Spct" before "ImDm" and then skips "ImDm".
  if (options.imagePercent) d.PutInteger(kLmKeyImagePercent, *options.imagePercent);
  // Written even when a percentage is given; the percentage then decides, as the module skips this
  // key.
  d.PutInteger(kLmKeyImageSize, options.imageSize.value_or(imageSize));
  // Without the key the module enlarges, as it always did; a gallery built before keeps that.
  if (options.enlarge) {
    // The key has the opposite sense of the option, so asking to enlarge writes false. An explicit
    // false is needed to replace a true that an earlier build may have left in the remembered
    // descriptor.
    d.PutBoolean(kLmKeyNoEnlarge, false);
  } else if (fromCommand && !context.remembered) {
    // Only a new gallery with the command's own settings gets this. With a remembered descriptor
    // the key must stay out: LaidOver would add it where it is absent and so change how that
    // gallery treats small photos.
    d.PutBoolean(kLmKeyNoEnlarge, true);
  }
  d.PutInteger(kLmKeyImageQuality, options.quality.value_or(quality));
  d.PutBoolean(kLmKeyFilenameCaption, options.noFilenameCaption ? false : kDefaultFilenameCaption);
  // Written only as true; without the option the key is absent, and a remembered value stays as it
  // is.
  if (options.infoCaption) d.PutBoolean(kLmKeyFileInfoCaption, true);
  if (options.captionFont) {
    d.PutEnumerated(kLmKeyCaptionFont, kLmEnumFont, kFontCodes[*options.captionFont]);
  }
  if (options.captionFontSize) {
    d.PutEnumerated(kLmKeyCaptionFontSize, kLmEnumFontSize, FontSizeCode(*options.captionFontSize));
  }
  // A played preset keeps the record's thumbnail size, so every size travels as the custom
  // size with its pixels; without the option the record's medium preset stays.
  if (thumbPixels) {
    // The two keys belong together: "large" travels as the custom size with 100 pixels, and an
    // unset option under the command's start as custom with 200.
    d.PutEnumerated(kLmKeyThumbnailSize, kLmEnumThumbnailSize, kLmEnumThumbnailCustom);
    d.PutInteger(kLmKeyThumbnailPixels, *thumbPixels);
  } else {
    d.PutEnumerated(kLmKeyThumbnailSize, kLmEnumThumbnailSize, kLmEnumThumbnailMedium);
  }
  // Left out when unset, so that the module's own defaults or the remembered values apply; the
  // same holds for the rows and the border.
  if (options.columns) d.PutInteger(kLmKeyColumns, *options.columns);
  if (options.rows) d.PutInteger(kLmKeyRows, *options.rows);
  if (options.thumbBorder) d.PutInteger(kLmKeyThumbnailBorder, *options.thumbBorder);
  for (size_t i = 0; i < std::size(kColorKeys); ++i) {
    // Tests the option and not the converted text, so an unset colour leaves no empty string under
    // its key.
    if (options.*kColorKeys[i].field) d.PutText(kColorKeys[i].key, colors[i]);
  }
  *out = context.remembered ? LaidOver(*context.remembered, d, options) : std::move(d);
  return host::Status::Ok();
}

}  // namespace app
