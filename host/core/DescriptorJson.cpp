/*
 * Turns descriptors into JSON trees or text and reads them back. Encoding is a recursion:
 * DescriptorToJson calls EncodeValue for each entry, which visits the value's content and returns
 * to DescriptorToJson or EncodeList for nested ones. Decoding mirrors it in Decoder, where
 * Entries, TypedValue and Content call one another and pass along a growing description of the
 * place for error messages. The nesting depth is the decoder's only state, and each decoding call
 * starts with a new Decoder. Results are built in locals and handed to the caller only when
 * complete.
 */
#include "core/DescriptorJson.h"

#include <cmath>
#include <limits>
#include <unordered_map>

#include "platform/Platform.h"

namespace host {
namespace {

using nlohmann::json;

// ---- Encoding ---------------------------------------------------------------------------------

const char* kTypeNames[] = {"integer", "float",  "unitFloat",  "text",      "boolean",
                            "list",    "object", "enumerated", "reference", "class",
                            "path",    "data",   "zstring"};

// The enumerator's number is the index into kTypeNames, so the table must follow the order of
// ValueType from zero without gaps: "text" stands at index 3 and "list" at 5. TypeFromName relies
// on the same order.
const char* JsonTypeName(ValueType type) { return kTypeNames[static_cast<int>(type)]; }

// Searches the same table, matching case exactly. An unknown name gives nullopt, which lets
// TypedValue quote the name in its message.
std::optional<ValueType> TypeFromName(const std::string& name) {
  for (int i = 0; i < static_cast<int>(std::size(kTypeNames)); ++i) {
    if (name == kTypeNames[i]) return static_cast<ValueType>(i);
  }
  return std::nullopt;
}

// Writes the high half of a byte first, so 0x4F becomes "4f"; no bytes give an empty text.
std::string Hex(const uint8_t* bytes, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0xF];
  }
  return out;
}

// Reverses Hex but takes capital digits too. An empty text gives an empty vector, while nullopt
// means an odd length or a character that is no digit, so callers can tell no bytes from bad
// bytes.
std::optional<std::vector<uint8_t>> Unhex(const std::string& text) {
  if (text.size() % 2 != 0) return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::vector<uint8_t> out;
  for (size_t i = 0; i < text.size(); i += 2) {
    int high = digit(text[i]), low = digit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // For "4f" this is 4 << 4 | 15, which is 79.
    out.push_back(static_cast<uint8_t>(high << 4 | low));
  }
  return out;
}

// ANSI text as UTF-8, or its bytes when they do not survive the round trip.
json EncodeText(const std::string& ansi) {
  bool lossless = true;
  std::string utf8 = platform::AnsiToUtf8(ansi, &lossless);
  // Both tests count: the flag catches a loss that the conversion reports, the comparison catches
  // bytes that convert without one yet come back different.
  if (lossless && platform::Utf8ToAnsi(utf8) == ansi) return utf8;
  return json{{"ansiHex", Hex(reinterpret_cast<const uint8_t*>(ansi.data()), ansi.size())}};
}

// JSON has no NaN or infinity, and the library would write them as null, so they go out as strings
// that Decoder::Number turns back.
json EncodeNumber(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  return value;
}

// Declared ahead because EncodeValue and EncodeList call each other for nested lists.
json EncodeList(const List& list);

// The form of an element decides which members follow its class; a form other than name, index or
// enumerated goes out as "class" with nothing more. The array keeps the order of Element(i), on
// which Decoder::Reference depends when it rebuilds from the end.
json EncodeReference(const Reference& reference) {
  json elements = json::array();
  for (size_t i = 0; i < reference.Count(); ++i) {
    const ReferenceElement& e = reference.Element(i);
    json element{{"class", CodeText(e.classCode)}};
    if (e.form == kLmFormName) {
      element["form"] = "name";
      element["name"] = EncodeText(e.name);
    } else if (e.form == kLmFormIndex) {
      element["form"] = "index";
      element["index"] = e.index;
    } else if (e.form == kLmFormEnumerated) {
      element["form"] = "enumerated";
      element["type"] = CodeText(e.enumType);
      element["value"] = CodeText(e.enumValue);
    } else {
      element["form"] = "class";
    }
    elements.push_back(std::move(element));
  }
  return elements;
}

