// An event player that answers the module's image events as a host would, over documents that
// exist only as a few properties, and records every exchange for tests to check key by key.
//
// Documents: a file opens as the document described for its path (AddDocument), or as a default
// 600 x 800 RGB document of 8 bits titled with the file's name. Events act on the document in
// hand (the last opened, selected or duplicated); "save" writes a small text file at the asked
// path ("JPEG quality Q WxH\n"), so that tests can check up-to-date decisions with real files.
// Failures are given on demand. Not thread-safe.
#ifndef VITRINE_TESTS_SUPPORT_RECORDING_EVENT_PLAYER_H
#define VITRINE_TESTS_SUPPORT_RECORDING_EVENT_PLAYER_H

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/EventPlayer.h"
#include "core/Value.h"
#include "sdk/LmCodes.h"
#include "sdk/LmTypes.h"

namespace testing_support {

// What the host knows of one document.
struct FakeDocument {
  std::string title;    // the name with extension; empty: the opened file's name
  int32_t width = 600;  // pixels
  int32_t height = 800;
  double resolution = 72;  // pixels per inch
  int32_t depth = 8;       // bits per channel
  LmCode mode = kLmClassRgbMode;
  std::optional<std::string> caption;  // the File Info caption, ANSI; none: no caption
  // Filled in by the player:
  std::string path;  // the file it was opened from (ANSI)
  bool isFlattened = false;
  double rotation = 0;  // degrees turned so far
};

// One played event as the module sent it.
struct PlayedEvent {
  LmCode event = 0;
  std::optional<host::Descriptor> descriptor;  // none when the module passed none
  int32_t dialogOption = 0;
  bool askedForResult = false;
  LmErr result = kLmNoError;  // what the player answered
  std::string document;       // the path of the document in hand when it was played, if any
};

class RecordingEventPlayer : public host::EventPlayer {
 public:
  RecordingEventPlayer() = default;

  // The document that opening the file at ansiPath gives.
  void AddDocument(const std::string& ansiPath, FakeDocument document);
  // Opening the file at ansiPath fails with code (e.g. kLmErrNotImage, kLmErrUserCanceled).
  void FailOpen(const std::string& ansiPath, LmErr code);
  // The play of event that comes after `skip` more plays of it fails with code.
  void FailEvent(LmCode event, LmErr code, int skip = 0);
  // "Opn " succeeds without giving an answer descriptor.
  void SetOpenGivesNoAnswer(bool value) { openGivesNoAnswer_ = value; }
  // A document of this path is open already, as if the user had opened it (its name is its
  // path, as the host names documents opened by a user).
  void PreOpen(const std::string& ansiPath, FakeDocument document = {});
  // Called after every play with the event as recorded, e.g. to change files while a run goes on.
  void SetAfterPlay(std::function<void(const PlayedEvent&)> hook) { afterPlay_ = std::move(hook); }

  LmErr Play(LmCode event, const host::Descriptor* descriptor, int32_t dialogOption,
             std::optional<host::Descriptor>* result) override;

  // ---- What happened
  const std::vector<PlayedEvent>& Events() const { return events_; }
  // The events of one code, in order.
  std::vector<PlayedEvent> EventsOf(LmCode event) const;
  int CountOf(LmCode event) const;
  // The paths of every "Opn " that succeeded, in order.
  std::vector<std::string> OpenedPaths() const;
  // The paths written by "save", in order.
  std::vector<std::string> SavedPaths() const;
  // Documents open now (title or path), in opening order.
  size_t OpenDocumentCount() const { return open_.size(); }
  const FakeDocument* DocumentInHand() const;
  void ClearEvents() { events_.clear(); }
  // "save" writes the text inside the markers of a JPEG with a frame header of the document's
  // size, for readers of output sizes.
  void SaveWithFrameHeaders() { savesFrameHeaders_ = true; }

 private:
  struct PendingFailure {
    LmCode event;
    LmErr code;
    int skip;
  };

  LmErr Answer(LmCode event, const host::Descriptor* descriptor,
               std::optional<host::Descriptor>* result);
  LmErr Open(const host::Descriptor& descriptor, std::optional<host::Descriptor>* result);
  LmErr Select(const host::Descriptor& descriptor);
  LmErr Duplicate(const host::Descriptor& descriptor);
  LmErr ConvertMode(const host::Descriptor& descriptor);
  LmErr Resize(const host::Descriptor& descriptor);
  LmErr Rotate(const host::Descriptor& descriptor);
  LmErr Save(const host::Descriptor& descriptor);
  LmErr Get(const host::Descriptor& descriptor, std::optional<host::Descriptor>* result);
  // The element "Dcmn" by the ordinal "Trgt" under "null", as every targeted event carries.
  static bool TargetsDocumentInHand(const host::Descriptor& descriptor);

  std::map<std::string, FakeDocument> described_;
  std::map<std::string, LmErr> openFailures_;
  std::vector<PendingFailure> failures_;
  bool openGivesNoAnswer_ = false;
  bool savesFrameHeaders_ = false;
  std::vector<FakeDocument> open_;  // the last one is the document in hand
  std::vector<PlayedEvent> events_;
  std::function<void(const PlayedEvent&)> afterPlay_;
};

}  // namespace testing_support

#endif  // VITRINE_TESTS_SUPPORT_RECORDING_EVENT_PLAYER_H
