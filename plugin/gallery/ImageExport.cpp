/*
 * Plays host events that open, copy, convert, resize, rotate, save and close documents, and
 * queries the document in hand. Each operation runs its steps inside Guarded, fills a descriptor
 * through the proxy's suites, adding a reference where the event names its target, and hands it to
 * the host in one play. The queries share PlayDocumentQuery and read their values out of the
 * answer it leaves in a CAnswer. Nothing is remembered here between calls: most operations act on
 * whatever document the host has in hand, so the caller's order of calls decides what is changed.
 */
#include "gallery/ImageExport.h"

#include <cstdio>
#include <cstring>

#include "hostlink/HostLink.h"
#include "hostlink/LumoraProxy.h"
#include "platform/Platform.h"
#include "sdk/LmCodes.h"

namespace {

// GetDocumentTitle may copy out this many bytes, terminator included, so a larger value would
// overrun callers who provide just the 256 bytes it asks for.
constexpr uint32_t kTextBuffer = 256;

// Keys, classes, enumerations and events of the exchanges.

// A host result as the module's 16-bit code. A code that does not fit cannot be passed up as
// itself; it must still read as a failure.
int16_t ToResult(LmErr result) {
  // The range test comes before the cast because a bare cast can hide a failure: 65536 would
  // become 0 and read as success. A code such as -20006 fits and passes unchanged.
  if (result >= INT16_MIN && result <= INT16_MAX) return static_cast<int16_t>(result);
  return kLmErrHostLink;
}

// Owns a descriptor that the host handed back.
class CAnswer {
 public:
  CAnswer() = default;
  ~CAnswer() {
    // The handle is still null when the play failed or gave no answer. The proxy is asked for only
    // while it exists, since this can run while a CFubar unwinds the stack.
    if (handle != nullptr && CLumoraProxy::Exists()) CLumoraProxy::Descriptors()->Free(handle);
  }
  // A copy would free the same descriptor a second time.
  CAnswer(const CAnswer&) = delete;
  CAnswer& operator=(const CAnswer&) = delete;
  // For one fill only: a second answer written here would replace the first handle without freeing
  // it.
  LmDescriptor* Place() { return &handle; }
  LmDescriptor Get() const { return handle; }

 private:
  LmDescriptor handle = nullptr;
};

// Owns a path handle the module made.
class COwnHandle {
 public:
  COwnHandle() = default;
  ~COwnHandle() { DisposeOwnHandle(handle); }
  COwnHandle(const COwnHandle&) = delete;
  COwnHandle& operator=(const COwnHandle&) = delete;
  LmHandle* Place() { return &handle; }
  LmHandle Get() const { return handle; }

 private:
  LmHandle handle = nullptr;
};

// The proxy must exist before either of these is called; BuildGallery's preconditions ask for it.
const LmDescriptorSuite& Descriptors() { return *CLumoraProxy::Descriptors(); }
const LmReferenceSuite& References() { return *CLumoraProxy::References(); }

// With answer left null the host is given no place for an answer, which suits events where the
// result code is enough. OpenDocument bypasses this helper because its dialog option comes from
// the caller.
LmErr Play(LmCode event, LmDescriptor descriptor, LmDescriptor* answer = nullptr) {
  return CLumoraProxy::Controls()->Play(answer, event, descriptor, kSilentPlay);
}

// The document in hand: element "Dcmn" chosen by the ordinal "Trgt".
LmErr PutTargetDocument(LmReference reference) {
  return References().PutEnumerated(reference, kLmClassDocument, kLmEnumOrdinal, kLmEnumTarget);
}

// The common start of the four queries: "getd" of the target document, with an answer.
LmErr PlayDocumentQuery(CAnswer* answer) {
  // The reference and descriptor are needed only for the play and are freed on return; the answer
  // lives on in the caller's CAnswer, which must outlast the reads.
  CReferenceProxy reference;
  LmErr result = PutTargetDocument(reference.Get());
  if (result != kLmNoError) return result;
  CDescriptorProxy descriptor;
  result = Descriptors().PutReference(descriptor.Get(), kLmKeyNull, reference.Get());
  if (result != kLmNoError) return result;
  result = Play(kLmEventGet, descriptor.Get(), answer->Place());
  if (result != kLmNoError) return result;
  // A host that reports success without an answer has no document to tell about.
  return answer->Get() != nullptr ? kLmNoError : kLmErrNoDocument;
}

// Runs body, turning a failure of the host link into -50.
template <class Body>
int16_t Guarded(Body&& body) {
  // The body's locals are destroyed before the handler runs, so a throw frees its descriptors and
  // handles too. Exceptions other than CFubar pass through to the caller.
  try {
    return ToResult(body());
  } catch (const CFubar&) {
    return kLmErrHostLink;
  }
}

}  // namespace

