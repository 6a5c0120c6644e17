/*
 * Gives the gallery settings record its defaults, copying and comparison, and converts page
 * colours to and from text. The record owns its style names as a heap array of heap strings, with
 * styleCount telling how many to free, so the count may change only after the old list is gone.
 * Assignment goes through IsEqual first and calls CopyFrom only when the records differ. Two
 * process-wide pointers, both null at first, give access to shared records.
 */
#include "settings/GallerySettings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "hostlink/Strings.h"
#include "platform/Platform.h"

namespace {

constexpr GalleryColor kDefaultColors[kColorCount] = {
    {255, 255, 255},  // background
    {240, 240, 240},  // banner
    {0, 0, 0},        // text
    {255, 0, 0},      // link
    {0, 0, 255},      // active link
    {204, 204, 153},  // visited link
};

bool SameText(const char* a, const char* b) { return platform::CompareText(a, b) == 0; }

}  // namespace

// Copies at most size - 1 bytes and always terminates when size is positive: with size 4, "abcdef"
// becomes "abc". A null text counts as empty, and a size of zero or less leaves the buffer
// untouched. memmove allows text to overlap buffer.
void CopyText(char* buffer, int size, const char* text) {
  if (size <= 0) return;
  if (text == nullptr) text = "";
  const size_t length = std::min(std::strlen(text), static_cast<size_t>(size - 1));
  std::memmove(buffer, text, length);
  buffer[length] = '\0';
}

// Returns the pointer itself by reference, so a caller can install or replace the record. It is
// null until then, and nothing here deletes what it points to.
GallerySettings*& WorkingSettings() {
  static GallerySettings* record = nullptr;
  return record;
}

GallerySettings*& ResetSettings() {
  static GallerySettings* record = nullptr;
  return record;
}

// SetDefaults begins by freeing the style list, so styleNames must already be null when this body
// runs.
GallerySettings::GallerySettings() { SetDefaults(); }

GallerySettings::~GallerySettings() { FreeStyleList(); }

// Equal records are left alone, which keeps the present date and style list; otherwise CopyFrom
// rebuilds the list and sets the date to today.
GallerySettings& GallerySettings::operator=(const GallerySettings& other) {
  if (this != &other && !IsEqual(other)) CopyFrom(other);
  return *this;
}

void GallerySettings::SetDefaults() {
  // Must come before styleCount is zeroed below, because the count tells how many names to delete.
  FreeStyleList();
  thumbnailSizeChoice = 1;
  hasSource = 0;
  hasDestination = 0;
  filenameCaption = 1;
  includeSubfolders = 1;
  sourceKind = 0;
  destinationKind = 1;
  dialogPlayMode = 1;
  resizeImages = 1;
  resizeByPercent = 0;
  resizePercent = 50;
  noEnlarge = 0;
  resizeDimension = 350;
  resizeSizeChoice = 1;
  jpegQuality = 5;
  qualityChoice = 2;
  columns = 4;
  rows = 3;
  thumbnailDimension = 75;
  siteName[0] = '\0';
  // siteName is emptied first, so it is a valid empty text if the lookup writes nothing.
  GetIndexedString(strings::kDefaultSiteName, siteName, sizeof siteName);
  photographer[0] = '\0';
  date[0] = '\0';
  sourceFolder[0] = '\0';
  destinationFolder[0] = '\0';
  styleName[0] = '\0';
  styleIndex = 0;
  styleCount = 0;
  noStyles = 0;
  bannerFont = 0;
  bannerFontSize = 4;
  bannerFontText[0] = '\0';
  bannerFontSizeText[0] = '\0';
  captionFont = 0;
  captionFontSize = 4;
  captionFontText[0] = '\0';
  captionFontSizeText[0] = '\0';
  imageBorder = 0;
  thumbnailBorder = 0;
  fileInfoCaption = 0;
  buildAlbums = 0;
  for (int i = 0; i < kColorCount; ++i) colors[i] = kDefaultColors[i];
  optionsPanel = 0;
}

// Leaves styleCount as it was; callers that go on using the record set it afterwards. Entries that
// are null, as after a copy that ran out of memory, are harmless to delete.
void GallerySettings::FreeStyleList() {
  if (styleNames != nullptr) {
    for (int32_t i = 0; i < styleCount; ++i) delete[] styleNames[i];
    delete[] styleNames;
  }
  styleNames = nullptr;
}

