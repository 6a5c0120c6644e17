/*
 * Checks, decodes and encodes UTF-8. Utf8SequenceLength alone decides what is well formed;
 * IsValidUtf8 and DecodeUtf8 walk a text by the lengths it returns, so they agree on each
 * sequence. The decoder can therefore mask out payload bits without testing them again. AppendUtf8
 * is the separate way back, one code point at a time.
 */
#include "platform/Utf8.h"

namespace platform {

size_t Utf8SequenceLength(std::string_view text) {
  if (text.empty()) return 0;
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(0);
  if (first < 0x80) return 1;
  size_t length;
  // Only the second byte ever has a narrower range, set by the first: ED A0 80 would be the
  // surrogate U+D800, so ED allows no more than 9F.
  unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    if (first == 0xE0) low = 0xA0;   // overlong
    if (first == 0xED) high = 0x9F;  // surrogates
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    if (first == 0xF0) low = 0x90;   // overlong
    if (first == 0xF4) high = 0x8F;  // beyond U+10FFFF
  } else {
    // Continuation bytes, C0 and C1 (always overlong) and F5 upwards cannot start a sequence.
    return 0;
  }
  // This must come before the reads below, which would otherwise pass the end of a sequence cut
  // short.
  if (text.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

bool IsValidUtf8(std::string_view text) {
  while (!text.empty()) {
    const size_t length = Utf8SequenceLength(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

std::u32string DecodeUtf8(std::string_view utf8) {
  std::u32string out;
  // Each code point takes at least one byte, so the byte count is enough room.
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    const size_t length = Utf8SequenceLength(utf8);
    if (length == 0) {
      out.push_back(U'\uFFFD');
      // Dropping a single byte lets a valid character right after it still be found; a cut-off E2
      // 82 gives two U+FFFD.
      utf8.remove_prefix(1);
      continue;
    }
    const auto byte = [&](size_t i) {
      return static_cast<char32_t>(static_cast<unsigned char>(utf8[i]));
    };
    char32_t codePoint;
    switch (length) {
      case 1:
        codePoint = byte(0);
        break;
      case 2:
        codePoint = (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
        break;
      case 3:
        // The lead byte gives its low four bits and each later byte six: E2 82 AC becomes 0x2000 |
        // 0x80 | 0x2C, which is U+20AC.
        codePoint = (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
        break;
      default:
        codePoint = (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 |
                    (byte(3) & 0x3F);
        break;
    }
    out.push_back(codePoint);
    utf8.remove_prefix(length);
  }
  return out;
}

// Each limit is the first value that needs one more byte. U+00E9 becomes C3 A9, and U+1F600
// becomes F0 9F 98 80. Existing content of out is kept.
void AppendUtf8(char32_t codePoint, std::string* out) {
  if (codePoint < 0x80) {
    out->push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out->push_back(static_cast<char>(0xC0 | codePoint >> 6));
    out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | codePoint >> 12));
    out->push_back(static_cast<char>(0x80 | (codePoint >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | codePoint >> 18));
    out->push_back(static_cast<char>(0x80 | (codePoint >> 12 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (codePoint >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

}  // namespace platform
