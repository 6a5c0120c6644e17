// Helpers shared by the Windows platform files; not part of the platform's interface.
#ifndef VITRINE_PLATFORM_WINDOWS_WINDOWSINTERNAL_H
#define VITRINE_PLATFORM_WINDOWS_WINDOWSINTERNAL_H

#include <string>
#include <string_view>

namespace platform::internal {

// The UTF-16 form of an ANSI text; bytes that are no character of the code page become '?' and
// clear *lossless.
std::wstring AnsiToWide(std::string_view ansi, bool* lossless);

// The ANSI form of a UTF-16 text, as Utf8ToAnsi gives it.
std::string WideToAnsi(std::wstring_view wide, bool* lossless);

// The one border between the ANSI interface and the file system's wide calls. A null path fails
// with EINVAL; a path that does not convert exactly fails with EILSEQ.
bool ToWidePath(const char* ansiPath, std::wstring* widePath);

// The system (UTF-8) paths of the atomic writer and of failure records, to and from the wide
// calls' form. A path that is no valid UTF-8 fails with EILSEQ.
bool Utf8ToWidePath(std::string_view utf8Path, std::wstring* widePath);
std::string WideToUtf8(std::wstring_view wide);

// Ends a failed system call: leaves the errno of GetLastError's code and gives false.
bool FailWithLastError();

}  // namespace platform::internal

#endif  // VITRINE_PLATFORM_WINDOWS_WINDOWSINTERNAL_H
