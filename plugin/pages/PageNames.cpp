/*
 * Builds page names and captions from the host's indexed strings, and finds an image's page from
 * the configured grid.
 */
#include "pages/PageNames.h"

#include "hostlink/Strings.h"
#include "pages/PageWriting.h"
#include "platform/Platform.h"
#include "settings/GallerySettings.h"

std::string IndexPageFileName(int32_t pageNumber) {
  std::string name = PageString(strings::kIndexStem);
  if (pageNumber != 1) name.append("_").append(std::to_string(pageNumber));
  return name + PageString(strings::kPageExtension);
}

int32_t PageOfImage(int32_t imageIndex, int32_t pageCount) {
  const GallerySettings& settings = *WorkingSettings();
  const int64_t perPage = static_cast<int64_t>(settings.rows) * settings.columns;
  for (int32_t page = 1; page <= pageCount; ++page) {
    // With 3 rows of 4, image 12 fails 12 < 12 on page 1 and passes 12 < 24 on page 2.
    if (imageIndex < page * perPage) return page;
  }
  return 0;
}

std::string WholeCaptionOf(const char* imageName) {
  return std::string(imageName != nullptr ? imageName : "") + PageString(strings::kImageExtension);
}

std::string CaptionOf(const char* imageName) {
  std::string caption = WholeCaptionOf(imageName);
  // A cut caption has at most 16 + 3 = 19 bytes, so cutting always shortens.
  if (caption.size() < 20) return caption;
  // Walk the characters so that the cut lands between two of them.
  size_t cut = 0;
  while (cut < 16) {
    const size_t width = platform::CharacterLength(std::string_view(caption).substr(cut));
    // A two-byte character at byte 15 would end at 17, so the cut stays at 15.
    if (cut + width > 16) break;
    cut += width;
  }
  return caption.substr(0, cut) + "...";
}
