// What the image events work on: one open image, as the module sees it (title, size, mode, depth,
// caption) and the operations a gallery build asks of it. Two back ends implement it: Document
// (libvips, the host's) and StbDocument (stb, the Windows test host's), so that the event layer
// over them (ImageEvents.h) is one and the two hosts cannot answer the module differently.
//
// Paths and texts are UTF-8. Not thread-safe: one thread at a time works on a document.
//
// Every operation is safe to run twice: one that fails leaves the document as it was before the
// call (its size, mode and depth), so running it again gives what one run would have given. A
// back end may rely on it and run a failed operation once more (the host does: RunReported in
// VipsSupport.h).
#ifndef VITRINE_HOST_IMAGE_IMAGEDOCUMENT_H
#define VITRINE_HOST_IMAGE_IMAGEDOCUMENT_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/Status.h"
#include "sdk/LmTypes.h"

namespace host::image {

// The colour modes a document can be in, with the codes the module reads from "Md  ".
enum class ColorMode { kBitmap, kGrayscale, kIndexed, kRGB, kCMYK, kLab, kMultichannel };
LmCode ModeCode(ColorMode mode);       // "Btmp", "Grys", "Indx", "RGBM", "CMYM", "LbCM", "Mlth"
const char* ModeName(ColorMode mode);  // "bitmap", "grayscale", ... for messages

class ImageDocument {
 public:
  virtual ~ImageDocument() = default;

  // A copy under another title that shares no state either may change. A back end's own class
  // hides this with one that gives its own type.
  std::unique_ptr<ImageDocument> Duplicate(std::string title) const {
    return DuplicateDocument(std::move(title));
  }

  // The file's name with its extension, or the name given to a duplicate.
  virtual const std::string& title() const = 0;
  virtual int width() const = 0;   // pixels, after the EXIF orientation and every operation
  virtual int height() const = 0;  // pixels
  virtual ColorMode mode() const = 0;
  virtual int depth() const = 0;  // bits per channel: 1 (bitmap), 8, 16 or 32 (floating point)
  virtual bool hasAlpha() const = 0;
  // The File Info caption in UTF-8; nullopt when the file has none or the back end reads none.
  virtual const std::optional<std::string>& Caption() const = 0;

  virtual Status ConvertToEightBits() = 0;
  // With flatten, transparency is flattened onto white as well.
  virtual Status ConvertToRGB(bool flatten) = 0;
  virtual Status ConvertToGrayscale() = 0;
  // Flattens transparency onto white; a document without alpha is left as it is.
  virtual Status Flatten() = 0;
  // To width x height pixels, each rounded to the nearest whole pixel (at least 1), bicubic.
  // kLmErrParam for sizes that are not positive and finite, kLmErrImageTooLarge over the pixel
  // limit.
  virtual Status Resize(double width, double height) = 0;
  // Clockwise by degrees.
  virtual Status Rotate(double degrees) = 0;
  // A baseline JPEG at path with the host's quality 0-12, flattened onto white, replacing the
  // file whole (never a partial image at path). kLmErrFileNotFound when the folder does not
  // exist, kLmErrIO when the file cannot be written.
  virtual Status SaveJpeg(const std::string& path, int quality) = 0;

 protected:
  ImageDocument() = default;
  ImageDocument(const ImageDocument&) = default;
  ImageDocument& operator=(const ImageDocument&) = default;

 private:
  virtual std::unique_ptr<ImageDocument> DuplicateDocument(std::string title) const = 0;
};

// The refusals of an open, worded alike by every back end; name is the file's name.
// kLmErrNotImage: "could not open NAME: it is no image the host can read (REASON)".
Status UnreadableImage(const std::string& name, const std::string& reason);
// kLmErrNotImage: "could not open NAME: it is damaged (REASON)".
Status DamagedImage(const std::string& name, const std::string& reason);
// kLmErrNotImage: "could not open NAME: it is a folder, not an image".
Status FolderIsNoImage(const std::string& name);
// kLmErrImageTooLarge: width x height pixels over limit.
Status TooManyPixels(const std::string& name, int width, int height, uint64_t limit);

}  // namespace host::image

#endif  // VITRINE_HOST_IMAGE_IMAGEDOCUMENT_H
