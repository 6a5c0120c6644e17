// The ANSI code page setting and the conversions between it and UTF-8, done with iconv.

#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>

#include "platform/Internal.h"
#include "platform/Platform.h"
#include "platform/Utf8.h"

namespace platform {
namespace {

std::atomic<int> gCodePage{kCodePageUtf8};

// Bytes that the single-byte code page leaves undefined. iconv refuses them; the original
// platform's converter passes them through as the C1 control of the same value, and so do we,
// so that any byte string round-trips.
bool IsUndefinedIn1252(unsigned char byte) {
  return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

// Private-use code points whose two-byte codes the current GB18030 mapping gives to standard
// characters. iconv no longer encodes them; the four-byte codes that those standard characters
// used to have are free, and carry them so that a name using them still round-trips. (Six more
// such code points map to supplementary characters that keep their four-byte codes: those
// have no code left and become '?'.)
struct PrivateUseCode {
  char32_t codePoint;
  char bytes[4];
};
constexpr PrivateUseCode kPrivateUseCodes[] = {
    {0xE78D, {'\x84', '\x31', '\x82', '\x36'}}, {0xE78E, {'\x84', '\x31', '\x82', '\x38'}},
    {0xE78F, {'\x84', '\x31', '\x82', '\x37'}}, {0xE790, {'\x84', '\x31', '\x82', '\x39'}},
    {0xE791, {'\x84', '\x31', '\x83', '\x30'}}, {0xE792, {'\x84', '\x31', '\x83', '\x31'}},
    {0xE793, {'\x84', '\x31', '\x83', '\x32'}}, {0xE794, {'\x84', '\x31', '\x83', '\x33'}},
    {0xE795, {'\x84', '\x31', '\x83', '\x34'}}, {0xE796, {'\x84', '\x31', '\x83', '\x35'}},
    {0xE81E, {'\x82', '\x35', '\x90', '\x37'}}, {0xE826, {'\x82', '\x35', '\x90', '\x38'}},
    {0xE82B, {'\x82', '\x35', '\x90', '\x39'}}, {0xE82C, {'\x82', '\x35', '\x91', '\x30'}},
    {0xE832, {'\x82', '\x35', '\x91', '\x31'}}, {0xE843, {'\x82', '\x35', '\x91', '\x32'}},
    {0xE854, {'\x82', '\x35', '\x91', '\x33'}}, {0xE864, {'\x82', '\x35', '\x91', '\x34'}},
};

bool IsAscii(std::string_view text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~Converter() {
    if (IsOpen()) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool IsOpen() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t handle() const { return handle_; }

 private:
  iconv_t handle_;
};

// Opening a converter costs far more than a conversion, and a converter may not be shared
// between threads: keep one per thread, code page and direction.
Converter* ConverterFor(int codePage, bool toUtf8) {
  thread_local std::unique_ptr<Converter> slots[2][2];
  const int page = codePage == kCodePageWestern ? 1 : 0;
  std::unique_ptr<Converter>& slot = slots[page][toUtf8 ? 1 : 0];
  if (!slot) {
    const char* ansi = page == 1 ? "CP1252" : "GB18030";
    slot = toUtf8 ? std::make_unique<Converter>("UTF-8", ansi)
                  : std::make_unique<Converter>(ansi, "UTF-8");
  }
  return slot->IsOpen() ? slot.get() : nullptr;
}

// What to do with input that iconv refuses at the start of text: append a replacement to out
// and give the number of input bytes it stands for (at least 1).
using Refusal = size_t (*)(int codePage, std::string_view text, std::string* out, bool* lossless);

size_t RefuseAnsi(int codePage, std::string_view text, std::string* out, bool* lossless) {
  const unsigned char byte = static_cast<unsigned char>(text[0]);
  if (codePage == kCodePageWestern && IsUndefinedIn1252(byte)) {
    AppendUtf8(byte, out);
    return 1;
  }
  if (codePage == kCodePageChinese && text.size() >= 4) {
    for (const PrivateUseCode& code : kPrivateUseCodes) {
      if (text.substr(0, 4) == std::string_view(code.bytes, 4)) {
        AppendUtf8(code.codePoint, out);
        return 4;
      }
    }
  }
  // One byte at a time: a lead byte with a bad trail byte keeps the trail byte when that is a
  // character of its own.
  out->push_back('?');
  *lossless = false;
  return 1;
}

size_t RefuseUtf8(int codePage, std::string_view text, std::string* out, bool* lossless) {
  const size_t length = Utf8SequenceLength(text);
  if (length == 0) {
    out->push_back('?');
    *lossless = false;
    return 1;
  }
  const char32_t codePoint = DecodeUtf8(text.substr(0, length))[0];
  if (codePage == kCodePageWestern && codePoint < 0x100 &&
      IsUndefinedIn1252(static_cast<unsigned char>(codePoint))) {
    out->push_back(static_cast<char>(codePoint));
    return length;
  }
  if (codePage == kCodePageChinese) {
    for (const PrivateUseCode& code : kPrivateUseCodes) {
      if (code.codePoint == codePoint) {
        out->append(code.bytes, 4);
        return length;
      }
    }
  }
  // A well-formed character that the code page cannot hold: one '?' for the whole of it.
  out->push_back('?');
  *lossless = false;
  return length;
}

std::string Convert(std::string_view text, bool toUtf8, Refusal refuse, bool* lossless) {
  bool exact = true;
  std::string out;
  const int codePage = AnsiCodePage();
  Converter* converter = ConverterFor(codePage, toUtf8);
  if (converter == nullptr) {
    // Without the converter only ASCII is known for certain.
    for (unsigned char c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    if (lossless != nullptr) *lossless = IsAscii(text);
    return out;
  }
  iconv(converter->handle(), nullptr, nullptr, nullptr, nullptr);
  out.reserve(text.size() + text.size() / 2 + 8);
  char buffer[1024];
  while (!text.empty()) {
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    const size_t result = iconv(converter->handle(), &in, &inLeft, &outPtr, &outLeft);
    const int error = errno;
    out.append(buffer, static_cast<size_t>(outPtr - buffer));
    text.remove_prefix(text.size() - inLeft);
    if (result != static_cast<size_t>(-1)) {
      if (result > 0) exact = false;  // a non-reversible substitution
      continue;
    }
    if (error == E2BIG) continue;
    // EILSEQ or EINVAL (a sequence cut short at the end): replace and go on after it.
    text.remove_prefix(std::min(text.size(), refuse(codePage, text, &out, &exact)));
  }
  if (lossless != nullptr) *lossless = exact;
  return out;
}

// In UTF-8 both sides hold the same bytes; only what is no UTF-8 is replaced, as the
// converters of the other code pages replace what they cannot hold.
std::string CheckedUtf8(std::string_view text, bool* lossless) {
  bool exact = true;
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const size_t length = Utf8SequenceLength(text);
    if (length == 0) {
      out.push_back('?');
      exact = false;
      text.remove_prefix(1);
      continue;
    }
    out.append(text.substr(0, length));
    text.remove_prefix(length);
  }
  if (lossless != nullptr) *lossless = exact;
  return out;
}

}  // namespace

int AnsiCodePage() { return gCodePage.load(std::memory_order_relaxed); }

bool SetAnsiCodePage(int codePage) {
  if (codePage != kCodePageUtf8 && codePage != kCodePageChinese && codePage != kCodePageWestern) {
    return false;
  }
  gCodePage.store(codePage, std::memory_order_relaxed);
  return true;
}

bool IsLeadByte(unsigned char byte) {
  return AnsiCodePage() == kCodePageChinese && byte >= 0x81 && byte <= 0xFE;
}

size_t CharacterLength(std::string_view text) {
  if (text.empty()) return 0;
  size_t length = 1;
  if (AnsiCodePage() == kCodePageUtf8) {
    length = std::max<size_t>(1, Utf8SequenceLength(text));
  } else if (IsLeadByte(static_cast<unsigned char>(text[0]))) {
    // Four-byte characters of the Chinese code page have a digit as their second byte.
    length = text.size() > 1 && text[1] >= '0' && text[1] <= '9' ? 4 : 2;
  }
  return std::min(length, text.size());
}

std::string AnsiToUtf8(std::string_view ansi, bool* lossless) {
  if (IsAscii(ansi)) {
    if (lossless != nullptr) *lossless = true;
    return std::string(ansi);
  }
  if (AnsiCodePage() == kCodePageUtf8) return CheckedUtf8(ansi, lossless);
  return Convert(ansi, true, RefuseAnsi, lossless);
}

std::string Utf8ToAnsi(std::string_view utf8, bool* lossless) {
  if (IsAscii(utf8)) {
    if (lossless != nullptr) *lossless = true;
    return std::string(utf8);
  }
  if (AnsiCodePage() == kCodePageUtf8) return CheckedUtf8(utf8, lossless);
  return Convert(utf8, false, RefuseUtf8, lossless);
}

namespace internal {

bool Fail(int error) {
  errno = error;
  return false;
}

bool ToSystemPath(const char* ansiPath, std::string* systemPath) {
  if (ansiPath == nullptr) return Fail(EINVAL);
  bool lossless = true;
  *systemPath = AnsiToUtf8(ansiPath, &lossless);
  if (!lossless) return Fail(EILSEQ);
  return true;
}

}  // namespace internal
}  // namespace platform
