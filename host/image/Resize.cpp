// Resizing ("ImgS"): accepts every document and positive, finite sizes; produces exactly the
// rounded size asked for, resampled with a bicubic kernel. Fails for a size that is not
// positive and finite, or whose area is over the pixel limit.
#include <cmath>

#include "image/Document.h"
#include "image/VipsSupport.h"

namespace host::image {

namespace {

// in resized to width x height exactly. libvips rounds the scaled size on its own, which can
// land a pixel off the size asked for; the last row or column is then cropped or repeated.
vips::VImage ResizeExactly(const vips::VImage& in, int width, int height) {
  if (in.width() == width && in.height() == height) return in;
  const double horizontal = double(width) / in.width();
  const double vertical = double(height) / in.height();
  vips::VImage out =
      in.resize(horizontal,
                vips::VImage::option()->set("vscale", vertical)->set("kernel", VIPS_KERNEL_CUBIC));
  if (out.width() != width || out.height() != height) {
    if (out.width() < width || out.height() < height) {
      out = out.embed(0, 0, std::max(width, out.width()), std::max(height, out.height()),
                      vips::VImage::option()->set("extend", VIPS_EXTEND_COPY));
    }
    out = out.crop(0, 0, width, height);
  }
  return out;
}

// Whether ResizeExactly on in cannot fail and changes nothing but the size: an 8-bit image
// that is not coded, as the module's documents are once converted to RGB for a save.
bool ResizeCannotFail(const vips::VImage& in) {
  return in.coding() == VIPS_CODING_NONE && in.format() == VIPS_FORMAT_UCHAR;
}

}  // namespace

Status Document::Resize(double width, double height) {
  if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0) {
    return Status::InvalidArgument(Describe("resize") + "the size " + std::to_string(width) +
                                   " x " + std::to_string(height) + " is not positive");
  }
  const double roundedWidth = std::max(1.0, std::round(width));
  const double roundedHeight = std::max(1.0, std::round(height));
  if (roundedWidth * roundedHeight > double(options_.pixelLimit)) {
    return Status::TooLarge(Describe("resize") + "the size " + std::to_string(width) + " x " +
                            std::to_string(height) + " is more than the host's limit of " +
                            std::to_string(options_.pixelLimit) + " pixels");
  }
  Step step;
  step.isResize = true;
  step.fromWidth = this->width();
  step.fromHeight = this->height();
  step.toWidth = int(roundedWidth);
  step.toHeight = int(roundedHeight);
  const int toWidth = step.toWidth, toHeight = step.toHeight;
  step.key = "resize " + std::to_string(toWidth) + "x" + std::to_string(toHeight);
  step.apply = [toWidth, toHeight](const vips::VImage& in) {
    return ResizeExactly(in, toWidth, toHeight);
  };
  // Building a resize's operations takes the host's thread about a millisecond: it is put off
  // until the pixels are needed, which a save made ahead never needs. The resizes put off
  // already leave the preview's format and coding as they are.
  if (ResizeCannotFail(preview_)) {
    AddResize(std::move(step), toWidth, toHeight);
    return Status::Ok();
  }
  return AddStep("resize", std::move(step));
}

}  // namespace host::image
