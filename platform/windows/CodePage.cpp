// The ANSI code page on Windows: the system's own (GetACP), converted through UTF-16 with the
// system's converters, so that the module sees its names exactly as the A functions would.

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "platform/Internal.h"
#include "platform/Platform.h"
#include "platform/Utf8.h"
#include "platform/windows/WindowsInternal.h"

namespace platform {
namespace {

// 0: the system's ANSI code page. Tests choose another to run one case per code page.
std::atomic<int> gCodePage{0};

bool IsAscii(std::string_view text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

// The UTF-16 form of one character of the code page, or false when the bytes are none.
bool DecodeCharacter(UINT codePage, std::string_view bytes, std::wstring* out) {
  wchar_t wide[4];
  const int count = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(),
                                        static_cast<int>(bytes.size()), wide, 4);
  if (count <= 0) return false;
  out->append(wide, static_cast<size_t>(count));
  return true;
}

// One code point in the code page; false when the code page has no form for it.
bool EncodeCodePoint(UINT codePage, char32_t codePoint, std::string* out) {
  wchar_t wide[2];
  int units = 1;
  if (codePoint >= 0x10000) {
    wide[0] = static_cast<wchar_t>(0xD800 + ((codePoint - 0x10000) >> 10));
    wide[1] = static_cast<wchar_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
    units = 2;
  } else {
    wide[0] = static_cast<wchar_t>(codePoint);
  }
  char bytes[8];
  BOOL usedDefault = FALSE;
  const bool isUtf8 = codePage == CP_UTF8;
  // No best fit: a character that the code page lacks must not turn into a look-alike, which
  // could name another file.
  const int count =
      WideCharToMultiByte(codePage, isUtf8 ? 0 : WC_NO_BEST_FIT_CHARS, wide, units, bytes,
                          sizeof bytes, isUtf8 ? nullptr : "?", isUtf8 ? nullptr : &usedDefault);
  if (count <= 0 || usedDefault) return false;
  out->append(bytes, static_cast<size_t>(count));
  return true;
}

// The code points of a UTF-16 text; an unpaired surrogate gives U+FFFD.
std::u32string DecodeUtf16(std::wstring_view wide) {
  std::u32string out;
  for (size_t i = 0; i < wide.size(); ++i) {
    const char32_t unit = static_cast<char16_t>(wide[i]);
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < wide.size()) {
      const char32_t low = static_cast<char16_t>(wide[i + 1]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        out.push_back(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    out.push_back(unit >= 0xD800 && unit <= 0xDFFF ? U'\uFFFD' : unit);
  }
  return out;
}

}  // namespace

int AnsiCodePage() {
  const int chosen = gCodePage.load(std::memory_order_relaxed);
  return chosen != 0 ? chosen : static_cast<int>(GetACP());
}

bool SetAnsiCodePage(int codePage) {
  if (codePage != 936 && codePage != 1252 && codePage != static_cast<int>(GetACP())) {
    return false;
  }
  gCodePage.store(codePage, std::memory_order_relaxed);
  return true;
}

bool IsLeadByte(unsigned char byte) {
  return IsDBCSLeadByteEx(static_cast<UINT>(AnsiCodePage()), byte) != 0;
}

// The system's double-byte code pages have no four-byte forms: a lead byte starts two bytes.
size_t CharacterLength(std::string_view text) {
  if (text.empty()) return 0;
  size_t length = 1;
  if (AnsiCodePage() == CP_UTF8) {
    length = std::max<size_t>(1, Utf8SequenceLength(text));
  } else if (IsLeadByte(static_cast<unsigned char>(text[0]))) {
    length = 2;
  }
  return std::min(length, text.size());
}

std::string AnsiToUtf8(std::string_view ansi, bool* lossless) {
  if (IsAscii(ansi)) {
    if (lossless != nullptr) *lossless = true;
    return std::string(ansi);
  }
  std::string out;
  bool exact = true;
  for (char32_t c : DecodeUtf16(internal::AnsiToWide(ansi, &exact))) {
    AppendUtf8(c, &out);
  }
  if (lossless != nullptr) *lossless = exact;
  return out;
}

std::string Utf8ToAnsi(std::string_view utf8, bool* lossless) {
  if (IsAscii(utf8)) {
    if (lossless != nullptr) *lossless = true;
    return std::string(utf8);
  }
  const UINT codePage = static_cast<UINT>(AnsiCodePage());
  std::string out;
  bool exact = true;
  while (!utf8.empty()) {
    const size_t length = Utf8SequenceLength(utf8);
    if (length == 0) {
      out.push_back('?');
      exact = false;
      utf8.remove_prefix(1);
      continue;
    }
    const char32_t codePoint = DecodeUtf8(utf8.substr(0, length))[0];
    if (codePoint < 0x80) {
      out.push_back(static_cast<char>(codePoint));
    } else if (!EncodeCodePoint(codePage, codePoint, &out)) {
      // A well-formed character that the code page cannot hold: one '?' for the whole of it.
      out.push_back('?');
      exact = false;
    }
    utf8.remove_prefix(length);
  }
  if (lossless != nullptr) *lossless = exact;
  return out;
}

namespace internal {

std::wstring AnsiToWide(std::string_view ansi, bool* lossless) {
  const UINT codePage = static_cast<UINT>(AnsiCodePage());
  std::wstring out;
  *lossless = true;
  if (ansi.empty()) return out;
  // The whole text at once when it is valid, which it nearly always is.
  const int count = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, ansi.data(),
                                        static_cast<int>(ansi.size()), nullptr, 0);
  if (count > 0) {
    out.resize(static_cast<size_t>(count));
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, ansi.data(), static_cast<int>(ansi.size()),
                        out.data(), count);
    return out;
  }
  if (codePage == CP_UTF8) {
    for (char32_t c : DecodeUtf8(ansi)) {
      if (c == U'\uFFFD') *lossless = false;
      std::string utf8;
      AppendUtf8(c, &utf8);
      DecodeCharacter(CP_UTF8, utf8, &out);
    }
    return out;
  }
  // Character by character: a lead byte with a bad trail byte keeps the trail byte when that is
  // a character of its own.
  size_t i = 0;
  while (i < ansi.size()) {
    const bool lead = IsDBCSLeadByteEx(codePage, static_cast<unsigned char>(ansi[i])) != 0;
    if (lead && i + 1 < ansi.size() && DecodeCharacter(codePage, ansi.substr(i, 2), &out)) {
      i += 2;
      continue;
    }
    if (lead || !DecodeCharacter(codePage, ansi.substr(i, 1), &out)) {
      out.push_back(L'?');
      *lossless = false;
    }
    ++i;
  }
  return out;
}

std::string WideToAnsi(std::wstring_view wide, bool* lossless) {
  return Utf8ToAnsi(WideToUtf8(wide), lossless);
}

namespace {

// A path as long as MAX_PATH or near it (a folder must leave room for an 8.3 name) reaches the
// wide calls only with the \\?\ prefix, which takes the path as it is: it is made full first, so
// that "/", "." and ".." are resolved as the system would resolve them without the prefix.
void AllowLongPath(std::wstring* widePath) {
  constexpr size_t kLongPath = MAX_PATH - 12;
  if (widePath->size() < kLongPath || widePath->rfind(L"\\\\?\\", 0) == 0) return;
  const DWORD size = GetFullPathNameW(widePath->c_str(), 0, nullptr, nullptr);
  if (size == 0) return;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(widePath->c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return;
  full.resize(length);
  if (full.rfind(L"\\\\", 0) == 0) {
    *widePath = L"\\\\?\\UNC\\" + full.substr(2);
  } else if (full.size() > 2 && full[1] == L':') {
    *widePath = L"\\\\?\\" + full;
  }
}

}  // namespace

bool Utf8ToWidePath(std::string_view utf8Path, std::wstring* widePath) {
  widePath->clear();
  if (utf8Path.empty()) return true;
  const int count = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8Path.data(),
                                        static_cast<int>(utf8Path.size()), nullptr, 0);
  if (count <= 0) return Fail(EILSEQ);
  widePath->resize(static_cast<size_t>(count));
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8Path.data(),
                      static_cast<int>(utf8Path.size()), widePath->data(), count);
  AllowLongPath(widePath);
  return true;
}

std::string WideToUtf8(std::wstring_view wide) {
  std::string utf8;
  for (char32_t c : DecodeUtf16(wide)) AppendUtf8(c, &utf8);
  return utf8;
}

bool ToWidePath(const char* ansiPath, std::wstring* widePath) {
  if (ansiPath == nullptr) return Fail(EINVAL);
  bool lossless = true;
  *widePath = AnsiToWide(ansiPath, &lossless);
  if (!lossless) return Fail(EILSEQ);
  AllowLongPath(widePath);
  return true;
}

}  // namespace internal
}  // namespace platform
