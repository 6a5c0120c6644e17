// Small helpers over libvips shared by the document operations. Internal to host/image.
#ifndef VITRINE_HOST_IMAGE_VIPSSUPPORT_H
#define VITRINE_HOST_IMAGE_VIPSSUPPORT_H

#include <string>
#include <vector>
#include <vips/vips8>

namespace host::image {

// Starts libvips once per process (thread-safe). The operation cache is turned off: documents
// never repeat an operation, and a cached load could outlive a file that was replaced on disk.
// So is liborc's vector code, which is not thread-safe.
void StartVips();

// The first line of a libvips error, without the trailing newline. Clears libvips' error
// buffer, so call it in every handler of a VError.
std::string VipsReason(const vips::VError& error);
// Empties libvips' error buffer before an operation whose failure is reported, so that the
// message names only its own cause.
void ClearVipsErrors();
// On the calling thread from now on, VipsReason and ClearVipsErrors leave the buffer alone:
// libvips keeps one buffer for every thread, and a worker whose failures are never reported
// must not empty it while the host's thread is between a failure and its message.
void KeepVipsErrorsOnThisThread();

// White in the image's colour space, one value per band (alpha bands opaque).
std::vector<double> WhiteFor(const vips::VImage& image);

// True when the image holds an embedded ICC profile.
bool HasIccProfile(const vips::VImage& image);

}  // namespace host::image

#endif  // VITRINE_HOST_IMAGE_VIPSSUPPORT_H
