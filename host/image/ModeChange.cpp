// Mode and depth changes ("CnvM"). Eight bits: accepts every mode, scales 16-bit and floating
// point channels to 0-255. RGB: accepts every mode but multichannel, goes through the embedded
// ICC profile to sRGB where there is one, keeps the depth. Grayscale: accepts every mode; a
// multichannel document keeps its first channel. Each fails only when libvips refuses.
#include "image/Document.h"
#include "image/VipsSupport.h"

namespace host::image {

namespace {

bool IsSixteenBit(const vips::VImage& image) {
  return image.format() == VIPS_FORMAT_USHORT || image.format() == VIPS_FORMAT_SHORT;
}

// image without its ICC profile: after a conversion the old profile (or the one libvips attached
// while converting) would mislabel the pixels.
vips::VImage WithoutProfile(const vips::VImage& image) {
  if (!HasIccProfile(image)) return image;
  vips::VImage out = image.copy();
  out.remove(VIPS_META_ICC_NAME);
  return out;
}

// The image in sRGB (RGB16 when sixteenBit), through its ICC profile when it has one.
vips::VImage ToSrgb(const vips::VImage& in, bool hasProfile, bool sixteenBit) {
  if (hasProfile) {
    return WithoutProfile(in.icc_transform("srgb", vips::VImage::option()
                                                       ->set("embedded", true)
                                                       ->set("intent", VIPS_INTENT_RELATIVE)
                                                       ->set("depth", sixteenBit ? 16 : 8)));
  }
  return WithoutProfile(
      in.colourspace(sixteenBit ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_sRGB));
}

}  // namespace

Status Document::ConvertToEightBits() {
  if (depth() == 8 || mode_ == ColorMode::kBitmap) return Status::Ok();
  const VipsInterpretation interpretation = preview_.interpretation();
  Step step;
  step.key = "8 bits";
  step.apply = [interpretation](const vips::VImage& in) {
    switch (interpretation) {
      case VIPS_INTERPRETATION_RGB16:
      case VIPS_INTERPRETATION_scRGB:
        return in.colourspace(VIPS_INTERPRETATION_sRGB);
      case VIPS_INTERPRETATION_GREY16:
        return in.colourspace(VIPS_INTERPRETATION_B_W);
      case VIPS_INTERPRETATION_LAB:
      case VIPS_INTERPRETATION_LABS:
        // libvips' 8-bit Lab is its packed LabQ coding.
        return in.colourspace(VIPS_INTERPRETATION_LABQ);
      default:
        // 16-bit channels of other modes (CMYK, multichannel) keep their meaning at 1/257.
        if (in.format() == VIPS_FORMAT_USHORT) {
          return (in / 257.0)
              .cast(VIPS_FORMAT_UCHAR)
              .copy(vips::VImage::option()->set("interpretation", interpretation));
        }
        return in.cast(VIPS_FORMAT_UCHAR);
    }
  };
  return AddStep("convert to 8 bits per channel", std::move(step));
}

Status Document::ConvertToRGB(bool flatten) {
  if (mode_ == ColorMode::kMultichannel) {
    return Status::EngineError(Describe("convert to RGB") +
                               "a multichannel document has no colour meaning; convert it to "
                               "grayscale first");
  }
  if (flatten) {
    Status status = Flatten();
    if (!status.IsOk()) return status;
  }
  const bool hasProfile = HasIccProfile(preview_);
  const bool sixteenBit = IsSixteenBit(preview_);
  const bool isPlainSrgb = !hasProfile && (preview_.interpretation() == VIPS_INTERPRETATION_sRGB ||
                                           preview_.interpretation() == VIPS_INTERPRETATION_RGB16);
  if (!isPlainSrgb) {
    Step step;
    step.key = "rgb";
    step.apply = [hasProfile, sixteenBit](const vips::VImage& in) {
      return ToSrgb(in, hasProfile, sixteenBit);
    };
    Status status = AddStep("convert to RGB", std::move(step));
    if (!status.IsOk()) return status;
  }
  mode_ = ColorMode::kRGB;
  return Status::Ok();
}

Status Document::ConvertToGrayscale() {
  if (mode_ == ColorMode::kGrayscale) return Status::Ok();
  if (mode_ == ColorMode::kBitmap) {
    // A bitmap is already held as 0 and 255 in one 8-bit band: only its mode changes.
    mode_ = ColorMode::kGrayscale;
    return Status::Ok();
  }
  const bool isMultichannel = mode_ == ColorMode::kMultichannel;
  const bool hasProfile = HasIccProfile(preview_);
  const bool sixteenBit = IsSixteenBit(preview_);
  Step step;
  step.key = "grey";
  step.apply = [isMultichannel, hasProfile, sixteenBit](const vips::VImage& in) {
    if (isMultichannel) {
      return in.extract_band(0).copy(vips::VImage::option()->set(
          "interpretation", sixteenBit ? VIPS_INTERPRETATION_GREY16 : VIPS_INTERPRETATION_B_W));
    }
    // Through sRGB first when a profile says what the colours are.
    vips::VImage colour = hasProfile ? ToSrgb(in, true, sixteenBit) : in;
    return WithoutProfile(
        colour.colourspace(sixteenBit ? VIPS_INTERPRETATION_GREY16 : VIPS_INTERPRETATION_B_W));
  };
  Status status = AddStep("convert to grayscale", std::move(step));
  if (!status.IsOk()) return status;
  mode_ = ColorMode::kGrayscale;
  return Status::Ok();
}

}  // namespace host::image