// Copies field by field because the style names need their own allocation: sharing the pointer
// would make two destructors delete the same list.
void GallerySettings::CopyFrom(const GallerySettings& other) {
  thumbnailSizeChoice = other.thumbnailSizeChoice;
  hasSource = other.hasSource;
  hasDestination = other.hasDestination;
  filenameCaption = other.filenameCaption;
  includeSubfolders = other.includeSubfolders;
  sourceKind = other.sourceKind;
  destinationKind = other.destinationKind;
  dialogPlayMode = other.dialogPlayMode;
  resizeImages = other.resizeImages;
  resizeByPercent = other.resizeByPercent;
  resizePercent = other.resizePercent;
  noEnlarge = other.noEnlarge;
  resizeDimension = other.resizeDimension;
  resizeSizeChoice = other.resizeSizeChoice;
  jpegQuality = other.jpegQuality;
  qualityChoice = other.qualityChoice;
  columns = other.columns;
  rows = other.rows;
  thumbnailDimension = other.thumbnailDimension;
  styleIndex = other.styleIndex;
  CopyStyleList(other);
  noStyles = other.noStyles;
  bannerFont = other.bannerFont;
  bannerFontSize = other.bannerFontSize;
  captionFont = other.captionFont;
  captionFontSize = other.captionFontSize;
  imageBorder = other.imageBorder;
  thumbnailBorder = other.thumbnailBorder;
  fileInfoCaption = other.fileInfoCaption;
  buildAlbums = other.buildAlbums;
  for (int i = 0; i < kColorCount; ++i) colors[i] = other.colors[i];
  CopyText(siteName, other.siteName);
  CopyText(photographer, other.photographer);
  // The date is not the other record's: a copy is made for a new run, which shows today.
  CopyText(date, platform::TodayShortDate().c_str());
  CopyText(bannerFontText, other.bannerFontText);
  CopyText(bannerFontSizeText, other.bannerFontSizeText);
  CopyText(captionFontText, other.captionFontText);
  CopyText(captionFontSizeText, other.captionFontSizeText);
  CopyText(sourceFolder, other.sourceFolder);
  CopyText(destinationFolder, other.destinationFolder);
  optionsPanel = other.optionsPanel;
}

void GallerySettings::CopyStyleList(const GallerySettings& other) {
  // Without this test, a self-copy would free the very names it is about to read.
  if (&other == this) return;
  FreeStyleList();
  // The count is taken over even when the other record has no name array, so styleCount above zero
  // does not promise that styleNames is set.
  styleCount = other.styleCount;
  if (other.styleCount <= 0 || other.styleNames == nullptr) return;
  styleNames = new (std::nothrow) char*[other.styleCount];
  if (styleNames == nullptr) {
    styleCount = 0;
    return;
  }
  // All slots are nulled before any is filled, so that stopping halfway leaves nothing
  // uninitialised for FreeStyleList to delete.
  for (int32_t i = 0; i < styleCount; ++i) styleNames[i] = nullptr;
  for (int32_t i = 0; i < styleCount; ++i) {
    const char* name = other.styleNames[i] != nullptr ? other.styleNames[i] : "";
    const size_t length = std::strlen(name);
    char* copy = new (std::nothrow) char[length + 1];
    if (copy == nullptr) return;  // the entries filled so far stay, the rest stay none
    std::memcpy(copy, name, length + 1);
    styleNames[i] = copy;
  }
}

