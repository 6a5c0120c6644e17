/*
 * Plays events, each a code with a descriptor of keys, on a stack of open StbDocuments. Play hands
 * the event to Dispatch, which picks a handler; a handler checks the keys, finds its document,
 * reads its values and calls the document. The back of documents_ is the frontmost document, the
 * one used when an event refers to none. Refusals go through Refuse, which leaves a message in
 * lastError_ beside the returned code. Descriptor text is ANSI and the documents use UTF-8, so
 * strings are converted on the way in and out.
 */
#include "image/windows/StbImageEngine.h"

#include <algorithm>
#include <new>

#include "base/Utf8Path.h"
#include "core/AnsiText.h"
#include "platform/Platform.h"
#include "sdk/LmCodes.h"

namespace host::image {
namespace {

std::string Quoted(LmCode code) {
  std::string out(1, '"');
  out += CodeText(code);
  out += '"';
  return out;
}

// Descriptor strings pass through here before they reach a document, a path or a message.
std::string Utf8(const std::string& ansi) { return platform::AnsiToUtf8(ansi); }
std::string Ansi(const std::string& utf8) { return platform::Utf8ToAnsi(utf8); }

// Resolves dots in the text alone, without looking at the disk: photos/x/../a.jpg becomes
// photos/a.jpg. Open stores this form and Target compares against it, so both have to use the same
// function.
std::string Normal(const std::string& utf8Path) {
  return PathUtf8(Utf8Path(utf8Path).lexically_normal());
}

// Gives the first key of the descriptor that is not in the list, or nothing when the list covers
// them all. It also serves the descriptors nested in a mode or a file format.
std::optional<LmCode> UnknownKey(const Descriptor& in, std::initializer_list<LmCode> known) {
  for (LmCode key : in.Keys()) {
    if (std::find(known.begin(), known.end(), key) == known.end()) return key;
  }
  return std::nullopt;
}

}  // namespace

// Sets up the state that the handlers rely on: event_ is quoted in their messages, and lastError_
// is emptied so that it speaks of this event only. A null descriptor is played as an empty one.
LmErr StbImageEngine::Play(LmCode event, const Descriptor* descriptor, int32_t dialogOption,
                           std::optional<Descriptor>* result) {
  static const Descriptor kNone;
  event_ = event;
  lastError_.clear();
  try {
    return Dispatch(event, descriptor ? *descriptor : kNone, result);
  } catch (const std::bad_alloc&) {
    // Running out of memory in a handler, for instance while pixels are copied, becomes an
    // ordinary refusal here and does not leave the engine as an exception.
    return Refuse(kLmErrOutOfMemory, "event " + Quoted(event) + ": out of memory");
  }
}

// The handlers chain their checks as if (LmErr err = ...), which works only because kLmNoError is
// zero: any other code ends the event at once.
LmErr StbImageEngine::Dispatch(LmCode event, const Descriptor& in,
                               std::optional<Descriptor>* result) {
  StbDocument* document = nullptr;
  switch (event) {
    case kLmEventOpen:
      return Open(in, result);
    case kLmEventSelect:
      if (LmErr err = CheckKeys(in, {kLmKeyNull})) return err;
      // Target takes the frontmost document when there is no reference, so select has to insist on
      // one itself.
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
      // The status can be dropped because Flatten returns Ok in every case; if it ever gains a
      // failure, it has to go through Fail.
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

// Stores the message and gives the code back, so that a handler can refuse in a single return
// statement.
LmErr StbImageEngine::Refuse(LmErr code, std::string message) {
  lastError_ = std::move(message);
  return code;
}

// Open and Save pass a path, so their failures are also collected in failures_. Resize and Rotate
// pass none and set only lastError_. Play does not empty failures_, so it grows from event to
// event.
LmErr StbImageEngine::Fail(const Status& status, const std::string& path) {
  if (!path.empty()) failures_.push_back(status.Message());
  return Refuse(status.Code(), status.Message());
}

// An unknown key refuses the whole event and is not skipped. Handlers call this before they change
// anything, so such an event has no effect. A handler that learns a new key has to add it to its
// list here.
LmErr StbImageEngine::CheckKeys(const Descriptor& in, std::initializer_list<LmCode> known) {
  if (auto unknown = UnknownKey(in, known)) {
    return Refuse(kLmErrNotHandled, "the host does not know the key " + Quoted(*unknown) +
                                        " of event " + Quoted(event_));
  }
  return kLmNoError;
}

// Null when no document is open; callers have to check.
StbDocument* StbImageEngine::Front() const {
  return documents_.empty() ? nullptr : documents_.back().document.get();
}

// Finds the document an event refers to and sets *out only on success. The pointer is borrowed:
// documents_ owns the document, and closing it ends the pointer's life.
LmErr StbImageEngine::Target(const Descriptor& in, StbDocument** out) {
  const Value* value = in.Find(kLmKeyNull);
  const Reference* reference = value ? value->If<Reference>() : nullptr;
  // A value of another type is an error, unlike no value at all, which means the frontmost
  // document.
  if (value && !reference) {
    return Refuse(kLmErrWrongType, "event " + Quoted(event_) + ": \"null\" holds no reference");
  }
  StbDocument* document = nullptr;
  if (!reference || reference->IsEmpty()) {
    document = Front();
  } else {
    const ReferenceElement& element = reference->Target();
    const bool isOrdinal = element.form == kLmFormEnumerated && element.enumType == kLmEnumOrdinal;
    if (element.classCode != kLmClassDocument) {
      return Refuse(kLmErrNotHandled, "event " + Quoted(event_) +
                                          ": the host has no object of class " +
                                          Quoted(element.classCode));
    }
    if (isOrdinal && (element.enumValue == kLmEnumTarget || element.enumValue == kLmEnumFirst)) {
      document = Front();
    } else if (isOrdinal && element.enumValue == LmFourCC("Lst ")) {
      // The other end of the stack, the document furthest back.
      document = documents_.empty() ? nullptr : documents_.front().document.get();
    } else if (element.form == kLmFormIndex && element.index >= 1) {
      // Index 1 is the frontmost document. With three open, index 1 gives documents_[2] and index
      // 3 gives documents_[0]. A larger index leaves document null, which ends in kLmErrNoDocument
      // below.
      const size_t index = size_t(element.index);
      if (index <= documents_.size()) {
        document = documents_[documents_.size() - index].document.get();
      }
    } else if (element.form == kLmFormName) {
      // A document opened from that file, else the frontmost with that title.
      const std::string name = Utf8(element.name);
      const std::string path = Normal(name);
      // Searches from the back, so the frontmost wins when a file has been opened twice.
      // Duplicates have an empty fromFile and are skipped, since they stand for no file on disk.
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
      // Moves the entry to the back and so makes it the frontmost document. This happens for any
      // event that names its document, not only for select, and later events without a reference
      // then go to it.
      Entry entry = std::move(*found);
      // A reverse iterator's base() is one past the element it refers to, hence the std::prev. The
      // entry was moved out first because erase destroys what is left in the slot and makes found
      // invalid.
      documents_.erase(std::prev(found.base()));
      documents_.push_back(std::move(entry));
      document = Front();
    } else {
      return Refuse(kLmErrNotHandled,
                    "event " + Quoted(event_) + ": the host cannot find a document that way");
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
  // A failure in the checks or in the decoding returns before documents_ changes, so the frontmost
  // document stays the same.
  if (LmErr err = CheckKeys(in, {kLmKeyNull})) return err;
  std::optional<std::string> ansiPath = in.GetPath(kLmKeyNull);
  if (!ansiPath) return Refuse(kLmErrParam, "open: \"null\" holds no path of a file");
  const std::string path = Utf8(*ansiPath);
  std::unique_ptr<StbDocument> document;
  if (Status status = StbDocument::Open(path, pixelLimit_, &document); !status.IsOk()) {
    return Fail(status, path);
  }
  ++opened_;
  // Taken now because document is empty after the move in the next statement.
  const std::string title = document->title();
  documents_.push_back(Entry{std::move(document), Normal(path)});
  if (result) {
    Descriptor opened;
    // Returns the path in the bytes it came in, which spares it a round trip through UTF-8.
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
  // Without a name, a copy of a.jpg is titled a.jpg copy.
  std::string title = name ? Utf8(*name) : document->title() + " copy";
  // The empty path keeps the copy out of lookups by file, so the original's path still finds the
  // original. The copy can be found by its title.
  documents_.push_back(Entry{document->Duplicate(std::move(title)), ""});
  return kLmNoError;
}

// "Cls ": closes the frontmost document without saving; saving over a source is refused.
LmErr StbImageEngine::Close(const Descriptor& in) {
  // "null" is not in the list, so a close that carries a reference is refused and the event can
  // act on nothing but the frontmost document.
  if (LmErr err = CheckKeys(in, {kLmKeySaving})) return err;
  // Leaving the key out has the same effect as answering no.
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
  if (documents_.empty()) return Refuse(kLmErrNoDocument, "close: no document is open");
  // Destroys the document and its pixels; the one below becomes the frontmost.
  documents_.pop_back();
  return kLmNoError;
}

// "CnvM": "Dpth" 8, and "T   " the class "RGBM" (with "Fltt") or "Grys", also as an object.
LmErr StbImageEngine::ConvertMode(const Descriptor& in) {
  if (LmErr err = CheckKeys(in, {kLmKeyDepth, kLmKeyTo, kLmKeyFlatten})) return err;
  StbDocument* document = nullptr;
  // The key check above admits no "null", so this gives the frontmost document, or an error when
  // none is open.
  if (LmErr err = Target(in, &document)) return err;
  if (const Value* depth = in.Find(kLmKeyDepth)) {
    const int32_t* bits = depth->If<int32_t>();
    if (!bits) return Refuse(kLmErrWrongType, "convert: \"Dpth\" is no integer");
    if (*bits != 8) {
      return Refuse(
          kLmErrNotHandled,
          "convert: the host converts to 8 bits per channel only, not " + std::to_string(*bits));
    }
    document->ConvertToEightBits();
  }
  if (const Value* to = in.Find(kLmKeyTo)) {
    LmCode mode = 0;
    if (const ClassValue* asClass = to->If<ClassValue>()) {
      mode = asClass->classCode;
    } else if (const ObjectValue* asObject = to->If<ObjectValue>()) {
      mode = asObject->classCode;
      // A mode given as an object may carry "kLmKeyRatio", which is accepted but not read; any
      // other key in it is refused.
      if (auto unknown = UnknownKey(asObject->descriptor, {kLmKeyRatio})) {
        return Refuse(kLmErrNotHandled, "convert: the host does not know the key " +
                                            Quoted(*unknown) + " of mode " + Quoted(mode));
      }
    } else {
      return Refuse(kLmErrWrongType, "convert: \"T   \" is no colour mode");
    }
    const bool flatten = in.GetBoolean(kLmKeyFlatten).value_or(false);
    if (mode == kLmClassRgbMode) {
      // The document's conversions return Ok in every case, so their statuses are not looked at
      // here.
      document->ConvertToRGB(flatten);
    } else if (mode == kLmClassGrayscaleMode) {
      document->ConvertToGrayscale();
      // Converting to grey keeps an alpha channel, so flattening is a separate step: RGBA becomes
      // grey with alpha, then plain grey on white.
      if (flatten) document->Flatten();
    } else {
      return Refuse(kLmErrNotHandled,
                    "convert: the host converts to RGB or grayscale only, not " + Quoted(mode));
    }
  }
  return kLmNoError;
}

// "ImgS": "Wdth"/"Hght" in "#Pxl", "#Rlt" at the resolution "Rslt" (72 gives pixels) or "#Prc";
// a missing side keeps the proportions when "CnsP" is 1. "Intr" must be bicubic.
LmErr StbImageEngine::Resize(const Descriptor& in) {
  if (LmErr err = CheckKeys(in, {kLmKeyNull, kLmKeyWidth, kLmKeyHeight, kLmKeyConstrainProportions,
                                 kLmKeyResolution, kLmKeyInterpolation}))
    return err;
  StbDocument* document = nullptr;
  if (LmErr err = Target(in, &document)) return err;
  // Leaving the kernel out is allowed, because the document resamples in only one way anyway.
  if (const Value* kernel = in.Find(kLmKeyInterpolation)) {
    const EnumeratedValue* value = kernel->If<EnumeratedValue>();
    if (!value || value->value != kLmEnumBicubic) {
      return Refuse(kLmErrNotHandled, "resize: the host resamples with the bicubic kernel only");
    }
  }
  // 72 makes one point equal to one pixel when no resolution is given.
  double resolution = 72;
  if (const Value* value = in.Find(kLmKeyResolution)) {
    if (const int32_t* asInteger = value->If<int32_t>()) {
      resolution = *asInteger;
    } else if (const UnitFloatValue* asUnit = value->If<UnitFloatValue>()) {
      resolution = asUnit->value;
    } else if (const double* asFloat = value->If<double>()) {
      resolution = *asFloat;
    } else {
      return Refuse(kLmErrWrongType, "resize: \"Rslt\" is no number");
    }
    // Written with the negation so that NaN is refused too.
    if (!(resolution > 0)) return Refuse(kLmErrParam, "resize: the resolution is not positive");
  }
  // Turns one side into pixels. An absent key is no error and leaves *pixels empty, which the code
  // below uses to tell which side to work out. A distance of 360 at resolution 144 gives 720
  // pixels, and 50 percent of 3000 gives 1500.
  auto side = [&](LmCode key, int current, std::optional<double>* pixels) -> LmErr {
    const Value* value = in.Find(key);
    if (!value) return kLmNoError;
    const UnitFloatValue* length = value->If<UnitFloatValue>();
    if (!length) return Refuse(kLmErrWrongType, "resize: " + Quoted(key) + " is no unit float");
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
  // "CnsP" is accepted as an integer or as a boolean.
  const bool keepProportions = in.GetInteger(kLmKeyConstrainProportions).value_or(0) != 0 ||
                               in.GetBoolean(kLmKeyConstrainProportions).value_or(false);
  const double aspect = double(document->width()) / document->height();
  // At most one side is empty here, so only one of these two lines fills anything in. For a 3000
  // by 2000 image the aspect is 1.5, and a height of 600 gives a width of 900. Without "CnsP" the
  // empty side keeps its current size. When both sides are given they are used as they are,
  // whatever "CnsP" says.
  if (!width) width = keepProportions ? *height * aspect : document->width();
  if (!height) height = keepProportions ? *width / aspect : document->height();
  // The sides are still fractional; the document rounds them and checks them against the pixel
  // limit.
  if (Status status = document->Resize(*width, *height); !status.IsOk()) return Fail(status);
  return kLmNoError;
}

// "Rtte": "Angl" in degrees, clockwise.
LmErr StbImageEngine::Rotate(const Descriptor& in) {
  if (LmErr err = CheckKeys(in, {kLmKeyNull, kLmKeyAngle})) return err;
  StbDocument* document = nullptr;
  if (LmErr err = Target(in, &document)) return err;
  std::optional<UnitFloatValue> angle = in.GetUnitFloat(kLmKeyAngle);
  if (!angle) return Refuse(kLmErrParam, "rotate: \"Angl\" holds no angle");
  // Checked because the number is passed on as degrees without conversion.
  if (angle->unit != kLmUnitAngle) {
    return Refuse(kLmErrNotHandled, "rotate: the angle's unit is not degrees");
  }
  // Whether the angle is a whole number of quarter turns is left to the document, whose refusal
  // comes back through Fail.
  if (Status status = document->Rotate(angle->value); !status.IsOk()) return Fail(status);
  return kLmNoError;
}

// "save": "As  " a "JPEG" object whose "EQlt" is the quality 0-12; "In  " the path. The other
// keys of a copy's save are accepted: the copy is always flattened, without alpha or preview.
LmErr StbImageEngine::Save(const Descriptor& in) {
  // The keys that are accepted but not read are listed so that a save carrying them is not
  // refused; their values have no effect.
  if (LmErr err = CheckKeys(
          in, {kLmKeyNull, kLmKeyAs, kLmKeyIn, kLmKeyCopy, kLmKeyExtension, kLmKeyLowerCase,
               kLmKeyFlatten, kLmKeyAlphaChannels, kLmKeyNonImageData, kLmKeyPreview}))
    return err;
  StbDocument* document = nullptr;
  if (LmErr err = Target(in, &document)) return err;
  const ObjectValue* as = in.GetObject(kLmKeyAs);
  if (!as) return Refuse(kLmErrParam, "save: \"As  \" names no file format");
  if (as->classCode != kLmClassJpeg) {
    return Refuse(kLmErrNotHandled,
                  "save: the host writes JPEG files only, not " + Quoted(as->classCode));
  }
  // The format's own options are held to the same rule as the event's keys: an unknown one is
  // refused.
  if (auto unknown = UnknownKey(as->descriptor, {kLmKeyJpegQuality})) {
    return Refuse(kLmErrNotHandled,
                  "save: the host does not know the JPEG option " + Quoted(*unknown));
  }
  std::optional<std::string> ansiPath = in.GetPath(kLmKeyIn);
  if (!ansiPath) return Refuse(kLmErrParam, "save: \"In  \" holds no path");
  const std::string path = Utf8(*ansiPath);
  // A save that gives no quality uses 8 on the scale of 0 to 12.
  const int quality = as->descriptor.GetInteger(kLmKeyJpegQuality).value_or(8);
  // The open document keeps its alpha, its title and the path it was opened from, because SaveJpeg
  // works on a flattened copy.
  if (Status status = document->SaveJpeg(path, quality); !status.IsOk()) {
    return Fail(status, path);
  }
  // Counts successful saves only, as opened_ does for opens.
  ++saved_;
  return kLmNoError;
}

// "getd": "Wdth"/"Hght" in pixels with "Rslt" 72, so that the module's conversion gives the
// pixels exactly; the engine reads no captions, so "FlIn" is never there.
LmErr StbImageEngine::Get(const Descriptor& in, std::optional<Descriptor>* result) {
  if (LmErr err = CheckKeys(in, {kLmKeyNull})) return err;
  StbDocument* document = nullptr;
  if (LmErr err = Target(in, &document)) return err;
  // Without a place for the result the event still checks its keys and its document, so it can be
  // used to ask whether a document is there.
  if (!result) return kLmNoError;
  Descriptor properties;
  properties.PutText(kLmKeyTitle, Ansi(document->title()));
  properties.PutInteger(kLmKeyWidth, document->width());
  properties.PutInteger(kLmKeyHeight, document->height());
  // The depth of the file, so a 16-bit PNG gives 16 until a convert event with "Dpth" 8 has been
  // played.
  properties.PutInteger(kLmKeyDepth, document->depth());
  properties.PutUnitFloat(kLmKeyResolution, kLmUnitDensity, 72);
  properties.PutEnumerated(kLmKeyMode, kLmEnumColorSpace,
                           document->isGrayscale() ? kLmClassGrayscaleMode : kLmClassRgbMode);
  *result = std::move(properties);
  return kLmNoError;
}

}  // namespace host::image