// The type name has to go with the content, which alone can be ambiguous: text, path and zstring
// values all become the same kind of JSON, and an empty list and an empty reference are both [].
json EncodeValue(const Value& value) {
  struct Visitor {
    json operator()(int32_t v) const { return v; }
    json operator()(double v) const { return EncodeNumber(v); }
    json operator()(const UnitFloatValue& v) const {
      return json{{"unit", CodeText(v.unit)}, {"value", EncodeNumber(v.value)}};
    }
    json operator()(const TextValue& v) const { return EncodeText(v.ansi); }
    json operator()(bool v) const { return v; }
    json operator()(const List& v) const { return EncodeList(v); }
    json operator()(const ObjectValue& v) const {
      // Nested descriptors go back through the public function and so get the same array of
      // entries as the top level.
      return json{{"class", CodeText(v.classCode)}, {"descriptor", DescriptorToJson(v.descriptor)}};
    }
    json operator()(const EnumeratedValue& v) const {
      return json{{"type", CodeText(v.type)}, {"value", CodeText(v.value)}};
    }
    json operator()(const Reference& v) const { return EncodeReference(v); }
    json operator()(const ClassValue& v) const { return CodeText(v.classCode); }
    json operator()(const PathValue& v) const { return EncodeText(v.ansiPath); }
    json operator()(const DataValue& v) const { return Hex(v.bytes.data(), v.bytes.size()); }
    json operator()(const ZStringValue& v) const { return EncodeText(v.ansi); }
  };
  return json{{"type", JsonTypeName(value.Type())},
              {"value", std::visit(Visitor{}, value.Content())}};
}

json EncodeList(const List& list) {
  json items = json::array();
  for (const Value& v : list.Items()) items.push_back(EncodeValue(v));
  return items;
}

// ---- Decoding ---------------------------------------------------------------------------------

// Decoding stops at the first fault; where names the place ("entry 2 \"Stln\"").
class Decoder {
 public:
  // An empty where, as at the top level, is left out together with its colon. Otherwise a message
  // reads, for instance, 'not a descriptor in JSON: entry 2 "Stln": bad hexadecimal text'.
  Status Fail(const std::string& where, const std::string& what) {
    return Status::InvalidArgument(
        "not a descriptor in JSON: " + (where.empty() ? "" : where + ": ") + what);
  }

  // A value that is no string leaves code empty and so fails with the same message as a malformed
  // code. *out is set only on success; callers pass uninitialised codes and must check the status
  // before reading them.
  Status Code(const json& j, const std::string& where, LmCode* out) {
    std::optional<LmCode> code;
    if (j.is_string()) code = ParseCode(j.get<std::string>());
    if (!code) return Fail(where, "expected a four-character code");
    *out = *code;
    return Status::Ok();
  }

  Status Text(const json& j, const std::string& where, std::string* out) {
    // Only an object with this single member counts as raw bytes; with a second member it falls
    // through to "expected a text". The bytes are taken as they are, without a conversion between
    // code pages.
    if (j.is_object() && j.size() == 1 && j.contains("ansiHex") && j["ansiHex"].is_string()) {
      std::optional<std::vector<uint8_t>> bytes = Unhex(j["ansiHex"].get<std::string>());
      if (!bytes) return Fail(where, "bad hexadecimal text");
      out->assign(bytes->begin(), bytes->end());
      return Status::Ok();
    }
    if (!j.is_string()) return Fail(where, "expected a text");
    bool lossless = true;
    std::string ansi = platform::Utf8ToAnsi(j.get<std::string>(), &lossless);
    // Refused rather than stored with replacement characters, which would silently change the
    // text.
    if (!lossless) return Fail(where, "the text cannot be held in the ANSI code page");
    *out = std::move(ansi);
    return Status::Ok();
  }

