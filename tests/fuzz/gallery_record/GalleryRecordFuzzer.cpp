// The reader of a gallery's record and of a run's journal (GalleryFiles.txt, .vitrine-journal):
// any bytes give a set of files that never leaves the gallery, and a set read comes back the
// same after a write and a second read, whichever version's header the bytes carry.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "gallery/GalleryRecord.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz_gallery_record: %s: %s\n", what, detail.c_str());
  std::abort();
}

// Relative, without an empty, "." or ".." part.
bool StaysInside(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // As given, and under each version's header, as a journal's lines are read.
  for (const std::string& text :
       {bytes, "# vitrine gallery files 2\n" + bytes, "# vitrine gallery files 1\n" + bytes}) {
    const app::FileStamps files = app::DecodeRecord(text);
    for (const auto& [path, stamp] : files) {
      if (!StaysInside(path)) Fail("a path that leaves the gallery", path);
    }
    const std::string written = app::EncodeRecord(files);
    if (app::DecodeRecord(written) != files) Fail("changed by a round trip", written);
  }
  return 0;
}
