// Small helpers over libvips shared by the document operations. Internal to host/image.
#ifndef VITRINE_HOST_IMAGE_VIPSSUPPORT_H
#define VITRINE_HOST_IMAGE_VIPSSUPPORT_H

#include <functional>
#include <string>
#include <vector>
#include <vips/vips8>

#include "base/Status.h"

namespace host::image {

// Starts libvips once per process (thread-safe). The operation cache is turned off: documents
// never repeat an operation, and a cached load could outlive a file that was replaced on disk.
// So is liborc's vector code, which is not thread-safe. Only the loaders of JPEG, PNG, WebP, TIFF,
// GIF and HEIF/AVIF files can run: a file of any other format, whatever its name, is no image to
// the host.
void StartVips();

// The first line of a libvips error, without the trailing newline. Clears libvips' error
// buffer, so call it in every handler of a VError.
std::string VipsReason(const vips::VError& error);
// Empties libvips' error buffer before an operation whose failure is reported, so that the
// message names only its own cause.
void ClearVipsErrors();

// libvips keeps one error buffer for the whole process, shared by all threads, so a worker of the
// work ahead that fails while the host's thread does puts its own lines into the host's message.
// Workers therefore run their libvips work inside a VipsWorkerSpan, on a thread that holds a
// VipsWorkerThread, and the host's thread runs every document operation whose failure it reports
// through RunReported.

// For the life of a worker thread: there, VipsReason and ClearVipsErrors leave the buffer alone
// (a worker's failures are never reported), and RunReported knows that workers exist.
class VipsWorkerThread {
 public:
  VipsWorkerThread();
  ~VipsWorkerThread();
  VipsWorkerThread(const VipsWorkerThread&) = delete;
  VipsWorkerThread& operator=(const VipsWorkerThread&) = delete;
};

// Around a worker's libvips calls: waits while the host's thread runs an operation alone.
class VipsWorkerSpan {
 public:
  VipsWorkerSpan();
  ~VipsWorkerSpan();
  VipsWorkerSpan(const VipsWorkerSpan&) = delete;
  VipsWorkerSpan& operator=(const VipsWorkerSpan&) = delete;
};

// Runs operation, a document operation of the host's thread. When it fails with a libvips
// message while worker threads exist, that message may be a worker's: the operation is run once
// more with the workers held between their spans, and the failure of that run is given (the
// first one when the second run succeeds). So every operation given here must be safe to run
// twice: one that fails leaves what it works on as it was, or at least as fit to run again (the
// rule Document states for its operations). Without workers, the one run's status.
Status RunReported(const std::function<Status()>& operation);

// White in the image's colour space, one value per band (alpha bands opaque).
std::vector<double> WhiteFor(const vips::VImage& image);

// The name of the loader that read image ("jpegload", ...), without the "_source" of the loaders
// that read from a source: the same decoder as the loader of a file of that name. "" when none.
std::string LoaderOf(const vips::VImage& image);

// True when the image holds an embedded ICC profile.
bool HasIccProfile(const vips::VImage& image);

}  // namespace host::image

#endif  // VITRINE_HOST_IMAGE_VIPSSUPPORT_H
