// Opening a file: accepts any image libvips reads; produces a document whose size already has the
// EXIF orientation applied. Fails for a missing or unreadable file, a file that is no image or is
// damaged, and an image over the pixel limit; nothing stays open after a failure.
#include <optional>

#include "image/Document.h"
#include "image/FileChecks.h"
#include "image/FileMetadata.h"
#include "image/VipsSupport.h"

namespace host::image {

namespace {

std::string FileName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

ColorMode ModeOf(const vips::VImage& image, const SourceFile& file, const std::string& loader) {
  const int bands = image.bands();
  switch (image.interpretation()) {
    case VIPS_INTERPRETATION_B_W:
    case VIPS_INTERPRETATION_GREY16:
      if (bands > 2) return ColorMode::kMultichannel;
      if (bands == 1 && image.format() == VIPS_FORMAT_UCHAR &&
          ((loader == "pngload" && IsBilevelPng(file.descriptor())) ||
           (loader == "tiffload" && ReadTiffBitsPerSample(file) == 1))) {
        return ColorMode::kBitmap;
      }
      return ColorMode::kGrayscale;
    case VIPS_INTERPRETATION_CMYK:
      return bands == 4 || bands == 5 ? ColorMode::kCMYK : ColorMode::kMultichannel;
    case VIPS_INTERPRETATION_LAB:
    case VIPS_INTERPRETATION_LABQ:
    case VIPS_INTERPRETATION_LABS:
      return ColorMode::kLab;
    case VIPS_INTERPRETATION_sRGB:
    case VIPS_INTERPRETATION_RGB:
    case VIPS_INTERPRETATION_RGB16:
    case VIPS_INTERPRETATION_scRGB:
      if (bands != 3 && bands != 4) return ColorMode::kMultichannel;
      return image.get_typeof("palette-bit-depth") != 0 ? ColorMode::kIndexed : ColorMode::kRGB;
    default:
      return ColorMode::kMultichannel;
  }
}

double ResolutionOf(const vips::VImage& image) {
  // libvips stores pixels per millimetre and gives 1 when the file names no resolution.
  double perMillimetre = image.xres();
  if (!(perMillimetre > 0) || perMillimetre == 1.0) return 72;
  return perMillimetre * 25.4;
}

std::string Megabytes(uint64_t bytes) { return std::to_string((bytes + 999'999) / 1'000'000); }

int BytesPerSample(VipsBandFormat format) {
  switch (format) {
    case VIPS_FORMAT_UCHAR:
    case VIPS_FORMAT_CHAR:
      return 1;
    case VIPS_FORMAT_USHORT:
    case VIPS_FORMAT_SHORT:
      return 2;
    case VIPS_FORMAT_DOUBLE:
    case VIPS_FORMAT_COMPLEX:
      return 8;
    case VIPS_FORMAT_DPCOMPLEX:
      return 16;
    default:
      return 4;
  }
}

}  // namespace

Status Document::Open(const std::string& path, const OpenOptions& options,
                      std::unique_ptr<Document>* out, bool isCheckedWhole) {
  StartVips();
  ClearVipsErrors();
  const std::string name = FileName(path);
  std::shared_ptr<const SourceFile> file;
  if (Status opened = SourceFile::Open(path, name, &file); !opened.IsOk()) return opened;
  std::optional<vips::VSource> source;
  if (Status read = file->NewVipsSource(name, &source); !read.IsOk()) return read;

  vips::VImage header;
  std::string loader;
  try {
    // Reads the header only; pixels come later, through the access mode that suits the use.
    header = vips::VImage::new_from_source(
        *source, "", vips::VImage::option()->set("fail_on", VIPS_FAIL_ON_TRUNCATED));
    loader = LoaderOf(header);
  } catch (const vips::VError& error) {
    return UnreadableImage(name, VipsReason(error));
  }

  // Refused here, before any decode, rather than at a save: the build skips a file that does
  // not open and goes on, but ends at a failed save.
  const uint64_t pixels = uint64_t(header.width()) * uint64_t(header.height());
  if (pixels > options.pixelLimit) {
    return TooManyPixels(name, header.width(), header.height(), options.pixelLimit);
  }
  const bool isDecodedAtSave = IsDecodedAtSave(loader);
  JpegLayout layout;
  std::string damage;
  // A file checked whole a moment ago passed the memory estimate with these options too.
  // libvips reads a WebP header by parsing every RIFF chunk and the image's frame header, so
  // a cut or inconsistent WebP has failed above already; a JPEG's header tells nothing of
  // its end.
  if (loader == "jpegload" && !isCheckedWhole) damage = InspectJpeg(file->descriptor(), &layout);
  // A PNG streams into the resize at save time; a cut or damaged chunk shows here all the same.
  if (loader == "pngload" && !isCheckedWhole) damage = FindPngDamage(file->descriptor());
  const uint64_t decodeBytes =
      pixels * uint64_t(header.bands()) * uint64_t(BytesPerSample(header.format())) +
      JpegCoefficientBytes(layout);
  if (decodeBytes > options.MemoryLimit()) {
    return Status::TooLarge(
        "could not open " + name + ": decoding its " + std::to_string(header.width()) + " x " +
        std::to_string(header.height()) + " pixels" +
        (layout.isProgressive ? " (a progressive JPEG)" : "") + " would take " +
        Megabytes(decodeBytes) + " MB, more than the host's limit of " +
        Megabytes(options.MemoryLimit()) + " MB for one image (--pixel-limit raises it)");
  }

  std::unique_ptr<Document> document(new Document());
  document->path_ = path;
  document->identity_ = IdentityOf(file->info());
  document->title_ = name;
  document->loader_ = loader;
  document->options_ = options;
  document->resolution_ = ResolutionOf(header);
  document->mode_ = ModeOf(header, *file, loader);

  try {
    if (isDecodedAtSave || isCheckedWhole) {
      if (!damage.empty()) {
        return DamagedImage(name, damage);
      }
      // Decoded at save time, when the size it is wanted at is known, or streamed through it.
      document->startsFromFile_ = true;
      document->preview_ = header.autorot();
    } else {
      // Neither shrunk on load nor streamed: decode once now, so that damage shows here. The
      // turn of the orientation stays a step over that one copy in memory.
      std::optional<vips::VSource> pixels;
      if (Status read = file->NewVipsSource(name, &pixels); !read.IsOk()) return read;
      vips::VImage decoded =
          vips::VImage::new_from_source(*pixels, "",
                                        vips::VImage::option()
                                            ->set("access", VIPS_ACCESS_SEQUENTIAL)
                                            ->set("fail_on", VIPS_FAIL_ON_TRUNCATED))
              .copy_memory();
      document->preview_ = decoded.autorot();
    }
  } catch (const vips::VError& error) {
    return DamagedImage(name, VipsReason(error));
  }
  document->file_ = std::move(file);
  *out = std::move(document);
  return Status::Ok();
}

}  // namespace host::image
