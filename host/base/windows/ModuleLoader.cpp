// Loading modules on Windows: LoadLibraryW on the wide form of the UTF-8 path, the entry point by
// its undecorated export name.
#include "base/ModuleLoader.h"

#include <windows.h>

#include "base/Utf8Path.h"

namespace host::loader {
namespace {

// The system's message for a loader error, in UTF-8.
std::string SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = length ? std::wstring(text, length) : std::wstring();
  LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r')) {
    message.pop_back();
  }
  if (message.empty()) return "system error " + std::to_string(error);
  return PathUtf8(std::filesystem::path(message));
}

}  // namespace

const char* const kModuleExtension = ".dll";

bool OpenModule(const std::string& path, const std::string& entryName, void** handle,
                LmEntryPoint* entry, std::string* reason) {
  // The module's own folder first for the libraries it imports, then the usual places (the
  // host's folder, the system's, PATH).
  HMODULE opened = LoadLibraryExW(Utf8Path(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!opened) {
    *reason = "cannot be loaded: " + SystemMessage(GetLastError());
    return false;
  }
  FARPROC symbol = GetProcAddress(opened, entryName.c_str());
  if (!symbol) {
    FreeLibrary(opened);
    *reason = "has no entry point " + entryName;
    return false;
  }
  *handle = opened;
  *entry = reinterpret_cast<LmEntryPoint>(reinterpret_cast<void*>(symbol));
  return true;
}

std::string ModuleFileOf(const void* address) {
  HMODULE module = nullptr;
  if (address == nullptr || !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                                    GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                                static_cast<LPCWSTR>(address), &module)) {
    return "";
  }
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, name.data(), DWORD(name.size()));
    if (length == 0) return "";
    if (length < name.size()) {
      name.resize(length);
      return PathUtf8(std::filesystem::path(name));
    }
    name.resize(name.size() * 2);
  }
}

}  // namespace host::loader
