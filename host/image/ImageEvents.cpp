#include "image/ImageEvents.h"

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

}  // namespace

ImageEvents::~ImageEvents() = default;

Status ImageEvents::SaveFile(ImageDocument& document, const std::string& path, int quality) {
  return Run([&] { return document.SaveJpeg(path, quality); });
}

LmErr ImageEvents::Play(LmCode event, const Descriptor* descriptor, int32_t dialogOption,
                        std::optional<Descriptor>* result) {
  static const Descriptor kNone;
  event_ = event;
  lastError_.clear();
  try {
    return Dispatch(event, descriptor ? *descriptor : kNone, result);
  } catch (const std::bad_alloc&) {
    return Refuse(kLmErrOutOfMemory, "event " + Quoted(event) + ": out of memory");
  } catch (const std::exception& error) {
    // Document operations catch their own library's errors; this is the last guard of the edge.
    return Refuse(kLmErrImageEngine, "event " + Quoted(event) + ": " + error.what());
  }
}

LmErr ImageEvents::Dispatch(LmCode event, const Descriptor& in, std::optional<Descriptor>* result) {
  switch (event) {
    case kLmEventOpen:
      return OpenEvent(in, result);
    case kLmEventSelect:
      return SelectEvent(in);
    case kLmEventDuplicate:
      return DuplicateEvent(in);
    case kLmEventClose:
      return CloseEvent(in);
    case kLmEventConvertMode:
      return ConvertModeEvent(in);
    case kLmEventFlattenImage:
      return FlattenEvent(in);
    case kLmEventImageSize:
      return ResizeEvent(in);
    case kLmEventRotate:
      return RotateEvent(in);
    case kLmEventSave:
      return SaveEvent(in);
    case kLmEventGet:
      return GetEvent(in, result);
    case kLmEventSkipFile:
      return SkipFileEvent(in);
    default:
      return Refuse(kLmErrNotHandled, "the host does not know the event " + Quoted(event));
  }
}

LmErr ImageEvents::Refuse(LmErr code, std::string message) {
  lastError_ = std::move(message);
  return code;
}

LmErr ImageEvents::Fail(const Status& status) {
  lastError_ = status.Message();
  return status.Code();
}

void ImageEvents::Report(EngineReport::Kind kind, const std::string& path,
                         const std::string& message) {
  if (kind == EngineReport::Kind::kOpened) ++counts_.opened;
  if (kind == EngineReport::Kind::kSaved) ++counts_.saved;
  if (kind == EngineReport::Kind::kFailed || kind == EngineReport::Kind::kNotSaved) {
    ++counts_.failed;
  }
  if (progress_) progress_(EngineReport{kind, path, message, counts_});
}

LmErr ImageEvents::CheckKeys(const Descriptor& in, std::initializer_list<LmCode> known) {
  if (Status status = image::CheckKeys(in, known, event_); !status.IsOk()) return Fail(status);
  return kLmNoError;
}

LmErr ImageEvents::Target(const Descriptor& in, ImageDocument** out) {
  DocumentChoice choice;
  if (Status status = ReadDocumentChoice(in, event_, &choice); !status.IsOk()) {
    return Fail(status);
  }
  ImageDocument* document = nullptr;
  switch (choice.kind) {
    case DocumentChoice::Kind::kFront:
      document = documents_.Front();
      break;
    case DocumentChoice::Kind::kBack:
      document = documents_.At(documents_.Count() - 1);
      break;
    case DocumentChoice::Kind::kIndex:
      document = documents_.At(choice.index);
      break;
    case DocumentChoice::Kind::kName:
      document = documents_.BringToFront(Utf8(choice.ansiName));
      if (!document) {
        return Refuse(kLmErrNoDocument, "no open document is named " + Utf8(choice.ansiName));
      }
      break;
  }
  if (!document)
    return Refuse(kLmErrNoDocument, "event " + Quoted(event_) + ": no document is open");
  *out = document;
  return kLmNoError;
}

