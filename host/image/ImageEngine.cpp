/*
 * Executes scripting events against the open image documents. Play guards against exceptions and
 * Dispatch picks a handler, which checks the descriptor's keys, finds its document (through
 * Target, except for open and close) and calls the document's own operation; failures become a
 * code plus lastError_. With more than one job configured, a trace follows the latest opened
 * document through size queries, resizes and saves. What it learns goes to workAhead_, whose
 * prepared bytes a later save may write instead of encoding. trace_ and traced_ must be set and
 * cleared together, since handlers compare only the pointer before using the trace.
 */
#include "image/ImageEngine.h"

#include <cmath>
#include <initializer_list>
#include <new>

#include "core/AnsiText.h"
#include "platform/Platform.h"
#include "sdk/LmCodes.h"

namespace host::image {

namespace {

// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a literal + string + literal
// at -O3.
std::string Quoted(LmCode code) {
  std::string out(1, '"');
  out += CodeText(code);
  out += '"';
  return out;
}

// Descriptor text is ANSI while titles, names and captions inside the engine are UTF-8: Utf8
// converts on the way in, Ansi on the way out. Paths take AnsiToNative instead.
std::string Utf8(const std::string& ansi) { return platform::AnsiToUtf8(ansi); }
std::string Ansi(const std::string& utf8) { return platform::Utf8ToAnsi(utf8); }

}  // namespace

// The body reads settings_, not settings, which has been moved from by then. With one job or fewer
// workAhead_ stays null, so no trace is ever started and saves encode from the document itself.
ImageEngine::ImageEngine(EngineSettings settings) : settings_(std::move(settings)) {
  if (settings_.jobs > 1) {
    workAhead_ =
        std::make_unique<WorkAhead>(settings_.jobs, settings_.open, settings_.workAheadBytes);
  }
}

ImageEngine::~ImageEngine() = default;

// Without work ahead the listing is simply dropped.
void ImageEngine::SetListing(std::vector<std::string> paths) {
  if (workAhead_) workAhead_->SetListing(std::move(paths));
}

// Finishes the running trace. If Learn yields an expectation, it replaces the former one, is the
// base for the next trace, and goes to workAhead_ with the two flags Learn was given to fill;
// otherwise the former expectation stays. Calling it with no trace running just clears the two
// members again.
void ImageEngine::EndTrace() {
  if (trace_ && workAhead_) {
    std::pair<bool, bool> saved;
    if (std::optional<Expectation> learned = trace_->Learn(expectation_, &saved)) {
      expectation_ = learned;
      workAhead_->Learn(*learned, saved.first, saved.second);
    }
  }
  trace_.reset();
  traced_ = nullptr;
}

// Keeps the event code for the messages of CheckKeys and Target, and clears lastError_ so that a
// text left by an earlier event does not outlive it. The std::exception handler has to stay last,
// because the two types before it derive from it and std::bad_alloc needs its own code. *result is
// written only at the end of a successful open or get, so a refused event leaves it alone.
LmErr ImageEngine::Play(LmCode event, const Descriptor* descriptor, int32_t dialogOption,
                        std::optional<Descriptor>* result) {
  event_ = event;
  lastError_.clear();
  try {
    return Dispatch(event, descriptor, result);
  } catch (const vips::VError& error) {
    // Document operations catch their own; this is the last guard of the edge.
    return Refuse(kLmErrImageEngine, "event " + Quoted(event) + ": " + error.what());
  } catch (const std::bad_alloc&) {
    return Refuse(kLmErrOutOfMemory, "event " + Quoted(event) + ": out of memory");
  } catch (const std::exception& error) {
    return Refuse(kLmErrImageEngine, "event " + Quoted(event) + ": " + error.what());
  }
}

LmErr ImageEngine::Dispatch(LmCode event, const Descriptor* descriptor,
                            std::optional<Descriptor>* result) {
  // A null descriptor is treated like an empty one, so handlers need no null check; an event such
  // as flatten then acts on the frontmost document.
  static const Descriptor kNone;
  const Descriptor& in = descriptor ? *descriptor : kNone;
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
    default:
      return Refuse(kLmErrNotHandled, "the host does not know the event " + Quoted(event));
  }
}

