// The reader of a gallery's settings file ("UserSelections.txt"): whatever the file holds, both
// kinds of output are compared without reading past its first bytes or crashing; and the text
// the writer makes of any settings reads back as matching those settings.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "settings/UserSelections.h"
#include "support/FuzzPlugin.h"

namespace {

// The file's bytes as an open stream, as the build reads it.
void CompareFromFile(const uint8_t* data, size_t size) {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) std::abort();
  std::fwrite(data, 1, size, file);
  for (int kind : {kImageOutput, kThumbnailOutput}) {
    std::rewind(file);
    (void)SelectionsMatch(file, kind);
  }
  std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GallerySettings& settings = fuzz::FreshSettings();
  CompareFromFile(data, size);

  // The first bytes, read as numbers, become the settings; their own text must match them.
  int32_t values[6] = {};
  std::memcpy(values, data, std::min(size, sizeof values));
  settings.thumbnailDimension = values[0];
  settings.resizeImages = values[1] & 1;
  settings.resizeDimension = values[2];
  settings.jpegQuality = values[3];
  settings.resizeByPercent = values[4] & 1;
  settings.resizePercent = values[5];
  const std::string text = SelectionsText();
  const RecordedSelections recorded = ParseSelections(text.data(), text.size());
  if (!SelectionsMatch(recorded, kImageOutput) || !SelectionsMatch(recorded, kThumbnailOutput)) {
    std::fprintf(stderr, "fuzz_user_selections: its own text \"%s\" does not match\n",
                 text.c_str());
    std::abort();
  }

  // What a build writes before its first save holds a kind exactly when the file it found
  // matched its settings for that kind: the host reads it so while the build runs. Settings are
  // never negative.
  if (std::all_of(std::begin(values), std::end(values), [](int32_t v) { return v >= 0; })) {
    const RecordedSelections found = ParseSelections(reinterpret_cast<const char*>(data), size);
    const std::string working = platform::WorkingSelectionsText(found, CurrentSelections());
    const RecordedSelections left =
        working.empty() ? found : ParseSelections(working.data(), working.size());
    for (int kind : {kImageOutput, kThumbnailOutput}) {
      if (platform::RecordHoldsKind(left, static_cast<OutputKind>(kind)) !=
          SelectionsMatch(found, kind)) {
        std::fprintf(stderr, "fuzz_user_selections: \"%s\" holds kind %d wrongly\n",
                     working.c_str(), kind);
        std::abort();
      }
    }
  }
  return 0;
}