// "Opn ": "null" is the path of the file. Gives a result descriptor naming the new document.
LmErr ImageEvents::OpenEvent(const Descriptor& in, std::optional<Descriptor>* result) {
  if (LmErr err = CheckKeys(in, {kLmKeyNull})) return err;
  std::optional<std::string> ansiPath = in.GetPath(kLmKeyNull);
  if (!ansiPath) return Refuse(kLmErrParam, "open: \"null\" holds no path of a file");
  const std::string path = Utf8(*ansiPath);
  std::unique_ptr<ImageDocument> document;
  if (Status status = OpenFile(path, &document); !status.IsOk()) {
    Report(EngineReport::Kind::kFailed, path, status.Message());
    return Fail(status);
  }
  const std::string title = document->title();
  documents_.Push(std::move(document), path);
  Report(EngineReport::Kind::kOpened, path, "");
  if (result) {
    Descriptor opened;
    opened.PutPath(kLmKeyNull, *ansiPath);
    opened.PutText(kLmKeyTitle, Ansi(title));
    *result = std::move(opened);
  }
  return kLmNoError;
}

// "slct": "null" names a document (by path or title); it comes to the front.
LmErr ImageEvents::SelectEvent(const Descriptor& in) {
  if (LmErr err = CheckKeys(in, {kLmKeyNull})) return err;
  if (!in.GetReference(kLmKeyNull))
    return Refuse(kLmErrParam, "select: \"null\" holds no reference");
  ImageDocument* document = nullptr;
  return Target(in, &document);
}

// "Dplc": duplicates the document "null" names under the title "Nm  "; the copy comes to the
// front.
LmErr ImageEvents::DuplicateEvent(const Descriptor& in) {
  if (LmErr err = CheckKeys(in, {kLmKeyNull, kLmKeyName})) return err;
  ImageDocument* document = nullptr;
  if (LmErr err = Target(in, &document)) return err;
  std::optional<std::string> name = in.GetText(kLmKeyName);
  std::string title = name ? Utf8(*name) : document->title() + " copy";
  documents_.Push(document->Duplicate(std::move(title)), "");
  return kLmNoError;
}

// "Cls ": closes the frontmost document. Only closing without saving is offered: the engines
// never write over a source file.
LmErr ImageEvents::CloseEvent(const Descriptor& in) {
  if (Status status = CheckCloseWithoutSaving(in); !status.IsOk()) return Fail(status);
  if (ImageDocument* front = documents_.Front()) Closing(*front);
  if (!documents_.CloseFront()) return Refuse(kLmErrNoDocument, "close: no document is open");
  return kLmNoError;
}

// "CnvM": "Dpth" 8 converts to 8 bits per channel; "T   " converts the mode: class "RGBM" (with
// "Fltt" to flatten) or "Grys", also as an object of that class (its "Rt  " is accepted).
LmErr ImageEvents::ConvertModeEvent(const Descriptor& in) {
  ModeRequest request;
  if (Status status = ReadModeRequest(in, &request); !status.IsOk()) return Fail(status);
  ImageDocument* document = nullptr;
  if (LmErr err = Target(in, &document)) return err;
  if (request.toEightBits) {
    if (Status status = Run([&] { return document->ConvertToEightBits(); }); !status.IsOk()) {
      return Fail(status);
    }
  }
  if (request.mode) {
    Status status;
    if (*request.mode == kLmClassRgbMode) {
      status = Run([&] { return document->ConvertToRGB(request.flatten); });
    } else {
      status = Run([&] { return document->ConvertToGrayscale(); });
      if (status.IsOk() && request.flatten) status = Run([&] { return document->Flatten(); });
    }
    if (!status.IsOk()) return Fail(status);
  }
  return kLmNoError;
}

// "FltI": flattens the frontmost document's transparency onto white.
LmErr ImageEvents::FlattenEvent(const Descriptor& in) {
  if (LmErr err = CheckKeys(in, {kLmKeyNull})) return err;
  ImageDocument* document = nullptr;
  if (LmErr err = Target(in, &document)) return err;
  if (Status status = Run([&] { return document->Flatten(); }); !status.IsOk()) {
    return Fail(status);
  }
  return kLmNoError;
}

