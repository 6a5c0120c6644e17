/*
 * Plays image events against a vector of fake documents and records each exchange. A play first
 * passes the scripted failures; only when none fires does Answer hand it to the handler for its
 * event. Handlers that read the descriptor answer kLmErrNotHandled when a key they need is absent,
 * so a malformed event shows up as an error in the test. The last element of open_ is the document
 * in hand: opening, duplicating and selecting put a document there, closing removes it, and the
 * edits change it in place. The path and count queries read the record, not the open documents.
 */
#include "support/RecordingEventPlayer.h"

#include <cmath>
#include <cstdio>

#include "platform/Platform.h"
#include "sdk/LmCodes.h"

namespace testing_support {

namespace {

// Open looks for its path under this key; the handlers that check a target look for a reference
// under the same key.
constexpr LmCode kNull = kLmKeyNull;
constexpr LmCode kDocumentClass = kLmClassDocument;

// "/photos/a.jpg" gives "a.jpg". A path without a slash comes back whole, and one that ends in a
// slash gives an empty name.
std::string FileNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The path must equal, byte for byte, the one the open event carries. A second call for the same
// path replaces the first description.
void RecordingEventPlayer::AddDocument(const std::string& ansiPath, FakeDocument document) {
  described_[ansiPath] = std::move(document);
}

// Stays in force for every opening of the path, unlike a FailEvent entry, which is used up when it
// fires.
void RecordingEventPlayer::FailOpen(const std::string& ansiPath, LmErr code) {
  openFailures_[ansiPath] = code;
}

void RecordingEventPlayer::FailEvent(LmCode event, LmErr code, int skip) {
  failures_.push_back({event, code, skip});
}

// Puts the document in hand without touching the disk or recording an event, so it shows in
// DocumentInHand but not in OpenedPaths.
void RecordingEventPlayer::PreOpen(const std::string& ansiPath, FakeDocument document) {
  document.path = ansiPath;
  if (document.title.empty()) document.title = ansiPath;
  open_.push_back(std::move(document));
}

LmErr RecordingEventPlayer::Play(LmCode event, const host::Descriptor* descriptor,
                                 int32_t dialogOption, std::optional<host::Descriptor>* result) {
  PlayedEvent played;
  played.event = event;
  if (descriptor != nullptr) played.descriptor = *descriptor;
  played.dialogOption = dialogOption;
  played.askedForResult = result != nullptr;
  // Taken before the event is answered: an open records the document that was in hand until then,
  // and a close records the one it removes.
  if (const FakeDocument* inHand = DocumentInHand()) played.document = inHand->path;

  LmErr answer = kLmNoError;
  bool failed = false;
  // With skip 1 the first play lowers the entry to 0 and is answered normally, and the second
  // fails. An entry that fires ends the loop, so entries behind it do not count that play: after
  // {A, skip 0} and {B, skip 1} for one event, play 1 gives A, play 2 succeeds if its handler
  // does, and play 3 gives B.
  for (auto it = failures_.begin(); it != failures_.end(); ++it) {
    if (it->event != event) continue;
    if (it->skip > 0) {
      --it->skip;
      continue;
    }
    answer = it->code;
    failures_.erase(it);
    failed = true;
    break;
  }
  // A scripted failure bypasses the handlers, so it leaves the documents and the caller's result
  // as they were. It is still recorded below.
  if (!failed) answer = Answer(event, descriptor, result);
  played.result = answer;
  events_.push_back(std::move(played));
  if (afterPlay_) afterPlay_(events_.back());
  return answer;
}

LmErr RecordingEventPlayer::Answer(LmCode event, const host::Descriptor* descriptor,
                                   std::optional<host::Descriptor>* result) {
  // A play without a descriptor is handled as one with no keys. The object is static so that the
  // reference to it stays valid.
  static const host::Descriptor kEmpty;
  const host::Descriptor& d = descriptor != nullptr ? *descriptor : kEmpty;
  if (event == kLmEventOpen) return Open(d, result);
  if (event == kLmEventSelect) return Select(d);
  // Open and Select come before this test because they cope with an empty list. The handlers below
  // call open_.back(), which is undefined on an empty vector, so a new one belongs after this
  // line.
  if (open_.empty()) return kLmErrNoDocument;
  if (event == kLmEventDuplicate) return Duplicate(d);
  if (event == kLmEventConvertMode) return ConvertMode(d);
  if (event == kLmEventImageSize) return Resize(d);
  if (event == kLmEventRotate) return Rotate(d);
  if (event == kLmEventSave) return Save(d);
  if (event == kLmEventGet) return Get(d, result);
  if (event == kLmEventFlattenImage) {
    open_.back().isFlattened = true;
    return kLmNoError;
  }
  if (event == kLmEventClose) {
    // Only a close that says not to save is accepted. The document before the closed one in open_
    // is then in hand.
    const auto saving = d.GetEnumerated(kLmKeySaving);
    if (!saving || saving->value != kLmEnumNo) return kLmErrNotHandled;
    open_.pop_back();
    return kLmNoError;
  }
  return kLmErrNotHandled;
}

LmErr RecordingEventPlayer::Open(const host::Descriptor& d,
                                 std::optional<host::Descriptor>* result) {
  const auto path = d.GetPath(kNull);
  if (!path) return kLmErrNotHandled;
  const auto failure = openFailures_.find(*path);
  // Looked up before the disk, so a path given to FailOpen needs no real file. A path given to
  // AddDocument does need one.
  if (failure != openFailures_.end()) return failure->second;
  platform::FileAttributes attributes;
  if (!platform::ReadFileAttributes(path->c_str(), &attributes) || attributes.isDirectory) {
    return kLmErrFileNotFound;
  }
  const auto described = described_.find(*path);
  // The description is copied, so edits to the open document do not reach a later opening of the
  // same path.
  FakeDocument document = described != described_.end() ? described->second : FakeDocument{};
  document.path = *path;
  if (document.title.empty()) document.title = FileNameOf(*path);
  open_.push_back(std::move(document));
  // The number is the count of open documents including this one: 1 for the first. It can repeat:
  // open two, close one, open another, and the answer is 2 again.
  if (result != nullptr && !openGivesNoAnswer_) {
    *result = host::Descriptor();
    (*result)->PutInteger(LmFourCC("DocI"), static_cast<int32_t>(open_.size()));
  }
  return kLmNoError;
}

LmErr RecordingEventPlayer::Select(const host::Descriptor& d) {
  const host::Reference* reference = d.GetReference(kNull);
  if (reference == nullptr || reference->IsEmpty()) return kLmErrNotHandled;
  const host::ReferenceElement& target = reference->Target();
  if (target.classCode != kDocumentClass || target.form != kLmFormName) return kLmErrNotHandled;
  for (auto it = open_.begin(); it != open_.end(); ++it) {
    if (it->title == target.name || it->path == target.name) {
      // Copied out first because erase destroys the element and invalidates the iterator. The
      // first match in opening order wins when several share a name.
      FakeDocument selected = *it;
      open_.erase(it);
      open_.push_back(std::move(selected));
      return kLmNoError;
    }
  }
  return kLmErrNoDocument;
}

LmErr RecordingEventPlayer::Duplicate(const host::Descriptor& d) {
  const host::Reference* reference = d.GetReference(kNull);
  const auto name = d.GetText(kLmKeyName);
  if (reference == nullptr || reference->IsEmpty() || !name) return kLmErrNotHandled;
  const host::ReferenceElement& target = reference->Target();
  if (target.classCode != kDocumentClass || target.form != kLmFormEnumerated ||
      target.enumValue != kLmEnumFirst) {
    return kLmErrNotHandled;
  }
  // The copy keeps the path of its original, so events played on it are recorded under the same
  // file.
  FakeDocument copy = open_.back();
  copy.title = *name;
  open_.push_back(std::move(copy));
  return kLmNoError;
}

LmErr RecordingEventPlayer::ConvertMode(const host::Descriptor& d) {
  FakeDocument& document = open_.back();
  // Depth is tried first: a descriptor with both a depth and a target mode changes the depth
  // alone.
  if (const auto depth = d.GetInteger(kLmKeyDepth)) {
    document.depth = *depth;
    return kLmNoError;
  }
  if (const auto target = d.GetClass(kLmKeyTo)) {
    if (*target != kLmClassRgbMode) return kLmErrNotHandled;
    // As a host: neither a bitmap nor a multichannel document goes to RGB directly.
    if (document.mode == kLmClassBitmapMode || document.mode == kLmClassMultichannelMode) {
      return kLmErrImageEngine;
    }
    document.mode = *target;
    return kLmNoError;
  }
  // Grayscale is recognised only as an object and RGB only as a class. Grayscale is accepted from
  // any mode, which gives bitmap and multichannel documents a way to RGB in two steps.
  if (const host::ObjectValue* target = d.GetObject(kLmKeyTo)) {
    if (target->classCode != kLmClassGrayscaleMode) return kLmErrNotHandled;
    document.mode = kLmClassGrayscaleMode;
    return kLmNoError;
  }
  return kLmErrNotHandled;
}

LmErr RecordingEventPlayer::Resize(const host::Descriptor& d) {
  if (!TargetsDocumentInHand(d)) return kLmErrNotHandled;
  const auto width = d.GetUnitFloat(kLmKeyWidth);
  const auto height = d.GetUnitFloat(kLmKeyHeight);
  if (!width || !height) return kLmErrNotHandled;
  // The values are taken as pixels without looking at their unit. 0.4 rounds to 0 and is refused,
  // 0.5 rounds to 1. Both sides are checked before either is stored, so a refusal leaves the size
  // unchanged.
  const long w = std::lround(width->value);
  const long h = std::lround(height->value);
  if (w < 1 || h < 1) return kLmErrParam;  // the host makes no empty image
  open_.back().width = static_cast<int32_t>(w);
  open_.back().height = static_cast<int32_t>(h);
  return kLmNoError;
}

LmErr RecordingEventPlayer::Rotate(const host::Descriptor& d) {
  if (!TargetsDocumentInHand(d)) return kLmErrNotHandled;
  const auto angle = d.GetUnitFloat(kLmKeyAngle);
  if (!angle) return kLmErrNotHandled;
  FakeDocument& document = open_.back();
  document.rotation += angle->value;
  // fmod keeps the sign and drops half turns: 270 and -90 both come to 90 after fabs and swap the
  // sides, while 180 gives 0 and 45 stays 45. Multiples of 90 are exact in a double, so comparing
  // with == works.
  if (std::fabs(std::fmod(angle->value, 180.0)) == 90.0) std::swap(document.width, document.height);
  return kLmNoError;
}

LmErr RecordingEventPlayer::Save(const host::Descriptor& d) {
  const host::ObjectValue* as = d.GetObject(kLmKeyAs);
  const auto path = d.GetPath(kLmKeyIn);
  if (as == nullptr || !path) return kLmErrNotHandled;
  const auto quality = as->descriptor.GetInteger(kLmKeyJpegQuality);
  if (as->classCode != kLmClassJpeg || !quality) return kLmErrNotHandled;
  // Opened only after the descriptor has passed its checks, since "wb" empties an existing file.
  // Binary mode also keeps the newline one byte, as the comment length below assumes.
  std::FILE* file = platform::OpenFile(path->c_str(), "wb");
  if (file == nullptr) return kLmErrIO;
  const FakeDocument& document = open_.back();
  // Three ints of at most 11 characters with the fixed text and the terminator need 50 bytes, so
  // the text is not cut and length is what was written.
  char text[64];
  const int length =
      std::snprintf(text, sizeof text, "JPEG quality %d %dx%d\n", static_cast<int>(*quality),
                    static_cast<int>(document.width), static_cast<int>(document.height));
  if (!savesFrameHeaders_) {
    std::fputs(text, file);
  } else {
    // Start of image, the text as a comment, a baseline frame header of one component, end.
    const auto high = [](int32_t v) { return static_cast<unsigned char>((v >> 8) & 0xFF); };
    const auto low = [](int32_t v) { return static_cast<unsigned char>(v & 0xFF); };
    // A JPEG segment length counts its own two bytes. "JPEG quality 5 600x800" with its newline is
    // 23 bytes, so 25 is stored, high byte first.
    const int comment = length + 2;
    const unsigned char head[] = {0xFF, 0xD8, 0xFF, 0xFE, high(comment), low(comment)};
    std::fwrite(head, 1, sizeof head, file);
    std::fwrite(text, 1, static_cast<size_t>(length), file);
    const unsigned char frame[] = {0xFF,
                                   0xC0,
                                   0x00,
                                   0x0B,
                                   0x08,
                                   high(document.height),
                                   low(document.height),
                                   high(document.width),
                                   low(document.width),
                                   0x01,
                                   0x01,
                                   0x11,
                                   0x00,
                                   0xFF,
                                   0xD9};
    std::fwrite(frame, 1, sizeof frame, file);
  }
  std::fclose(file);
  return kLmNoError;
}

LmErr RecordingEventPlayer::Get(const host::Descriptor& d,
                                std::optional<host::Descriptor>* result) {
  if (!TargetsDocumentInHand(d)) return kLmErrNotHandled;
  // The properties can only go out through result, so a get without one is an error. It is
  // assigned last, once the answer is complete.
  if (result == nullptr) return kLmErrParam;
  const FakeDocument& document = open_.back();
  host::Descriptor answer;
  answer.PutText(kLmKeyTitle, document.title);
  // Sizes in points at the document's resolution, as a host reports them.
  answer.PutInteger(kLmKeyWidth,
                    static_cast<int32_t>(std::lround(document.width * 72.0 / document.resolution)));
  // 800 pixels at 300 per inch are 192 points. The resolution must not be 0, as it is the divisor.
  answer.PutInteger(kLmKeyHeight, static_cast<int32_t>(
                                      std::lround(document.height * 72.0 / document.resolution)));
  answer.PutInteger(kLmKeyDepth, document.depth);
  answer.PutUnitFloat(kLmKeyResolution, kLmUnitDensity, document.resolution);
  answer.PutEnumerated(kLmKeyMode, kLmEnumColorSpace, document.mode);
  host::Descriptor info;
  // The file info object is present either way; without a caption only its key is missing. An
  // empty caption is still put.
  if (document.caption) info.PutText(kLmKeyCaption, *document.caption);
  answer.PutObject(kLmKeyFileInfo, kLmClassFileInfo, std::move(info));
  *result = std::move(answer);
  return kLmNoError;
}

// Tests the shape of the reference only; the callers then act on open_.back().
bool RecordingEventPlayer::TargetsDocumentInHand(const host::Descriptor& d) {
  const host::Reference* reference = d.GetReference(kNull);
  if (reference == nullptr || reference->IsEmpty()) return false;
  const host::ReferenceElement& target = reference->Target();
  return target.classCode == kDocumentClass && target.form == kLmFormEnumerated &&
         target.enumType == kLmEnumOrdinal && target.enumValue == kLmEnumTarget;
}

// Returns copies, which outlive ClearEvents and later plays. Failed plays are included, as they
// are in CountOf.
std::vector<PlayedEvent> RecordingEventPlayer::EventsOf(LmCode event) const {
  std::vector<PlayedEvent> found;
  for (const PlayedEvent& played : events_) {
    if (played.event == event) found.push_back(played);
  }
  return found;
}

int RecordingEventPlayer::CountOf(LmCode event) const {
  int count = 0;
  for (const PlayedEvent& played : events_) count += played.event == event ? 1 : 0;
  return count;
}

// Read from the record, so a document closed since is still listed and a path opened twice appears
// twice.
std::vector<std::string> RecordingEventPlayer::OpenedPaths() const {
  std::vector<std::string> paths;
  for (const PlayedEvent& played : events_) {
    if (played.event != kLmEventOpen || played.result != kLmNoError) continue;
    if (!played.descriptor) continue;
    if (const auto path = played.descriptor->GetPath(kNull)) paths.push_back(*path);
  }
  return paths;
}

std::vector<std::string> RecordingEventPlayer::SavedPaths() const {
  std::vector<std::string> paths;
  for (const PlayedEvent& played : events_) {
    if (played.event != kLmEventSave || played.result != kLmNoError) continue;
    if (!played.descriptor) continue;
    if (const auto path = played.descriptor->GetPath(kLmKeyIn)) paths.push_back(*path);
  }
  return paths;
}

// The pointer goes into open_: use it before the next play or PreOpen, which may move or remove
// the document.
const FakeDocument* RecordingEventPlayer::DocumentInHand() const {
  return open_.empty() ? nullptr : &open_.back();
}

}  // namespace testing_support
