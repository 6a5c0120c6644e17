// A document of the host's image engine: an image file opened as a lazy libvips pipeline plus the
// metadata the module asks for (title, size, resolution, colour mode, depth, File Info caption).
//
// Operations only extend the pipeline and update the metadata; pixels are computed when a save
// needs them. The first save replays the pipeline from the file, decoding a JPEG with a
// load-time shrink when a downsizing resize comes before it, and keeps the result in memory, so
// later operations (the thumbnail's resize) start from it and the file is decoded at most once.
//
// Paths and texts are UTF-8; conversion to and from the ANSI code page is the event layer's.
// Not thread-safe: one thread at a time works on a document. A worker of the work ahead opens
// and saves documents of its own and hands one over to the host's thread whole; no document is
// ever used by two threads at once.
//
// Every operation is safe to run twice (ImageDocument.h), its steps included: the host runs an
// operation that fails while workers run once more alone (RunReported, VipsSupport.h).
#ifndef VITRINE_HOST_IMAGE_DOCUMENT_H
#define VITRINE_HOST_IMAGE_DOCUMENT_H

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <vips/vips8>

#include "base/Status.h"
#include "image/FileIdentity.h"
#include "image/ImageDocument.h"
#include "image/SourceFile.h"
#include "sdk/LmTypes.h"

namespace host::image {

struct OpenOptions {
  // Largest image, in pixels, that the engine opens: a file whose image is larger is refused
  // when it is opened (whatever size it would be saved at), so a build skips it like any file
  // that cannot be opened. 200 megapixels holds the largest camera sensors.
  uint64_t pixelLimit = 200'000'000;

  // The largest load-time shrink the engine may use (1, 2, 4 or 8): a smaller one costs more
  // CPU and never less quality. For comparisons of the shrinks' quality.
  int largestLoadShrink = 8;

  // The memory a decode may take, as an estimate from the file's header: one full-size image in
  // the file's own sample format, plus what the decoder itself holds (a progressive JPEG keeps
  // every DCT coefficient of the image). Five bytes per pixel of the limit: an 8-bit RGBA image
  // at the limit fits, a header that asks for more than the pixels it promises does not.
  uint64_t MemoryLimit() const { return pixelLimit * 5; }
};

// Whether files of loader (libvips' name: "jpegload", ...) decode at a load-time shrink: JPEG
// by its DCT scaling, WebP by its decoder's scaling.
bool CanShrinkOnLoad(const std::string& loader);
// Whether files of loader are read at the first save, not at open: those that shrink on load,
// and PNG, whose rows stream through the resize (its chunks are checked at open instead).
bool IsDecodedAtSave(const std::string& loader);
// The load-time shrink for a resize that reduces the image by factor (the smaller of the sides'
// ratios): 1, 2, 4 or 8, leaving the last factor of two or more to the bicubic resize, since
// the shrink on load is a box filter that adds sharpness. A JPEG decodes at 1/8 from
// kJpegEighthFrom on when its long side is at least kJpegEighthSide: measured against a full
// decode resized with lanczos3, after the encode, it then loses at most about 0.002 SSIM
// beside the 1/4 decode and costs a fifth less CPU. Smaller images (web-sized copies carry
// detail at every pixel) lose up to 0.007 there, and keep the factor of two.
inline constexpr double kJpegEighthFrom = 11.4;
inline constexpr int kJpegEighthSide = 1900;
int LoadShrinkFor(double factor, bool isJpeg = false, int longSide = 0);

class Document : public ImageDocument {
 public:
  // Opens the image file at path (SourceFile: once, without blocking or following a link, and
  // only a regular file; every later read of the photo goes through that descriptor): reads its
  // header and the EXIF orientation (applied to the reported size), checks that the file is
  // whole and within the pixel limit. No pixels are decoded for JPEG and WebP files (their
  // structure is checked instead: CanShrinkOnLoad); other formats, which have no load-time
  // shrink, are decoded here once so that damage is found now and not half way through a save.
  // Fails with kLmErrFileNotFound (nothing at path), kLmErrNotImage (no image, or damaged:
  // truncated, unreadable; no regular file), kLmErrIO (the file cannot be opened, with the
  // reason: a shortage of descriptors is no damage), kLmErrImageTooLarge (over
  // options.pixelLimit, or its decode would need more than options.MemoryLimit()).
  // isCheckedWhole: the caller has just opened this very file (same FileIdentity) with a check,
  // so this open reads only the header and leaves every decode to the saves; the results are
  // the same.
  static Status Open(const std::string& path, const OpenOptions& options,
                     std::unique_ptr<Document>* out, bool isCheckedWhole = false);

  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  ~Document() override;

  // A copy of this document under another title; it shares no state that either may change, and
  // keeps the file it came from (the same open file) for the caption and a load-time shrink.
  std::unique_ptr<Document> Duplicate(std::string title) const;

  const std::string& title() const override { return title_; }
  // The file the document was opened from, and which file that was when it was opened.
  const std::string& path() const { return path_; }
  const FileIdentity& identity() const { return identity_; }
  // Every operation since the open with its arguments, in order: two documents of one file
  // (one identity) with equal keys hold the same pixels.
  const std::string& stepsKey() const { return stepsKey_; }
  int width() const override;
  int height() const override;
  double resolution() const { return resolution_; }  // pixels per inch; 72 when the file has none
  ColorMode mode() const override { return mode_; }
  int depth() const override;
  bool hasAlpha() const override;

  // The File Info caption: IPTC Caption-Abstract, else XMP dc:description (x-default), else EXIF
  // ImageDescription, in UTF-8. nullopt when the file has none (or its metadata is unreadable).
  // Read from the file on the first call.
  const std::optional<std::string>& Caption() const override;

