// The image events as the action control suite plays them, over a stack of ImageDocuments: the
// one event layer of the host's engine (ImageEngine, libvips) and of the Windows test host's
// (StbImageEngine, stb). It knows the events a gallery build plays — "Opn ", "slct", "Dplc",
// "Cls ", "CnvM", "FltI", "ImgS", "Rtte", "save" and "getd" — with their keys, and the module's
// notice "SkpF" of a file it leaves out; anything else is refused with kLmErrNotHandled and a
// message, never with a crash.
//
// A back end gives the documents (OpenFile) and may run the operations its own way (Run,
// SaveFile) and watch the exchanges (Closing, Resizing, SizeAsked); what an event reads, checks,
// refuses and answers is here only.
//
// Texts and paths in descriptors are ANSI (the module's); the layer converts them at its edge and
// gives the back end UTF-8. Not thread-safe: events arrive on the host's thread.
#ifndef VITRINE_HOST_IMAGE_IMAGEEVENTS_H
#define VITRINE_HOST_IMAGE_IMAGEEVENTS_H

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "core/EventPlayer.h"
#include "core/Value.h"
#include "image/DocumentStack.h"
#include "image/ImageDocument.h"

namespace host::image {

// What the engine has done since it was made.
struct EngineCounts {
  int opened = 0;  // documents opened from files
  int saved = 0;   // JPEG files written
  int failed = 0;  // files that failed to open or to save
};

// One report to the front end.
struct EngineReport {
  // kFailed: a file could not be opened, or its outputs named (the module skips it); kNotSaved: an
  // output could not be written (the module ends its build there).
  enum class Kind { kOpened, kSaved, kFailed, kNotSaved };
  Kind kind = Kind::kOpened;
  std::string path;     // UTF-8: the file opened, written, or that failed
  std::string message;  // for kFailed and kNotSaved: the reason, naming the file
  EngineCounts counts;  // the counts after this report
};
using ProgressCallback = std::function<void(const EngineReport&)>;

class ImageEvents : public EventPlayer {
 public:
  ~ImageEvents() override;

  // Plays one event on the documents (see host::EventPlayer). dialogOption is accepted and
  // ignored: the engines show no dialogs.
  LmErr Play(LmCode event, const Descriptor* descriptor, int32_t dialogOption,
             std::optional<Descriptor>* result) final;

  // Called after each open, save and failure, on the thread that played the event. The callback
  // must not play events. An empty function removes it.
  void SetProgressCallback(ProgressCallback callback) { progress_ = std::move(callback); }
  const EngineCounts& Counts() const { return counts_; }
  // The reason of the last refused event ("" after a success), for the front end's messages.
  const std::string& LastError() const { return lastError_; }

  DocumentStack& Documents() { return documents_; }

 protected:
  ImageEvents() = default;

  // Opens the image file at path (UTF-8). The failures name the file (ImageDocument.h's
  // refusals); kLmErrFileNotFound when nothing is there.
  virtual Status OpenFile(const std::string& path, std::unique_ptr<ImageDocument>* out) = 0;
  // Runs one operation on a document whose failure the event reports. Once, unless the back end
  // knows better (every operation is safe to run twice: ImageDocument.h).
  virtual Status Run(const std::function<Status()>& operation) { return operation(); }
  // Writes document as a JPEG at path (UTF-8) with the host's quality.
  virtual Status SaveFile(ImageDocument& document, const std::string& path, int quality);

  // What the module does with its documents, for a back end that works ahead of it: the front
  // document is about to close; document is about to be resized to width x height; the module
  // asks document's properties.
  virtual void Closing(ImageDocument& document) {}
  virtual void Resizing(ImageDocument& document, double width, double height) {}
  virtual void SizeAsked(ImageDocument& document) {}

 private:
  LmErr Dispatch(LmCode event, const Descriptor& in, std::optional<Descriptor>* result);
  LmErr OpenEvent(const Descriptor& in, std::optional<Descriptor>* result);
  LmErr SelectEvent(const Descriptor& in);
  LmErr DuplicateEvent(const Descriptor& in);
  LmErr CloseEvent(const Descriptor& in);
  LmErr ConvertModeEvent(const Descriptor& in);
  LmErr FlattenEvent(const Descriptor& in);
  LmErr ResizeEvent(const Descriptor& in);
  LmErr RotateEvent(const Descriptor& in);
  LmErr SaveEvent(const Descriptor& in);
  LmErr GetEvent(const Descriptor& in, std::optional<Descriptor>* result);
  LmErr SkipFileEvent(const Descriptor& in);

  // kLmErrNotHandled when in holds a key that is not one of known: a key the engine ignored
  // could change what the caller meant.
  LmErr CheckKeys(const Descriptor& in, std::initializer_list<LmCode> known);
  // The document a "null" reference names (the frontmost when there is no reference).
  LmErr Target(const Descriptor& in, ImageDocument** out);
  LmErr Refuse(LmErr code, std::string message);
  LmErr Fail(const Status& status);
  void Report(EngineReport::Kind kind, const std::string& path, const std::string& message);

  DocumentStack documents_;
  EngineCounts counts_;
  ProgressCallback progress_;
  std::string lastError_;
  LmCode event_ = 0;  // the event being played, for messages
};

}  // namespace host::image

#endif  // VITRINE_HOST_IMAGE_IMAGEEVENTS_H
