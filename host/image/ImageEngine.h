// The host's image engine as the action control suite sees it: an event player over a stack of
// documents. It knows the events a gallery build plays — "Opn ", "slct", "Dplc", "Cls ", "CnvM",
// "FltI", "ImgS", "Rtte", "save" and "getd" — with their keys, and the module's notice "SkpF" of
// a file it leaves out; anything else is refused with kLmErrNotHandled and a message, never with
// a crash.
//
// Install it with Host::SetEventPlayer(&engine); the engine must outlive the installation.
// Texts and paths in descriptors are ANSI (the module's); the engine converts them at its edge.
// Not thread-safe: events arrive on the host's thread. With jobs above 1 the engine runs worker
// threads of its own, which the module never sees: every event gives what it gives without.
#ifndef VITRINE_HOST_IMAGE_IMAGEENGINE_H
#define VITRINE_HOST_IMAGE_IMAGEENGINE_H

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

#include "core/EventPlayer.h"
#include "core/Value.h"
#include "image/Document.h"
#include "image/DocumentStack.h"
#include "image/ExportExpectation.h"
#include "image/WorkAhead.h"

namespace host::image {

struct EngineSettings {
  // Opening: the pixel limit.
  OpenOptions open;
  // Worker threads that work ahead of the module (WorkAhead.h); 1: none, every event is done
  // when it is played.
  int jobs = 1;
  // The decoded bytes the work ahead may hold at once.
  uint64_t workAheadBytes = uint64_t(384) << 20;
};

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
  std::string message;  // for kFailed: the reason, naming the file
  EngineCounts counts;  // the counts after this report
};
using ProgressCallback = std::function<void(const EngineReport&)>;

class ImageEngine : public EventPlayer {
 public:
  explicit ImageEngine(EngineSettings settings = {});
  ~ImageEngine() override;

  // Plays one event on the documents (see host::EventPlayer). dialogOption is accepted and
  // ignored: the engine shows no dialogs.
  LmErr Play(LmCode event, const Descriptor* descriptor, int32_t dialogOption,
             std::optional<Descriptor>* result) override;

  // Called after each open, save and failure, on the thread that played the event. The callback
  // must not play events. An empty function removes it.
  void SetProgressCallback(ProgressCallback callback) { progress_ = std::move(callback); }
  const EngineCounts& Counts() const { return counts_; }
  // The reason of the last refused event ("" after a success), for the front end's messages.
  const std::string& LastError() const { return lastError_; }

  DocumentStack& Documents() { return documents_; }
  const EngineSettings& Settings() const { return settings_; }

  // The files the module listed (UTF-8 paths, in its order), for the work ahead.
  void SetListing(std::vector<std::string> paths);
  // Saves that wrote bytes prepared ahead, for tests and the debug log.
  int PreparedSaves() const { return preparedSaves_; }

 private:
  LmErr Dispatch(LmCode event, const Descriptor* descriptor, std::optional<Descriptor>* result);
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
  LmErr Target(const Descriptor& in, Document** out);
  LmErr Refuse(LmErr code, std::string message);
  LmErr Fail(const Status& status);
  void Report(EngineReport::Kind kind, const std::string& path, const std::string& message);

  // The trace of the document opened last, while it is open.
  void EndTrace();
  // Lets the work ahead start from the traced document's first save, before anything is learned.
  void LearnFromFirstSave();

  EngineSettings settings_;
  std::unique_ptr<WorkAhead> workAhead_;
  std::optional<ExportTrace> trace_;
  Document* traced_ = nullptr;
  std::optional<Expectation> expectation_;
  int preparedSaves_ = 0;
  DocumentStack documents_;
  EngineCounts counts_;
  ProgressCallback progress_;
  std::string lastError_;
  LmCode event_ = 0;  // the event being played, for messages
};

}  // namespace host::image

#endif  // VITRINE_HOST_IMAGE_IMAGEENGINE_H
