/*
 * Turns colour modes into the module's codes and into words for messages, and builds the statuses
 * with which an open is refused. Every function here depends on its arguments alone and keeps no
 * state. The refusals only word a decision the caller has already made.
 */
#include "image/ImageDocument.h"

#include "sdk/LmCodes.h"

namespace host::image {

LmCode ModeCode(ColorMode mode) {
  switch (mode) {
    case ColorMode::kBitmap:
      return kLmClassBitmapMode;
    case ColorMode::kGrayscale:
      return kLmClassGrayscaleMode;
    case ColorMode::kIndexed:
      return kLmClassIndexedMode;
    case ColorMode::kRGB:
      return kLmClassRgbMode;
    case ColorMode::kCMYK:
      return kLmClassCmykMode;
    case ColorMode::kLab:
      return kLmClassLabMode;
    case ColorMode::kMultichannel:
      return kLmClassMultichannelMode;
  }
  // Reached only by a value outside the enumerators, such as a bad cast. The switch has no
  // default, so compilers can warn when a new mode lacks a case.
  return kLmClassMultichannelMode;
}

const char* ModeName(ColorMode mode) {
  switch (mode) {
    case ColorMode::kBitmap:
      return "bitmap";
    case ColorMode::kGrayscale:
      return "grayscale";
    case ColorMode::kIndexed:
      return "indexed colour";
    case ColorMode::kRGB:
      return "RGB";
    case ColorMode::kCMYK:
      return "CMYK";
    case ColorMode::kLab:
      return "Lab";
    case ColorMode::kMultichannel:
      return "multichannel";
  }
  return "unknown";
}

// Shares its result code with DamagedImage and FolderIsNoImage, so only the text tells the three
// apart.
Status UnreadableImage(const std::string& name, const std::string& reason) {
  return Status::NotImage("could not open " + name + ": it is no image the host can read (" +
                          reason + ")");
}

Status DamagedImage(const std::string& name, const std::string& reason) {
  return Status::NotImage("could not open " + name + ": it is damaged (" + reason + ")");
}

Status FolderIsNoImage(const std::string& name) {
  return Status::NotImage("could not open " + name + ": it is a folder, not an image");
}

// The limit is in pixels and the division drops the remainder: 2'500'000 reads as "2 megapixels",
// anything under a million as 0.
Status TooManyPixels(const std::string& name, int width, int height, uint64_t limit) {
  return Status::TooLarge("could not open " + name + ": " + std::to_string(width) + " x " +
                          std::to_string(height) + " pixels are more than the host's limit of " +
                          std::to_string(limit / 1'000'000) +
                          " megapixels (--pixel-limit raises it)");
}

}  // namespace host::image
