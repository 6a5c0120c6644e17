#include "settings/UserSelections.h"

#include <cerrno>

#include "hostlink/OutputWrites.h"
#include "hostlink/Strings.h"
#include "platform/Platform.h"
#include "settings/GallerySettings.h"

namespace {

// A settings file is a few dozen bytes; anything much larger is no settings file of ours.
constexpr size_t kFileLimit = 4096;

// The file vouches for the outputs made under its settings: what was written before it is in
// place and on disk before it replaces the old one (none when that failed), and it is on disk
// before anything written after it replaces a file. A file that cannot be written, and an
// earlier output that could not be put in place, are noted as the build's failed write; the
// host commits some files on a thread of its own, so such an output is named by the gallery's
// folder (the host's own message names the file).
void ReplaceUserSelections(const std::string& text) {
  if (!platform::FlushWrites()) {
    errno = EIO;
    outputs::Note(false, WorkingSettings()->destinationFolder);
    return;
  }
  const std::string path = UserSelectionsPath();
  std::FILE* file = platform::OpenFile(path.c_str(), "w");
  if (file != nullptr) std::fputs(text.c_str(), file);
  if (outputs::Close(file, path)) platform::FlushWrites();
}

}  // namespace

std::string UserSelectionsPath() {
  char fileName[kStringBufferSize] = {};
  GetIndexedString(strings::kUserSelectionsFile, fileName);
  return std::string(WorkingSettings()->destinationFolder) + fileName;
}

platform::ImageSelections CurrentSelections() {
  const GallerySettings& settings = *WorkingSettings();
  platform::ImageSelections current;
  current.thumbnailDimension = settings.thumbnailDimension;
  current.resizeImages = settings.resizeImages != 0;
  current.resizeDimension = settings.resizeDimension;
  current.jpegQuality = settings.jpegQuality;
  // Percent mode: images scaled by resizePercent, which the file records after the four values.
  current.percentMode = settings.resizeImages && settings.resizeByPercent;
  current.resizePercent = settings.resizePercent;
  current.noEnlarge = settings.noEnlarge != 0;
  return current;
}

std::string SelectionsText(const OutputCopies& copies) {
  platform::ImageSelections current = CurrentSelections();
  current.imageCopies = copies.images;
  current.thumbnailCopies = copies.thumbnails;
  return platform::SelectionsText(current);
}

void WriteUserSelections(const OutputCopies& copies) {
  ReplaceUserSelections(SelectionsText(copies));
}

RecordedSelections ReadRecordedSelections() {
  std::string bytes;
  if (platform::ReadRegularFile(UserSelectionsPath().c_str(), kFileLimit, &bytes) !=
      platform::ReadResult::kRead) {
    // An unreadable file gives isPresent false, while an empty one is present with every value -1.
    return RecordedSelections{};
  }
  return ParseSelections(bytes.data(), bytes.size());
}

bool SelectionsMatch(const RecordedSelections& recorded, int kind) {
  return platform::SelectionsMatch(recorded, CurrentSelections(), static_cast<OutputKind>(kind));
}

bool SelectionsMatch(std::FILE* file, int kind) {
  char text[platform::kSelectionsReadLimit] = {};
  const size_t read = std::fread(text, 1, sizeof text, file);
  return SelectionsMatch(ParseSelections(text, read), kind);
}

void ForgetUserSelections() {
  std::FILE* file = platform::OpenFile(UserSelectionsPath().c_str(), "w");
  if (file != nullptr) platform::CloseFile(file);
}

void InvalidateUserSelections(const RecordedSelections& recorded) {
  if (!recorded.isPresent) return;
  const std::string working = platform::WorkingSelectionsText(recorded, CurrentSelections());
  if (!working.empty()) ReplaceUserSelections(working);
}
