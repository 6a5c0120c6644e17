// The host's action values in C++: Value (one typed value), List, Reference and Descriptor.
// These are plain value types: copying copies deeply, and == compares content. The C suites
// (core/Suites.h) keep one of these behind each opaque handle; host code and tests use the
// C++ types directly. Texts and paths are held as ANSI bytes, exactly as the module sees them.
// Not thread-safe; a value may be read from several threads while nobody writes it.
#ifndef VITRINE_HOST_CORE_VALUE_H
#define VITRINE_HOST_CORE_VALUE_H

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sdk/LmActionSuites.h"
#include "sdk/LmTypes.h"

namespace host {

class Value;
struct DescriptorEntry;

// The kinds of value, one per type code of sdk/LmTypes.h.
enum class ValueType {
  kInteger,
  kFloat,
  kUnitFloat,
  kText,
  kBoolean,
  kList,
  kObject,
  kEnumerated,
  kReference,
  kClass,
  kPath,
  kData,
  kZString,
};

// The sdk type code of a kind ("long", "doub", "UntF", ...).
LmCode TypeCodeOf(ValueType type);
// A readable name of a kind ("integer", "unit float", ...), for messages.
const char* TypeNameOf(ValueType type);

// A four-character code as text: its four characters when they are printable ASCII ("Opn "),
// otherwise "0x" and eight hexadecimal digits.
std::string CodeText(LmCode code);
// The inverse of CodeText; nullopt for text that is neither form.
std::optional<LmCode> ParseCode(std::string_view text);

// An indexed list of values; puts append.
//
// List and Descriptor hold vectors of types that are complete only further down this header,
// so their special members and size queries are defined in Value.cpp: compilers that
// instantiate the C++20 constexpr vector members where they are first named would otherwise
// refuse them.
class List {
 public:
  List();
  List(const List& other);
  List(List&& other) noexcept;
  List& operator=(const List& other);
  List& operator=(List&& other) noexcept;
  ~List();

  size_t Count() const;
  bool IsEmpty() const;
  // null when index is outside the list.
  const Value* At(size_t index) const;
  Value* At(size_t index);
  const std::vector<Value>& Items() const { return items_; }

  List& Append(Value value);

  bool operator==(const List& other) const;

 private:
  std::vector<Value> items_;
};

// A descriptor: values under four-character keys. Keys keep the order in which they were first
// put; putting a key again replaces its value in place.
class Descriptor {
 public:
  Descriptor();
  Descriptor(const Descriptor& other);
  Descriptor(Descriptor&& other) noexcept;
  Descriptor& operator=(const Descriptor& other);
  Descriptor& operator=(Descriptor&& other) noexcept;
  ~Descriptor();

  size_t Count() const;
  bool IsEmpty() const;
  bool Has(LmCode key) const { return Find(key) != nullptr; }
  // null when nothing is stored under key.
  const Value* Find(LmCode key) const;
  Value* Find(LmCode key);
  // The keys in order.
  std::vector<LmCode> Keys() const;
  const std::vector<DescriptorEntry>& Entries() const { return entries_; }

  // Stores value under key, replacing an earlier value in its position.
  Descriptor& Put(LmCode key, Value value);
  // A descriptor of entries in their order, for readers that took care of repeated keys
  // themselves (Put looks for the key each time). REQUIRES: no key appears twice.
  static Descriptor FromEntries(std::vector<DescriptorEntry> entries);
  // False when nothing was stored under key.
  bool Erase(LmCode key);
  void Clear();

  // The value under key when it has the type asked for: kLmNoError; otherwise
  // kLmErrKeyMissing or kLmErrWrongType, and *out untouched.
  LmErr Lookup(LmCode key, ValueType type, const Value** out) const;

  // Convenience puts, for host code and tests.
  Descriptor& PutInteger(LmCode key, int32_t value);
  Descriptor& PutFloat(LmCode key, double value);
  Descriptor& PutUnitFloat(LmCode key, LmCode unit, double value);
  Descriptor& PutText(LmCode key, std::string ansi);
  Descriptor& PutBoolean(LmCode key, bool value);
  Descriptor& PutList(LmCode key, List value);
  Descriptor& PutObject(LmCode key, LmCode classCode, Descriptor value);
  Descriptor& PutEnumerated(LmCode key, LmCode type, LmCode value);
  Descriptor& PutReference(LmCode key, class Reference value);
  Descriptor& PutClass(LmCode key, LmCode classCode);
  Descriptor& PutPath(LmCode key, std::string ansiPath);

  // Typed getters: nullopt (or null) when the key is missing or holds another type.
  std::optional<int32_t> GetInteger(LmCode key) const;
  std::optional<double> GetFloat(LmCode key) const;
  std::optional<struct UnitFloatValue> GetUnitFloat(LmCode key) const;
  std::optional<std::string> GetText(LmCode key) const;
  std::optional<bool> GetBoolean(LmCode key) const;
  const List* GetList(LmCode key) const;
  const struct ObjectValue* GetObject(LmCode key) const;
  std::optional<struct EnumeratedValue> GetEnumerated(LmCode key) const;
  const class Reference* GetReference(LmCode key) const;
  std::optional<LmCode> GetClass(LmCode key) const;
  std::optional<std::string> GetPath(LmCode key) const;

  bool operator==(const Descriptor& other) const;

