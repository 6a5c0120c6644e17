#include "image/VipsSupport.h"

#include <vips/vector.h>

#include <mutex>
#include <stdexcept>

namespace host::image {

void StartVips() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (VIPS_INIT("vitrine") != 0) throw std::runtime_error("the image engine failed to start");
    vips_cache_set_max(0);
    // liborc's code memory is not safe to share between threads: a resize compiles its vector
    // program when it is built and frees it when it is dropped, on whichever thread, and the
    // work ahead builds resizes on several at once. Off for every thread count, so that the
    // pixels never depend on which path ran.
    vips_vector_set_enabled(FALSE);
  });
}

namespace {

thread_local bool isKeepingErrors = false;

}  // namespace

void ClearVipsErrors() {
  if (!isKeepingErrors) vips_error_clear();
}

void KeepVipsErrorsOnThisThread() { isKeepingErrors = true; }

std::string VipsReason(const vips::VError& error) {
  std::string text = error.what();
  // libvips keeps every message until cleared; the next failure should name only its own cause.
  ClearVipsErrors();
  // libvips joins the messages of every failing layer; the first names the cause.
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  size_t newline = text.find('\n');
  if (newline != std::string::npos) text.resize(newline);
  return text.empty() ? "the image engine failed" : text;
}

std::vector<double> WhiteFor(const vips::VImage& image) {
  VipsInterpretation interpretation = image.interpretation();
  int bands = image.bands();
  double maximum = 255;
  if (image.format() == VIPS_FORMAT_USHORT || interpretation == VIPS_INTERPRETATION_RGB16 ||
      interpretation == VIPS_INTERPRETATION_GREY16) {
    maximum = 65535;
  } else if (interpretation == VIPS_INTERPRETATION_scRGB) {
    maximum = 1;
  }
  std::vector<double> white(bands, maximum);
  if (interpretation == VIPS_INTERPRETATION_CMYK) {
    // No ink is white; only an alpha band beyond the four inks stays opaque.
    for (int i = 0; i < bands && i < 4; ++i) white[i] = 0;
  } else if (interpretation == VIPS_INTERPRETATION_LAB ||
             interpretation == VIPS_INTERPRETATION_LABS) {
    double lightness = interpretation == VIPS_INTERPRETATION_LABS ? 32767 : 100;
    if (bands > 0) white[0] = lightness;
    for (int i = 1; i < bands && i < 3; ++i) white[i] = 0;
  }
  return white;
}

bool HasIccProfile(const vips::VImage& image) {
  return vips_image_get_typeof(image.get_image(), VIPS_META_ICC_NAME) != 0;
}

}  // namespace host::image