int16_t OpenDocument(LmHandle pathHandle, int32_t dialogOption) {
  return Guarded([&]() -> LmErr {
    CDescriptorProxy descriptor;
    LmErr result = Descriptors().PutPath(descriptor.Get(), kLmKeyNull, pathHandle);
    if (result != kLmNoError) return result;
    CAnswer answer;
    result = CLumoraProxy::Controls()->Play(answer.Place(), kLmEventOpen, descriptor.Get(),
                                            dialogOption);
    // Tested only after a reported success, so that the host's own failure code is never replaced.
    if (result == kLmNoError && answer.Get() == nullptr) return kLmErrNoDocument;
    return result;
  });
}

int16_t SelectDocumentByName(const char* name) {
  return Guarded([&]() -> LmErr {
    CReferenceProxy reference;
    References().PutName(reference.Get(), kLmClassDocument, name);
    CDescriptorProxy descriptor;
    Descriptors().PutReference(descriptor.Get(), kLmKeyNull, reference.Get());
    // The select event itself tells whether an open document has this name, so its result is the
    // caller's answer.
    return Play(kLmEventSelect, descriptor.Get());
  });
}

int16_t DuplicateDocument(const char* name) {
  return Guarded([&]() -> LmErr {
    CReferenceProxy reference;
    // The source is chosen by the ordinal kLmEnumFirst, not by kLmEnumTarget as in
    // PutTargetDocument.
    LmErr result =
        References().PutEnumerated(reference.Get(), kLmClassDocument, kLmEnumOrdinal, kLmEnumFirst);
    if (result != kLmNoError) return result;
    CDescriptorProxy descriptor;
    result = Descriptors().PutReference(descriptor.Get(), kLmKeyNull, reference.Get());
    if (result != kLmNoError) return result;
    result = Descriptors().PutString(descriptor.Get(), kLmKeyName, name);
    if (result != kLmNoError) return result;
    return Play(kLmEventDuplicate, descriptor.Get());
  });
}

int16_t CloseDocumentWithoutSaving() {
  return Guarded([]() -> LmErr {
    CDescriptorProxy descriptor;
    const LmErr result =
        Descriptors().PutEnumerated(descriptor.Get(), kLmKeySaving, kLmEnumYesNo, kLmEnumNo);
    if (result != kLmNoError) return result;
    return Play(kLmEventClose, descriptor.Get());
  });
}

int16_t ConvertToEightBits() {
  return Guarded([]() -> LmErr {
    CDescriptorProxy descriptor;
    // The colour conversions play this same event; the key decides what changes, kLmKeyDepth here
    // and kLmKeyTo there.
    const LmErr result = Descriptors().PutInteger(descriptor.Get(), kLmKeyDepth, 8);
    if (result != kLmNoError) return result;
    return Play(kLmEventConvertMode, descriptor.Get());
  });
}

int16_t ConvertToRGB(bool flatten) {
  return Guarded([&]() -> LmErr {
    CDescriptorProxy descriptor;
    LmErr result = Descriptors().PutClass(descriptor.Get(), kLmKeyTo, kLmClassRgbMode);
    if (result != kLmNoError) return result;
    result = Descriptors().PutBoolean(descriptor.Get(), kLmKeyFlatten, flatten ? 1 : 0);
    if (result != kLmNoError) return result;
    return Play(kLmEventConvertMode, descriptor.Get());
  });
}

int16_t ConvertToGrayscale() {
  return Guarded([]() -> LmErr {
    // Unlike RGB, which is named by its class alone, this mode carries a setting and so travels as
    // a nested object. Being declared first, the inner descriptor is also freed after the outer
    // one.
    CDescriptorProxy mode;
    LmErr result = Descriptors().PutInteger(mode.Get(), kLmKeyRatio, 1);
    if (result != kLmNoError) return result;
    CDescriptorProxy descriptor;
    result = Descriptors().PutObject(descriptor.Get(), kLmKeyTo, kLmClassGrayscaleMode, mode.Get());
    if (result != kLmNoError) return result;
    return Play(kLmEventConvertMode, descriptor.Get());
  });
}

