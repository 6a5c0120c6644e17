/*
 * Implements the values that suites and host exchange: lists, descriptors and references, which
 * nest in one another through Value, with their type codes and debug text. A descriptor is a
 * vector of entries searched by key; the typed setters all end in Put, and the typed getters in
 * Find plus a type test. Those getters give the same empty answer for a missing key and a wrong
 * type, while Lookup tells the two apart. A reference grows at the end of a vector, so its last
 * element is the innermost. The DebugString overloads call each other to descend into nested
 * values.
 */
#include "core/Value.h"

#include <cstdio>
#include <ostream>
#include <sstream>

#include "platform/Platform.h"

namespace host {

LmCode TypeCodeOf(ValueType type) {
  switch (type) {
    case ValueType::kInteger:
      return kLmTypeInteger;
    case ValueType::kFloat:
      return kLmTypeFloat;
    case ValueType::kUnitFloat:
      return kLmTypeUnitFloat;
    case ValueType::kText:
      return kLmTypeText;
    case ValueType::kBoolean:
      return kLmTypeBoolean;
    case ValueType::kList:
      return kLmTypeList;
    case ValueType::kObject:
      return kLmTypeObject;
    case ValueType::kEnumerated:
      return kLmTypeEnumerated;
    case ValueType::kReference:
      return kLmTypeReference;
    case ValueType::kClass:
      return kLmTypeClass;
    case ValueType::kPath:
      return kLmTypePath;
    case ValueType::kData:
      return kLmTypeData;
    case ValueType::kZString:
      return kLmTypeZString;
  }
  // Reached when type matches no case. Leaving out a default label lets the compiler warn about an
  // enumerator that has none.
  return 0;
}

// The result is a string literal: it stays valid for the whole run and is not to be freed.
const char* TypeNameOf(ValueType type) {
  switch (type) {
    case ValueType::kInteger:
      return "integer";
    case ValueType::kFloat:
      return "float";
    case ValueType::kUnitFloat:
      return "unit float";
    case ValueType::kText:
      return "text";
    case ValueType::kBoolean:
      return "boolean";
    case ValueType::kList:
      return "list";
    case ValueType::kObject:
      return "object";
    case ValueType::kEnumerated:
      return "enumerated";
    case ValueType::kReference:
      return "reference";
    case ValueType::kClass:
      return "class";
    case ValueType::kPath:
      return "path";
    case ValueType::kData:
      return "data";
    case ValueType::kZString:
      return "zstring";
  }
  return "unknown";
}

// Reads the bytes from high to low as characters, so 0x6E616D65 gives "name". A single byte
// outside printable ASCII turns the whole code into hex: 5 gives "0x00000005".
std::string CodeText(LmCode code) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    char c = static_cast<char>((code >> shift) & 0xFF);
    // Bytes from 0x80 up are caught either way: they are negative where char is signed and above
    // 0x7E where it is not.
    if (c < 0x20 || c > 0x7E) {
      // Two characters for "0x", eight digits and the terminating null make eleven.
      char hex[11];
      std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
      return hex;
    }
    text += c;
  }
  return text;
}

// Reads back both forms that CodeText writes; the length decides which. Four characters are taken
// as they stand, so "0x12" is the code 0x30783132 and not the number 0x12. Hex needs all eight
// digits.
std::optional<LmCode> ParseCode(std::string_view text) {
  if (text.size() == 4) {
    LmCode code = 0;
    for (char c : text) {
      if (c < 0x20 || c > 0x7E) return std::nullopt;
      code = (code << 8) | static_cast<uint8_t>(c);
    }
    return code;
  }
  if (text.size() == 10 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    LmCode code = 0;
    for (char c : text.substr(2)) {
      int digit;
      if (c >= '0' && c <= '9')
        digit = c - '0';
      else if (c >= 'a' && c <= 'f')
        digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        digit = c - 'A' + 10;
      else
        return std::nullopt;
      // Each digit adds four bits, so the eight digits fill 32 bits and none is shifted out.
      code = (code << 4) | static_cast<LmCode>(digit);
    }
    return code;
  }
  return std::nullopt;
}

// ---- List -------------------------------------------------------------------------------------

List::List() = default;
// Defaulted here, where Value is complete. A List holds a vector of Values and a Value can hold a
// List, so one of them must be declared before the other is complete.
List::List(const List& other) = default;
List::List(List&& other) noexcept = default;
List& List::operator=(const List& other) = default;
List& List::operator=(List&& other) noexcept = default;
List::~List() = default;

size_t List::Count() const { return items_.size(); }
bool List::IsEmpty() const { return items_.empty(); }

// Null for an index past the end, so callers must test the result. The pointer goes into the
// vector and may dangle after an Append.
const Value* List::At(size_t index) const {
  return index < items_.size() ? &items_[index] : nullptr;
}

