#include "image/FileMetadata.h"

// exiv2 0.27 hands images out as std::auto_ptr, deprecated in the language we build with.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#include <mutex>

#include "platform/Utf8.h"

namespace host::image {

namespace {

// Two threads may ask for metadata at once, and exiv2's XMP set-up is not thread-safe; call_once
// makes the second wait until the first has finished it.
void StartExiv2() {
  static std::once_flag once;
  std::call_once(once, [] {
    // exiv2 prints warnings about odd metadata to standard error; a damaged caption is simply
    // no caption here.
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    Exiv2::XmpParser::initialize();
  });
}

std::string Latin1ToUtf8(const std::string& text) {
  std::string out;
  for (unsigned char c : text) platform::AppendUtf8(c, &out);
  return out;
}

// The text without trailing NULs and blanks (EXIF pads fields), as UTF-8; nullopt when blank.
std::optional<std::string> Clean(std::string text) {
  while (!text.empty() && (text.back() == '\0' || text.back() == ' ' || text.back() == '\t' ||
                           text.back() == '\r' || text.back() == '\n')) {
    text.pop_back();
  }
  size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::nullopt;
  text.erase(0, first);
  return platform::IsValidUtf8(text) ? text : Latin1ToUtf8(text);
}

std::optional<std::string> XmpDescription(const Exiv2::XmpData& xmp) {
  auto it = xmp.findKey(Exiv2::XmpKey("Xmp.dc.description"));
  if (it == xmp.end()) return std::nullopt;
  // The map is read directly because toString() on a language alternative puts the language tag in
  // front of the text.
  if (const auto* alt = dynamic_cast<const Exiv2::LangAltValue*>(&it->value())) {
    auto entry = alt->value_.find("x-default");
    if (entry == alt->value_.end()) entry = alt->value_.begin();
    if (entry == alt->value_.end()) return std::nullopt;
    return Clean(entry->second);
  }
  return Clean(it->toString());
}

Exiv2::Image::AutoPtr OpenForMetadata(const SourceFile& file) {
  StartExiv2();
  // exiv2 opens what it reads itself: the held descriptor's own entry, never the photo's path,
  // so that the metadata come from the bytes the pixels come from.
  Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(file.DescriptorPath(), false);
  if (image.get() == nullptr) return image;
  image->readMetadata();
  return image;
}

}  // namespace

std::optional<std::string> ReadCaption(const SourceFile& file) {
  try {
    Exiv2::Image::AutoPtr image = OpenForMetadata(file);
    if (image.get() == nullptr) return std::nullopt;

    const Exiv2::IptcData& iptc = image->iptcData();
    auto caption = iptc.findKey(Exiv2::IptcKey("Iptc.Application2.Caption"));
    if (caption != iptc.end()) {
      if (auto text = Clean(caption->toString())) return text;
    }
    if (auto text = XmpDescription(image->xmpData())) return text;
    const Exiv2::ExifData& exif = image->exifData();
    auto description = exif.findKey(Exiv2::ExifKey("Exif.Image.ImageDescription"));
    if (description != exif.end()) return Clean(description->toString());
    return std::nullopt;
  } catch (const std::exception&) {
    // Unreadable metadata is no caption; the pixels are the loader's concern.
    return std::nullopt;
  }
}

int ReadTiffBitsPerSample(const SourceFile& file) {
  try {
    Exiv2::Image::AutoPtr image = OpenForMetadata(file);
    if (image.get() == nullptr) return 0;
    const Exiv2::ExifData& exif = image->exifData();
    auto bits = exif.findKey(Exiv2::ExifKey("Exif.Image.BitsPerSample"));
    if (bits == exif.end() || bits->count() == 0) return 0;
    return static_cast<int>(bits->toLong(0));
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace host::image

#pragma GCC diagnostic pop
