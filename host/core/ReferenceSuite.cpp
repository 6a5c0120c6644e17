// The reference suite, version 2: trampolines over Reference (core/Value.h). Reads look at the
// reference's first element, the one put last.
#include "core/SuiteSupport.h"
#include "core/Suites.h"

namespace host {
namespace {

using namespace suite_support;

// Common base of the slots that need a live reference. f runs inside the guard, so an exception
// thrown by it becomes a result code.
template <class F>
LmErr OnReference(const char* slot, LmReference handle, F&& f) {
  return GuardSuiteCall(slot, [&]() -> LmErr {
    Reference* reference = ToReference(handle);
    if (!reference) return kLmErrParam;
    return f(*reference);
  });
}

// Runs read(element) on the first element when it has form (0: any form).
template <class Read>
LmErr ReadTarget(const char* slot, LmReference handle, LmCode form, Read&& read) {
  return OnReference(slot, handle, [&](Reference& r) -> LmErr {
    // An empty reference has no first element, so this test has to come before Target().
    if (r.IsEmpty()) return kLmErrKeyMissing;
    // Only the first element counts: GetIndex gives kLmErrWrongType when a name was put last, even
    // if an index was put before it.
    if (form != 0 && r.Target().form != form) return kLmErrWrongType;
    return read(r.Target());
  });
}

LmErr Make(LmReference* out) {
  return GuardSuiteCall("Reference.Make", [&]() -> LmErr {
    if (!out) return kLmErrParam;
    *out = MakeReferenceHandle();
    return kLmNoError;
  });
}

LmErr Free(LmReference reference) {
  return GuardSuiteCall("Reference.Free", [&]() -> LmErr {
    return FreeReferenceHandle(reference) ? kLmNoError : kLmErrParam;
  });
}

// Passes form 0, so any element will do. A module can call this first to learn which of GetName,
// GetIndex and GetEnumerated will answer.
LmErr GetForm(LmReference reference, LmCode* form) {
  if (!form) return kLmErrParam;
  return ReadTarget("Reference.GetForm", reference, 0, [&](const ReferenceElement& e) {
    *form = e.form;
    return kLmNoError;
  });
}

LmErr GetDesiredClass(LmReference reference, LmCode* classCode) {
  if (!classCode) return kLmErrParam;
  return ReadTarget("Reference.GetDesiredClass", reference, 0, [&](const ReferenceElement& e) {
    *classCode = e.classCode;
    return kLmNoError;
  });
}

// The Put slots append, so calls run from the outermost container inwards: a document by name,
// then a layer by index, leaves the layer as the element the Get slots read.
LmErr PutName(LmReference reference, LmCode classCode, const char* name) {
  return OnReference("Reference.PutName", reference, [&](Reference& r) -> LmErr {
    if (!name) return kLmErrParam;
    // The text is copied into a std::string for this call, so the module may reuse its buffer
    // afterwards.
    r.PutName(classCode, name);
    return kLmNoError;
  });
}

LmErr PutIndex(LmReference reference, LmCode classCode, uint32_t index) {
  return OnReference("Reference.PutIndex", reference, [&](Reference& r) -> LmErr {
    r.PutIndex(classCode, index);
    return kLmNoError;
  });
}

LmErr PutEnumerated(LmReference reference, LmCode classCode, LmCode type, LmCode value) {
  return OnReference("Reference.PutEnumerated", reference, [&](Reference& r) -> LmErr {
    r.PutEnumerated(classCode, type, value);
    return kLmNoError;
  });
}

LmErr PutClass(LmReference reference, LmCode classCode) {
  return OnReference("Reference.PutClass", reference, [&](Reference& r) -> LmErr {
    r.PutClass(classCode);
    return kLmNoError;
  });
}

// CopyOut gives kLmNoError whatever the length of the name, so success does not tell the module
// that the whole name fitted.
LmErr GetName(LmReference reference, char* buffer, uint32_t limit) {
  if (!buffer || limit == 0) return kLmErrParam;
  return ReadTarget("Reference.GetName", reference, kLmFormName,
                    [&](const ReferenceElement& e) { return CopyOut(e.name, buffer, limit); });
}

LmErr GetIndex(LmReference reference, uint32_t* index) {
  if (!index) return kLmErrParam;
  return ReadTarget("Reference.GetIndex", reference, kLmFormIndex, [&](const ReferenceElement& e) {
    *index = e.index;
    return kLmNoError;
  });
}

LmErr GetEnumerated(LmReference reference, LmCode* type, LmCode* value) {
  if (!value) return kLmErrParam;
  return ReadTarget("Reference.GetEnumerated", reference, kLmFormEnumerated,
                    [&](const ReferenceElement& e) {
                      // A module that wants just the value may pass null for type; value itself is
                      // required.
                      if (type) *type = e.enumType;
                      *value = e.enumValue;
                      return kLmNoError;
                    });
}

// Gives a new handle to a copy without the first element, to be released through Free like one
// from Make. Starting from three elements, repeated calls give references of two and one, then
// null with kLmNoError, which ends a walk outwards.
LmErr GetContainer(LmReference reference, LmReference* container) {
  return OnReference("Reference.GetContainer", reference, [&](Reference& r) -> LmErr {
    if (!container) return kLmErrParam;
    if (r.IsEmpty()) return kLmErrKeyMissing;
    *container = r.Count() > 1 ? MakeReferenceHandle(r.Container()) : nullptr;
    return kLmNoError;
  });
}

// Filled by position, so the order must match the fields of LmReferenceSuite. GetForm and
// GetDesiredClass have the same signature: swapping them would compile and give modules wrong
// answers.
const LmReferenceSuite kSuite = {
    Make,          Free,     GetForm, GetDesiredClass, PutName,       PutIndex,
    PutEnumerated, PutClass, GetName, GetIndex,        GetEnumerated, GetContainer,
};

}  // namespace

const LmReferenceSuite& ReferenceSuite() { return kSuite; }

}  // namespace host
