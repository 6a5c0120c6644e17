// The scripting parameters: the working record into and out of the host's action descriptors,
// in the key order and with the optional and required rules the host's recorded actions rely on.
#include <cstring>

#include "hostlink/HostLink.h"
#include "platform/Platform.h"
#include "sdk/LmCodes.h"
#include "settings/AlbumPlace.h"
#include "settings/GallerySettings.h"

namespace {

// Enumeration values by the record's choice index.
constexpr LmCode kThumbnailSizes[] = {kLmEnumThumbnailSmall, kLmEnumThumbnailMedium,
                                      kLmEnumThumbnailLarge, kLmEnumThumbnailCustom};
constexpr LmCode kPanels[] = {kLmEnumPanelBanner, kLmEnumPanelImages, kLmEnumPanelThumbnails,
                              kLmEnumPanelColors};
constexpr LmCode kFonts[] = {kLmEnumFontArial, kLmEnumFontCourierNew, kLmEnumFontHelvetica,
                             kLmEnumFontTimesNewRoman};
constexpr LmCode kFontSizes[] = {kLmEnumFontSize7, kLmEnumFontSize6, kLmEnumFontSize5,
                                 kLmEnumFontSize4, kLmEnumFontSize3, kLmEnumFontSize2,
                                 kLmEnumFontSize1};

struct Enumeration {
  LmCode type;
  const LmCode* values;
  int32_t count;
  int32_t fallback;  // written for a field outside the table: the field's default
};

constexpr Enumeration kThumbnailSizeEnum{kLmEnumThumbnailSize, kThumbnailSizes, 4, 1};
constexpr Enumeration kPanelEnum{kLmEnumOptionsPanel, kPanels, 4, 0};
constexpr Enumeration kFontEnum{kLmEnumFont, kFonts, 4, 0};
constexpr Enumeration kFontSizeEnum{kLmEnumFontSize, kFontSizes, 7, 4};

LmCode EnumValueOf(const Enumeration& e, int32_t choice) {
  return e.values[(choice >= 0 && choice < e.count) ? choice : e.fallback];
}

// The choice index of value, or -1 when it is not one of the enumeration's values.
int32_t ChoiceOf(const Enumeration& e, LmCode value) {
  for (int32_t i = 0; i < e.count; ++i) {
    if (e.values[i] == value) return i;
  }
  return -1;
}

// Path handles made or received during one exchange, disposed of on every way out.
class PathHandles {
 public:
  explicit PathHandles(bool received) : received(received) {}
  ~PathHandles() {
    for (LmHandle h : handles) {
      if (h == nullptr) continue;
      if (received) {
        DisposeReceivedHandle(h);
      } else {
        DisposeOwnHandle(h);
      }
    }
  }
  LmHandle& Add() {
    handles[count] = nullptr;
    return handles[count++];
  }

 private:
  bool received;
  LmHandle handles[2] = {nullptr, nullptr};
  int count = 0;
};

// Reads the descriptor's values into the record; each helper gives the host's result.
class Reader {
 public:
  explicit Reader(LmDescriptor descriptor) : descriptor(descriptor), handles(true) {}

  LmErr Text(LmCode key, char* buffer, uint32_t limit) {
    char text[kTextSize] = {};
    const LmErr result = GetDescriptorText(descriptor, key, text, limit);
    if (result == kLmNoError) CopyText(buffer, static_cast<int>(limit), text);
    return result;
  }
  LmErr Integer(LmCode key, int32_t* field) {
    int32_t value = 0;
    const LmErr result = GetDescriptorInteger(descriptor, key, &value);
    if (result == kLmNoError) *field = value;
    return result;
  }
  LmErr Boolean(LmCode key, uint8_t* field) {
    LmBool value = 0;
    const LmErr result = GetDescriptorBoolean(descriptor, key, &value);
    if (result == kLmNoError) *field = value != 0 ? 1 : 0;
    return result;
  }
  // A value of another enumeration, or outside the table, leaves the field unchanged.
  LmErr Enumerated(LmCode key, const Enumeration& e, int32_t* field) {
    LmCode type = 0;
    LmCode value = 0;
    const LmErr result = GetDescriptorEnumerated(descriptor, key, &type, &value);
    if (result == kLmNoError && type == e.type) {
      const int32_t choice = ChoiceOf(e, value);
      if (choice >= 0) *field = choice;
    }
    return result;
  }
  // A folder that exists sets its flag; otherwise the flag is cleared and the path emptied.
  // Names are joined onto the folder directly, so the path is kept with its closing separator;
  // a file is no folder.
  LmErr Folder(LmCode key, char* folder, uint8_t* exists) {
    LmHandle& handle = handles.Add();
    const LmErr result = GetDescriptorPath(descriptor, key, &handle);
    if (result != kLmNoError) return result;
    char path[kPathSize] = {};
    platform::FileAttributes attributes;
    bool usable = ReadPathHandle(handle, path, sizeof path) && path[0] != '\0';
    if (usable) {
      const size_t length = std::strlen(path);
      if (!platform::EndsWithSeparator(path)) {
        usable = length + 1 < sizeof path;  // a path that cannot be closed is not cut either
        if (usable) {
          path[length] = platform::kSeparator;
          path[length + 1] = '\0';
        }
      }
    }
    if (usable && platform::ReadFileAttributes(path, &attributes) && attributes.isDirectory) {
      CopyText(folder, kPathSize, path);
      *exists = 1;
    } else {
      folder[0] = '\0';
      *exists = 0;
    }
    return kLmNoError;
  }

