// Little-endian byte output for the binary resources. Four-character codes are written as
// little-endian 32-bit values, which stores their characters in reverse order ("kind" -> "dnik").
#ifndef VITRINE_RESOURCES_GENERATOR_BYTEWRITER_H
#define VITRINE_RESOURCES_GENERATOR_BYTEWRITER_H

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace resgen {

class ByteWriter {
 public:
  void U8(uint8_t v) { bytes_.push_back(v); }
  void U16(uint16_t v) {
    U8(uint8_t(v));
    U8(uint8_t(v >> 8));
  }
  void U32(uint32_t v) {
    U16(uint16_t(v));
    U16(uint16_t(v >> 16));
  }
  // REQUIRES: code has exactly four characters.
  void Code(std::string_view code) {
    if (code.size() != 4)
      throw std::invalid_argument("not a four-character code: " + std::string(code));
    U32(uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
        uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3])));
  }
  // A length byte, then the characters; no padding. Texts over 255 bytes cannot be stored.
  void PascalString(std::string_view text) {
    if (text.size() > 255)
      throw std::invalid_argument("Pascal string too long: " + std::string(text));
    U8(uint8_t(text.size()));
    Raw(text);
  }
  void CString(std::string_view text) {
    Raw(text);
    U8(0);
  }
  void Raw(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
  void Append(const std::vector<uint8_t>& more) {
    bytes_.insert(bytes_.end(), more.begin(), more.end());
  }
  size_t size() const { return bytes_.size(); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace resgen

#endif  // VITRINE_RESOURCES_GENERATOR_BYTEWRITER_H