  // Takes whole numbers as well, so 2 is read as 2.0. Comparing the JSON value with a literal is
  // false for null, arrays and objects, so these end in the error without a type check of their
  // own.
  Status Number(const json& j, const std::string& where, double* out) {
    if (j.is_number()) {
      *out = j.get<double>();
      return Status::Ok();
    }
    if (j == "nan")
      *out = std::numeric_limits<double>::quiet_NaN();
    else if (j == "inf")
      *out = std::numeric_limits<double>::infinity();
    else if (j == "-inf")
      *out = -std::numeric_limits<double>::infinity();
    else
      return Fail(where, "expected a number");
    return Status::Ok();
  }

  // The type is written host::Reference because this method's name hides it inside the class; List
  // has the same need.
  Status Reference(const json& j, const std::string& where, host::Reference* out) {
    if (!j.is_array()) return Fail(where, "expected an array of reference elements");
    host::Reference reference;
    // Elements are written target first; putting them from the last rebuilds that order.
    for (size_t i = j.size(); i-- > 0;) {
      // The index is lowered after the test, so three elements are read as 2, 1, 0 and an empty
      // array skips the loop without wrapping the unsigned counter.
      const json& e = j[i];
      std::string at = where + " element " + std::to_string(i);
      if (!e.is_object() || !e.contains("class") || !e.contains("form")) {
        return Fail(at, "expected {\"class\", \"form\", ...}");
      }
      LmCode classCode;
      Status s = Code(e["class"], at + " class", &classCode);
      if (!s.IsOk()) return s;
      const json& form = e["form"];
      if (form == "name") {
        std::string name;
        // A missing member becomes a null value here, which Text refuses with a message naming the
        // place. The other calls of value() with json() work the same way.
        s = Text(e.value("name", json()), at + " name", &name);
        if (!s.IsOk()) return s;
        reference.PutName(classCode, std::move(name));
      } else if (form == "index") {
        const json& index = e.value("index", json());
        // The largest index taken is 4294967295. Negative numbers and fractions such as 1.0 are
        // not held as unsigned and fail the first test.
        if (!index.is_number_unsigned() || index.get<uint64_t>() > UINT32_MAX) {
          return Fail(at + " index", "expected an index");
        }
        reference.PutIndex(classCode, index.get<uint32_t>());
      } else if (form == "enumerated") {
        LmCode type, value;
        s = Code(e.value("type", json()), at + " type", &type);
        // Runs only after the type was read, so the first error is the one returned.
        if (s.IsOk()) s = Code(e.value("value", json()), at + " value", &value);
        if (!s.IsOk()) return s;
        reference.PutEnumerated(classCode, type, value);
      } else if (form == "class") {
        reference.PutClass(classCode);
      } else {
        return Fail(at + " form", "expected name, index, enumerated or class");
      }
    }
    *out = std::move(reference);
    return Status::Ok();
  }

  // Items have a type and value but no key, so they go straight to TypedValue, and a list within a
  // list comes back here through Content. An empty array gives an empty list.
  Status List(const json& j, const std::string& where, host::List* out) {
    if (!j.is_array()) return Fail(where, "expected an array of values");
    host::List list;
    for (size_t i = 0; i < j.size(); ++i) {
      Value v;
      Status s = TypedValue(j[i], where + " item " + std::to_string(i), &v);
      if (!s.IsOk()) return s;
      list.Append(std::move(v));
    }
    *out = std::move(list);
    return Status::Ok();
  }