 private:
  LmDescriptor descriptor;
  PathHandles handles;
};

// The colours in the order of their keys, with their places in the record.
struct ColorKey {
  LmCode key;
  int index;
};
constexpr ColorKey kColorKeys[] = {{kLmKeyBackgroundColor, kBackgroundColor},
                                   {kLmKeyBannerColor, kBannerColor},
                                   {kLmKeyTextColor, kTextColor},
                                   {kLmKeyActiveLinkColor, kActiveLinkColor},
                                   {kLmKeyLinkColor, kLinkColor},
                                   {kLmKeyVisitedLinkColor, kVisitedLinkColor}};

}  // namespace

int16_t GallerySettings::WriteToDescriptor(LmDescriptor* place) const {
  if (place == nullptr) return kLmErrParam;
  FreeDescriptor(*place);
  *place = nullptr;
  LmErr result = MakeDescriptor(place);
  if (result != kLmNoError) {
    *place = nullptr;
    return static_cast<int16_t>(result);
  }

  PathHandles handles(false);
  LmHandle& source = handles.Add();
  LmHandle& destination = handles.Add();
  LmDescriptor out = *place;
  auto put = [&result](LmErr r) {
    if (result == kLmNoError) result = r;
    return result == kLmNoError;
  };

  if (hasSource) put(MakePathHandle(sourceFolder, &source));
  if (hasDestination) put(MakePathHandle(destinationFolder, &destination));
  // Each put runs only while everything before it succeeded: the first failure stops the writer.
  put(PutDescriptorText(out, kLmKeyStyleName, styleName)) &&
      put(PutDescriptorEnumerated(out, kLmKeyOptionsPanel, kPanelEnum.type,
                                  EnumValueOf(kPanelEnum, optionsPanel))) &&
      put(PutDescriptorText(out, kLmKeySiteName, siteName)) &&
      put(PutDescriptorText(out, kLmKeyPhotographer, photographer)) &&
      put(PutDescriptorText(out, kLmKeyDate, date)) &&
      put(PutDescriptorEnumerated(out, kLmKeyBannerFont, kFontEnum.type,
                                  EnumValueOf(kFontEnum, bannerFont))) &&
      put(PutDescriptorEnumerated(out, kLmKeyBannerFontSize, kFontSizeEnum.type,
                                  EnumValueOf(kFontSizeEnum, bannerFontSize))) &&
      // Every run that reaches the writer has a source; without one the key is left out.
      (!hasSource || put(PutDescriptorPath(out, kLmKeySourceFolder, source))) &&
      put(PutDescriptorBoolean(out, kLmKeyIncludeSubfolders, includeSubfolders)) &&
      (!hasDestination || put(PutDescriptorPath(out, kLmKeyDestinationFolder, destination))) &&
      put(PutDescriptorInteger(out, kLmKeyImageBorder, imageBorder)) &&
      put(PutDescriptorBoolean(out, kLmKeyResizeImages, resizeImages)) &&
      // Percent mode travels as the percentage, which the reader takes before "ImDm".
      (!resizeByPercent || put(PutDescriptorInteger(out, kLmKeyImagePercent, resizePercent))) &&
      put(PutDescriptorInteger(out, kLmKeyImageSize, resizeDimension)) &&
      // Only set, so that the actions of the Parts' settings stay as they were.
      (!noEnlarge || put(PutDescriptorBoolean(out, kLmKeyNoEnlarge, true))) &&
      put(PutDescriptorInteger(out, kLmKeyImageQuality, jpegQuality)) &&
      put(PutDescriptorBoolean(out, kLmKeyFilenameCaption, filenameCaption)) &&
      put(PutDescriptorBoolean(out, kLmKeyFileInfoCaption, fileInfoCaption)) &&
      put(PutDescriptorEnumerated(out, kLmKeyCaptionFont, kFontEnum.type,
                                  EnumValueOf(kFontEnum, captionFont))) &&
      put(PutDescriptorEnumerated(out, kLmKeyCaptionFontSize, kFontSizeEnum.type,
                                  EnumValueOf(kFontSizeEnum, captionFontSize))) &&
      put(PutDescriptorEnumerated(out, kLmKeyThumbnailSize, kThumbnailSizeEnum.type,
                                  EnumValueOf(kThumbnailSizeEnum, thumbnailSizeChoice))) &&
      put(PutDescriptorInteger(out, kLmKeyThumbnailPixels, thumbnailDimension)) &&
      put(PutDescriptorInteger(out, kLmKeyColumns, columns)) &&
      put(PutDescriptorInteger(out, kLmKeyRows, rows)) &&
      put(PutDescriptorInteger(out, kLmKeyThumbnailBorder, thumbnailBorder));
  for (const ColorKey& c : kColorKeys) {
    char text[kTextSize];
    FormatColor(colors[c.index], text);
    if (!put(PutDescriptorText(out, c.key, text))) break;
  }
  // Only album builds carry the key, so that the actions of other builds stay as they were.
  if (buildAlbums) put(PutDescriptorBoolean(out, kLmKeyAlbums, 1));

  if (result != kLmNoError) {
    FreeDescriptor(*place);
    *place = nullptr;
  }
  return static_cast<int16_t>(result);
}

