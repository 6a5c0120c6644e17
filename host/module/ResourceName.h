// The type or name of a resource: a 16-bit number, or a UTF-16 text.
#ifndef VITRINE_HOST_MODULE_RESOURCENAME_H
#define VITRINE_HOST_MODULE_RESOURCENAME_H

#include <cstdint>
#include <string>
#include <string_view>

namespace host {

// Standard resource types by number.
enum ResourceKind : uint16_t {
  kResourceBitmap = 2,
  kResourceMenu = 4,
  kResourceDialog = 5,
  kResourceString = 6,
};

class ResourceName {
 public:
  ResourceName() = default;
  static ResourceName Number(uint16_t number) { return ResourceName(number, {}); }
  static ResourceName Text(std::u16string text) { return ResourceName(0, std::move(text)); }
  // From UTF-8, e.g. ResourceName::Text("PIPL").
  static ResourceName Text(std::string_view utf8);

  bool isNumber() const { return text_.empty(); }
  uint16_t number() const { return number_; }
  const std::u16string& text() const { return text_; }

  // Numbers match equal numbers; texts match texts that differ at most in ASCII letter case,
  // since the resource compiler upper-cases the names it stores ("NUI SLIDER TYPE").
  bool Matches(const ResourceName& other) const;
  // "#16000" for a number, the UTF-8 text otherwise.
  std::string ToString() const;

 private:
  ResourceName(uint16_t number, std::u16string text) : number_(number), text_(std::move(text)) {}

  uint16_t number_ = 0;
  std::u16string text_;
};

// True when the two texts differ at most in the case of ASCII letters.
bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace host

#endif  // VITRINE_HOST_MODULE_RESOURCENAME_H
