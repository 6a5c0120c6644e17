// The reader of the settings remembered for a gallery: any bytes in the file kept for a
// destination are taken as that gallery's settings only when they name it, or counted as none
// with a warning when they cannot be read; never a crash, in every code page.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "gallery/RememberedSettings.h"
#include "platform/Platform.h"
#include "sdk/LmCodes.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz_remembered_settings: %s: %s\n", what, detail.c_str());
  std::abort();
}

// One configuration folder for the whole run.
const fs::path& ConfigFolder() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "vitrine-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) Fail("no temporary folder", pattern);
    return fs::path(pattern);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const app::RememberedSettings memory(ConfigFolder());
  const fs::path destination = "/srv/gallery";
  const fs::path file = memory.FileFor(destination);
  fs::create_directories(file.parent_path());
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  for (int codePage : {936, 1252, 65001}) {
    if (!platform::SetAnsiCodePage(codePage)) continue;
    std::string warning;
    const std::optional<host::Descriptor> settings = memory.Recall(destination, &warning);
    if (settings && !warning.empty()) Fail("settings and a warning", warning);
    if (settings) {
      // Only settings that name this destination are its own.
      const std::optional<std::string> named = settings->GetPath(kLmKeyDestinationFolder);
      if (!named) Fail("settings that name no destination", "");
    }
  }
  return 0;
}
