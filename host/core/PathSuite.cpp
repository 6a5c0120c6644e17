// The GetPath suite, version 1: the normalised form of a path.
#include <filesystem>
#include <system_error>

#include "base/Utf8Path.h"
#include "core/SuiteSupport.h"
#include "core/Suites.h"
#include "platform/Platform.h"

namespace host {
namespace {

namespace fs = std::filesystem;

LmErr GetPathText(const char* path, char* buffer, uint32_t size) {
  return GuardSuiteCall("GetPath.GetPathText", [&]() -> LmErr {
    if (!path || !*path || !buffer || size == 0) return kLmErrParam;
    std::string ansi(path);
    // A 0x5C that ends a double-byte character is part of a name, not a closing separator.
    const bool namesFolder = platform::EndsWithSeparator(ansi);
    std::error_code ec;
    fs::path native = AnsiToNative(ansi);
    if (native.is_relative()) {
      fs::path cwd = fs::current_path(ec);
      if (ec) return kLmErrIO;
      native = cwd / native;
    }
    // Links are resolved in the part that exists; the rest is only tidied.
    fs::path resolved = fs::weakly_canonical(native, ec);
    if (ec) resolved = native.lexically_normal();
    std::string text = PathUtf8(resolved);
    while (text.size() > 1 && text.back() == platform::kSeparator) text.pop_back();
    if (fs::is_directory(resolved, ec) || (namesFolder && !fs::exists(resolved, ec))) {
      text = WithTrailingSeparator(text);
    }
    std::optional<std::string> out = NativeToAnsi(Utf8Path(text));
    if (!out) return kLmErrParam;
    return CopyWholeText(*out, buffer, size) ? kLmNoError : kLmErrPathTooLong;
  });
}

const LmGetPathSuite kSuite = {GetPathText};

}  // namespace

const LmGetPathSuite& GetPathSuite() { return kSuite; }

}  // namespace host
