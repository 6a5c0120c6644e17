#include "settings/UserSelections.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "entry/Strings.h"
#include "platform/Platform.h"
#include "settings/GallerySettings.h"

namespace {

constexpr size_t kReadLimit = 80;
constexpr int kRecordedValues = 4;

// Reads up to four integers separated by white space; the first one that cannot be read, and
// every one after it, stays -1.
void ParseRecordedValues(const char* text, int (&values)[kRecordedValues]) {
  for (int& value : values) value = -1;
  const char* cursor = text;
  for (int& value : values) {
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(cursor, &end, 10);
    if (end == cursor || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) return;
    value = static_cast<int>(parsed);
    cursor = end;
  }
}

std::string OutputPath(const char* folder, const char* name) {
  char extension[kStringBufferSize] = {};
  GetIndexedString(strings::kImageExtension, extension);
  return std::string(folder) + name + extension;
}

// An output that an interrupted or failed save left behind is empty; it never counts as made.
bool IsEmptyFile(const char* path) {
  std::FILE* file = platform::OpenFile(path, "rb");
  if (file == nullptr) return false;
  const bool empty = std::fgetc(file) == EOF;
  std::fclose(file);
  return empty;
}

}  // namespace

std::string UserSelectionsPath() {
  char fileName[kStringBufferSize] = {};
  GetIndexedString(strings::kUserSelectionsFile, fileName);
  return std::string(WorkingSettings()->destinationFolder) + fileName;
}

void WriteUserSelections() {
  const GallerySettings& settings = *WorkingSettings();
  std::FILE* file = platform::OpenFile(UserSelectionsPath().c_str(), "w");
  if (file == nullptr) return;
  std::fprintf(file, "%d ", static_cast<int>(settings.thumbnailDimension));
  std::fprintf(file, "%d ", settings.resizeImages ? 1 : 0);
  std::fprintf(file, "%d ", static_cast<int>(settings.resizeDimension));
  std::fprintf(file, "%d ", static_cast<int>(settings.jpegQuality));
  std::fclose(file);
}

bool SelectionsMatch(std::FILE* file, int kind) {
  char text[kReadLimit + 1] = {};
  const size_t read = std::fread(text, 1, kReadLimit, file);
  text[read] = '\0';
  int values[kRecordedValues];
  ParseRecordedValues(text, values);

  const GallerySettings& settings = *WorkingSettings();
  if (kind == kThumbnailOutput) return values[0] == settings.thumbnailDimension;
  return values[1] == (settings.resizeImages ? 1 : 0) && values[2] == settings.resizeDimension &&
         values[3] == settings.jpegQuality;
}

bool OutputIsStale(const char* sourcePath, const char* folder, const char* name, int kind) {
  const std::time_t sourceTime = FileTime(sourcePath);
  const std::string outputPath = OutputPath(folder, name);

  std::FILE* selections = platform::OpenFile(UserSelectionsPath().c_str(), "r");
  if (selections == nullptr) return true;
  const bool matches = SelectionsMatch(selections, kind);
  std::fclose(selections);
  if (!matches) return true;

  const std::time_t outputTime = FileTime(outputPath.c_str());
  return outputTime == -1 || sourceTime > outputTime || IsEmptyFile(outputPath.c_str());
}

void DeleteOutput(const char* folder, const char* name) {
  // A missing output is no error: it is made anew either way.
  platform::RemoveFile(OutputPath(folder, name).c_str());
}

bool NeedsUpdate(const char* sourcePath, const char* folder, const char* name, int kind) {
  if (!OutputIsStale(sourcePath, folder, name, kind)) return false;
  DeleteOutput(folder, name);
  return true;
}

std::time_t FileTime(const char* path) {
  platform::FoundFile found;
  if (platform::FindFile(path, &found)) {
    uint16_t dosDate = 0;
    uint16_t dosTime = 0;
    if (!platform::ToLocalDosDateTime(found.lastWrite, &dosDate, &dosTime)) return -1;
    struct tm parts = {};
    parts.tm_year = 1980 + (dosDate >> 9) - 1900;
    parts.tm_mon = ((dosDate >> 5) & 0x0F) - 1;
    parts.tm_mday = dosDate & 0x1F;
    parts.tm_hour = dosTime >> 11;
    parts.tm_min = (dosTime >> 5) & 0x3F;
    parts.tm_sec = 2 * (dosTime & 0x1F);
    parts.tm_isdst = 0;
    return std::mktime(&parts);
  }
  std::FILE* file = platform::OpenFile(path, "r");
  if (file == nullptr) return -1;
  const std::time_t modified = platform::OpenFileModificationTime(file);
  std::fclose(file);
  return modified;
}