  // Members other than type and value are ignored, which lets Entries pass a whole entry with its
  // key still in it.
  Status TypedValue(const json& j, const std::string& where, Value* out) {
    if (!j.is_object() || !j.contains("type") || !j.contains("value") || !j["type"].is_string()) {
      return Fail(where, "expected {\"type\", \"value\"}");
    }
    std::optional<ValueType> type = TypeFromName(j["type"].get<std::string>());
    if (!type) return Fail(where, "unknown type \"" + j["type"].get<std::string>() + "\"");
    // depth_ counts the values already open around this one. At 32 the next is refused, so 32
    // levels are read and the 33rd is not.
    if (depth_ == kMaxValueDepth) {
      return Fail(where, "values nest deeper than " + std::to_string(kMaxValueDepth) +
                             " levels, more than vitrine reads");
    }
    ++depth_;
    Status s = Content(*type, j["value"], where, out);
    // Lowered on success and failure alike, so depth_ measures nesting and a long row of siblings
    // adds nothing to it.
    --depth_;
    return s;
  }

  // Reads the content for a type already known and sets *out only once every part of it is valid.
  // Nested lists and objects return to TypedValue, where the depth is checked.
  Status Content(ValueType type, const json& v, const std::string& where, Value* out) {
    Status s;
    switch (type) {
      case ValueType::kInteger: {
        // Tests how the number is held, not its worth: 2.0 is held as a floating-point number and
        // is refused.
        if (!v.is_number_integer()) return Fail(where, "expected an integer");
        // Unsigned JSON numbers past INT64_MAX would wrap round as signed ones.
        if (v.is_number_unsigned() ? v.get<uint64_t>() > INT32_MAX
                                   : v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX)
          return Fail(where, "integer out of range");
        // The range test leaves -2147483648 to 2147483647, so neither this read nor the narrowing
        // below changes the number.
        const int64_t n = v.get<int64_t>();
        *out = Value::Integer(static_cast<int32_t>(n));
        return Status::Ok();
      }
      case ValueType::kFloat: {
        double d;
        s = Number(v, where, &d);
        if (s.IsOk()) *out = Value::Float(d);
        return s;
      }
      case ValueType::kUnitFloat: {
        // value() throws when called on anything but an object, so this test must come first; the
        // object and enumerated cases need it too.
        if (!v.is_object()) return Fail(where, "expected {\"unit\", \"value\"}");
        LmCode unit;
        double d;
        s = Code(v.value("unit", json()), where + " unit", &unit);
        if (s.IsOk()) s = Number(v.value("value", json()), where + " value", &d);
        if (s.IsOk()) *out = Value::UnitFloat(unit, d);
        return s;
      }
      // The three share one JSON form and one decoder, and differ only in the kind of Value made
      // from the text.
      case ValueType::kText:
      case ValueType::kPath:
      case ValueType::kZString: {
        std::string text;
        s = Text(v, where, &text);
        if (!s.IsOk()) return s;
        if (type == ValueType::kText)
          *out = Value::Text(std::move(text));
        else if (type == ValueType::kPath)
          *out = Value::Path(std::move(text));
        else
          *out = Value::ZString(std::move(text));
        return s;
      }
      case ValueType::kBoolean:
        // Numbers and strings are not converted, so 1 and "true" are refused.
        if (!v.is_boolean()) return Fail(where, "expected true or false");
        *out = Value::Boolean(v.get<bool>());
        return Status::Ok();
      case ValueType::kList: {
        host::List list;
        s = List(v, where, &list);
        if (s.IsOk()) *out = Value::OfList(std::move(list));
        return s;
      }
      case ValueType::kObject: {
        if (!v.is_object()) return Fail(where, "expected {\"class\", \"descriptor\"}");
        LmCode classCode;
        Descriptor d;
        s = Code(v.value("class", json()), where + " class", &classCode);
        // Nested entries count against the same depth_ as the value that holds them. A missing
        // descriptor arrives as null and is refused as no array.
        if (s.IsOk()) s = Entries(v.value("descriptor", json()), where + " descriptor", &d);
        if (s.IsOk()) *out = Value::Object(classCode, std::move(d));
        return s;
      }
      case ValueType::kEnumerated: {
        if (!v.is_object()) return Fail(where, "expected {\"type\", \"value\"}");
        LmCode t, e;
        s = Code(v.value("type", json()), where + " type", &t);
        if (s.IsOk()) s = Code(v.value("value", json()), where + " value", &e);
        if (s.IsOk()) *out = Value::Enumerated(t, e);
        return s;
      }
      case ValueType::kReference: {
        host::Reference r;
        s = Reference(v, where, &r);
        if (s.IsOk()) *out = Value::OfReference(std::move(r));
        return s;
      }
      case ValueType::kClass: {
        LmCode c;
        s = Code(v, where, &c);
        if (s.IsOk()) *out = Value::Class(c);
        return s;
      }
      case ValueType::kData: {
        std::optional<std::vector<uint8_t>> bytes;
        // An empty string is valid and gives data of no bytes; a value of another kind leaves
        // bytes unset and fails below.
        if (v.is_string()) bytes = Unhex(v.get<std::string>());
        if (!bytes) return Fail(where, "expected hexadecimal data");
        *out = Value::Data(std::move(*bytes));
        return Status::Ok();
      }
    }
    return Fail(where, "unknown type");
  }

