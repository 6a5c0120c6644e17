// GallerySettings: every choice that shapes one gallery. One working record is shared by every
// subsystem during a call of the entry point; a second instance, the reset copy, backs the
// dialog's Reset. Texts are NUL-terminated ANSI in fixed buffers; a text longer than its buffer
// is cut to fit. Folder paths end with the separator. Not thread-safe (one host thread).
#ifndef VITRINE_PLUGIN_SETTINGS_GALLERYSETTINGS_H
#define VITRINE_PLUGIN_SETTINGS_GALLERYSETTINGS_H

#include <cstdint>

#include "sdk/LmTypes.h"

inline constexpr int kTextSize = 256;
inline constexpr int kPathSize = 300;
inline constexpr int kColorCount = 6;

struct GalleryColor {
  uint16_t red = 0;
  uint16_t green = 0;
  uint16_t blue = 0;
};

// Positions in GallerySettings::colors.
enum ColorIndex {
  kBackgroundColor = 0,
  kBannerColor = 1,
  kTextColor = 2,
  kLinkColor = 3,
  kActiveLinkColor = 4,
  kVisitedLinkColor = 5
};

// The pixels of the thumbnail presets small, medium and large (thumbnailSizeChoice 0 to 2).
inline constexpr int32_t kThumbnailPresetPixels[3] = {50, 75, 100};

struct GallerySettings {
  GallerySettings();
  ~GallerySettings();
  GallerySettings(const GallerySettings&) = delete;
  // Assignment copies unless the two records are equal already (IsEqual).
  GallerySettings& operator=(const GallerySettings& other);

  void SetDefaults();
  void FreeStyleList();
  // Copies every field but styleName; date becomes today's date.
  void CopyFrom(const GallerySettings& other);
  void CopyStyleList(const GallerySettings& other);
  bool IsEqual(const GallerySettings& other) const;
  bool StyleListsEqual(const GallerySettings& other) const;
  // Index of the first style called name; 0 when it is missing, empty or not in the list.
  // An empty list sets noStyles.
  int32_t StyleIndexOf(const char* name);

  // The scripting parameters: the record into and out of a host descriptor.
  // place: in an old descriptor or none; out the new one, or none after a failure.
  int16_t WriteToDescriptor(LmDescriptor* place) const;
  // 0; -1 without a descriptor; otherwise the first failing host result.
  int16_t ReadFromDescriptor(LmDescriptor descriptor);

  // ---- Thumbnails and sources
  int32_t thumbnailSizeChoice = 1;  // 0 small, 1 medium, 2 large, 3 custom
  uint8_t hasSource = 0;            // a source folder is chosen and exists
  uint8_t hasDestination = 0;       // a destination folder is chosen and exists
  uint8_t filenameCaption = 1;      // thumbnails captioned with the file name
  uint8_t includeSubfolders = 1;    // the source scan descends into subfolders
  int32_t sourceKind = 0;           // 0: a folder, the only kind
  int32_t destinationKind = 1;      // 1: a folder, the only kind
  int32_t dialogPlayMode = 1;       // the action's dialog play option; 1 shows the dialog

  // ---- Gallery images
  uint8_t resizeImages = 1;       // gallery images are scaled before saving
  uint8_t resizeByPercent = 0;    // scale by resizePercent instead of to resizeDimension
  int32_t resizePercent = 50;     // scale factor in percent
  int32_t resizeDimension = 350;  // pixels of the longer side of a gallery image
  // A photo smaller than the asked size (image or thumbnail) keeps its own size instead of
  // being enlarged. Off in the plug-in's own settings; an action without its key leaves it off.
  uint8_t noEnlarge = 0;
  int32_t resizeSizeChoice = 1;  // dialog preset: 0 small 250, 1 medium 350, 2 large 450, 3 custom
  int32_t jpegQuality = 5;       // on the host's quality scale 0-12
  int32_t qualityChoice = 2;     // dialog preset: 0 low 3, 1 medium 5, 2 high 8, 3 maximum 10

  // ---- Index pages
  int32_t columns = 4;              // thumbnails per row
  int32_t rows = 3;                 // rows of thumbnails per index page
  int32_t thumbnailDimension = 75;  // pixels of the longer side of a thumbnail

  // ---- Banner
  char siteName[kTextSize] = {};  // default: string 17025
  char photographer[kTextSize] = {};
  char date[kTextSize] = {};

  // ---- Folders
  char sourceFolder[kPathSize] = {};
  char destinationFolder[kPathSize] = {};

  // ---- Styles
  char** styleNames = nullptr;  // owned names of the host's styles; none without a list
  char styleName[kTextSize] = {};
  int32_t styleIndex = 0;
  int32_t styleCount = 0;
  uint8_t noStyles = 0;  // StyleIndexOf found the list empty; the build skips the templates

  // ---- Fonts: choices 0-3; size choices 0-6 mean HTML sizes 7 down to 1
  int32_t bannerFont = 0;
  int32_t bannerFontSize = 4;
  char bannerFontText[kTextSize] = {};
  char bannerFontSizeText[kTextSize] = {};
  int32_t captionFont = 0;
  int32_t captionFontSize = 4;
  char captionFontText[kTextSize] = {};
  char captionFontSizeText[kTextSize] = {};

  // ---- Borders, captions, colours, dialog
  int32_t imageBorder = 0;
  int32_t thumbnailBorder = 0;
  uint8_t fileInfoCaption = 0;  // thumbnails captioned with the File Info caption
  // Every folder of the source becomes an album of its own; the host builds them, one run each.
  uint8_t buildAlbums = 0;
  GalleryColor colors[kColorCount];
  int32_t optionsPanel = 0;  // 0 Banner, 1 Gallery Images, 2 Gallery Thumbnails, 3 Custom Colors
};

// "#RRGGBB" (the format "#%06X" of the packed components) into buffer (at least 16 bytes).
void FormatColor(const GalleryColor& color, char* buffer);
// Skips the first character and reads the rest as hexadecimal; a missing text or one without
// digits leaves color unchanged.
void ParseColor(const char* text, GalleryColor* color);

// Copies text into a fixed buffer of size bytes, cutting it to fit with the NUL kept.
void CopyText(char* buffer, int size, const char* text);
template <int N>
inline void CopyText(char (&buffer)[N], const char* text) {
  CopyText(buffer, N, text);
}

// The process-wide working record and reset copy; null outside a run request.
GallerySettings*& WorkingSettings();
GallerySettings*& ResetSettings();

#endif  // VITRINE_PLUGIN_SETTINGS_GALLERYSETTINGS_H