Value* List::At(size_t index) { return index < items_.size() ? &items_[index] : nullptr; }

// Returns the list itself so that calls can be chained. The vector may move its items to new
// storage, which invalidates pointers from At.
List& List::Append(Value value) {
  items_.push_back(std::move(value));
  return *this;
}

bool List::operator==(const List& other) const { return items_ == other.items_; }

// ---- Descriptor -------------------------------------------------------------------------------

Descriptor::Descriptor() = default;
Descriptor::Descriptor(const Descriptor& other) = default;
Descriptor::Descriptor(Descriptor&& other) noexcept = default;
Descriptor& Descriptor::operator=(const Descriptor& other) = default;
Descriptor& Descriptor::operator=(Descriptor&& other) noexcept = default;
Descriptor::~Descriptor() = default;

size_t Descriptor::Count() const { return entries_.size(); }
bool Descriptor::IsEmpty() const { return entries_.empty(); }
void Descriptor::Clear() { entries_.clear(); }

// A linear search, so its cost grows with the number of entries. Where FromEntries brought in a
// repeated key, the first entry wins.
const Value* Descriptor::Find(LmCode key) const {
  for (const DescriptorEntry& entry : entries_) {
    if (entry.key == key) return &entry.value;
  }
  return nullptr;
}

// The pointer allows a change in place, as Put does. It must not be kept across a Put of a new
// key, an Erase or a Clear, which can move or destroy the entries.
Value* Descriptor::Find(LmCode key) {
  for (DescriptorEntry& entry : entries_) {
    if (entry.key == key) return &entry.value;
  }
  return nullptr;
}

// The keys are copied in entry order, so a caller may erase entries while walking the result.
std::vector<LmCode> Descriptor::Keys() const {
  std::vector<LmCode> keys;
  keys.reserve(entries_.size());
  for (const DescriptorEntry& entry : entries_) keys.push_back(entry.key);
  return keys;
}

// Replacing a value leaves the entry where it was: putting A, B and then A again keeps the order
// A, B with the new value for A. Keys stay unique as long as entries arrive this way.
Descriptor& Descriptor::Put(LmCode key, Value value) {
  if (Value* existing = Find(key)) {
    *existing = std::move(value);
  } else {
    entries_.push_back(DescriptorEntry{key, std::move(value)});
  }
  return *this;
}

// Takes the entries as they come and does not look for repeated keys, unlike Put. With a key given
// twice, Count and Keys include both entries, Find sees the first, and Erase removes one for each
// call.
Descriptor Descriptor::FromEntries(std::vector<DescriptorEntry> entries) {
  Descriptor d;
  d.entries_ = std::move(entries);
  return d;
}

bool Descriptor::Erase(LmCode key) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->key == key) {
      // Erasing invalidates the iterator, so the function returns at once instead of going on with
      // the loop. The later entries move up and keep their order.
      entries_.erase(it);
      return true;
    }
  }
  return false;
}

// For callers that must report why a value is not available. On success *out points into this
// descriptor and holds only until the entries change; on an error it is left untouched.
LmErr Descriptor::Lookup(LmCode key, ValueType type, const Value** out) const {
  const Value* value = Find(key);
  if (!value) return kLmErrKeyMissing;
  // The type must match exactly: an integer stored under key is not converted when a float is
  // asked for.
  if (value->Type() != type) return kLmErrWrongType;
  *out = value;
  return kLmNoError;
}

// The typed setters replace whatever is under key, whatever its type: PutInteger followed by
// PutText on one key leaves a single text entry.
Descriptor& Descriptor::PutInteger(LmCode key, int32_t value) {
  return Put(key, Value::Integer(value));
}
Descriptor& Descriptor::PutFloat(LmCode key, double value) { return Put(key, Value::Float(value)); }
Descriptor& Descriptor::PutUnitFloat(LmCode key, LmCode unit, double value) {
  return Put(key, Value::UnitFloat(unit, value));
}
Descriptor& Descriptor::PutText(LmCode key, std::string ansi) {
  return Put(key, Value::Text(std::move(ansi)));
}
Descriptor& Descriptor::PutBoolean(LmCode key, bool value) {
  return Put(key, Value::Boolean(value));
}
Descriptor& Descriptor::PutList(LmCode key, List value) {
  return Put(key, Value::OfList(std::move(value)));
}
Descriptor& Descriptor::PutObject(LmCode key, LmCode classCode, Descriptor value) {
  return Put(key, Value::Object(classCode, std::move(value)));
}
Descriptor& Descriptor::PutEnumerated(LmCode key, LmCode type, LmCode value) {
  return Put(key, Value::Enumerated(type, value));
}
Descriptor& Descriptor::PutReference(LmCode key, Reference value) {
  return Put(key, Value::OfReference(std::move(value)));
}
Descriptor& Descriptor::PutClass(LmCode key, LmCode classCode) {
  return Put(key, Value::Class(classCode));
}
Descriptor& Descriptor::PutPath(LmCode key, std::string ansiPath) {
  return Put(key, Value::Path(std::move(ansiPath)));
}

