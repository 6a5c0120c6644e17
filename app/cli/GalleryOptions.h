// The options of `vitrine build` as the user gave them, and their translation into the action
// descriptor of the scripting parameters that the module reads in a silent run. Options left
// unset keep the settings record's defaults: optional keys are left out of the descriptor, and
// the keys the module requires carry the record's default values. Texts arrive as UTF-8 and
// leave as ANSI bytes of the host's code page.
#ifndef VITRINE_APP_GALLERY_OPTIONS_H
#define VITRINE_APP_GALLERY_OPTIONS_H

#include <optional>
#include <span>
#include <string>

#include "base/Status.h"
#include "cli/OptionTable.h"
#include "core/Value.h"

namespace app {

struct GalleryOptions {
  // ---- Banner (texts in UTF-8)
  std::optional<std::string> style;
  std::optional<std::string> siteName;
  std::optional<std::string> photographer;
  std::optional<std::string> date;
  std::optional<int> bannerFont;       // a position in the font list
  std::optional<int> bannerFontSize;   // HTML size
  std::optional<int> captionFont;      // a position in the font list
  std::optional<int> captionFontSize;  // HTML size

  // ---- Source
  bool noSubfolders = false;

  // ---- Gallery images
  std::optional<int> imageBorder;
  bool noResize = false;
  std::optional<int> imageSize;     // pixels of the longer side
  std::optional<int> imagePercent;  // scale in percent; excludes imageSize
  std::optional<int> quality;
  bool enlarge = false;  // photos smaller than the asked size are enlarged to it

  // ---- Thumbnails and index pages
  bool noFilenameCaption = false;
  bool infoCaption = false;
  std::optional<std::string> thumbSize;  // small, medium, large or a number of pixels
  std::optional<int> columns;
  std::optional<int> rows;
  std::optional<int> thumbBorder;

  // ---- Colours, "#RRGGBB"
  std::optional<std::string> background;
  std::optional<std::string> bannerColor;
  std::optional<std::string> textColor;
  std::optional<std::string> linkColor;
  std::optional<std::string> activeLinkColor;
  std::optional<std::string> visitedLinkColor;
};

// The options of `vitrine build` that fill GalleryOptions, in the order of the help, with
// their ranges and the settings record's defaults.
std::span<const OptionRow<GalleryOptions>> GalleryOptionTable();

// Pixels of a thumbnail size given as "small", "medium", "large" or a number; nullopt for
// anything else or a number outside the option's range.
std::optional<int> ThumbnailPixels(const std::string& text);

// A colour option normalised to "#RRGGBB" with upper-case digits; nullopt unless the text is a
// number sign and exactly six hexadecimal digits.
std::optional<std::string> NormalizeColor(const std::string& text);

// A UTF-8 text option as ANSI bytes. A status naming the option when the text is not valid
// UTF-8, has a character the code page cannot hold, or needs more than maxBytes bytes there (the
// module's text fields hold 255).
host::Status ToAnsiText(const std::string& option, const std::string& utf8, size_t maxBytes,
                        std::string* ansi);

// The settings a gallery starts from when no earlier build of it is laid under the options.
enum class StartingSettings {
  kCommand,  // the command's own, for today's screens (CommandDefaults)
  kPlugin,   // the plug-in's settings record, as the dialog and a played action know them
};

// The command's own defaults for a new gallery, chosen by measurement (bench/RESULTS.md):
// images whose longer side fills a large screen's window, thumbnails that fill a phone's
// column of two, a quality that keeps such images small, and photos never enlarged.
struct CommandDefaults {
  static constexpr int kImageSize = 1600;
  static constexpr int kThumbnailSize = 200;
  static constexpr int kQuality = 7;
};

// What the descriptor needs besides the options: the folders as the module sees them (ANSI,
// absolute, ending with the separator), the site name the settings record starts with (the
// module's own title, ANSI), and what the options are laid over.
struct ActionContext {
  std::string sourceFolder;
  std::string destinationFolder;
  std::string defaultSiteName;
  // The settings the gallery's last build handed back: each option given replaces its keys,
  // and every other key keeps its remembered value. Null: the options over the defaults.
  const host::Descriptor* remembered = nullptr;
  // What the options are laid over when nothing is remembered.
  StartingSettings start = StartingSettings::kCommand;
};

// Builds the action descriptor. A status naming the bad option when a value is out of range or
// cannot be given to the module; *out is then untouched.
host::Status MakeActionDescriptor(const GalleryOptions& options, const ActionContext& context,
                                  host::Descriptor* out);

}  // namespace app

#endif  // VITRINE_APP_GALLERY_OPTIONS_H
