// Saving a JPEG copy ("save" as "JPEG"): accepts every document; produces a baseline sRGB JPEG
// without metadata, replacing the file at the path only once the new one is complete. Fails when
// the folder is missing or not writable, or when the source turns out damaged while decoding;
// the document and any file at the path are then left as they were.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "image/Document.h"
#include "image/JpegQuality.h"
#include "image/VipsSupport.h"

namespace host::image {

namespace {

// What a browser shows without colour management: 8-bit sRGB, three bands, no transparency.
vips::VImage ForWeb(vips::VImage image) {
  if (image.coding() != VIPS_CODING_NONE) image = image.colourspace(VIPS_INTERPRETATION_LAB);
  if (image.interpretation() == VIPS_INTERPRETATION_MULTIBAND ||
      (image.interpretation() != VIPS_INTERPRETATION_CMYK && image.bands() > 4)) {
    // Channels without a colour meaning: show the first as gray.
    image = image.extract_band(0).copy(
        vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_B_W));
  }
  if (image.has_alpha()) {
    std::vector<double> white = WhiteFor(image);
    const double maxAlpha = white.back();
    white.pop_back();
    image =
        image.flatten(vips::VImage::option()->set("background", white)->set("max_alpha", maxAlpha));
  }
  if (HasIccProfile(image)) {
    try {
      image = image.icc_transform("srgb", vips::VImage::option()
                                              ->set("embedded", true)
                                              ->set("intent", VIPS_INTENT_RELATIVE)
                                              ->set("depth", 8));
    } catch (const vips::VError& error) {
      // A profile that lcms cannot use: fall back to the interpretation's own conversion.
      VipsReason(error);
    }
  }
  if (image.interpretation() != VIPS_INTERPRETATION_sRGB || image.bands() != 3) {
    image = image.colourspace(VIPS_INTERPRETATION_sRGB);
  }
  if (image.format() != VIPS_FORMAT_UCHAR) image = image.cast(VIPS_FORMAT_UCHAR);
  return image;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The mode the new file gets: the one of the file it replaces (the module creates the file
// before asking for the save), else read and write for the owner and read for others.
mode_t ModeFor(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 07777;
  return 0644;
}

}  // namespace

Status Document::SaveJpeg(const std::string& path, int quality) {
  const std::string folder = FolderOf(path);
  struct stat info;
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    return Status::Error(kLmErrFileNotFound,
                         "could not save " + path + ": the folder does not exist");
  }

  vips::VImage image;
  Status status = Render(&image);
  if (!status.IsOk()) return status;
  try {
    // The rendered document is kept so that the next operations (the thumbnail's resize) start
    // from it instead of decoding the file again.
    image = image.copy_memory();
  } catch (const vips::VError& error) {
    if (startsFromFile_) return Status::NotImage(Describe("read") + VipsReason(error));
    return Status::EngineError(Describe("save") + VipsReason(error));
  }

  vips::VImage web;
  try {
    web = ForWeb(image);
  } catch (const vips::VError& error) {
    return Status::EngineError(Describe("save") + VipsReason(error));
  }

  std::string temporary = path + ".XXXXXX";
  int descriptor = ::mkstemp(temporary.data());
  if (descriptor < 0) {
    return Status::Error(errno == ENOENT ? kLmErrFileNotFound : kLmErrIO,
                         "could not save " + path + ": " + std::strerror(errno));
  }
  ::fchmod(descriptor, ModeFor(path));
  ::close(descriptor);
  try {
    web.jpegsave(temporary.c_str(), vips::VImage::option()
                                        ->set("Q", LibjpegQuality(quality))
                                        ->set("strip", true)
                                        ->set("interlace", false)
                                        ->set("optimize_coding", true));
  } catch (const vips::VError& error) {
    ::unlink(temporary.c_str());
    return Status::Error(kLmErrIO, "could not save " + path + ": " + VipsReason(error));
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    int reason = errno;
    ::unlink(temporary.c_str());
    return Status::Error(kLmErrIO, "could not save " + path + ": " + std::strerror(reason));
  }

  preview_ = image;
  steps_.clear();
  startsFromFile_ = false;
  return Status::Ok();
}

}  // namespace host::image