int16_t GallerySettings::ReadFromDescriptor(LmDescriptor descriptor) {
  if (descriptor == nullptr) return kLmErrParam;
  sourceKind = 0;
  Reader read(descriptor);
  LmErr result = kLmNoError;

  char style[kTextSize] = {};
  if (read.Text(kLmKeyStyleName, style, kTextSize) == kLmNoError) {
    for (int32_t i = 0; i < styleCount; ++i) {
      if (styleNames != nullptr && styleNames[i] != nullptr &&
          platform::CompareText(styleNames[i], style) == 0) {
        CopyText(styleName, style);
        styleIndex = StyleIndexOf(style);
        break;
      }
    }
  }
  read.Enumerated(kLmKeyOptionsPanel, kPanelEnum, &optionsPanel);
  if ((result = read.Text(kLmKeySiteName, siteName, kTextSize)) != kLmNoError) return result;
  if ((result = read.Text(kLmKeyPhotographer, photographer, kTextSize)) != kLmNoError)
    return result;
  if ((result = read.Text(kLmKeyDate, date, kTextSize)) != kLmNoError) return result;
  read.Enumerated(kLmKeyBannerFont, kFontEnum, &bannerFont);
  read.Enumerated(kLmKeyBannerFontSize, kFontSizeEnum, &bannerFontSize);
  if ((result = read.Folder(kLmKeySourceFolder, sourceFolder, &hasSource)) != kLmNoError)
    return result;
  // Actions recorded without the subfolder choice still play.
  result = read.Boolean(kLmKeyIncludeSubfolders, &includeSubfolders);
  if (result != kLmNoError && result != kLmErrKeyMissing) return result;
  if ((result = read.Folder(kLmKeyDestinationFolder, destinationFolder, &hasDestination)) !=
      kLmNoError) {
    return result;
  }
  read.Integer(kLmKeyImageBorder, &imageBorder);
  if ((result = read.Boolean(kLmKeyResizeImages, &resizeImages)) != kLmNoError) return result;
  if (read.Integer(kLmKeyImagePercent, &resizePercent) == kLmNoError) {
    resizeByPercent = 1;
  } else if ((result = read.Integer(kLmKeyImageSize, &resizeDimension)) != kLmNoError) {
    return result;
  }
  // An action without the key plays as it always did: photos are enlarged.
  noEnlarge = 0;
  read.Boolean(kLmKeyNoEnlarge, &noEnlarge);
  if ((result = read.Integer(kLmKeyImageQuality, &jpegQuality)) != kLmNoError) return result;
  if ((result = read.Boolean(kLmKeyFilenameCaption, &filenameCaption)) != kLmNoError) return result;
  read.Boolean(kLmKeyFileInfoCaption, &fileInfoCaption);
  read.Enumerated(kLmKeyCaptionFont, kFontEnum, &captionFont);
  read.Enumerated(kLmKeyCaptionFontSize, kFontSizeEnum, &captionFontSize);
  if ((result = read.Enumerated(kLmKeyThumbnailSize, kThumbnailSizeEnum, &thumbnailSizeChoice)) !=
      kLmNoError) {
    return result;
  }
  // A preset plays as its own size; only a custom size carries its pixels.
  if (thumbnailSizeChoice >= 0 && thumbnailSizeChoice < 3) {
    thumbnailDimension = kThumbnailPresetPixels[thumbnailSizeChoice];
  } else if (thumbnailSizeChoice == 3 &&
             (result = read.Integer(kLmKeyThumbnailPixels, &thumbnailDimension)) != kLmNoError) {
    return result;
  }
  read.Integer(kLmKeyColumns, &columns);
  read.Integer(kLmKeyRows, &rows);
  read.Integer(kLmKeyThumbnailBorder, &thumbnailBorder);
  for (const ColorKey& c : kColorKeys) {
    char text[kTextSize] = {};
    if (read.Text(c.key, text, kTextSize) == kLmNoError) ParseColor(text, &colors[c.index]);
  }
  read.Boolean(kLmKeyAlbums, &buildAlbums);
  // The host's values for the album this run builds; they are no setting and are not written.
  return RunAlbumPlace().ReadFrom(descriptor);
}