// "ImgS": "Wdth"/"Hght" as unit floats: "#Pxl" pixels, "#Rlt" points at the resolution "Rslt"
// (72 gives pixels), "#Prc" percent. A missing side keeps the proportions when "CnsP" is 1, the
// current size otherwise. "Intr" must be bicubic, the engines' only kernel.
LmErr ImageEvents::ResizeEvent(const Descriptor& in) {
  ImageDocument* document = nullptr;
  if (LmErr err = Target(in, &document)) return err;
  double width = 0, height = 0;
  if (Status status = ReadResizeRequest(in, document->width(), document->height(), &width, &height);
      !status.IsOk()) {
    return Fail(status);
  }
  Resizing(*document, width, height);
  if (Status status = Run([&] { return document->Resize(width, height); }); !status.IsOk()) {
    return Fail(status);
  }
  return kLmNoError;
}

// "Rtte": "Angl" in degrees ("#Ang"), clockwise.
LmErr ImageEvents::RotateEvent(const Descriptor& in) {
  double degrees = 0;
  if (Status status = ReadRotateRequest(in, &degrees); !status.IsOk()) return Fail(status);
  ImageDocument* document = nullptr;
  if (LmErr err = Target(in, &document)) return err;
  if (Status status = Run([&] { return document->Rotate(degrees); }); !status.IsOk()) {
    return Fail(status);
  }
  return kLmNoError;
}

// "save": the request of EventRequests.h.
LmErr ImageEvents::SaveEvent(const Descriptor& in) {
  SaveRequest request;
  if (Status status = ReadSaveRequest(in, &request); !status.IsOk()) return Fail(status);
  ImageDocument* document = nullptr;
  if (LmErr err = Target(in, &document)) return err;
  const std::string path = Utf8(request.ansiPath);
  if (Status status = SaveFile(*document, path, request.quality); !status.IsOk()) {
    Report(EngineReport::Kind::kNotSaved, path, status.Message());
    return Fail(status);
  }
  Report(EngineReport::Kind::kSaved, path, "");
  return kLmNoError;
}

// "SkpF": the module leaves the file "null" out because the file system cannot hold the name of
// its output "Nm  ". Reported as a file that failed, naming the photo and what to do.
LmErr ImageEvents::SkipFileEvent(const Descriptor& in) {
  if (LmErr err = CheckKeys(in, {kLmKeyNull, kLmKeyName})) return err;
  std::optional<std::string> ansiPath = in.GetPath(kLmKeyNull);
  std::optional<std::string> ansiOutput = in.GetText(kLmKeyName);
  if (!ansiPath || !ansiOutput) {
    return Refuse(kLmErrParam, "skip: \"null\" holds no path of a file, or \"Nm  \" no output");
  }
  const std::filesystem::path path = AnsiToNative(*ansiPath);
  const std::filesystem::path output = AnsiToNative(*ansiOutput);
  Report(EngineReport::Kind::kFailed, PathUtf8(path),
         "could not export " + PathUtf8(path.filename()) + ": the name of its output in " +
             PathUtf8(output.parent_path().filename()) + " would be " +
             std::to_string(PathUtf8(output.filename()).size()) +
             " bytes, more than the file system holds; give the photo a shorter name");
  return kLmNoError;
}

// "getd": the properties of the document "null" names. "Wdth" and "Hght" are pixels and "Rslt"
// 72, so that width x resolution / 72 gives the pixels exactly; "FlIn" is there only when the
// document has a caption.
LmErr ImageEvents::GetEvent(const Descriptor& in, std::optional<Descriptor>* result) {
  if (LmErr err = CheckKeys(in, {kLmKeyNull})) return err;
  ImageDocument* document = nullptr;
  if (LmErr err = Target(in, &document)) return err;
  if (!result) return kLmNoError;
  SizeAsked(*document);
  Descriptor properties;
  properties.PutText(kLmKeyTitle, Ansi(document->title()));
  properties.PutInteger(kLmKeyWidth, document->width());
  properties.PutInteger(kLmKeyHeight, document->height());
  properties.PutInteger(kLmKeyDepth, document->depth());
  properties.PutUnitFloat(kLmKeyResolution, kLmUnitDensity, 72);
  properties.PutEnumerated(kLmKeyMode, kLmEnumColorSpace, ModeCode(document->mode()));
  if (const std::optional<std::string>& caption = document->Caption()) {
    Descriptor info;
    info.PutText(kLmKeyCaption, Ansi(*caption));
    properties.PutObject(kLmKeyFileInfo, kLmClassFileInfo, std::move(info));
  }
  *result = std::move(properties);
  return kLmNoError;
}

}  // namespace host::image
