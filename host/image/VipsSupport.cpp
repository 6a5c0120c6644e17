#include "image/VipsSupport.h"

#include <vips/vector.h>

#include <cassert>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string_view>

#include "platform/ThreadSafety.h"

namespace host::image {

namespace {

// libvips' classes of the decoders of JPEG, PNG, WebP, TIFF, GIF and HEIF/AVIF.
constexpr const char* kAcceptedLoaders[] = {
    "VipsForeignLoadJpeg", "VipsForeignLoadPng",   "VipsForeignLoadWebp",
    "VipsForeignLoadTiff", "VipsForeignLoadNsgif", "VipsForeignLoadHeif",
};

}  // namespace

void StartVips() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (VIPS_INIT("vitrine") != 0) throw std::runtime_error("the image engine failed to start");
    vips_cache_set_max(0);
    // Only the decoders a gallery's photos need are reachable, whatever a file's name or first
    // bytes claim: libvips' loaders of other formats hand the file to parsers of documents,
    // scientific data or slides, and some of those run other programs. Every loader is blocked,
    // then the ones the host accepts are let through again (each with its file, buffer and
    // source forms); operations that run programs are blocked outright.
    vips_block_untrusted_set(TRUE);
    vips_operation_block_set("VipsForeignLoad", TRUE);
    for (const char* accepted : kAcceptedLoaders) vips_operation_block_set(accepted, FALSE);
    vips_operation_block_set("VipsSystem", TRUE);
    vips_operation_block_set("VipsForeignSaveMagick", TRUE);
    // liborc's code memory is not safe to share between threads: a resize compiles its vector
    // program when it is built and frees it when it is dropped, on whichever thread, and the
    // work ahead builds resizes on several at once. Off for every thread count, so that the
    // pixels never depend on which path ran.
    vips_vector_set_enabled(FALSE);
  });
}

namespace {

thread_local bool isKeepingErrors = false;
// The libvips failures met on this thread, counted by VipsReason.
thread_local int vipsFailures = 0;

// Who is inside libvips: the workers' spans, and the host's thread running an operation alone.
platform::Mutex laneMutex;
std::condition_variable laneChanged;
int workerThreads GUARDED_BY(laneMutex) = 0;
int workersInSpans GUARDED_BY(laneMutex) = 0;
bool isHostAlone GUARDED_BY(laneMutex) = false;

}  // namespace

void ClearVipsErrors() {
  if (!isKeepingErrors) vips_error_clear();
}

VipsWorkerThread::VipsWorkerThread() {
  isKeepingErrors = true;
  platform::MutexLock lock(laneMutex);
  ++workerThreads;
}

VipsWorkerThread::~VipsWorkerThread() {
  platform::MutexLock lock(laneMutex);
  assert(workerThreads > 0);
  --workerThreads;
}

VipsWorkerSpan::VipsWorkerSpan() {
  platform::MutexLock lock(laneMutex);
  while (isHostAlone) lock.Wait(laneChanged);
  ++workersInSpans;
}

VipsWorkerSpan::~VipsWorkerSpan() {
  {
    platform::MutexLock lock(laneMutex);
    assert(workersInSpans > 0);
    --workersInSpans;
  }
  laneChanged.notify_all();
}

Status RunReported(const std::function<Status()>& operation) {
  vipsFailures = 0;
  Status status = operation();
  if (status.IsOk() || vipsFailures == 0 || isKeepingErrors) return status;
  {
    platform::MutexLock lock(laneMutex);
    // Also when an operation run alone reports through another: it is alone already.
    if (workerThreads == 0 || isHostAlone) return status;
    isHostAlone = true;
    while (workersInSpans != 0) lock.Wait(laneChanged);
  }
  struct Release {
    ~Release() {
      {
        platform::MutexLock lock(laneMutex);
        isHostAlone = false;
      }
      laneChanged.notify_all();
    }
  } release;
  vips_error_clear();
  Status alone = operation();
  return alone.IsOk() ? status : alone;
}

std::string VipsReason(const vips::VError& error) {
  ++vipsFailures;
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

std::string LoaderOf(const vips::VImage& image) {
  std::string loader =
      image.get_typeof(VIPS_META_LOADER) != 0 ? image.get_string(VIPS_META_LOADER) : "";
  constexpr std::string_view kSource = "_source";
  if (loader.size() > kSource.size() && loader.ends_with(kSource)) {
    loader.resize(loader.size() - kSource.size());
  }
  return loader;
}

bool HasIccProfile(const vips::VImage& image) {
  return vips_image_get_typeof(image.get_image(), VIPS_META_ICC_NAME) != 0;
}

}  // namespace host::image
