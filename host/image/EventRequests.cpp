/*
 * Turns event descriptors into plain requests, or into an error status that says what the host
 * refuses. Most readers first pass the descriptor through CheckKeys, then check the type of each
 * value, then its meaning, and fill the output as they go or at the end. ReadDocumentChoice checks
 * no keys itself, because it looks at the "null" reference alone. No state is kept between calls,
 * and no document is touched: sizes needed for a calculation come in as arguments.
 */
#include "image/EventRequests.h"

#include <algorithm>

#include "sdk/LmCodes.h"

namespace host::image {
namespace {

// Gives the first key outside the list, or nullopt when all are known. It also serves the
// descriptors nested in a mode or format object, whose refusals need a message other than that of
// CheckKeys.
std::optional<LmCode> UnknownKey(const Descriptor& in, std::initializer_list<LmCode> known) {
  for (LmCode key : in.Keys()) {
    if (std::find(known.begin(), known.end(), key) == known.end()) return key;
  }
  return std::nullopt;
}

}  // namespace

// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a literal + string + literal
// at -O3.
std::string Quoted(LmCode code) {
  std::string out(1, '"');
  out += CodeText(code);
  out += '"';
  return out;
}

Status CheckKeys(const Descriptor& in, std::initializer_list<LmCode> known, LmCode event) {
  if (auto unknown = UnknownKey(in, known)) {
    return Status::Error(kLmErrNotHandled, "the host does not know the key " + Quoted(*unknown) +
                                               " of event " + Quoted(event));
  }
  return Status::Ok();
}

// A value of the wrong type fails before the choice is reset; from there on the default, the
// frontmost document, stands unless a branch below replaces it.
Status ReadDocumentChoice(const Descriptor& in, LmCode event, DocumentChoice* choice) {
  const Value* value = in.Find(kLmKeyNull);
  const Reference* reference = value ? value->If<Reference>() : nullptr;
  if (value && !reference) {
    return Status::Error(kLmErrWrongType,
                         "event " + Quoted(event) + ": \"null\" holds no reference");
  }
  *choice = DocumentChoice();
  if (!reference || reference->IsEmpty()) return Status::Ok();
  const ReferenceElement& element = reference->Target();
  if (element.classCode != kLmClassDocument) {
    return Status::Error(kLmErrNotHandled, "event " + Quoted(event) +
                                               ": the host has no object of class " +
                                               Quoted(element.classCode));
  }
  // An ordinal other than target, first or last matches none of the branches below and ends in the
  // refusal.
  const bool isOrdinal = element.form == kLmFormEnumerated && element.enumType == kLmEnumOrdinal;
  if (isOrdinal && (element.enumValue == kLmEnumTarget || element.enumValue == kLmEnumFirst)) {
    // The document in hand and the first document are both the frontmost.
    return Status::Ok();
  }
  if (isOrdinal && element.enumValue == kLmEnumLast) {
    choice->kind = DocumentChoice::Kind::kBack;
  } else if (element.form == kLmFormIndex && element.index >= 1) {
    choice->kind = DocumentChoice::Kind::kIndex;
    // References count from 1 and the choice from 0, so index 3 becomes 2. Index 0 fails the
    // condition above, which keeps this subtraction from wrapping round in the unsigned field.
    choice->index = element.index - 1;
  } else if (element.form == kLmFormName) {
    choice->kind = DocumentChoice::Kind::kName;
    choice->ansiName = element.name;
  } else {
    return Status::Error(kLmErrNotHandled,
                         "event " + Quoted(event) + ": the host cannot find a document that way");
  }
  return Status::Ok();
}

Status CheckCloseWithoutSaving(const Descriptor& in) {
  if (Status s = CheckKeys(in, {kLmKeySaving}, kLmEventClose); !s.IsOk()) return s;
  if (const Value* saving = in.Find(kLmKeySaving)) {
    const EnumeratedValue* answer = saving->If<EnumeratedValue>();
    if (!answer || answer->type != kLmEnumYesNo) {
      return Status::Error(kLmErrWrongType, "close: \"Svng\" is no yes/no answer");
    }
    // Any answer but "no" is refused, while a missing key passes as closing without saving.
    if (answer->value != kLmEnumNo) {
      return Status::Error(
          kLmErrNotHandled,
          "close: the host does not save over the original file; save a copy first");
    }
  }
  return Status::Ok();
}

// Depth and mode are independent, so one request may carry both, either or neither. The depth is
// stored before the mode is checked: after an error the request may be half filled and must not be
// used.
Status ReadModeRequest(const Descriptor& in, ModeRequest* request) {
  if (Status s = CheckKeys(in, {kLmKeyDepth, kLmKeyTo, kLmKeyFlatten}, kLmEventConvertMode);
      !s.IsOk()) {
    return s;
  }
  *request = ModeRequest();
  if (const Value* depth = in.Find(kLmKeyDepth)) {
    const int32_t* bits = depth->If<int32_t>();
    if (!bits) return Status::Error(kLmErrWrongType, "convert: \"Dpth\" is no integer");
    if (*bits != 8) {
      return Status::Error(
          kLmErrNotHandled,
          "convert: the host converts to 8 bits per channel only, not " + std::to_string(*bits));
    }
    request->toEightBits = true;
  }
  if (const Value* to = in.Find(kLmKeyTo)) {
    LmCode mode = 0;
    if (const ClassValue* asClass = to->If<ClassValue>()) {
      mode = asClass->classCode;
    } else if (const ObjectValue* asObject = to->If<ObjectValue>()) {
      mode = asObject->classCode;
      // The ratio is accepted but its value is not read; any other key inside the mode object is
      // refused.
      if (auto unknown = UnknownKey(asObject->descriptor, {kLmKeyRatio})) {
        return Status::Error(kLmErrNotHandled, "convert: the host does not know the key " +
                                                   Quoted(*unknown) + " of mode " + Quoted(mode));
      }
    } else {
      return Status::Error(kLmErrWrongType, "convert: \"T   \" is no colour mode");
    }
    if (mode != kLmClassRgbMode && mode != kLmClassGrayscaleMode) {
      return Status::Error(
          kLmErrNotHandled,
          "convert: the host converts to RGB or grayscale only, not " + Quoted(mode));
    }
    request->mode = mode;
    // Flatten is read only together with a mode; without one it stays false, even if the key is
    // present.
    request->flatten = in.GetBoolean(kLmKeyFlatten).value_or(false);
  }
  return Status::Ok();
}

Status ReadResizeRequest(const Descriptor& in, int width, int height, double* toWidth,
                         double* toHeight) {
  if (Status s = CheckKeys(in,
                           {kLmKeyNull, kLmKeyWidth, kLmKeyHeight, kLmKeyConstrainProportions,
                            kLmKeyResolution, kLmKeyInterpolation},
                           kLmEventImageSize);
      !s.IsOk()) {
    return s;
  }
  if (const Value* kernel = in.Find(kLmKeyInterpolation)) {
    const EnumeratedValue* value = kernel->If<EnumeratedValue>();
    if (!value || value->value != kLmEnumBicubic) {
      return Status::Error(kLmErrNotHandled,
                           "resize: the host resamples with the bicubic kernel only");
    }
  }
  // At 72 the distance formula below multiplies by one, so without a resolution key distances
  // count as pixels.
  double resolution = 72;
  if (const Value* value = in.Find(kLmKeyResolution)) {
    if (const int32_t* asInteger = value->If<int32_t>()) {
      resolution = *asInteger;
    } else if (const UnitFloatValue* asUnit = value->If<UnitFloatValue>()) {
      resolution = asUnit->value;
    } else if (const double* asFloat = value->If<double>()) {
      resolution = *asFloat;
    } else {
      return Status::Error(kLmErrWrongType, "resize: \"Rslt\" is no number");
    }
    // Written as a negation so that NaN, for which every comparison is false, is refused too.
    if (!(resolution > 0)) {
      return Status::Error(kLmErrParam, "resize: the resolution is not positive");
    }
  }
  // A side in pixels; nullopt when the key is missing.
  auto side = [&](LmCode key, int current, std::optional<double>* pixels) -> Status {
    const Value* value = in.Find(key);
    if (!value) return Status::Ok();
    const UnitFloatValue* length = value->If<UnitFloatValue>();
    if (!length) {
      return Status::Error(kLmErrWrongType, "resize: " + Quoted(key) + " is no unit float");
    }
    // Distances count 72 to the inch: 360 at resolution 300 gives 360 * 300 / 72 = 1500 pixels.
    // Percentages refer to the side's current length: 50 of 4000 gives 2000.
    if (length->unit == kLmUnitPixels) {
      *pixels = length->value;
    } else if (length->unit == kLmUnitDistance) {
      *pixels = length->value * resolution / 72;
    } else if (length->unit == kLmUnitPercent) {
      *pixels = length->value * current / 100;
    } else {
      return Status::Error(kLmErrNotHandled, "resize: the host does not know the unit " +
                                                 Quoted(length->unit) + " of " + Quoted(key));
    }
    return Status::Ok();
  };
  std::optional<double> w, h;
  if (Status s = side(kLmKeyWidth, width, &w); !s.IsOk()) return s;
  if (Status s = side(kLmKeyHeight, height, &h); !s.IsOk()) return s;
  if (!w && !h) return Status::Error(kLmErrParam, "resize: neither width nor height is given");
  // The flag may come as an integer or as a boolean; either form switches it on.
  const bool keepProportions = in.GetInteger(kLmKeyConstrainProportions).value_or(0) != 0 ||
                               in.GetBoolean(kLmKeyConstrainProportions).value_or(false);
  // The cast avoids integer division, and height must not be zero. For 6000 x 4000 the aspect is
  // 1.5, so a height of 800 alone gives a width of 1200, and a width of 900 alone a height of 600.
  const double aspect = double(width) / height;
  // The check above guarantees at least one side, so the one dereferenced here is set. When both
  // are given they are taken as they are, whatever the proportions flag says. Results are not
  // rounded; Document::Resize does that.
  if (!w) w = keepProportions ? *h * aspect : width;
  if (!h) h = keepProportions ? *w / aspect : height;
  *toWidth = *w;
  *toHeight = *h;
  return Status::Ok();
}

// The request is written only after the last check, so a failed call leaves it unchanged.
Status ReadSaveRequest(const Descriptor& in, SaveRequest* request) {
  if (Status s =
          CheckKeys(in,
                    {kLmKeyNull, kLmKeyAs, kLmKeyIn, kLmKeyCopy, kLmKeyExtension, kLmKeyLowerCase,
                     kLmKeyFlatten, kLmKeyAlphaChannels, kLmKeyNonImageData, kLmKeyPreview},
                    kLmEventSave);
      !s.IsOk()) {
    return s;
  }
  const ObjectValue* as = in.GetObject(kLmKeyAs);
  if (!as) return Status::Error(kLmErrParam, "save: \"As  \" names no file format");
  if (as->classCode != kLmClassJpeg) {
    return Status::Error(kLmErrNotHandled,
                         "save: the host writes JPEG files only, not " + Quoted(as->classCode));
  }
  if (auto unknown = UnknownKey(as->descriptor, {kLmKeyJpegQuality})) {
    return Status::Error(kLmErrNotHandled,
                         "save: the host does not know the JPEG option " + Quoted(*unknown));
  }
  std::optional<std::string> ansiPath = in.GetPath(kLmKeyIn);
  if (!ansiPath) return Status::Error(kLmErrParam, "save: \"In  \" holds no path");
  request->ansiPath = *ansiPath;
  // The quality is not limited to a range here; Document::SaveJpeg clamps it to 0-12.
  request->quality = as->descriptor.GetInteger(kLmKeyJpegQuality).value_or(8);
  return Status::Ok();
}

Status ReadRotateRequest(const Descriptor& in, double* degrees) {
  if (Status s = CheckKeys(in, {kLmKeyNull, kLmKeyAngle}, kLmEventRotate); !s.IsOk()) return s;
  std::optional<UnitFloatValue> angle = in.GetUnitFloat(kLmKeyAngle);
  if (!angle) return Status::Error(kLmErrParam, "rotate: \"Angl\" holds no angle");
  // A missing angle is a parameter error, but an angle in another unit is reported as not handled,
  // and degrees is left unwritten in both cases.
  if (angle->unit != kLmUnitAngle) {
    return Status::Error(kLmErrNotHandled, "rotate: the angle's unit is not degrees");
  }
  *degrees = angle->value;
  return Status::Ok();
}

}  // namespace host::image