// Compares the numbers first, then the texts, and the style names last. The date counts too, so a
// fresh copy can differ from its source, since CopyFrom stamps it with today.
bool GallerySettings::IsEqual(const GallerySettings& o) const {
  if (thumbnailSizeChoice != o.thumbnailSizeChoice || hasSource != o.hasSource ||
      hasDestination != o.hasDestination || filenameCaption != o.filenameCaption ||
      includeSubfolders != o.includeSubfolders || sourceKind != o.sourceKind ||
      destinationKind != o.destinationKind || dialogPlayMode != o.dialogPlayMode ||
      resizeImages != o.resizeImages || resizeByPercent != o.resizeByPercent ||
      resizePercent != o.resizePercent || resizeDimension != o.resizeDimension ||
      noEnlarge != o.noEnlarge || resizeSizeChoice != o.resizeSizeChoice ||
      jpegQuality != o.jpegQuality || qualityChoice != o.qualityChoice || columns != o.columns ||
      rows != o.rows || thumbnailDimension != o.thumbnailDimension) {
    return false;
  }
  if (styleIndex != o.styleIndex || styleCount != o.styleCount || noStyles != o.noStyles) {
    return false;
  }
  if (bannerFont != o.bannerFont || bannerFontSize != o.bannerFontSize ||
      captionFont != o.captionFont || captionFontSize != o.captionFontSize) {
    return false;
  }
  if (imageBorder != o.imageBorder || thumbnailBorder != o.thumbnailBorder ||
      fileInfoCaption != o.fileInfoCaption || buildAlbums != o.buildAlbums) {
    return false;
  }
  for (int i = 0; i < kColorCount; ++i) {
    if (colors[i].red != o.colors[i].red || colors[i].green != o.colors[i].green ||
        colors[i].blue != o.colors[i].blue) {
      return false;
    }
  }
  // The two arrays are paired by position, so a text added to one must be added at the same place
  // in the other.
  const char* const mine[] = {
      siteName,        photographer,        date,         bannerFontText,   bannerFontSizeText,
      captionFontText, captionFontSizeText, sourceFolder, destinationFolder};
  const char* const theirs[] = {o.siteName,
                                o.photographer,
                                o.date,
                                o.bannerFontText,
                                o.bannerFontSizeText,
                                o.captionFontText,
                                o.captionFontSizeText,
                                o.sourceFolder,
                                o.destinationFolder};
  for (size_t i = 0; i < sizeof mine / sizeof mine[0]; ++i) {
    if (!SameText(mine[i], theirs[i])) return false;
  }
  return StyleListsEqual(o);
}

// A null array or null name counts as an empty name. This matches CopyStyleList, which turns a
// null name into "", so that such a copy still compares equal.
bool GallerySettings::StyleListsEqual(const GallerySettings& o) const {
  if (styleCount != o.styleCount) return false;
  for (int32_t i = 0; i < styleCount; ++i) {
    const char* a = styleNames != nullptr && styleNames[i] != nullptr ? styleNames[i] : "";
    const char* b = o.styleNames != nullptr && o.styleNames[i] != nullptr ? o.styleNames[i] : "";
    if (!SameText(a, b)) return false;
  }
  return true;
}

// Gives 0 both for the first style and for a name that is not found, so the result alone cannot
// tell them apart. noStyles is set only when a non-empty name is sought in an empty list, and is
// not reset here.
int32_t GallerySettings::StyleIndexOf(const char* name) {
  if (name == nullptr || name[0] == '\0') return 0;
  if (styleCount == 0) {
    noStyles = 1;
    return 0;
  }
  for (int32_t i = 0; i < styleCount; ++i) {
    if (styleNames != nullptr && styleNames[i] != nullptr && SameText(styleNames[i], name)) {
      return i;
    }
  }
  return 0;
}

void FormatColor(const GalleryColor& color, char* buffer) {
  const uint32_t value = ((((static_cast<uint32_t>(color.red) << 8) | color.green) << 8)) |
                         static_cast<uint32_t>(color.blue);
  // "#%06X", written by hand: pages take their colours many times over.
  char digits[8];
  int count = 0;
  // Collects digits from the lowest up and pads with zeros to six; the loop below reverses them.
  // Blue {0, 0, 255} gives F, F, 0, 0, 0, 0 and so "#0000FF". Components above 255 can yield up to
  // eight digits, for which buffer needs ten bytes instead of eight.
  for (uint32_t rest = value; rest != 0 || count < 6; rest >>= 4) {
    digits[count++] = "0123456789ABCDEF"[rest & 0xF];
  }
  buffer[0] = '#';
  for (int i = 0; i < count; ++i) buffer[1 + i] = digits[count - 1 - i];
  buffer[1 + count] = '\0';
}

void ParseColor(const char* text, GalleryColor* color) {
  if (text == nullptr || text[0] == '\0') return;
  char skipped = 0;
  unsigned int value = 0;
  int consumed = 0;
  // The first character is skipped whatever it is, and the rest is read as one hexadecimal number:
  // "#CCCC99" gives 204, 204, 153, but "FF0000" loses its first F and gives red 15. Short forms
  // are not expanded, so "#F00" is green 15. If no number follows, the colour keeps its old value.
  if (std::sscanf(text, "%c%x%n", &skipped, &value, &consumed) != 2) return;
  color->red = static_cast<uint16_t>((value >> 16) & 0xFF);
  color->green = static_cast<uint16_t>((value >> 8) & 0xFF);
  color->blue = static_cast<uint16_t>(value & 0xFF);
}