namespace {
// Null both when the key is missing and when the value has another type. Nothing is converted, so
// GetFloat on a stored integer finds nothing.
template <class T>
const T* FindAs(const Descriptor& d, LmCode key) {
  const Value* value = d.Find(key);
  return value ? value->If<T>() : nullptr;
}
}  // namespace

std::optional<int32_t> Descriptor::GetInteger(LmCode key) const {
  if (const auto* v = FindAs<int32_t>(*this, key)) return *v;
  return std::nullopt;
}
std::optional<double> Descriptor::GetFloat(LmCode key) const {
  if (const auto* v = FindAs<double>(*this, key)) return *v;
  return std::nullopt;
}
std::optional<UnitFloatValue> Descriptor::GetUnitFloat(LmCode key) const {
  if (const auto* v = FindAs<UnitFloatValue>(*this, key)) return *v;
  return std::nullopt;
}
// Accepts TextValue alone; a host text stored as ZStringValue gives nullopt here, although TextOf
// in SuiteSupport.h reads both.
std::optional<std::string> Descriptor::GetText(LmCode key) const {
  if (const auto* v = FindAs<TextValue>(*this, key)) return v->ansi;
  return std::nullopt;
}
// A stored false comes back as an optional that has a value, so callers must not take a test of
// the optional for the boolean itself.
std::optional<bool> Descriptor::GetBoolean(LmCode key) const {
  if (const auto* v = FindAs<bool>(*this, key)) return *v;
  return std::nullopt;
}
// Lists, objects and references come back as pointers into the descriptor, which end with the
// entry they point into; the getters that return an optional give copies.
const List* Descriptor::GetList(LmCode key) const { return FindAs<List>(*this, key); }
const ObjectValue* Descriptor::GetObject(LmCode key) const {
  return FindAs<ObjectValue>(*this, key);
}
std::optional<EnumeratedValue> Descriptor::GetEnumerated(LmCode key) const {
  if (const auto* v = FindAs<EnumeratedValue>(*this, key)) return *v;
  return std::nullopt;
}
const Reference* Descriptor::GetReference(LmCode key) const {
  return FindAs<Reference>(*this, key);
}
std::optional<LmCode> Descriptor::GetClass(LmCode key) const {
  if (const auto* v = FindAs<ClassValue>(*this, key)) return v->classCode;
  return std::nullopt;
}
std::optional<std::string> Descriptor::GetPath(LmCode key) const {
  if (const auto* v = FindAs<PathValue>(*this, key)) return v->ansiPath;
  return std::nullopt;
}

// Compares entry by entry, so order counts: the same two keys put in the opposite order make an
// unequal descriptor.
bool Descriptor::operator==(const Descriptor& other) const { return entries_ == other.entries_; }

// ---- Reference --------------------------------------------------------------------------------

Reference& Reference::PutName(LmCode classCode, std::string ansiName) {
  // Just the fields that belong to the form are set and the rest keep their defaults, so a reader
  // has to look at form before using them.
  ReferenceElement e;
  e.classCode = classCode;
  e.form = kLmFormName;
  e.name = std::move(ansiName);
  outermostFirst_.push_back(std::move(e));
  return *this;
}

Reference& Reference::PutIndex(LmCode classCode, uint32_t index) {
  ReferenceElement e;
  e.classCode = classCode;
  e.form = kLmFormIndex;
  e.index = index;
  outermostFirst_.push_back(std::move(e));
  return *this;
}

Reference& Reference::PutEnumerated(LmCode classCode, LmCode type, LmCode value) {
  ReferenceElement e;
  e.classCode = classCode;
  e.form = kLmFormEnumerated;
  e.enumType = type;
  e.enumValue = value;
  outermostFirst_.push_back(std::move(e));
  return *this;
}

Reference& Reference::PutClass(LmCode classCode) {
  ReferenceElement e;
  e.classCode = classCode;
  e.form = kLmFormClass;
  outermostFirst_.push_back(std::move(e));
  return *this;
}

// Copies all but the last element, which is the target: a document followed by a layer gives the
// document alone. The original is not changed.
Reference Reference::Container() const {
  Reference container;
  // An empty vector has no end() - 1, so it is left out here. An empty reference and one with a
  // single element both give an empty container.
  if (!outermostFirst_.empty()) {
    container.outermostFirst_.assign(outermostFirst_.begin(), outermostFirst_.end() - 1);
  }
  return container;
}