  // Mode and depth changes. Converting to RGB goes through the embedded ICC profile to sRGB where
  // there is one; flatten also flattens transparency onto white. A multichannel document cannot
  // become RGB directly (kLmErrImageEngine): convert it to grayscale first.
  Status ConvertToEightBits() override;
  Status ConvertToRGB(bool flatten) override;
  Status ConvertToGrayscale() override;
  // Flattens transparency onto white; a document without alpha is left as it is.
  Status Flatten() override;
  // Resizes to width x height pixels, each rounded to the nearest whole pixel (at least 1), with a
  // bicubic kernel. Fails with kLmErrParam for sizes that are not positive and finite, and with
  // kLmErrImageTooLarge for a result over the pixel limit.
  Status Resize(double width, double height) override;
  // Rotates clockwise by degrees. Multiples of 90 are exact; other angles enlarge the canvas to
  // hold the rotated image and fill the corners with white.
  Status Rotate(double degrees) override;

  // Writes the document as a baseline sRGB JPEG at path with the host's quality 0-12
  // (JpegQuality.h; values outside are clamped), flattened onto white, without the source's
  // metadata (EXIF, GPS, XMP, IPTC, ICC). The file is written beside path under a temporary name
  // and renamed over path when complete, so path never holds a partial image. Fails with
  // kLmErrFileNotFound when path's folder does not exist, kLmErrIO when the file cannot be
  // written, kLmErrNotImage when the source turns out damaged while decoding.
  Status SaveJpeg(const std::string& path, int quality) override;
  // The JPEG file SaveJpeg would write, in memory; the document changes as by SaveJpeg.
  Status EncodeJpeg(int quality, std::string* bytes);
  // Writes bytes that EncodeJpeg gave for a document of the same file and steps key as this
  // one, as SaveJpeg writes its own, and goes on as after SaveJpeg. rendered, when given, is
  // what that document kept after its EncodeJpeg (kept()): this one then goes on from it, as
  // from its own save; else the pixels are computed again when a later step needs them. Fails
  // as SaveJpeg does for the folder and the write.
  Status SaveEncoded(const std::string& path, const std::string& bytes,
                     const vips::VImage* rendered = nullptr);
  // The pixels in memory that the next save starts from (after EncodeJpeg: its result), or an
  // empty image while the document still starts from its file.
  vips::VImage kept();

  // How the last save read the source, for tests and the debug log: the JPEG load-time shrink
  // factor (1 = full size, 0 = the save started from the image kept by an earlier save).
  int lastLoadShrink() const { return lastLoadShrink_; }

 private:
  // One recorded operation, replayed on the decoded source at save time.
  struct Step {
    std::function<vips::VImage(const vips::VImage&)> apply;
    bool needsRandomAccess = false;  // rotations read the image out of order
    std::string key;                 // the operation and its arguments, for stepsKey()
    // For a resize: the size before and after, which decides the load-time shrink.
    bool isResize = false;
    int fromWidth = 0, fromHeight = 0, toWidth = 0, toHeight = 0;
  };

  Document() = default;
  std::unique_ptr<ImageDocument> DuplicateDocument(std::string title) const override {
    return Duplicate(std::move(title));
  }

  // Appends a step: applies it to the preview at once (so the metadata and any libvips refusal
  // are known now) and, for a save from the file, keeps it to replay on the decode.
  Status AddStep(const char* operation, Step step);
  // Appends a resize to width x height that cannot fail (ResizeCannotFail): it changes only the
  // size, so its libvips operations are built on the preview only when pixels are needed.
  void AddResize(Step step, int width, int height);
  // Applies the resizes that AddResize put off to the preview.
  void ApplyDeferred();
  // From now on the document is pixels in memory (those a save has just encoded), and its
  // next steps start from them.
  void StartFromPixels(const vips::VImage& pixels);
  // The document's pixels as a pipeline that a sink can evaluate.
  Status Render(vips::VImage* out);
  // The load-time shrink for the largest size the resizes before the next save ask for
  // (LoadShrinkFor), for a file that has one.
  int PlanShrink() const;
  std::string Describe(const char* operation) const;
  // The folder of path exists (kLmErrFileNotFound otherwise).
  Status CheckSaveFolder(const std::string& path) const;

  std::string path_;
  // The file opened at path_, which every read of the photo goes through.
  std::shared_ptr<const SourceFile> file_;
  FileIdentity identity_;
  std::string stepsKey_;
  std::string title_;
  std::string loader_;  // libvips loader of the file ("jpegload", ...)
  OpenOptions options_;
  double resolution_ = 72;
  ColorMode mode_ = ColorMode::kRGB;

  // Where a save starts: the file itself (a JPEG, decoded at save time), or an image in memory
  // (a non-JPEG decoded at open, or the result of the last save).
  bool startsFromFile_ = false;
  // For a save from the file: the steps so far, replayed on the decode.
  std::vector<Step> steps_;
  // Every step so far applied to the file's header (never evaluated: the metadata) or to the
  // image in memory (then it is also the pipeline that the next save evaluates).
  vips::VImage preview_;
  // Resizes not yet applied to the preview, and the size they give.
  std::vector<Step> deferred_;
  int deferredWidth_ = 0, deferredHeight_ = 0;
  int lastLoadShrink_ = 0;

  mutable bool captionRead_ = false;
  mutable std::optional<std::string> caption_;
};

}  // namespace host::image

#endif  // VITRINE_HOST_IMAGE_DOCUMENT_H
