// The scripting parameters: the working record into and out of the host's action descriptors,
// in the key order and with the optional and required rules the host's recorded actions rely on.
#include <cstring>

#include "entry/HostLink.h"
#include "platform/Platform.h"
#include "sdk/LmCodes.h"
#include "settings/GallerySettings.h"

namespace {

// Enumeration values by the record's choice index.
constexpr LmCode kThumbnailSizes[] = {kLmEnumThumbnailSmall, kLmEnumThumbnailMedium,
                                      kLmEnumThumbnailLarge, kLmEnumThumbnailCustom};
constexpr LmCode kPanels[] = {LmFourCC("OpBn"), LmFourCC("OpIm"), LmFourCC("OpTb"),
                              LmFourCC("OpCl")};
constexpr LmCode kFonts[] = {kLmEnumFontArial, kLmEnumFontCourierNew, kLmEnumFontHelvetica,
                             kLmEnumFontTimesNewRoman};
constexpr LmCode kFontSizes[] = {LmFourCC("Fts7"), LmFourCC("Fts6"), LmFourCC("Fts5"),
                                 LmFourCC("Fts4"), LmFourCC("Fts3"), LmFourCC("Fts2"),
                                 LmFourCC("Fts1")};

struct Enumeration {
  LmCode type;
  const LmCode* values;
  int32_t count;
  int32_t fallback;  // written for a field outside the table: the field's default
};

constexpr Enumeration kThumbnailSizeEnum{kLmEnumThumbnailSize, kThumbnailSizes, 4, 1};
constexpr Enumeration kPanelEnum{LmFourCC("OpMu"), kPanels, 4, 0};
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
  Reader(const LmDescriptorSuite* suite, LmDescriptor descriptor)
      : suite(suite), descriptor(descriptor), handles(true) {}

  LmErr Text(const char* key, char* buffer, uint32_t limit) {
    char text[kTextSize] = {};
    const LmErr result = suite->GetString(descriptor, LmFourCC4(key), text, limit);
    if (result == kLmNoError) CopyText(buffer, static_cast<int>(limit), text);
    return result;
  }
  LmErr Integer(const char* key, int32_t* field) {
    int32_t value = 0;
    const LmErr result = suite->GetInteger(descriptor, LmFourCC4(key), &value);
    if (result == kLmNoError) *field = value;
    return result;
  }
  LmErr Boolean(const char* key, uint8_t* field) {
    LmBool value = 0;
    const LmErr result = suite->GetBoolean(descriptor, LmFourCC4(key), &value);
    if (result == kLmNoError) *field = value != 0 ? 1 : 0;
    return result;
  }
  // A value of another enumeration, or outside the table, leaves the field unchanged.
  LmErr Enumerated(const char* key, const Enumeration& e, int32_t* field) {
    LmCode type = 0;
    LmCode value = 0;
    const LmErr result = suite->GetEnumerated(descriptor, LmFourCC4(key), &type, &value);
    if (result == kLmNoError && type == e.type) {
      const int32_t choice = ChoiceOf(e, value);
      if (choice >= 0) *field = choice;
    }
    return result;
  }
  // A folder that exists sets its flag; otherwise the flag is cleared and the path emptied.
  // Names are joined onto the folder directly, so the path is kept with its closing separator;
  // a file is no folder.
  LmErr Folder(const char* key, char* folder, uint8_t* exists) {
    LmHandle& handle = handles.Add();
    const LmErr result = suite->GetPath(descriptor, LmFourCC4(key), &handle);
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
  static LmCode LmFourCC4(const char* key) { return LM_FOURCC(key[0], key[1], key[2], key[3]); }

  const LmDescriptorSuite* suite;
  LmDescriptor descriptor;
  PathHandles handles;
};

constexpr LmCode Key(const char (&key)[5]) { return LmFourCC(key); }

// The colours in the order of their keys, with their places in the record.
struct ColorKey {
  const char* key;
  int index;
};
constexpr ColorKey kColorKeys[] = {{"BgCl", kBackgroundColor}, {"BnCl", kBannerColor},
                                   {"TxCl", kTextColor},       {"ALCl", kActiveLinkColor},
                                   {"LkCl", kLinkColor},       {"VLCl", kVisitedLinkColor}};

}  // namespace