  Status Entries(const json& j, const std::string& where, Descriptor* out) {
    if (!j.is_array()) return Fail(where, "expected an array of entries");
    // A key given again replaces its value in place, as Descriptor::Put does, but found
    // through an index, so that many keys cost no more than one each.
    std::vector<DescriptorEntry> entries;
    // Maps a key to its index in entries rather than to a pointer, since the vector moves its
    // elements as it grows.
    std::unordered_map<LmCode, size_t> positions;
    for (size_t i = 0; i < j.size(); ++i) {
      const json& e = j[i];
      // At the top level this gives "entry 0", and inside an object something like 'entry 2 "Stln"
      // descriptor entry 0'.
      std::string at = where + (where.empty() ? "" : " ") + "entry " + std::to_string(i);
      if (!e.is_object() || !e.contains("key")) return Fail(at, "expected {\"key\", ...}");
      LmCode key;
      Status s = Code(e["key"], at + " key", &key);
      if (!s.IsOk()) return s;
      // The key joins the place only after it was read, so a bad key is reported by position
      // alone.
      at += " \"" + CodeText(key) + "\"";
      Value v;
      s = TypedValue(e, at, &v);
      if (!s.IsOk()) return s;
      // entries.size() is the slot a new key is about to fill; for a known key the stored index
      // stays. With keys A, B, A the third entry finds index 0, replaces that value, and two
      // entries remain.
      auto [position, isNew] = positions.try_emplace(key, entries.size());
      if (isNew)
        entries.push_back(DescriptorEntry{key, std::move(v)});
      else
        entries[position->second].value = std::move(v);
    }
    *out = Descriptor::FromEntries(std::move(entries));
    return Status::Ok();
  }

 private:
  int depth_ = 0;  // of the typed value being read
};

}  // namespace

json DescriptorToJson(const Descriptor& descriptor) {
  json entries = json::array();
  for (const DescriptorEntry& e : descriptor.Entries()) {
    json entry = EncodeValue(e.value);
    // EncodeValue returns an object with type and value, and the key is added beside them, which
    // gives the flat entry that Decoder::Entries expects.
    entry["key"] = CodeText(e.key);
    entries.push_back(std::move(entry));
  }
  return entries;
}

// The empty place marks the top level, and the temporary Decoder starts at depth zero.
Status DescriptorFromJson(const json& j, Descriptor* out) { return Decoder().Entries(j, "", out); }

std::string EncodeDescriptor(const Descriptor& descriptor) {
  // dump throws on a string that is not UTF-8, so ANSI text must pass through EncodeText before it
  // gets here.
  return DescriptorToJson(descriptor).dump(2) + "\n";
}

Status DecodeDescriptor(std::string_view jsonText, Descriptor* out) {
  json j;
  Status s = ParseJson(jsonText, &j);
  // Puts the same words before a syntax error that Decoder::Fail puts before the others. *out is
  // not touched on this path.
  if (!s.IsOk()) return Status::InvalidArgument("not a descriptor in JSON: " + s.Message());
  return DescriptorFromJson(j, out);
}

}  // namespace host
