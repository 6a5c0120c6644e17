#include "module/ByteReader.h"

#include "platform/Utf8.h"

namespace host::resource {

// offset_ never passes the size, so the subtraction cannot wrap, while offset_ + count could with
// a huge count.
bool ByteReader::Need(size_t count) {
  if (!ok_ || count > bytes_.size() - offset_) {
    ok_ = false;
    return false;
  }
  return true;
}

uint8_t ByteReader::U8() {
  if (!Need(1)) return 0;
  return bytes_[offset_++];
}

uint16_t ByteReader::U16() {
  if (!Need(2)) return 0;
  uint16_t v = uint16_t(bytes_[offset_] | bytes_[offset_ + 1] << 8);
  offset_ += 2;
  return v;
}

uint32_t ByteReader::U32() {
  uint32_t low = U16();
  uint32_t high = U16();
  // With only two bytes left the low half is read and the high half fails; the result is then 0,
  // not half a value.
  return ok_ ? low | high << 16 : 0;
}

// When the bytes end before a NUL, the characters read so far are returned and ok() turns false.
std::u16string ByteReader::Utf16z() {
  std::u16string text;
  while (ok_) {
    char16_t c = char16_t(U16());
    if (!ok_ || c == 0) break;
    text.push_back(c);
  }
  return text;
}

std::string ByteReader::Bytesz() {
  std::string text;
  while (ok_) {
    char c = char(U8());
    if (!ok_ || c == 0) break;
    text.push_back(c);
  }
  return text;
}

// The span points into the reader's bytes without copying, so it is valid only as long as they
// are.
std::span<const uint8_t> ByteReader::Take(size_t count) {
  if (!Need(count)) return {};
  auto part = bytes_.subspan(offset_, count);
  offset_ += count;
  return part;
}

void ByteReader::AlignTo4() {
  // Rounds up: 5 becomes 8, and 8 stays 8.
  size_t aligned = (offset_ + 3) & ~size_t(3);
  // Trailing padding may be cut off at the very end of the bytes; that is no error.
  offset_ = aligned <= bytes_.size() ? aligned : bytes_.size();
}

void ByteReader::Seek(size_t offset) {
  // The end itself is a valid position. Seeking back does not clear an earlier failure.
  if (offset > bytes_.size()) {
    ok_ = false;
    return;
  }
  offset_ = offset;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    platform::AppendUtf8(c, &out);
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char32_t c : platform::DecodeUtf8(text)) {
    if (c >= 0x10000) {
      out.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(char16_t(c));
    }
  }
  return out;
}

}  // namespace host::resource