int16_t GallerySettings::WriteToDescriptor(LmDescriptor* place) const {
  const LmDescriptorSuite* d = Suites().descriptors;
  if (place == nullptr) return kLmErrParam;
  if (d == nullptr) return kLmErrSuiteMissing;
  if (*place != nullptr) {
    d->Free(*place);
    *place = nullptr;
  }
  LmErr result = d->Make(place);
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
  put(d->PutString(out, Key("Stln"), styleName)) &&
      put(d->PutEnumerated(out, Key("kOtm"), kPanelEnum.type,
                           EnumValueOf(kPanelEnum, optionsPanel))) &&
      put(d->PutString(out, Key("Stnm"), siteName)) &&
      put(d->PutString(out, Key("Ptgf"), photographer)) &&
      put(d->PutString(out, Key("Date"), date)) &&
      put(d->PutEnumerated(out, Key("BnFt"), kFontEnum.type, EnumValueOf(kFontEnum, bannerFont))) &&
      put(d->PutEnumerated(out, Key("BnFs"), kFontSizeEnum.type,
                           EnumValueOf(kFontSizeEnum, bannerFontSize))) &&
      // Every run that reaches the writer has a source; without one the key is left out.
      (!hasSource || put(d->PutPath(out, Key("InpD"), source))) &&
      put(d->PutBoolean(out, Key("InSd"), includeSubfolders)) &&
      (!hasDestination || put(d->PutPath(out, Key("OutD"), destination))) &&
      put(d->PutInteger(out, Key("ImBr"), imageBorder)) &&
      put(d->PutBoolean(out, Key("RsIm"), resizeImages)) &&
      // Percent mode travels as the percentage, which the reader takes before "ImDm".
      (!resizeByPercent || put(d->PutInteger(out, Key("Spct"), resizePercent))) &&
      put(d->PutInteger(out, Key("ImDm"), resizeDimension)) &&
      put(d->PutInteger(out, Key("QEdt"), jpegQuality)) &&
      put(d->PutBoolean(out, Key("IndN"), filenameCaption)) &&
      put(d->PutBoolean(out, Key("InCp"), fileInfoCaption)) &&
      put(d->PutEnumerated(out, Key("CnFt"), kFontEnum.type,
                           EnumValueOf(kFontEnum, captionFont))) &&
      put(d->PutEnumerated(out, Key("CnFs"), kFontSizeEnum.type,
                           EnumValueOf(kFontSizeEnum, captionFontSize))) &&
      put(d->PutEnumerated(out, Key("ThSz"), kThumbnailSizeEnum.type,
                           EnumValueOf(kThumbnailSizeEnum, thumbnailSizeChoice))) &&
      put(d->PutInteger(out, Key("ThDm"), thumbnailDimension)) &&
      put(d->PutInteger(out, Key("NmCl"), columns)) && put(d->PutInteger(out, Key("NmRw"), rows)) &&
      put(d->PutInteger(out, Key("TbBr"), thumbnailBorder));
  for (const ColorKey& c : kColorKeys) {
    char text[kTextSize];
    FormatColor(colors[c.index], text);
    if (!put(d->PutString(out, LM_FOURCC(c.key[0], c.key[1], c.key[2], c.key[3]), text))) break;
  }

  if (result != kLmNoError) {
    d->Free(*place);
    *place = nullptr;
  }
  return static_cast<int16_t>(result);
}

int16_t GallerySettings::ReadFromDescriptor(LmDescriptor descriptor) {
  if (descriptor == nullptr) return kLmErrParam;
  const LmDescriptorSuite* d = Suites().descriptors;
  if (d == nullptr) return kLmErrSuiteMissing;
  sourceKind = 0;
  Reader read(d, descriptor);
  LmErr result = kLmNoError;

  char style[kTextSize] = {};
  if (read.Text("Stln", style, kTextSize) == kLmNoError) {
    for (int32_t i = 0; i < styleCount; ++i) {
      if (styleNames != nullptr && styleNames[i] != nullptr &&
          platform::CompareText(styleNames[i], style) == 0) {
        CopyText(styleName, style);
        styleIndex = StyleIndexOf(style);
        break;
      }
    }
  }
  read.Enumerated("kOtm", kPanelEnum, &optionsPanel);
  if ((result = read.Text("Stnm", siteName, kTextSize)) != kLmNoError) return result;
  if ((result = read.Text("Ptgf", photographer, kTextSize)) != kLmNoError) return result;
  if ((result = read.Text("Date", date, kTextSize)) != kLmNoError) return result;
  read.Enumerated("BnFt", kFontEnum, &bannerFont);
  read.Enumerated("BnFs", kFontSizeEnum, &bannerFontSize);
  if ((result = read.Folder("InpD", sourceFolder, &hasSource)) != kLmNoError) return result;
  // Actions recorded without the subfolder choice still play.
  result = read.Boolean("InSd", &includeSubfolders);
  if (result != kLmNoError && result != kLmErrKeyMissing) return result;
  if ((result = read.Folder("OutD", destinationFolder, &hasDestination)) != kLmNoError) {
    return result;
  }
  read.Integer("ImBr", &imageBorder);
  if ((result = read.Boolean("RsIm", &resizeImages)) != kLmNoError) return result;
  if (read.Integer("Spct", &resizePercent) == kLmNoError) {
    resizeByPercent = 1;
  } else if ((result = read.Integer("ImDm", &resizeDimension)) != kLmNoError) {
    return result;
  }
  if ((result = read.Integer("QEdt", &jpegQuality)) != kLmNoError) return result;
  if ((result = read.Boolean("IndN", &filenameCaption)) != kLmNoError) return result;
  read.Boolean("InCp", &fileInfoCaption);
  read.Enumerated("CnFt", kFontEnum, &captionFont);
  read.Enumerated("CnFs", kFontSizeEnum, &captionFontSize);
  if ((result = read.Enumerated("ThSz", kThumbnailSizeEnum, &thumbnailSizeChoice)) != kLmNoError) {
    return result;
  }
  // A preset plays as its own size; only a custom size carries its pixels.
  if (thumbnailSizeChoice >= 0 && thumbnailSizeChoice < 3) {
    thumbnailDimension = kThumbnailPresetPixels[thumbnailSizeChoice];
  } else if (thumbnailSizeChoice == 3 &&
             (result = read.Integer("ThDm", &thumbnailDimension)) != kLmNoError) {
    return result;
  }
  read.Integer("NmCl", &columns);
  read.Integer("NmRw", &rows);
  read.Integer("TbBr", &thumbnailBorder);
  for (const ColorKey& c : kColorKeys) {
    char text[kTextSize] = {};
    if (read.Text(c.key, text, kTextSize) == kLmNoError) ParseColor(text, &colors[c.index]);
  }
  return kLmNoError;
}