int16_t FlattenImage() {
  // The event takes no parameters, hence the null descriptor.
  return Guarded([]() -> LmErr { return Play(kLmEventFlattenImage, nullptr); });
}

int16_t ResizeImage(double width, double height) {
  return Guarded([&]() -> LmErr {
    CReferenceProxy reference;
    const LmErr result = PutTargetDocument(reference.Get());
    if (result != kLmNoError) return result;
    CDescriptorProxy descriptor;
    const LmDescriptor d = descriptor.Get();
    const LmDescriptorSuite& suite = Descriptors();
    suite.PutReference(d, kLmKeyNull, reference.Get());
    // Distances count in points, 72 to the inch. With the resolution set to 72 below, one point is
    // one pixel, so 640 by 480 gives exactly that many pixels.
    suite.PutUnitFloat(d, kLmKeyWidth, kLmUnitDistance, width);
    suite.PutUnitFloat(d, kLmKeyHeight, kLmUnitDistance, height);
    // Proportions are left unconstrained so that both sides are taken as given; the caller must
    // already have worked out a matching pair.
    suite.PutInteger(d, kLmKeyConstrainProportions, 0);
    suite.PutInteger(d, kLmKeyResolution, 72);
    suite.PutEnumerated(d, kLmKeyInterpolation, kLmEnumInterpolation, kLmEnumBicubic);
    return Play(kLmEventImageSize, d);
  });
}

int16_t RotateDocument(float angle) {
  return Guarded([&]() -> LmErr {
    CReferenceProxy reference;
    const LmErr result = PutTargetDocument(reference.Get());
    if (result != kLmNoError) return result;
    CDescriptorProxy descriptor;
    Descriptors().PutReference(descriptor.Get(), kLmKeyNull, reference.Get());
    Descriptors().PutUnitFloat(descriptor.Get(), kLmKeyAngle, kLmUnitAngle,
                               static_cast<double>(angle));
    return Play(kLmEventRotate, descriptor.Get());
  });
}

int16_t SaveJpegCopy(const char* path, int32_t quality) {
  // The host writes into an existing file only: create it, or empty an old one.
  // (The empty file takes its place when the stream is closed.)
  std::FILE* file = platform::OpenFile(path, "w+");
  // A failure here does not end the call; MakePathHandle then decides whether the path can be
  // used. The flag limits the later removal to a file that was really emptied here.
  const bool emptied = file != nullptr && platform::CloseFile(file) == 0;

  const int16_t result = Guarded([&]() -> LmErr {
    // Freed when the body returns, so the handle is gone before a failed output is removed.
    COwnHandle pathHandle;
    LmErr made = MakePathHandle(path, pathHandle.Place());
    if (made != kLmNoError) return made;

    CDescriptorProxy options;
    LmErr put = Descriptors().PutInteger(options.Get(), kLmKeyJpegQuality, quality);
    if (put != kLmNoError) return put;
    CDescriptorProxy descriptor;
    const LmDescriptor d = descriptor.Get();
    const LmDescriptorSuite& suite = Descriptors();
    put = suite.PutObject(d, kLmKeyAs, kLmClassJpeg, options.Get());
    if (put != kLmNoError) return put;
    suite.PutPath(d, kLmKeyIn, pathHandle.Get());
    suite.PutInteger(d, kLmKeyCopy, 1);
    suite.PutInteger(d, kLmKeyExtension, 1);
    suite.PutInteger(d, kLmKeyLowerCase, 1);
    suite.PutInteger(d, kLmKeyFlatten, 1);
    suite.PutInteger(d, kLmKeyAlphaChannels, 0);
    suite.PutInteger(d, kLmKeyNonImageData, 0);
    suite.PutInteger(d, kLmKeyPreview, 0);
    return Play(kLmEventSave, d);
  });
  // An empty file at an output's path must not outlive a failed save.
  if (result != 0 && emptied) platform::RemoveFile(path);
  // The outcome of the removal is not looked at; the caller gets the save's own result.
  return result;
}