// Stores the message and hands the code back, so a handler can refuse in a single return
// statement.
LmErr ImageEngine::Refuse(LmErr code, std::string message) {
  lastError_ = std::move(message);
  return code;
}

// The counterpart of Refuse for a document operation that failed: code and text both come from its
// Status.
LmErr ImageEngine::Fail(const Status& status) {
  lastError_ = status.Message();
  return status.Code();
}

// Counts first and calls progress_ afterwards, so the totals in the report already include the
// event being reported. A failed open and a failed save share one counter. Requests refused for
// their keys or values never get here; only the outcome of opening or saving a file does.
void ImageEngine::Report(EngineReport::Kind kind, const std::string& path,
                         const std::string& message) {
  if (kind == EngineReport::Kind::kOpened) ++counts_.opened;
  if (kind == EngineReport::Kind::kSaved) ++counts_.saved;
  if (kind == EngineReport::Kind::kFailed || kind == EngineReport::Kind::kNotSaved) {
    ++counts_.failed;
  }
  if (progress_) progress_(EngineReport{kind, path, message, counts_});
}

namespace {

// The first key of in that is not one of known.
std::optional<LmCode> UnknownKey(const Descriptor& in, std::initializer_list<LmCode> known) {
  for (LmCode key : in.Keys()) {
    bool isKnown = false;
    for (LmCode k : known) isKnown = isKnown || k == key;
    if (!isKnown) return key;
  }
  return std::nullopt;
}

}  // namespace

// Unknown keys are refused rather than ignored, so a caller is not told that an option took effect
// when nothing read it. Handlers call this before anything else, in particular before Target,
// which can reorder the documents. Callers test the result as a condition, so kLmNoError has to be
// zero.
LmErr ImageEngine::CheckKeys(const Descriptor& in, std::initializer_list<LmCode> known) {
  if (auto unknown = UnknownKey(in, known)) {
    return Refuse(kLmErrNotHandled, "the host does not know the key " + Quoted(*unknown) +
                                        " of event " + Quoted(event_));
  }
  return kLmNoError;
}

// Finds the document an event is meant for. A missing "null" key or an empty reference means the
// frontmost one, while a "null" of another type is an error. *out is written only on success.
LmErr ImageEngine::Target(const Descriptor& in, Document** out) {
  const Value* value = in.Find(kLmKeyNull);
  const Reference* reference = value ? value->If<Reference>() : nullptr;
  if (value && !reference) {
    return Refuse(kLmErrWrongType, "event " + Quoted(event_) + ": \"null\" holds no reference");
  }
  Document* document = nullptr;
  if (!reference || reference->IsEmpty()) {
    document = documents_.Front();
  } else {
    const ReferenceElement& element = reference->Target();
    if (element.classCode != kLmClassDocument) {
      return Refuse(kLmErrNotHandled, "event " + Quoted(event_) +
                                          ": the host has no object of class " +
                                          Quoted(element.classCode));
    }
    if (element.form == kLmFormEnumerated && element.enumType == kLmEnumOrdinal &&
        (element.enumValue == kLmEnumTarget || element.enumValue == kLmEnumFirst)) {
      // The document in hand and the first document are both the frontmost.
      document = documents_.Front();
    } else if (element.form == kLmFormEnumerated && element.enumType == kLmEnumOrdinal &&
               element.enumValue == LmFourCC("Lst ")) {
      document = documents_.At(documents_.Count() - 1);
    } else if (element.form == kLmFormIndex && element.index >= 1) {
      // Indices in a reference start at 1, those of documents_ at 0: index 3 reads At(2).
      document = documents_.At(element.index - 1);
    } else if (element.form == kLmFormName) {
      // Finding a document by name also moves it to the front, so later events without a reference
      // act on it.
      document = documents_.BringToFront(Utf8(element.name));
      if (!document) {
        return Refuse(kLmErrNoDocument, "no open document is named " + Utf8(element.name));
      }
    } else {
      return Refuse(kLmErrNotHandled,
                    "event " + Quoted(event_) + ": the host cannot find a document that way");
    }
  }
  if (!document)
    return Refuse(kLmErrNoDocument, "event " + Quoted(event_) + ": no document is open");
  *out = document;
  return kLmNoError;
}

