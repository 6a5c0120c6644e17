// Ordering of names on Windows: the system's own locale-aware comparison for the user's
// locale, as lstrcmpA and lstrcmpiA give it. The texts are handed over as UTF-16 from the
// code page in use, which is the system's own but in tests; texts the system finds equal are
// ordered by their bytes, so that only identical texts compare equal.

#include <windows.h>

#include <cstring>
#include <string>

#include "platform/Platform.h"

namespace platform {
namespace {

std::wstring Wide(const char* ansi) {
  const std::string utf8 = AnsiToUtf8(ansi);
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) {
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                        length);
  }
  return wide;
}

int Compare(const char* a, const char* b, DWORD flags) {
  if (a == nullptr || b == nullptr) return (a != nullptr) - (b != nullptr);
  const std::wstring wa = Wide(a), wb = Wide(b);
  const int result =
      CompareStringW(LOCALE_USER_DEFAULT, flags, wa.data(), static_cast<int>(wa.size()), wb.data(),
                     static_cast<int>(wb.size()));
  if (result == CSTR_LESS_THAN) return -1;
  if (result == CSTR_GREATER_THAN) return 1;
  // Equal ignoring case is equal, as the system's own case-blind comparison has it.
  if (result == CSTR_EQUAL && (flags & NORM_IGNORECASE) != 0) return 0;
  const int bytes = std::strcmp(a, b);
  return (bytes > 0) - (bytes < 0);
}

}  // namespace

int CompareText(const char* a, const char* b) { return Compare(a, b, 0); }

int CompareTextIgnoringCase(const char* a, const char* b) { return Compare(a, b, NORM_IGNORECASE); }

}  // namespace platform
