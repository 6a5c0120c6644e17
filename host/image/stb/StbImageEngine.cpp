#include "image/stb/StbImageEngine.h"

#include <algorithm>
#include <new>

#include "base/Utf8Path.h"
#include "core/AnsiText.h"
#include "image/EventRequests.h"
#include "platform/Platform.h"
#include "sdk/LmCodes.h"

namespace host::image {
namespace {

std::string Utf8(const std::string& ansi) { return platform::AnsiToUtf8(ansi); }
std::string Ansi(const std::string& utf8) { return platform::Utf8ToAnsi(utf8); }

std::string Normal(const std::string& utf8Path) {
  return PathUtf8(Utf8Path(utf8Path).lexically_normal());
}

}  // namespace

LmErr StbImageEngine::Play(LmCode event, const Descriptor* descriptor, int32_t dialogOption,
                           std::optional<Descriptor>* result) {
  static const Descriptor kNone;
  event_ = event;
  lastError_.clear();
  try {
    return Dispatch(event, descriptor ? *descriptor : kNone, result);
  } catch (const std::bad_alloc&) {
    return Refuse(kLmErrOutOfMemory, "event " + Quoted(event) + ": out of memory");
  }
}

LmErr StbImageEngine::Dispatch(LmCode event, const Descriptor& in,
                               std::optional<Descriptor>* result) {
  StbDocument* document = nullptr;
  switch (event) {
    case kLmEventOpen:
      return Open(in, result);
    case kLmEventSelect:
      if (LmErr err = CheckKeys(in, {kLmKeyNull})) return err;
      if (!in.GetReference(kLmKeyNull))
        return Refuse(kLmErrParam, "select: \"null\" holds no reference");
      return Target(in, &document);
    case kLmEventDuplicate:
      return Duplicate(in);
    case kLmEventClose:
      return Close(in);
    case kLmEventConvertMode:
      return ConvertMode(in);
    case kLmEventFlattenImage:
      if (LmErr err = CheckKeys(in, {kLmKeyNull})) return err;
      if (LmErr err = Target(in, &document)) return err;
      document->Flatten();
      return kLmNoError;
    case kLmEventImageSize:
      return Resize(in);
    case kLmEventRotate:
      return Rotate(in);
    case kLmEventSave:
      return Save(in);
    case kLmEventGet:
      return Get(in, result);
    default:
      return Refuse(kLmErrNotHandled, "the host does not know the event " + Quoted(event));
  }
}

LmErr StbImageEngine::Refuse(LmErr code, std::string message) {
  lastError_ = std::move(message);
  return code;
}

LmErr StbImageEngine::Fail(const Status& status, const std::string& path) {
  if (!path.empty()) failures_.push_back(status.Message());
  return Refuse(status.Code(), status.Message());
}

LmErr StbImageEngine::CheckKeys(const Descriptor& in, std::initializer_list<LmCode> known) {
  if (Status status = image::CheckKeys(in, known, event_); !status.IsOk()) return Fail(status);
  return kLmNoError;
}

StbDocument* StbImageEngine::Front() const {
  return documents_.empty() ? nullptr : documents_.back().document.get();
}

LmErr StbImageEngine::Target(const Descriptor& in, StbDocument** out) {
  DocumentChoice choice;
  if (Status status = ReadDocumentChoice(in, event_, &choice); !status.IsOk()) {
    return Fail(status);
  }
  StbDocument* document = nullptr;
  switch (choice.kind) {
    case DocumentChoice::Kind::kFront:
      document = Front();
      break;
    case DocumentChoice::Kind::kBack:
      document = documents_.empty() ? nullptr : documents_.front().document.get();
      break;
    case DocumentChoice::Kind::kIndex:
      if (choice.index < documents_.size()) {
        document = documents_[documents_.size() - 1 - choice.index].document.get();
      }
      break;
    case DocumentChoice::Kind::kName: {
      // A document opened from that file, else the frontmost with that title.
      const std::string name = Utf8(choice.ansiName);
      const std::string path = Normal(name);
      auto found = std::find_if(documents_.rbegin(), documents_.rend(), [&](const Entry& e) {
        return !e.fromFile.empty() && e.fromFile == path;
      });
      if (found == documents_.rend()) {
        found = std::find_if(documents_.rbegin(), documents_.rend(),
                             [&](const Entry& e) { return e.document->title() == name; });
      }
      if (found == documents_.rend()) {
        return Refuse(kLmErrNoDocument, "no open document is named " + name);
      }
      Entry entry = std::move(*found);
      documents_.erase(std::prev(found.base()));
      documents_.push_back(std::move(entry));
      document = Front();
      break;
    }
  }
  if (!document) {
    return Refuse(kLmErrNoDocument, "event " + Quoted(event_) + ": no document is open");
  }
  *out = document;
  return kLmNoError;
}

// "Opn ": "null" is the path of the file; the result names the new document.
LmErr StbImageEngine::Open(const Descriptor& in, std::optional<Descriptor>* result) {
  if (LmErr err = CheckKeys(in, {kLmKeyNull})) return err;
  std::optional<std::string> ansiPath = in.GetPath(kLmKeyNull);
  if (!ansiPath) return Refuse(kLmErrParam, "open: \"null\" holds no path of a file");
  const std::string path = Utf8(*ansiPath);
  std::unique_ptr<StbDocument> document;
  if (Status status = StbDocument::Open(path, pixelLimit_, &document); !status.IsOk()) {
    return Fail(status, path);
  }
  ++opened_;
  const std::string title = document->title();
  documents_.push_back(Entry{std::move(document), Normal(path)});
  if (result) {
    Descriptor opened;
    opened.PutPath(kLmKeyNull, *ansiPath);
    opened.PutText(kLmKeyTitle, Ansi(title));
    *result = std::move(opened);
  }
  return kLmNoError;
}

// "Dplc": a copy of the document "null" names, titled "Nm  ", comes to the front.
LmErr StbImageEngine::Duplicate(const Descriptor& in) {
  if (LmErr err = CheckKeys(in, {kLmKeyNull, kLmKeyName})) return err;
  StbDocument* document = nullptr;
  if (LmErr err = Target(in, &document)) return err;
  std::optional<std::string> name = in.GetText(kLmKeyName);
  std::string title = name ? Utf8(*name) : document->title() + " copy";
  documents_.push_back(Entry{document->Duplicate(std::move(title)), ""});
  return kLmNoError;
}

// "Cls ": closes the frontmost document without saving; saving over a source is refused.
LmErr StbImageEngine::Close(const Descriptor& in) {
  if (Status status = CheckCloseWithoutSaving(in); !status.IsOk()) return Fail(status);
  if (documents_.empty()) return Refuse(kLmErrNoDocument, "close: no document is open");
  documents_.pop_back();
  return kLmNoError;
}

// "CnvM": "Dpth" 8, and "T   " the class "RGBM" (with "Fltt") or "Grys", also as an object.
LmErr StbImageEngine::ConvertMode(const Descriptor& in) {
  ModeRequest request;
  if (Status status = ReadModeRequest(in, &request); !status.IsOk()) return Fail(status);
  StbDocument* document = nullptr;
  if (LmErr err = Target(in, &document)) return err;
  if (request.toEightBits) document->ConvertToEightBits();
  if (request.mode == kLmClassRgbMode) {
    document->ConvertToRGB(request.flatten);
  } else if (request.mode == kLmClassGrayscaleMode) {
    document->ConvertToGrayscale();
    if (request.flatten) document->Flatten();
  }
  return kLmNoError;
}

// "ImgS": "Wdth"/"Hght" in "#Pxl", "#Rlt" at the resolution "Rslt" (72 gives pixels) or "#Prc";
// a missing side keeps the proportions when "CnsP" is 1. "Intr" must be bicubic.
LmErr StbImageEngine::Resize(const Descriptor& in) {
  StbDocument* document = nullptr;
  if (LmErr err = Target(in, &document)) return err;
  double width = 0, height = 0;
  if (Status status = ReadResizeRequest(in, document->width(), document->height(), &width, &height);
      !status.IsOk()) {
    return Fail(status);
  }
  if (Status status = document->Resize(width, height); !status.IsOk()) return Fail(status);
  return kLmNoError;
}

// "Rtte": "Angl" in degrees, clockwise.
LmErr StbImageEngine::Rotate(const Descriptor& in) {
  double degrees = 0;
  if (Status status = ReadRotateRequest(in, &degrees); !status.IsOk()) return Fail(status);
  StbDocument* document = nullptr;
  if (LmErr err = Target(in, &document)) return err;
  if (Status status = document->Rotate(degrees); !status.IsOk()) return Fail(status);
  return kLmNoError;
}

// "save": the request of EventRequests.h.
LmErr StbImageEngine::Save(const Descriptor& in) {
  SaveRequest request;
  if (Status status = ReadSaveRequest(in, &request); !status.IsOk()) return Fail(status);
  StbDocument* document = nullptr;
  if (LmErr err = Target(in, &document)) return err;
  const std::string path = Utf8(request.ansiPath);
  const int quality = request.quality;
  if (Status status = document->SaveJpeg(path, quality); !status.IsOk()) {
    return Fail(status, path);
  }
  ++saved_;
  return kLmNoError;
}

// "getd": "Wdth"/"Hght" in pixels with "Rslt" 72, so that the module's conversion gives the
// pixels exactly; the engine reads no captions, so "FlIn" is never there.
LmErr StbImageEngine::Get(const Descriptor& in, std::optional<Descriptor>* result) {
  if (LmErr err = CheckKeys(in, {kLmKeyNull})) return err;
  StbDocument* document = nullptr;
  if (LmErr err = Target(in, &document)) return err;
  if (!result) return kLmNoError;
  Descriptor properties;
  properties.PutText(kLmKeyTitle, Ansi(document->title()));
  properties.PutInteger(kLmKeyWidth, document->width());
  properties.PutInteger(kLmKeyHeight, document->height());
  properties.PutInteger(kLmKeyDepth, document->depth());
  properties.PutUnitFloat(kLmKeyResolution, kLmUnitDensity, 72);
  properties.PutEnumerated(kLmKeyMode, kLmEnumColorSpace,
                           document->isGrayscale() ? kLmClassGrayscaleMode : kLmClassRgbMode);
  *result = std::move(properties);
  return kLmNoError;
}

}  // namespace host::image