int16_t ReportSkippedFile(LmHandle pathHandle, const char* outputPath) {
  return Guarded([&]() -> LmErr {
    CDescriptorProxy descriptor;
    // The handle stays the caller's: it is not put in a COwnHandle, so it is not disposed of here.
    LmErr result = Descriptors().PutPath(descriptor.Get(), kLmKeyNull, pathHandle);
    if (result != kLmNoError) return result;
    result = Descriptors().PutString(descriptor.Get(), kLmKeyName, outputPath);
    if (result != kLmNoError) return result;
    return Play(kLmEventSkipFile, descriptor.Get());
  });
}

int16_t GetDocumentTitle(char* out) {
  return Guarded([&]() -> LmErr {
    CAnswer answer;
    LmErr result = PlayDocumentQuery(&answer);
    if (result != kLmNoError) return result;
    // Reading into a local buffer leaves out untouched when the read fails. Only the text and its
    // terminator are copied, so "Sky.jpg" writes 8 bytes.
    char title[kTextBuffer] = {};
    result = Descriptors().GetString(answer.Get(), kLmKeyTitle, title, sizeof title);
    if (result == kLmNoError) std::memcpy(out, title, std::strlen(title) + 1);
    return result;
  });
}

int16_t GetDocumentSize(int32_t* width, int32_t* height, int32_t* depth) {
  return Guarded([&]() -> LmErr {
    CAnswer answer;
    LmErr result = PlayDocumentQuery(&answer);
    if (result != kLmNoError) return result;
    const LmDescriptorSuite& suite = Descriptors();
    // These reads write straight into the caller's places, in points and not yet scaled. After a
    // non-zero result the values must not be used as pixels.
    if ((result = suite.GetInteger(answer.Get(), kLmKeyWidth, width)) != kLmNoError ||
        (result = suite.GetInteger(answer.Get(), kLmKeyHeight, height)) != kLmNoError ||
        (result = suite.GetInteger(answer.Get(), kLmKeyDepth, depth)) != kLmNoError) {
      return result;
    }
    LmCode unit = 0;
    double resolution = 0;
    // The product is cut, not rounded, to a whole pixel: 480 points at a resolution of 300 give
    // 2000, and 100 points at 150 give 208 from 208.33.
    result = suite.GetUnitFloat(answer.Get(), kLmKeyResolution, &unit, &resolution);
    if (result != kLmNoError) return result;
    // The host reports the size in points at the document's resolution.
    *width = static_cast<int32_t>(static_cast<double>(*width) * resolution * (1.0 / 72.0));
    *height = static_cast<int32_t>(static_cast<double>(*height) * resolution * (1.0 / 72.0));
    return kLmNoError;
  });
}

int16_t GetDocumentMode(LmCode* mode) {
  return Guarded([&]() -> LmErr {
    CAnswer answer;
    LmErr result = PlayDocumentQuery(&answer);
    if (result != kLmNoError) return result;
    LmCode type = 0;
    LmCode value = 0;
    // The answer names both the enumeration and its value; only the value is the mode code.
    result = Descriptors().GetEnumerated(answer.Get(), kLmKeyMode, &type, &value);
    if (result == kLmNoError) *mode = value;
    return result;
  });
}

int16_t GetFileInfoCaption(char* out, uint32_t limit) {
  return Guarded([&]() -> LmErr {
    CAnswer answer;
    LmErr result = PlayDocumentQuery(&answer);
    if (result != kLmNoError) return result;
    LmCode classCode = 0;
    // The caption sits one level down, in the file info object, which is a second descriptor with
    // its own owner.
    CAnswer info;
    result = Descriptors().GetObject(answer.Get(), kLmKeyFileInfo, &classCode, info.Place());
    if (result != kLmNoError) return result;
    char caption[kTextBuffer] = {};
    // The limit is cut to the local buffer, so 1000 becomes 256 while 80 stays 80. Zero is refused
    // because not even the terminator would fit; as this is checked after the query, a failed
    // query is reported first.
    if (limit > sizeof caption) limit = sizeof caption;
    if (limit == 0) return kLmErrParam;
    result = Descriptors().GetString(info.Get(), kLmKeyCaption, caption, limit);
    if (result == kLmNoError) std::memcpy(out, caption, std::strlen(caption) + 1);
    return result;
  });
}
