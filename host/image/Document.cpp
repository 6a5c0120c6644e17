// The document's state and its replay at save time. The operations live in one file each
// (OpenDocument.cpp, ModeChange.cpp, Flatten.cpp, Resize.cpp, Rotate.cpp, SaveJpeg.cpp).
#include "image/Document.h"

#include <algorithm>

#include "image/FileMetadata.h"
#include "image/VipsSupport.h"
#include "sdk/LmCodes.h"

namespace host::image {

Document::~Document() = default;

std::unique_ptr<Document> Document::Duplicate(std::string title) const {
  std::unique_ptr<Document> copy(new Document());
  copy->path_ = path_;
  copy->file_ = file_;
  copy->identity_ = identity_;
  copy->stepsKey_ = stepsKey_;
  copy->title_ = std::move(title);
  copy->loader_ = loader_;
  copy->options_ = options_;
  copy->resolution_ = resolution_;
  copy->mode_ = mode_;
  // libvips images are immutable once built, so both documents may share them.
  copy->startsFromFile_ = startsFromFile_;
  copy->steps_ = steps_;
  copy->preview_ = preview_;
  copy->deferred_ = deferred_;
  copy->deferredWidth_ = deferredWidth_;
  copy->deferredHeight_ = deferredHeight_;
  copy->captionRead_ = captionRead_;
  copy->caption_ = caption_;
  return copy;
}

int Document::width() const { return deferred_.empty() ? preview_.width() : deferredWidth_; }
int Document::height() const { return deferred_.empty() ? preview_.height() : deferredHeight_; }
bool Document::hasAlpha() const {
  // Packed Lab has four bands and a multichannel document any number, none of them alpha.
  return mode_ != ColorMode::kMultichannel && preview_.coding() == VIPS_CODING_NONE &&
         preview_.has_alpha();
}

int Document::depth() const {
  if (mode_ == ColorMode::kBitmap) return 1;
  switch (preview_.format()) {
    case VIPS_FORMAT_UCHAR:
    case VIPS_FORMAT_CHAR:
      return 8;
    case VIPS_FORMAT_USHORT:
    case VIPS_FORMAT_SHORT:
      return 16;
    default:
      return 32;
  }
}

std::string Document::Describe(const char* operation) const {
  return std::string("could not ") + operation + " " + title_ + ": ";
}

Status Document::AddStep(const char* operation, Step step) {
  ClearVipsErrors();
  try {
    ApplyDeferred();
    vips::VImage next = step.apply(preview_);
    preview_ = next;
  } catch (const vips::VError& error) {
    return Status::EngineError(Describe(operation) + VipsReason(error));
  }
  stepsKey_ += step.key;
  stepsKey_ += ';';
  if (startsFromFile_) steps_.push_back(std::move(step));
  return Status::Ok();
}

void Document::AddResize(Step step, int width, int height) {
  stepsKey_ += step.key;
  stepsKey_ += ';';
  deferred_.push_back(step);
  deferredWidth_ = width;
  deferredHeight_ = height;
  if (startsFromFile_) steps_.push_back(std::move(step));
}

void Document::ApplyDeferred() {
  // One at a time, so that a failure leaves the document as it was before the failed one.
  for (; !deferred_.empty(); deferred_.erase(deferred_.begin())) {
    preview_ = deferred_.front().apply(preview_);
  }
}

void Document::StartFromPixels(const vips::VImage& pixels) {
  preview_ = pixels;
  deferred_.clear();
  steps_.clear();
  startsFromFile_ = false;
}

vips::VImage Document::kept() {
  if (startsFromFile_) return vips::VImage();
  ApplyDeferred();
  return preview_;
}

bool CanShrinkOnLoad(const std::string& loader) {
  return loader == "jpegload" || loader == "webpload";
}

bool IsDecodedAtSave(const std::string& loader) {
  return CanShrinkOnLoad(loader) || loader == "pngload";
}

int LoadShrinkFor(double factor, bool isJpeg, int longSide) {
  if (factor >= 16 || (isJpeg && factor >= kJpegEighthFrom && longSide >= kJpegEighthSide)) {
    return 8;
  }
  if (factor >= 8) return 4;
  if (factor >= 4) return 2;
  return 1;
}

int Document::PlanShrink() const {
  if (!startsFromFile_ || !CanShrinkOnLoad(loader_)) return 1;
  // The reduction to the largest size asked: a later resize may enlarge again what an earlier
  // one reduced, and the decode must hold enough for both.
  double least = 0, reduction = 1;
  int longSide = 0;
  for (const Step& step : steps_) {
    if (!step.isResize) continue;
    if (longSide == 0) longSide = std::max(step.fromWidth, step.fromHeight);
    reduction *=
        std::min(double(step.fromWidth) / step.toWidth, double(step.fromHeight) / step.toHeight);
    least = least == 0 ? reduction : std::min(least, reduction);
  }
  if (least == 0) return 1;
  return std::min(options_.largestLoadShrink,
                  LoadShrinkFor(least, loader_ == "jpegload", longSide));
}

Status Document::Render(vips::VImage* out) {
  ClearVipsErrors();
  lastLoadShrink_ = 0;
  if (!startsFromFile_) {
    // The preview is every step applied to the image in memory: the pipeline itself, once the
    // resizes put off are built (building one twice would cost as much as running it on a
    // thumbnail).
    try {
      ApplyDeferred();
    } catch (const vips::VError& error) {
      return Status::EngineError(Describe("save") + VipsReason(error));
    }
    *out = preview_;
    return Status::Ok();
  }
  const int shrink = PlanShrink();
  const bool isJpeg = loader_ == "jpegload";
  const bool isStreamed = loader_ == "pngload";
  std::optional<vips::VSource> source;
  if (Status opened = file_->NewVipsSource(title_, &source); !opened.IsOk()) return opened;
  vips::VImage image;
  try {
    vips::VOption* options = vips::VImage::option()
                                 ->set("access", VIPS_ACCESS_SEQUENTIAL)
                                 ->set("fail_on", VIPS_FAIL_ON_TRUNCATED);
    // WebP's decoder scales to the rounded size; the resize then makes the exact one.
    if (shrink > 1 && isJpeg) options->set("shrink", shrink);
    if (shrink > 1 && !isJpeg) options->set("scale", 1.0 / shrink);
    // Open found the loader: no second search through every loader's sniffing of the file.
    // A PNG streams, row by row, into what follows; other formats are decoded whole, into the
    // one copy that an open without the check keeps.
    if (isJpeg) {
      image = vips::VImage::jpegload_source(*source, options);
    } else if (isStreamed) {
      image = vips::VImage::new_from_source(*source, "", options);
    } else {
      image = vips::VImage::new_from_source(*source, "", options).copy_memory();
    }
  } catch (const vips::VError& error) {
    return Status::NotImage(Describe("read") + VipsReason(error));
  }
  uint64_t pixels = uint64_t(image.width()) * uint64_t(image.height());
  if (pixels > options_.pixelLimit) {
    return Status::TooLarge(
        Describe("read") + std::to_string(image.width()) + " x " + std::to_string(image.height()) +
        " pixels are more than the host's limit of " + std::to_string(options_.pixelLimit) +
        "; resize the image to a smaller size first");
  }
  lastLoadShrink_ = shrink;
  bool isSequential = isJpeg || isStreamed;
  // Shown with G_MESSAGES_DEBUG=vitrine, beside libvips' own --vips-info messages.
  g_log("vitrine", G_LOG_LEVEL_INFO, "%s: decoded at 1/%d, %d x %d", title_.c_str(), shrink,
        image.width(), image.height());
  try {
    if (image.get_typeof(VIPS_META_ORIENTATION) != 0 && image.get_int(VIPS_META_ORIENTATION) != 1) {
      // Turning reads out of order, which a streaming decoder cannot serve.
      image = (isSequential ? image.copy_memory() : image).autorot();
      isSequential = false;
    }
    for (const Step& step : steps_) {
      if (step.needsRandomAccess && isSequential) {
        image = image.copy_memory();
        isSequential = false;
      }
      image = step.apply(image);
    }
  } catch (const vips::VError& error) {
    return Status::NotImage(Describe("read") + VipsReason(error));
  }
  *out = image;
  return Status::Ok();
}

const std::optional<std::string>& Document::Caption() const {
  if (!captionRead_) {
    caption_ = ReadCaption(*file_);
    captionRead_ = true;
  }
  return caption_;
}

}  // namespace host::image
