#include "module/ResourceName.h"

#include "module/ByteReader.h"

namespace host {

namespace {

template <typename Char>
Char LowerAscii(Char c) {
  return c >= Char('A') && c <= Char('Z') ? Char(c - 'A' + 'a') : c;
}

template <typename Text>
bool EqualFolded(Text a, Text b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

}  // namespace

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  return EqualFolded(a, b);
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) { return EqualFolded(a, b); }

ResourceName ResourceName::Text(std::string_view utf8) { return Text(resource::Utf8ToUtf16(utf8)); }

// A number never matches a text, so 5 and "5" differ. Emptiness of the text decides the kind: a
// name built from an empty text counts as number 0.
bool ResourceName::Matches(const ResourceName& other) const {
  if (isNumber() != other.isNumber()) return false;
  if (isNumber()) return number_ == other.number_;
  return EqualsIgnoringAsciiCase(text_, other.text_);
}

std::string ResourceName::ToString() const {
  if (isNumber()) return std::string("#").append(std::to_string(number_));
  return resource::Utf16ToUtf8(text_);
}

}  // namespace host