 private:
  std::vector<DescriptorEntry> entries_;
};

// One element of a reference: a class and how the object of that class is chosen.
struct ReferenceElement {
  LmCode classCode = 0;
  LmCode form = kLmFormClass;  // kLmFormName, kLmFormIndex, kLmFormEnumerated or kLmFormClass
  std::string name;            // kLmFormName, ANSI
  uint32_t index = 0;          // kLmFormIndex
  LmCode enumType = 0;         // kLmFormEnumerated
  LmCode enumValue = 0;        // kLmFormEnumerated

  bool operator==(const ReferenceElement&) const = default;
};

// A chain of elements naming a host object. Element 0 is the one put last: the object itself;
// the elements after it are its containers, the outermost last.
class Reference {
 public:
  Reference() = default;

  bool IsEmpty() const { return outermostFirst_.empty(); }
  size_t Count() const { return outermostFirst_.size(); }
  // Element index of the chain, 0 being the target. REQUIRES: index < Count().
  const ReferenceElement& Element(size_t index) const {
    return outermostFirst_[outermostFirst_.size() - 1 - index];
  }
  // REQUIRES: !IsEmpty().
  const ReferenceElement& Target() const { return outermostFirst_.back(); }

  // Each put adds an element in front of the chain.
  Reference& PutName(LmCode classCode, std::string ansiName);
  Reference& PutIndex(LmCode classCode, uint32_t index);
  Reference& PutEnumerated(LmCode classCode, LmCode type, LmCode value);
  Reference& PutClass(LmCode classCode);

  // The chain without its first element.
  Reference Container() const;

  bool operator==(const Reference&) const = default;

 private:
  // Stored the other way round, so that a put appends.
  std::vector<ReferenceElement> outermostFirst_;
};

struct UnitFloatValue {
  LmCode unit = 0;
  double value = 0;
  bool operator==(const UnitFloatValue&) const = default;
};
struct TextValue {
  std::string ansi;
  bool operator==(const TextValue&) const = default;
};
struct ObjectValue {
  LmCode classCode = 0;
  Descriptor descriptor;
  bool operator==(const ObjectValue&) const = default;
};
struct EnumeratedValue {
  LmCode type = 0;
  LmCode value = 0;
  bool operator==(const EnumeratedValue&) const = default;
};
struct ClassValue {
  LmCode classCode = 0;
  bool operator==(const ClassValue&) const = default;
};
struct PathValue {
  std::string ansiPath;  // a full path; a folder ends with the separator
  bool operator==(const PathValue&) const = default;
};
struct DataValue {
  std::vector<uint8_t> bytes;
  bool operator==(const DataValue&) const = default;
};
struct ZStringValue {
  std::string ansi;
  bool operator==(const ZStringValue&) const = default;
};

// One typed value.
class Value {
 public:
  using Variant =
      std::variant<int32_t, double, UnitFloatValue, TextValue, bool, List, ObjectValue,
                   EnumeratedValue, Reference, ClassValue, PathValue, DataValue, ZStringValue>;

  // Integer 0.
  Value() = default;

  static Value Integer(int32_t value) { return Value(Variant(std::in_place_type<int32_t>, value)); }
  static Value Float(double value) { return Value(Variant(std::in_place_type<double>, value)); }
  static Value UnitFloat(LmCode unit, double value) { return Value(UnitFloatValue{unit, value}); }
  static Value Text(std::string ansi) { return Value(TextValue{std::move(ansi)}); }
  static Value Boolean(bool value) { return Value(Variant(std::in_place_type<bool>, value)); }
  static Value OfList(List list) { return Value(std::move(list)); }
  static Value Object(LmCode classCode, Descriptor descriptor) {
    return Value(ObjectValue{classCode, std::move(descriptor)});
  }
  static Value Enumerated(LmCode type, LmCode value) { return Value(EnumeratedValue{type, value}); }
  static Value OfReference(Reference reference) { return Value(std::move(reference)); }
  static Value Class(LmCode classCode) { return Value(ClassValue{classCode}); }
  static Value Path(std::string ansiPath) { return Value(PathValue{std::move(ansiPath)}); }
  static Value Data(std::vector<uint8_t> bytes) { return Value(DataValue{std::move(bytes)}); }
  static Value ZString(std::string ansi) { return Value(ZStringValue{std::move(ansi)}); }

  ValueType Type() const { return static_cast<ValueType>(content_.index()); }
  LmCode TypeCode() const { return TypeCodeOf(Type()); }

  // The content when it is of alternative T (one of Variant's), else null.
  template <class T>
  const T* If() const {
    return std::get_if<T>(&content_);
  }
  template <class T>
  T* If() {
    return std::get_if<T>(&content_);
  }
  const Variant& Content() const { return content_; }

  bool operator==(const Value& other) const { return content_ == other.content_; }

 private:
  explicit Value(Variant content) : content_(std::move(content)) {}
  Variant content_;
};

struct DescriptorEntry {
  LmCode key = 0;
  Value value;
  bool operator==(const DescriptorEntry&) const = default;
};

// A readable one-line rendering for test failures and logs, e.g.
// {"Nm  ": text "a", "Wdth": unit float "#Rlt" 262.5}. Texts are shown as UTF-8.
std::string DebugString(const Value& value);
std::string DebugString(const Descriptor& descriptor);
std::string DebugString(const List& list);
std::string DebugString(const Reference& reference);

// gtest picks these up to print values in failed assertions.
void PrintTo(const Value& value, std::ostream* out);
void PrintTo(const Descriptor& descriptor, std::ostream* out);
void PrintTo(const List& list, std::ostream* out);
void PrintTo(const Reference& reference, std::ostream* out);

}  // namespace host

#endif  // VITRINE_HOST_CORE_VALUE_H
