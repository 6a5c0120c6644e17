// The descriptor suite, version 2: trampolines over Descriptor (core/Value.h).
#include "core/SuiteSupport.h"
#include "core/Suites.h"

namespace host {
namespace {

using namespace suite_support;

// Runs f(descriptor) on a live descriptor; kLmErrParam otherwise.
template <class F>
LmErr OnDescriptor(const char* slot, LmDescriptor handle, F&& f) {
  // The handle is resolved inside the guarded call, so a slot built on this function gets the
  // guard and the handle check together. f receives a reference and never has to test for null.
  return GuardSuiteCall(slot, [&]() -> LmErr {
    Descriptor* d = ToDescriptor(handle);
    if (!d) return kLmErrParam;
    return f(*d);
  });
}

// Stores the value made by make() (nullopt: a bad argument) under key.
template <class Make>
LmErr PutValue(const char* slot, LmDescriptor handle, LmCode key, Make&& make) {
  // make runs only once the handle has proved live, and finishes before Put changes anything, so a
  // bad argument leaves the descriptor as it was. Under a key already present, Put replaces the
  // value in place.
  return OnDescriptor(slot, handle, [&](Descriptor& d) -> LmErr {
    std::optional<Value> value = make();
    if (!value) return kLmErrParam;
    d.Put(key, std::move(*value));
    return kLmNoError;
  });
}

// Runs read(value) on the value of type stored under key.
template <class Read>
LmErr GetValue(const char* slot, LmDescriptor handle, LmCode key, ValueType type, Read&& read) {
  // read runs only when Lookup succeeds for the given type. The getters below depend on that: they
  // dereference If<T>() without a test, so the ValueType they pass must match the T they ask for.
  // A failed lookup returns its own code, and the outputs keep their former contents.
  return OnDescriptor(slot, handle, [&](Descriptor& d) -> LmErr {
    const Value* value = nullptr;
    LmErr err = d.Lookup(key, type, &value);
    if (err != kLmNoError) return err;
    return read(*value);
  });
}

// Gives the module a new handle, which it ends with Free.
LmErr Make(LmDescriptor* out) {
  return GuardSuiteCall("Descriptor.Make", [&]() -> LmErr {
    if (!out) return kLmErrParam;
    *out = MakeDescriptorHandle();
    return kLmNoError;
  });
}

// Does not go through OnDescriptor, since FreeDescriptorHandle judges the handle itself; its false
// becomes kLmErrParam.
LmErr Free(LmDescriptor descriptor) {
  return GuardSuiteCall("Descriptor.Free", [&]() -> LmErr {
    return FreeDescriptorHandle(descriptor) ? kLmNoError : kLmErrParam;
  });
}

// Uses Find rather than Lookup because no type is expected yet; a module can call this to choose
// the matching getter. A null type is refused before the key is looked for.
LmErr GetType(LmDescriptor descriptor, LmCode key, LmCode* type) {
  return OnDescriptor("Descriptor.GetType", descriptor, [&](Descriptor& d) -> LmErr {
    if (!type) return kLmErrParam;
    const Value* value = d.Find(key);
    if (!value) return kLmErrKeyMissing;
    *type = value->TypeCode();
    return kLmNoError;
  });
}

// index is a position in Entries() at the time of the call. With three entries 0 to 2 are valid
// and 3 gives kLmErrIndexRange; an empty descriptor refuses every index.
LmErr GetKey(LmDescriptor descriptor, uint32_t index, LmCode* key) {
  return OnDescriptor("Descriptor.GetKey", descriptor, [&](Descriptor& d) -> LmErr {
    if (!key) return kLmErrParam;
    if (index >= d.Count()) return kLmErrIndexRange;
    *key = d.Entries()[index].key;
    return kLmNoError;
  });
}

// A missing key is an answer here and not an error: *has becomes 0 and the call succeeds.
LmErr HasKey(LmDescriptor descriptor, LmCode key, LmBool* has) {
  return OnDescriptor("Descriptor.HasKey", descriptor, [&](Descriptor& d) -> LmErr {
    if (!has) return kLmErrParam;
    *has = d.Has(key) ? 1 : 0;
    return kLmNoError;
  });
}

// The count is the bound for GetKey, whose last valid index is one less.
LmErr GetCount(LmDescriptor descriptor, uint32_t* count) {
  return OnDescriptor("Descriptor.GetCount", descriptor, [&](Descriptor& d) -> LmErr {
    if (!count) return kLmErrParam;
    *count = static_cast<uint32_t>(d.Count());
    return kLmNoError;
  });
}

// Erasing a key that is not there reports kLmErrKeyMissing, so a second call for the same key
// fails unless it was put again.
LmErr Erase(LmDescriptor descriptor, LmCode key) {
  return OnDescriptor("Descriptor.Erase", descriptor, [&](Descriptor& d) -> LmErr {
    return d.Erase(key) ? kLmNoError : kLmErrKeyMissing;
  });
}

// Empties the descriptor but leaves its handle live for further puts; only Free ends it. Clearing
// an empty one succeeds.
LmErr Clear(LmDescriptor descriptor) {
  return OnDescriptor("Descriptor.Clear", descriptor, [&](Descriptor& d) -> LmErr {
    d.Clear();
    return kLmNoError;
  });
}

// A plain number cannot be a bad argument, so make never returns nullopt here. The optional is
// spelled out because PutValue expects one from every maker.
LmErr PutInteger(LmDescriptor descriptor, LmCode key, int32_t value) {
  return PutValue("Descriptor.PutInteger", descriptor, key,
                  [&] { return std::optional<Value>(Value::Integer(value)); });
}

LmErr PutFloat(LmDescriptor descriptor, LmCode key, double value) {
  return PutValue("Descriptor.PutFloat", descriptor, key,
                  [&] { return std::optional<Value>(Value::Float(value)); });
}

// The unit is stored as given, without a check against known units.
LmErr PutUnitFloat(LmDescriptor descriptor, LmCode key, LmCode unit, double value) {
  return PutValue("Descriptor.PutUnitFloat", descriptor, key,
                  [&] { return std::optional<Value>(Value::UnitFloat(unit, value)); });
}

// The text is read up to its NUL, as no length is passed. A null pointer gives kLmErrParam,
// whereas an empty text is a value like any other.
LmErr PutString(LmDescriptor descriptor, LmCode key, const char* text) {
  return PutValue("Descriptor.PutString", descriptor, key, [&]() -> std::optional<Value> {
    if (!text) return std::nullopt;
    return Value::Text(text);
  });
}

// Any number but zero counts as true, so a 2 put here is read back as 1 by GetBoolean.
LmErr PutBoolean(LmDescriptor descriptor, LmCode key, LmBool value) {
  return PutValue("Descriptor.PutBoolean", descriptor, key,
                  [&] { return std::optional<Value>(Value::Boolean(value != 0)); });
}

// What is stored is the List returned by CopyOfList, not the module's handle, which is not freed
// here. A handle that yields no list gives kLmErrParam.
LmErr PutList(LmDescriptor descriptor, LmCode key, LmList list) {
  return PutValue("Descriptor.PutList", descriptor, key, [&]() -> std::optional<Value> {
    std::optional<List> copy = CopyOfList(list);
    if (!copy) return std::nullopt;
    return Value::OfList(std::move(*copy));
  });
}

LmErr PutObject(LmDescriptor descriptor, LmCode key, LmCode classCode, LmDescriptor value) {
  return PutValue("Descriptor.PutObject", descriptor, key, [&]() -> std::optional<Value> {
    // The copy is complete before Put touches the target, so a descriptor put into itself holds
    // its own earlier entries.
    std::optional<Descriptor> copy = CopyOfDescriptor(value);
    if (!copy) return std::nullopt;
    return Value::Object(classCode, std::move(*copy));
  });
}

// Both codes are stored as given; whether value belongs to type is not checked.
LmErr PutEnumerated(LmDescriptor descriptor, LmCode key, LmCode type, LmCode value) {
  return PutValue("Descriptor.PutEnumerated", descriptor, key,
                  [&] { return std::optional<Value>(Value::Enumerated(type, value)); });
}

// Works as PutList does, with the content taken from the handle before anything is stored.
LmErr PutReference(LmDescriptor descriptor, LmCode key, LmReference reference) {
  return PutValue("Descriptor.PutReference", descriptor, key, [&]() -> std::optional<Value> {
    std::optional<Reference> copy = CopyOfReference(reference);
    if (!copy) return std::nullopt;
    return Value::OfReference(std::move(*copy));
  });
}

// Stores a bare class code; PutObject is the one that adds a descriptor to the class.
LmErr PutClass(LmDescriptor descriptor, LmCode key, LmCode classCode) {
  return PutValue("Descriptor.PutClass", descriptor, key,
                  [&] { return std::optional<Value>(Value::Class(classCode)); });
}

// The path comes in a memory handle and not as a char pointer. Its text is taken out and stored,
// so the entry does not refer to the handle afterwards.
LmErr PutPath(LmDescriptor descriptor, LmCode key, LmHandle path) {
  return PutValue("Descriptor.PutPath", descriptor, key, [&]() -> std::optional<Value> {
    std::optional<std::string> text = HandleText(path);
    if (!text) return std::nullopt;
    return Value::Path(std::move(*text));
  });
}

LmErr GetInteger(LmDescriptor descriptor, LmCode key, int32_t* value) {
  // Tested before the lookup, so a null output gives kLmErrParam even when the key is missing too.
  // The other typed getters keep this order.
  if (!value) return kLmErrParam;
  return GetValue("Descriptor.GetInteger", descriptor, key, ValueType::kInteger,
                  [&](const Value& v) {
                    *value = *v.If<int32_t>();
                    return kLmNoError;
                  });
}

LmErr GetFloat(LmDescriptor descriptor, LmCode key, double* value) {
  if (!value) return kLmErrParam;
  // Asks for kFloat alone; integers and unit floats have getters of their own.
  return GetValue("Descriptor.GetFloat", descriptor, key, ValueType::kFloat, [&](const Value& v) {
    *value = *v.If<double>();
    return kLmNoError;
  });
}

LmErr GetUnitFloat(LmDescriptor descriptor, LmCode key, LmCode* unit, double* value) {
  if (!value) return kLmErrParam;
  return GetValue("Descriptor.GetUnitFloat", descriptor, key, ValueType::kUnitFloat,
                  [&](const Value& v) {
                    const auto* u = v.If<UnitFloatValue>();
                    // The unit may be left out by passing null, but the number may not.
                    if (unit) *unit = u->unit;
                    *value = u->value;
                    return kLmNoError;
                  });
}

// Counts the bytes of the ANSI text without a closing NUL, so a character held in two bytes counts
// as two. Paths have another type and are read with GetPath.
LmErr GetStringLength(LmDescriptor descriptor, LmCode key, uint32_t* length) {
  if (!length) return kLmErrParam;
  return GetValue("Descriptor.GetStringLength", descriptor, key, ValueType::kText,
                  [&](const Value& v) {
                    *length = static_cast<uint32_t>(v.If<TextValue>()->ansi.size());
                    return kLmNoError;
                  });
}

LmErr GetString(LmDescriptor descriptor, LmCode key, char* buffer, uint32_t limit) {
  // A buffer without room for a single byte is refused here; how a text fits a larger one is up to
  // CopyOut, whose result is passed on.
  if (!buffer || limit == 0) return kLmErrParam;
  return GetValue("Descriptor.GetString", descriptor, key, ValueType::kText,
                  [&](const Value& v) { return CopyOut(v.If<TextValue>()->ansi, buffer, limit); });
}

LmErr GetBoolean(LmDescriptor descriptor, LmCode key, LmBool* value) {
  if (!value) return kLmErrParam;
  return GetValue("Descriptor.GetBoolean", descriptor, key, ValueType::kBoolean,
                  [&](const Value& v) {
                    *value = *v.If<bool>() ? 1 : 0;
                    return kLmNoError;
                  });
}

LmErr GetEnumerated(LmDescriptor descriptor, LmCode key, LmCode* type, LmCode* value) {
  if (!value) return kLmErrParam;
  return GetValue("Descriptor.GetEnumerated", descriptor, key, ValueType::kEnumerated,
                  [&](const Value& v) {
                    const auto* e = v.If<EnumeratedValue>();
                    // As with the unit in GetUnitFloat, a module that knows the type can pass null
                    // for it.
                    if (type) *type = e->type;
                    *value = e->value;
                    return kLmNoError;
                  });
}

// Each successful call makes another handle from the stored descriptor, and the module must free
// each one with Free.
LmErr GetObject(LmDescriptor descriptor, LmCode key, LmCode* classCode, LmDescriptor* value) {
  if (!value) return kLmErrParam;
  return GetValue("Descriptor.GetObject", descriptor, key, ValueType::kObject, [&](const Value& v) {
    const auto* o = v.If<ObjectValue>();
    *value = MakeDescriptorHandle(o->descriptor);
    // Written after the handle was made, so if making it throws, classCode is left as it was.
    if (classCode) *classCode = o->classCode;
    return kLmNoError;
  });
}

// Makes a new reference handle on each call, so two reads of one key give two handles to release.
LmErr GetReference(LmDescriptor descriptor, LmCode key, LmReference* value) {
  if (!value) return kLmErrParam;
  return GetValue("Descriptor.GetReference", descriptor, key, ValueType::kReference,
                  [&](const Value& v) {
                    *value = MakeReferenceHandle(*v.If<Reference>());
                    return kLmNoError;
                  });
}

// Hands out lists the same way, with a new handle per call.
LmErr GetList(LmDescriptor descriptor, LmCode key, LmList* value) {
  if (!value) return kLmErrParam;
  return GetValue("Descriptor.GetList", descriptor, key, ValueType::kList, [&](const Value& v) {
    *value = MakeListHandle(*v.If<List>());
    return kLmNoError;
  });
}

// Here classCode is the result and must not be null, while in GetObject it is an optional extra.
LmErr GetClass(LmDescriptor descriptor, LmCode key, LmCode* classCode) {
  if (!classCode) return kLmErrParam;
  return GetValue("Descriptor.GetClass", descriptor, key, ValueType::kClass, [&](const Value& v) {
    *classCode = v.If<ClassValue>()->classCode;
    return kLmNoError;
  });
}

// The counterpart of PutPath: the text comes back in a new memory handle, so no buffer or length
// has to be agreed on first.
LmErr GetPath(LmDescriptor descriptor, LmCode key, LmHandle* path) {
  if (!path) return kLmErrParam;
  return GetValue("Descriptor.GetPath", descriptor, key, ValueType::kPath, [&](const Value& v) {
    *path = MakeTextHandle(v.If<PathValue>()->ansiPath);
    return kLmNoError;
  });
}

// Filled by position, so the order must be that of the members of LmDescriptorSuite. The compiler
// catches only some mistakes: GetType and GetClass have the same signature and could be swapped
// without an error.
const LmDescriptorSuite kSuite = {
    Make,       Free,          GetType,    GetKey,        HasKey,          GetCount,
    Erase,      Clear,         PutInteger, PutFloat,      PutUnitFloat,    PutString,
    PutBoolean, PutList,       PutObject,  PutEnumerated, PutReference,    PutClass,
    PutPath,    GetInteger,    GetFloat,   GetUnitFloat,  GetStringLength, GetString,
    GetBoolean, GetEnumerated, GetObject,  GetReference,  GetList,         GetClass,
    GetPath,
};

}  // namespace

// The table is a constant that lasts as long as the program, so callers may keep its address.
const LmDescriptorSuite& DescriptorSuite() { return kSuite; }

}  // namespace host
