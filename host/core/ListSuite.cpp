// The list suite, version 1: trampolines over List (core/Value.h). Puts append; gets address
// entries from 0. A text entry may be read as a string or as a host text, and so may a
// host-text entry.
#include <cstring>

#include "core/SuiteSupport.h"
#include "core/Suites.h"

namespace host {
namespace {

using namespace suite_support;

// The common entry for slots that work on an existing list. It resolves the handle inside the
// guard, so f receives a live list and an unknown or freed handle ends in kLmErrParam without f
// being run.
template <class F>
LmErr OnList(const char* slot, LmList handle, F&& f) {
  return GuardSuiteCall(slot, [&]() -> LmErr {
    List* list = ToList(handle);
    if (!list) return kLmErrParam;
    return f(*list);
  });
}

// Shared by the Put slots. make builds the value and returns nullopt when its input is unusable,
// which becomes kLmErrParam.
template <class Make>
LmErr Append(const char* slot, LmList handle, Make&& make) {
  return OnList(slot, handle, [&](List& list) -> LmErr {
    // The value is complete before the list is changed, so a failed put leaves the list as it was.
    std::optional<Value> value = make();
    if (!value) return kLmErrParam;
    list.Append(std::move(*value));
    return kLmNoError;
  });
}

// Runs read(value) on entry index when it has one of the accepted types.
template <class Read>
LmErr ReadEntry(const char* slot, LmList handle, uint32_t index,
                std::initializer_list<ValueType> accepted, Read&& read) {
  return OnList(slot, handle, [&](List& list) -> LmErr {
    const Value* value = list.At(index);
    // The range is checked before the type: in a list of 3 entries, index 3 gives kLmErrIndexRange
    // whatever type was asked for.
    if (!value) return kLmErrIndexRange;
    // Types must match exactly and nothing is converted here. A caller that accepts two types has
    // to list both.
    for (ValueType type : accepted) {
      if (value->Type() == type) return read(*value);
    }
    return kLmErrWrongType;
  });
}

// The new list is empty and belongs to the caller, who gives it back through Free.
LmErr Make(LmList* out) {
  return GuardSuiteCall("List.Make", [&]() -> LmErr {
    if (!out) return kLmErrParam;
    *out = MakeListHandle();
    return kLmNoError;
  });
}

LmErr Free(LmList list) {
  // Freeing the same handle twice gives kLmErrParam the second time, because the first call took
  // it out of the live table.
  return GuardSuiteCall("List.Free",
                        [&]() -> LmErr { return FreeListHandle(list) ? kLmNoError : kLmErrParam; });
}

// Works on an entry of whatever type, so a module can ask for the type first and then choose the
// matching getter.
LmErr GetType(LmList list, uint32_t index, LmCode* type) {
  return OnList("List.GetType", list, [&](List& l) -> LmErr {
    if (!type) return kLmErrParam;
    const Value* value = l.At(index);
    if (!value) return kLmErrIndexRange;
    *type = value->TypeCode();
    return kLmNoError;
  });
}

// Valid indexes run from 0 to the count less one; an empty list reports 0 and has none.
LmErr GetCount(LmList list, uint32_t* count) {
  return OnList("List.GetCount", list, [&](List& l) -> LmErr {
    if (!count) return kLmErrParam;
    *count = static_cast<uint32_t>(l.Count());
    return kLmNoError;
  });
}

LmErr PutInteger(LmList list, int32_t value) {
  return Append("List.PutInteger", list,
                [&] { return std::optional<Value>(Value::Integer(value)); });
}
LmErr PutFloat(LmList list, double value) {
  return Append("List.PutFloat", list, [&] { return std::optional<Value>(Value::Float(value)); });
}
LmErr PutUnitFloat(LmList list, LmCode unit, double value) {
  return Append("List.PutUnitFloat", list,
                [&] { return std::optional<Value>(Value::UnitFloat(unit, value)); });
}
LmErr PutString(LmList list, const char* text) {
  return Append("List.PutString", list, [&]() -> std::optional<Value> {
    // Null is refused here, unlike an empty string, which is appended as an empty text entry.
    if (!text) return std::nullopt;
    return Value::Text(text);
  });
}
LmErr PutBoolean(LmList list, LmBool value) {
  // Anything other than 0 is stored as true, so a value of 5 reads back as 1 from GetBoolean.
  return Append("List.PutBoolean", list,
                [&] { return std::optional<Value>(Value::Boolean(value != 0)); });
}
LmErr PutList(LmList list, LmList value) {
  return Append("List.PutList", list, [&]() -> std::optional<Value> {
    // The entry holds a copy, so later changes through the value handle do not reach it. The copy
    // is made before the append, which also lets a list be put into itself: with 2 entries it then
    // has 3, the last holding the earlier two.
    std::optional<List> copy = CopyOfList(value);
    if (!copy) return std::nullopt;
    return Value::OfList(std::move(*copy));
  });
}
LmErr PutObject(LmList list, LmCode classCode, LmDescriptor value) {
  return Append("List.PutObject", list, [&]() -> std::optional<Value> {
    // As with PutList, the entry is a copy taken at this moment, and an unusable descriptor handle
    // leaves the list unchanged.
    std::optional<Descriptor> copy = CopyOfDescriptor(value);
    if (!copy) return std::nullopt;
    return Value::Object(classCode, std::move(*copy));
  });
}
LmErr PutEnumerated(LmList list, LmCode type, LmCode value) {
  return Append("List.PutEnumerated", list,
                [&] { return std::optional<Value>(Value::Enumerated(type, value)); });
}
LmErr PutReference(LmList list, LmReference value) {
  return Append("List.PutReference", list, [&]() -> std::optional<Value> {
    std::optional<Reference> copy = CopyOfReference(value);
    if (!copy) return std::nullopt;
    return Value::OfReference(std::move(*copy));
  });
}
LmErr PutClass(LmList list, LmCode classCode) {
  return Append("List.PutClass", list,
                [&] { return std::optional<Value>(Value::Class(classCode)); });
}
LmErr PutPath(LmList list, LmHandle path) {
  return Append("List.PutPath", list, [&]() -> std::optional<Value> {
    // The path ends at the first NUL in the memory block; bytes after it are not stored. The block
    // is only read, so the caller still has to free its handle.
    std::optional<std::string> text = HandleText(path);
    if (!text) return std::nullopt;
    return Value::Path(std::move(*text));
  });
}
LmErr PutZString(LmList list, LmZString text) {
  return Append("List.PutZString", list, [&]() -> std::optional<Value> {
    const ZStringBlock* block = ToZStringBlock(text);
    if (!block) return std::nullopt;
    // Only the text is taken over. The reference count is not touched, so the caller still owes
    // its own release.
    return Value::ZString(block->ansi);
  });
}
LmErr PutData(LmList list, const void* data, uint32_t length) {
  return Append("List.PutData", list, [&]() -> std::optional<Value> {
    // Null data is accepted with length 0 and makes an empty data entry. With a length above 0 it
    // would be read, so it is refused.
    if (!data && length > 0) return std::nullopt;
    const auto* bytes = static_cast<const uint8_t*>(data);
    return Value::Data(std::vector<uint8_t>(bytes, bytes + length));
  });
}

LmErr GetInteger(LmList list, uint32_t index, int32_t* value) {
  // The output pointer is tested before the list is looked up, so a null one gives kLmErrParam
  // regardless of the handle, index or type. The other getters that go through ReadEntry start
  // with the same kind of test.
  if (!value) return kLmErrParam;
  return ReadEntry("List.GetInteger", list, index, {ValueType::kInteger}, [&](const Value& v) {
    *value = *v.If<int32_t>();
    return kLmNoError;
  });
}
LmErr GetFloat(LmList list, uint32_t index, double* value) {
  if (!value) return kLmErrParam;
  // ReadEntry has already matched the type, which is why the result of If is dereferenced without
  // a test. An integer or unit float entry is not converted; it gives kLmErrWrongType.
  return ReadEntry("List.GetFloat", list, index, {ValueType::kFloat}, [&](const Value& v) {
    *value = *v.If<double>();
    return kLmNoError;
  });
}
LmErr GetUnitFloat(LmList list, uint32_t index, LmCode* unit, double* value) {
  if (!value) return kLmErrParam;
  return ReadEntry("List.GetUnitFloat", list, index, {ValueType::kUnitFloat}, [&](const Value& v) {
    const auto* u = v.If<UnitFloatValue>();
    // The unit is optional: a caller that needs only the number may pass null for it.
    if (unit) *unit = u->unit;
    *value = u->value;
    return kLmNoError;
  });
}
LmErr GetStringLength(LmList list, uint32_t index, uint32_t* length) {
  if (!length) return kLmErrParam;
  // The length is in bytes and leaves out the terminating NUL: "abc" gives 3, so a C string buffer
  // for it needs 4. Both text forms are accepted, to match GetString.
  return ReadEntry("List.GetStringLength", list, index, {ValueType::kText, ValueType::kZString},
                   [&](const Value& v) {
                     *length = static_cast<uint32_t>(TextOf(v)->size());
                     return kLmNoError;
                   });
}
LmErr GetString(LmList list, uint32_t index, char* buffer, uint32_t limit) {
  // A limit of 0 leaves no room even for a NUL, so it is refused before the entry is looked at.
  if (!buffer || limit == 0) return kLmErrParam;
  return ReadEntry("List.GetString", list, index, {ValueType::kText, ValueType::kZString},
                   [&](const Value& v) { return CopyOut(*TextOf(v), buffer, limit); });
}
LmErr GetBoolean(LmList list, uint32_t index, LmBool* value) {
  if (!value) return kLmErrParam;
  return ReadEntry("List.GetBoolean", list, index, {ValueType::kBoolean}, [&](const Value& v) {
    *value = *v.If<bool>() ? 1 : 0;
    return kLmNoError;
  });
}
LmErr GetList(LmList list, uint32_t index, LmList* value) {
  if (!value) return kLmErrParam;
  // The result is a new handle on a copy of the entry, which the caller must free. Changing it
  // does not change this list; an edited copy has to be put again, and that appends a further
  // entry.
  return ReadEntry("List.GetList", list, index, {ValueType::kList}, [&](const Value& v) {
    *value = MakeListHandle(*v.If<List>());
    return kLmNoError;
  });
}
LmErr GetObject(LmList list, uint32_t index, LmCode* classCode, LmDescriptor* value) {
  if (!value) return kLmErrParam;
  return ReadEntry("List.GetObject", list, index, {ValueType::kObject}, [&](const Value& v) {
    const auto* o = v.If<ObjectValue>();
    *value = MakeDescriptorHandle(o->descriptor);
    // The class code is optional, while the descriptor handle is not. That handle is a fresh copy
    // for the caller to free.
    if (classCode) *classCode = o->classCode;
    return kLmNoError;
  });
}
LmErr GetEnumerated(LmList list, uint32_t index, LmCode* type, LmCode* value) {
  if (!value) return kLmErrParam;
  return ReadEntry("List.GetEnumerated", list, index, {ValueType::kEnumerated},
                   [&](const Value& v) {
                     const auto* e = v.If<EnumeratedValue>();
                     // The enumeration's type may be skipped with null; its value is required.
                     if (type) *type = e->type;
                     *value = e->value;
                     return kLmNoError;
                   });
}
LmErr GetReference(LmList list, uint32_t index, LmReference* value) {
  if (!value) return kLmErrParam;
  // Like GetList, this makes a separate copy under a new handle, so repeated calls give
  // independent references, each to be freed.
  return ReadEntry("List.GetReference", list, index, {ValueType::kReference}, [&](const Value& v) {
    *value = MakeReferenceHandle(*v.If<Reference>());
    return kLmNoError;
  });
}
LmErr GetClass(LmList list, uint32_t index, LmCode* classCode) {
  if (!classCode) return kLmErrParam;
  return ReadEntry("List.GetClass", list, index, {ValueType::kClass}, [&](const Value& v) {
    *classCode = v.If<ClassValue>()->classCode;
    return kLmNoError;
  });
}
LmErr GetZString(LmList list, uint32_t index, LmZString* value) {
  if (!value) return kLmErrParam;
  // Each call makes a new host text with one reference of its own, even when the entry was put as
  // a plain string. The caller must release it.
  return ReadEntry("List.GetZString", list, index, {ValueType::kText, ValueType::kZString},
                   [&](const Value& v) {
                     *value = MakeZStringHandle(*TextOf(v));
                     return kLmNoError;
                   });
}
// buffer null: *length receives the data's size. Otherwise *length is the buffer's size; a
// buffer too small for the data is refused (kLmErrParam) rather than filled with a part.
LmErr GetData(LmList list, uint32_t index, void* buffer, uint32_t* length) {
  if (!length) return kLmErrParam;
  return ReadEntry("List.GetData", list, index, {ValueType::kData}, [&](const Value& v) -> LmErr {
    const std::vector<uint8_t>& bytes = v.If<DataValue>()->bytes;
    if (buffer) {
      // For 10 bytes of data and a buffer of 8 the call fails and *length stays 8. The size needed
      // has to be asked for with a null buffer, which sets it to 10.
      if (*length < bytes.size()) return kLmErrParam;
      // An empty vector may have a null data pointer, which memcpy must not be given even for 0
      // bytes.
      if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
    }
    *length = static_cast<uint32_t>(bytes.size());
    return kLmNoError;
  });
}
LmErr GetPath(LmList list, uint32_t index, LmHandle* value) {
  if (!value) return kLmErrParam;
  // The path comes back as a new memory handle holding the text and a NUL, the form PutPath reads.
  // The caller frees it.
  return ReadEntry("List.GetPath", list, index, {ValueType::kPath}, [&](const Value& v) {
    *value = MakeTextHandle(v.If<PathValue>()->ansiPath);
    return kLmNoError;
  });
}

// The functions are matched to the table's fields by position alone, so this order must follow the
// declaration of LmListSuite. Two slots with the same signature could be swapped without a compile
// error.
const LmListSuite kSuite = {
    Make,       Free,       GetType, GetCount,   PutInteger,    PutFloat,     PutUnitFloat,
    PutString,  PutBoolean, PutList, PutObject,  PutEnumerated, PutReference, PutClass,
    PutPath,    PutZString, PutData, GetInteger, GetFloat,      GetUnitFloat, GetStringLength,
    GetString,  GetBoolean, GetList, GetObject,  GetEnumerated, GetReference, GetClass,
    GetZString, GetData,    GetPath,
};

}  // namespace

const LmListSuite& ListSuite() { return kSuite; }

}  // namespace host
