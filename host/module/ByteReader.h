// Bounds-checked little-endian reading of resource bytes, and UTF-16 text as resources hold it.
// Internal to the module reader: every read past the end fails the reader instead of the caller.
#ifndef VITRINE_HOST_MODULE_BYTEREADER_H
#define VITRINE_HOST_MODULE_BYTEREADER_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace host::resource {

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  // False once any read went past the end; later reads give zeros.
  bool ok() const { return ok_; }
  size_t offset() const { return offset_; }
  size_t remaining() const { return ok_ ? bytes_.size() - offset_ : 0; }

  uint8_t U8();
  uint16_t U16();
  uint32_t U32();
  int16_t I16() { return int16_t(U16()); }
  // A NUL-terminated UTF-16 text (the NUL is consumed).
  std::u16string Utf16z();
  // A NUL-terminated byte text (the NUL is consumed).
  std::string Bytesz();
  // count raw bytes.
  std::span<const uint8_t> Take(size_t count);
  void Skip(size_t count) { Take(count); }
  // Moves to the next multiple of four from the start of the bytes.
  void AlignTo4();
  void Seek(size_t offset);

 private:
  bool Need(size_t count);

  std::span<const uint8_t> bytes_;
  size_t offset_ = 0;
  bool ok_ = true;
};

// UTF-16 (unpaired surrogates become U+FFFD) to UTF-8.
std::string Utf16ToUtf8(std::u16string_view text);
// UTF-8 to UTF-16; invalid sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace host::resource

#endif  // VITRINE_HOST_MODULE_BYTEREADER_H
