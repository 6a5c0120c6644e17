// Saving a JPEG copy ("save" as "JPEG"): accepts every document; produces a baseline sRGB JPEG
// without metadata, replacing the file at the path only once the new one is complete. Fails when
// the folder is missing or not writable, or when the source turns out damaged while decoding;
// the document and any file at the path are then left as they were.
#include "base/FileContents.h"
#include "image/Document.h"
#include "image/JpegQuality.h"
#include "image/VipsSupport.h"
#include "platform/HeldFolders.h"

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

}  // namespace

Status Document::CheckSaveFolder(const std::string& path) const {
  // Through the held output folders, as the save itself goes.
  if (!platform::IsFolder(FolderOf(path))) {
    return Status::Error(kLmErrFileNotFound,
                         "could not save " + path + ": the folder does not exist");
  }
  return Status::Ok();
}

Status Document::EncodeJpeg(int quality, std::string* bytes) {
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

  try {
    VipsBlob* blob = ForWeb(image).jpegsave_buffer(vips::VImage::option()
                                                       ->set("Q", LibjpegQuality(quality))
                                                       ->set("strip", true)
                                                       ->set("interlace", false)
                                                       ->set("optimize_coding", true));
    size_t size = 0;
    const void* data = vips_blob_get(blob, &size);
    bytes->assign(static_cast<const char*>(data), size);
    vips_area_unref(VIPS_AREA(blob));
  } catch (const vips::VError& error) {
    return Status::EngineError(Describe("save") + VipsReason(error));
  }

  StartFromPixels(image);
  return Status::Ok();
}

Status Document::SaveJpeg(const std::string& path, int quality) {
  Status status = CheckSaveFolder(path);
  if (!status.IsOk()) return status;
  std::string bytes;
  status = EncodeJpeg(quality, &bytes);
  if (!status.IsOk()) return status;
  return WriteFileAtomically(path, bytes);
}

Status Document::SaveEncoded(const std::string& path, const std::string& bytes,
                             const vips::VImage* rendered) {
  Status status = CheckSaveFolder(path);
  if (!status.IsOk()) return status;
  status = WriteFileAtomically(path, bytes);
  if (!status.IsOk()) return status;
  if (rendered != nullptr && rendered->get_image() != nullptr) {
    // The same pixels EncodeJpeg would have kept here: the same file through the same steps.
    StartFromPixels(*rendered);
    return Status::Ok();
  }
  // As after a save of its own: the pixels the bytes hold are kept for what follows (the
  // thumbnail's resize), here as a step of the pipeline, so that a later save of its own
  // computes them exactly as EncodeJpeg did.
  if (startsFromFile_) {
    Step step;
    step.apply = [](const vips::VImage& in) { return in.copy_memory(); };
    steps_.push_back(std::move(step));
  }
  return Status::Ok();
}

}  // namespace host::image