// ---- Debug strings ----------------------------------------------------------------------------

namespace {

std::string Quoted(const std::string& ansi) {
  std::string out = "\"";
  // Converted before escaping, because in a double-byte code page the second byte of a character
  // can equal a backslash. In UTF-8 such a byte is a real backslash.
  for (char c : platform::AnsiToUtf8(ansi)) {
    if (c == '"' || c == '\\') out += '\\';
    // Written as two characters so that a line break in the text does not split the debug output.
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a literal + string + literal
// at -O3.
std::string Code(LmCode code) {
  std::string out(1, '"');
  out += CodeText(code);
  out += '"';
  return out;
}

// Seventeen significant digits tell any two different doubles apart, at the price of longer
// output: 0.1 prints as 0.10000000000000001, while 0.5 stays 0.5.
std::string Number(double value) {
  std::ostringstream out;
  out.precision(17);
  out << value;
  return out.str();
}

}  // namespace

// An element of class code "abcd" with index 2 prints as reference ["abcd" index 2].
std::string DebugString(const Reference& reference) {
  std::string out = "reference [";
  bool first = true;
  for (size_t i = 0; i < reference.Count(); ++i) {
    const ReferenceElement& e = reference.Element(i);
    if (!first) out += ", ";
    first = false;
    out += Code(e.classCode) + " ";
    // A form other than these three prints as "class", with no further detail.
    if (e.form == kLmFormName)
      out += "name " + Quoted(e.name);
    else if (e.form == kLmFormIndex)
      out += "index " + std::to_string(e.index);
    else if (e.form == kLmFormEnumerated)
      out += "enumerated " + Code(e.enumType) + " " + Code(e.enumValue);
    else
      out += "class";
  }
  return out + "]";
}

std::string DebugString(const List& list) {
  std::string out = "[";
  bool first = true;
  for (const Value& v : list.Items()) {
    if (!first) out += ", ";
    first = false;
    // Goes through the Value overload, which comes back here for a list inside the list; the
    // recursion ends at values that hold no others.
    out += DebugString(v);
  }
  return out + "]";
}

// Entries print in stored order, for example {"abcd": integer 5}, so descriptors that differ just
// in order also differ in their text.
std::string DebugString(const Descriptor& descriptor) {
  std::string out = "{";
  bool first = true;
  for (const DescriptorEntry& e : descriptor.Entries()) {
    if (!first) out += ", ";
    first = false;
    out += Code(e.key) + ": " + DebugString(e.value);
  }
  return out + "}";
}

std::string DebugString(const Value& value) {
  // One overload for each kind of content. A bool, int32_t or double finds its exact match ahead
  // of any conversion between them; a new class in the variant needs an overload of its own for
  // std::visit to compile.
  struct Visitor {
    std::string operator()(int32_t v) const { return "integer " + std::to_string(v); }
    std::string operator()(double v) const { return "float " + Number(v); }
    std::string operator()(const UnitFloatValue& v) const {
      return "unit float " + Code(v.unit) + " " + Number(v.value);
    }
    std::string operator()(const TextValue& v) const { return "text " + Quoted(v.ansi); }
    std::string operator()(bool v) const { return v ? "boolean true" : "boolean false"; }
    std::string operator()(const List& v) const { return "list " + DebugString(v); }
    std::string operator()(const ObjectValue& v) const {
      return "object " + Code(v.classCode) + " " + DebugString(v.descriptor);
    }
    std::string operator()(const EnumeratedValue& v) const {
      return "enumerated " + Code(v.type) + " " + Code(v.value);
    }
    // No prefix is added, since the Reference overload writes the word "reference" itself.
    std::string operator()(const Reference& v) const { return DebugString(v); }
    std::string operator()(const ClassValue& v) const { return "class " + Code(v.classCode); }
    std::string operator()(const PathValue& v) const { return "path " + Quoted(v.ansiPath); }
    // Gives the size alone, which keeps the text short however large the data is.
    std::string operator()(const DataValue& v) const {
      return "data of " + std::to_string(v.bytes.size()) + " bytes";
    }
    std::string operator()(const ZStringValue& v) const { return "zstring " + Quoted(v.ansi); }
  };
  return std::visit(Visitor{}, value.Content());
}

// GoogleTest finds functions of this form by argument-dependent lookup when it prints a value, so
// they have to stay in the namespace of their types.
void PrintTo(const Value& value, std::ostream* out) { *out << DebugString(value); }
void PrintTo(const Descriptor& descriptor, std::ostream* out) { *out << DebugString(descriptor); }
void PrintTo(const List& list, std::ostream* out) { *out << DebugString(list); }
void PrintTo(const Reference& reference, std::ostream* out) { *out << DebugString(reference); }

}  // namespace host