// "Opn ": "null" is the path of the file. Gives a result descriptor naming the new document.
LmErr ImageEngine::OpenEvent(const Descriptor& in, std::optional<Descriptor>* result) {
  if (LmErr err = CheckKeys(in, {kLmKeyNull})) return err;
  // The ANSI form is kept beside the converted path because the result descriptor returns the path
  // as the caller gave it.
  std::optional<std::string> ansiPath = in.GetPath(kLmKeyNull);
  if (!ansiPath) return Refuse(kLmErrParam, "open: \"null\" holds no path of a file");
  const std::string path = AnsiToNative(*ansiPath).string();
  // The work ahead may have opened this very file with every check a moment ago.
  const bool isCheckedWhole = workAhead_ && workAhead_->OnOpen(path, IdentityOf(path));
  std::unique_ptr<Document> document;
  Status status = Document::Open(path, settings_.open, &document, isCheckedWhole);
  if (!status.IsOk()) {
    // A failed open leaves the document list and the running trace as they were.
    Report(EngineReport::Kind::kFailed, path, status.Message());
    return Fail(status);
  }
  // The title and the raw pointer are taken now because Push below takes the document over and
  // leaves this unique_ptr empty.
  const std::string title = document->title();
  if (workAhead_) {
    // The former document's trace has to be learned from before emplace replaces it. From here on
    // events on that document are no longer traced, even if it is still open.
    EndTrace();
    trace_.emplace(title);
    traced_ = document.get();
  }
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
LmErr ImageEngine::SelectEvent(const Descriptor& in) {
  if (LmErr err = CheckKeys(in, {kLmKeyNull})) return err;
  if (!in.GetReference(kLmKeyNull))
    return Refuse(kLmErrParam, "select: \"null\" holds no reference");
  Document* document = nullptr;
  // Target does the whole work here: its lookup by name brings the document to the front, and the
  // pointer itself is not needed.
  return Target(in, &document);
}

// "Dplc": duplicates the document "null" names under the title "Nm  "; the copy comes to the
// front.
LmErr ImageEngine::DuplicateEvent(const Descriptor& in) {
  if (LmErr err = CheckKeys(in, {kLmKeyNull, kLmKeyName})) return err;
  Document* document = nullptr;
  if (LmErr err = Target(in, &document)) return err;
  std::optional<std::string> name = in.GetText(kLmKeyName);
  // Without a name, a document titled "Harbour" gives "Harbour copy".
  std::string title = name ? Utf8(*name) : document->title() + " copy";
  // The copy is listed with an empty path, having no file of its own. It is not traced either:
  // traced_ goes on pointing at the original, so resizing or saving the copy does not reach the
  // trace.
  documents_.Push(document->Duplicate(std::move(title)), "");
  return kLmNoError;
}

// "Cls ": closes the frontmost document. Only closing without saving is offered: the engine
// never writes over a source file.
LmErr ImageEngine::CloseEvent(const Descriptor& in) {
  // "null" is not among the accepted keys, so a close cannot address any document but the
  // frontmost. Leaving out "Svng" means the same as answering no.
  if (LmErr err = CheckKeys(in, {kLmKeySaving})) return err;
  if (const Value* saving = in.Find(kLmKeySaving)) {
    const EnumeratedValue* answer = saving->If<EnumeratedValue>();
    if (!answer || answer->type != kLmEnumYesNo) {
      return Refuse(kLmErrWrongType, "close: \"Svng\" is no yes/no answer");
    }
    if (answer->value != kLmEnumNo) {
      return Refuse(kLmErrNotHandled,
                    "close: the host does not save over the original file; save a copy first");
    }
  }
  // The trace must end before the document goes, or traced_ would keep pointing at a closed
  // document. Closing another document, such as a duplicate in front, lets the trace run on.
  if (traced_ != nullptr && documents_.Front() == traced_) EndTrace();
  if (!documents_.CloseFront()) return Refuse(kLmErrNoDocument, "close: no document is open");
  return kLmNoError;
}

// "CnvM": "Dpth" 8 converts to 8 bits per channel; "T   " converts the mode: class "RGBM" (with
// "Fltt" to flatten) or "Grys", also as an object of that class (its "Rt  " is accepted).
LmErr ImageEngine::ConvertModeEvent(const Descriptor& in) {
  if (LmErr err = CheckKeys(in, {kLmKeyDepth, kLmKeyTo, kLmKeyFlatten})) return err;
  Document* document = nullptr;
  if (LmErr err = Target(in, &document)) return err;
  // Depth comes before mode, so when both keys are given the mode conversion works on the 8-bit
  // document. With neither key the event succeeds and changes nothing.
  if (const Value* depth = in.Find(kLmKeyDepth)) {
    const int32_t* bits = depth->If<int32_t>();
    if (!bits) return Refuse(kLmErrWrongType, "convert: \"Dpth\" is no integer");
    if (*bits != 8) {
      return Refuse(
          kLmErrNotHandled,
          "convert: the host converts to 8 bits per channel only, not " + std::to_string(*bits));
    }
    if (Status status = document->ConvertToEightBits(); !status.IsOk()) return Fail(status);
  }
  if (const Value* to = in.Find(kLmKeyTo)) {
    LmCode mode = 0;
    if (const ClassValue* asClass = to->If<ClassValue>()) {
      mode = asClass->classCode;
    } else if (const ObjectValue* asObject = to->If<ObjectValue>()) {
      mode = asObject->classCode;
      // The ratio may be present, but its value is not read.
      if (auto unknown = UnknownKey(asObject->descriptor, {kLmKeyRatio})) {
        return Refuse(kLmErrNotHandled, "convert: the host does not know the key " +
                                            Quoted(*unknown) + " of mode " + Quoted(mode));
      }
    } else {
      return Refuse(kLmErrWrongType, "convert: \"T   \" is no colour mode");
    }
    const bool flatten = in.GetBoolean(kLmKeyFlatten).value_or(false);
    Status status;
    if (mode == kLmClassRgbMode) {
      status = document->ConvertToRGB(flatten);
    } else if (mode == kLmClassGrayscaleMode) {
      // ConvertToRGB takes the flatten wish itself; for grayscale it is a separate step, run only
      // once the conversion has succeeded.
      status = document->ConvertToGrayscale();
      if (status.IsOk() && flatten) status = document->Flatten();
    } else {
      return Refuse(kLmErrNotHandled,
                    "convert: the host converts to RGB or grayscale only, not " + Quoted(mode));
    }
    if (!status.IsOk()) return Fail(status);
  }
  return kLmNoError;
}

// "FltI": flattens the frontmost document's transparency onto white.
LmErr ImageEngine::FlattenEvent(const Descriptor& in) {
  if (LmErr err = CheckKeys(in, {kLmKeyNull})) return err;
  Document* document = nullptr;
  if (LmErr err = Target(in, &document)) return err;
  if (Status status = document->Flatten(); !status.IsOk()) return Fail(status);
  return kLmNoError;
}

// "ImgS": "Wdth"/"Hght" as unit floats: "#Pxl" pixels, "#Rlt" points at the resolution "Rslt"
// (72 gives pixels), "#Prc" percent. A missing side keeps the proportions when "CnsP" is 1, the
// current size otherwise. "Intr" must be bicubic, the engine's only kernel.
LmErr ImageEngine::ResizeEvent(const Descriptor& in) {
  if (LmErr err = CheckKeys(in, {kLmKeyNull, kLmKeyWidth, kLmKeyHeight, kLmKeyConstrainProportions,
                                 kLmKeyResolution, kLmKeyInterpolation}))
    return err;
  Document* document = nullptr;
  if (LmErr err = Target(in, &document)) return err;
  if (const Value* kernel = in.Find(kLmKeyInterpolation)) {
    const EnumeratedValue* value = kernel->If<EnumeratedValue>();
    if (!value || value->value != kLmEnumBicubic) {
      return Refuse(kLmErrNotHandled, "resize: the host resamples with the bicubic kernel only");
    }
  }
  const Value* resolutionValue = in.Find(kLmKeyResolution);
  // The resolution only matters for sides given in points; at the default of 72 one point is one
  // pixel.
  double resolution = 72;
  if (resolutionValue) {
    if (const int32_t* asInteger = resolutionValue->If<int32_t>()) {
      resolution = *asInteger;
    } else if (const UnitFloatValue* asUnit = resolutionValue->If<UnitFloatValue>()) {
      resolution = asUnit->value;
    } else if (const double* asFloat = resolutionValue->If<double>()) {
      resolution = *asFloat;
    } else {
      return Refuse(kLmErrWrongType, "resize: \"Rslt\" is no number");
    }
    // Written as a negation so that NaN, for which every comparison is false, is refused too.
    if (!(resolution > 0)) return Refuse(kLmErrParam, "resize: the resolution is not positive");
  }
  // A side in pixels; nullopt when the key is missing.
  auto side = [&](LmCode key, int current, std::optional<double>* pixels) -> LmErr {
    const Value* value = in.Find(key);
    if (!value) return kLmNoError;
    const UnitFloatValue* length = value->If<UnitFloatValue>();
    if (!length) return Refuse(kLmErrWrongType, "resize: " + Quoted(key) + " is no unit float");
    // For example, 144 points at resolution 300 are 144 * 300 / 72 = 600 pixels, and 50 percent of
    // a current side of 3000 is 1500.
    if (length->unit == LmFourCC("#Pxl")) {
      *pixels = length->value;
    } else if (length->unit == kLmUnitDistance) {
      *pixels = length->value * resolution / 72;
    } else if (length->unit == LmFourCC("#Prc")) {
      *pixels = length->value * current / 100;
    } else {
      return Refuse(kLmErrNotHandled, "resize: the host does not know the unit " +
                                          Quoted(length->unit) + " of " + Quoted(key));
    }
    return kLmNoError;
  };
  std::optional<double> width, height;
  if (LmErr err = side(kLmKeyWidth, document->width(), &width)) return err;
  if (LmErr err = side(kLmKeyHeight, document->height(), &height)) return err;
  if (!width && !height) return Refuse(kLmErrParam, "resize: neither width nor height is given");
  // The flag may come as an integer or as a boolean. It counts only when one side is missing; two
  // given sides are used as they are, even if they distort the image.
  const bool keepProportions = in.GetInteger(kLmKeyConstrainProportions).value_or(0) != 0 ||
                               in.GetBoolean(kLmKeyConstrainProportions).value_or(false);
  const double aspect = double(document->width()) / document->height();
  // A 3000 x 2000 document has the aspect 1.5, so a height of 800 alone gives a width of 1200 with
  // proportions kept and 3000 without. The check above guarantees that at least one side is set,
  // so the other can be dereferenced here.
  if (!width) width = keepProportions ? *height * aspect : document->width();
  if (!height) height = keepProportions ? *width / aspect : document->height();
  // The trace gets the requested size, fractions included, before the document is resized. traced_
  // is non-null only while trace_ holds a value, so the match makes this dereference valid.
  if (document == traced_) trace_->OnResize(*width, *height);
  if (Status status = document->Resize(*width, *height); !status.IsOk()) return Fail(status);
  return kLmNoError;
}

// "Rtte": "Angl" in degrees ("#Ang"), clockwise.
LmErr ImageEngine::RotateEvent(const Descriptor& in) {
  if (LmErr err = CheckKeys(in, {kLmKeyNull, kLmKeyAngle})) return err;
  Document* document = nullptr;
  if (LmErr err = Target(in, &document)) return err;
  std::optional<UnitFloatValue> angle = in.GetUnitFloat(kLmKeyAngle);
  if (!angle) return Refuse(kLmErrParam, "rotate: \"Angl\" holds no angle");
  // Other units are refused rather than converted, so the number passed to Rotate is always in
  // degrees.
  if (angle->unit != kLmUnitAngle) {
    return Refuse(kLmErrNotHandled, "rotate: the angle's unit is not degrees");
  }
  if (Status status = document->Rotate(angle->value); !status.IsOk()) return Fail(status);
  return kLmNoError;
}

// "save": "As  " an object of class "JPEG" whose "EQlt" is the quality 0-12; "In  " the path.
// The other keys of a copy's save ("Cpy ", "Extn", "LwCs", "Fltt", "AlpC", "NnIm", "Prvw") are
// accepted: the engine always writes a flattened copy with a lower-case extension as given,
// without alpha channels, preview or thumbnail.
LmErr ImageEngine::SaveEvent(const Descriptor& in) {
  if (LmErr err = CheckKeys(
          in, {kLmKeyNull, kLmKeyAs, kLmKeyIn, kLmKeyCopy, kLmKeyExtension, kLmKeyLowerCase,
               kLmKeyFlatten, kLmKeyAlphaChannels, kLmKeyNonImageData, kLmKeyPreview}))
    return err;
  Document* document = nullptr;
  if (LmErr err = Target(in, &document)) return err;
  const ObjectValue* as = in.GetObject(kLmKeyAs);
  if (!as) return Refuse(kLmErrParam, "save: \"As  \" names no file format");
  if (as->classCode != kLmClassJpeg) {
    return Refuse(kLmErrNotHandled,
                  "save: the host writes JPEG files only, not " + Quoted(as->classCode));
  }
  if (auto unknown = UnknownKey(as->descriptor, {kLmKeyJpegQuality})) {
    return Refuse(kLmErrNotHandled,
                  "save: the host does not know the JPEG option " + Quoted(*unknown));
  }
  std::optional<std::string> ansiPath = in.GetPath(kLmKeyIn);
  if (!ansiPath) return Refuse(kLmErrParam, "save: \"In  \" holds no path");
  // Quality 8 applies when "EQlt" is missing.
  const int quality = as->descriptor.GetInteger(kLmKeyJpegQuality).value_or(8);
  const std::string path = AnsiToNative(*ansiPath).string();
  Status status;
  std::optional<std::string> prepared;
  // A match with traced_ also means that workAhead_ exists, since OpenEvent sets the pointer only
  // then. Other documents, duplicates included, always take the SaveJpeg path.
  if (document == traced_) {
    // The save is noted before its outcome is known, so the trace sees it whether prepared bytes
    // are found or not, and even if writing fails.
    trace_->OnSave(path, quality);
    // Checked again at use: the photo may have changed since the worker read it.
    if (IdentityOf(document->path()) == document->identity()) {
      // The steps key, quality and target path go along with the source's identity, so the request
      // describes the result this save needs and not just the photo. An empty answer leads to
      // ordinary encoding below.
      prepared = workAhead_->Take(document->path(), document->identity(), document->stepsKey(),
                                  quality, path);
    }
  }
  if (prepared) {
    status = document->SaveEncoded(path, *prepared);
    // Only prepared saves that were really written are counted. A failed one is reported like any
    // other failed save and is not tried again through SaveJpeg.
    if (status.IsOk()) {
      ++preparedSaves_;
      // Shown with G_MESSAGES_DEBUG=vitrine.
      g_log("vitrine", G_LOG_LEVEL_INFO, "%s: written as prepared ahead", path.c_str());
    }
  } else {
    status = document->SaveJpeg(path, quality);
  }
  if (!status.IsOk()) {
    Report(EngineReport::Kind::kNotSaved, path, status.Message());
    return Fail(status);
  }
  Report(EngineReport::Kind::kSaved, path, "");
  return kLmNoError;
}

// "getd": the properties of the document "null" names. "Wdth" and "Hght" are pixels and "Rslt"
// 72, so that width x resolution / 72 gives the pixels exactly; "FlIn" is there only when the
// document has a caption.
LmErr ImageEngine::GetEvent(const Descriptor& in, std::optional<Descriptor>* result) {
  if (LmErr err = CheckKeys(in, {kLmKeyNull})) return err;
  Document* document = nullptr;
  if (LmErr err = Target(in, &document)) return err;
  // A caller that wants no result still has its keys and reference checked, but the trace does not
  // record a size query, as no size is handed out.
  if (!result) return kLmNoError;
  if (document == traced_) trace_->OnSize(document->width(), document->height());
  Descriptor properties;
  properties.PutText(kLmKeyTitle, Ansi(document->title()));
  properties.PutInteger(kLmKeyWidth, document->width());
  properties.PutInteger(kLmKeyHeight, document->height());
  properties.PutInteger(kLmKeyDepth, document->depth());
  properties.PutUnitFloat(kLmKeyResolution, kLmUnitDensity, 72);
  properties.PutEnumerated(kLmKeyMode, kLmEnumColorSpace, ModeCode(document->mode()));
  // The caption goes into a nested file info object, converted back to ANSI like the title.
  if (const std::optional<std::string>& caption = document->Caption()) {
    Descriptor info;
    info.PutText(kLmKeyCaption, Ansi(*caption));
    properties.PutObject(kLmKeyFileInfo, kLmClassFileInfo, std::move(info));
  }
  *result = std::move(properties);
  return kLmNoError;
}

}  // namespace host::image
