// The image events' descriptors as the module sends them, read into requests: what the host's
// two engines (libvips on Linux, stb in the Windows test host) take from a descriptor, with the
// refusals both give. A key that an event does not know is refused (kLmErrNotHandled), never
// ignored: it could change what the module meant. Texts stay ANSI, as the module sent them.
#ifndef VITRINE_HOST_IMAGE_EVENTREQUESTS_H
#define VITRINE_HOST_IMAGE_EVENTREQUESTS_H

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>

#include "base/Status.h"
#include "core/Value.h"

namespace host::image {

// A code in double quotes, for messages.
std::string Quoted(LmCode code);

// kLmErrNotHandled when in holds a key that is not one of known; event names the event.
Status CheckKeys(const Descriptor& in, std::initializer_list<LmCode> known, LmCode event);

// The open document that "null" names.
struct DocumentChoice {
  enum class Kind {
    kFront,  // no reference, the document in hand ("Trgt") or the first ("Frst")
    kBack,   // the last ("Lst ")
    kIndex,  // by position, 0 the frontmost
    kName,   // by path or title (ansiName)
  };
  Kind kind = Kind::kFront;
  size_t index = 0;
  std::string ansiName;
};
Status ReadDocumentChoice(const Descriptor& in, LmCode event, DocumentChoice* choice);

// "Cls ": only closing without saving ("Svng" missing or "no") is offered, since the engines
// never write over a source file.
Status CheckCloseWithoutSaving(const Descriptor& in);

// "CnvM": "Dpth" 8, and "T   " the class "RGBM" (with "Fltt" to flatten) or "Grys", also as an
// object of that class (its "Rt  " is accepted).
struct ModeRequest {
  bool toEightBits = false;
  std::optional<LmCode> mode;  // kLmClassRgbMode or kLmClassGrayscaleMode
  bool flatten = false;
};
Status ReadModeRequest(const Descriptor& in, ModeRequest* request);

// "ImgS" on a document of width x height pixels: "Wdth"/"Hght" in "#Pxl", "#Rlt" at the
// resolution "Rslt" (72 gives pixels) or "#Prc"; a missing side keeps the proportions when
// "CnsP" is 1, the current size otherwise; "Intr" must be bicubic. The size asked, in pixels.
Status ReadResizeRequest(const Descriptor& in, int width, int height, double* toWidth,
                         double* toHeight);

// "save": "As  " an object of class "JPEG" whose "EQlt" is the quality 0-12 (default 8); "In  "
// the path. The other keys of a copy's save ("Cpy ", "Extn", "LwCs", "Fltt", "AlpC", "NnIm",
// "Prvw") are accepted: the engines always write a flattened copy under the name given, without
// alpha channels, preview or thumbnail.
struct SaveRequest {
  std::string ansiPath;
  int quality = 8;
};
Status ReadSaveRequest(const Descriptor& in, SaveRequest* request);

// "Rtte": "Angl" in degrees ("#Ang"), clockwise.
Status ReadRotateRequest(const Descriptor& in, double* degrees);

}  // namespace host::image

#endif  // VITRINE_HOST_IMAGE_EVENTREQUESTS_H
