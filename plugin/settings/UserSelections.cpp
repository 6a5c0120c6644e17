#include "settings/UserSelections.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "hostlink/Strings.h"
#include "platform/Platform.h"
#include "settings/GallerySettings.h"

namespace {

constexpr size_t kReadLimit = 80;
// A settings file is a few dozen bytes; anything much larger is no settings file of ours.
constexpr size_t kFileLimit = 4096;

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
  platform::CloseFile(file);
  return empty;
}

// A local MS-DOS date and time as a calendar time, read as standard time.
std::time_t CalendarTime(uint16_t dosDate, uint16_t dosTime) {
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

// The time of a file that FindFile cannot look up (a name with a wildcard character): that of
// the open file, in seconds since the epoch; -1 when it cannot be opened.
std::time_t OpenFileTime(const char* path) {
  std::FILE* file = platform::OpenFile(path, "r");
  if (file == nullptr) return -1;
  const std::time_t modified = platform::OpenFileModificationTime(file);
  platform::CloseFile(file);
  return modified;
}

// Percent mode: images scaled by resizePercent, which the file records after the four values.
bool IsPercentMode(const GallerySettings& settings) {
  return settings.resizeImages && settings.resizeByPercent;
}

}  // namespace

std::string UserSelectionsPath() {
  char fileName[kStringBufferSize] = {};
  GetIndexedString(strings::kUserSelectionsFile, fileName);
  return std::string(WorkingSettings()->destinationFolder) + fileName;
}

std::string SelectionsText() {
  const GallerySettings& settings = *WorkingSettings();
  std::string text =
      std::to_string(settings.thumbnailDimension) + " " + (settings.resizeImages ? "1 " : "0 ") +
      std::to_string(settings.resizeDimension) + " " + std::to_string(settings.jpegQuality) + " ";
  if (IsPercentMode(settings)) text += "1 " + std::to_string(settings.resizePercent) + " ";
  return text;
}

void WriteUserSelections() {
  std::FILE* file = platform::OpenFile(UserSelectionsPath().c_str(), "w");
  if (file == nullptr) return;
  std::fputs(SelectionsText().c_str(), file);
  platform::CloseFile(file);
}

RecordedSelections ParseSelections(const char* text, size_t size) {
  RecordedSelections recorded;
  recorded.isPresent = true;
  for (int& value : recorded.values) value = -1;
  const std::string head(text, std::min(size, kReadLimit));
  const char* cursor = head.c_str();
  for (int& value : recorded.values) {
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(cursor, &end, 10);
    if (end == cursor || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) break;
    value = static_cast<int>(parsed);
    cursor = end;
  }
  return recorded;
}

RecordedSelections ReadRecordedSelections() {
  std::string bytes;
  if (platform::ReadRegularFile(UserSelectionsPath().c_str(), kFileLimit, &bytes) !=
      platform::ReadResult::kRead) {
    return RecordedSelections{};
  }
  return ParseSelections(bytes.data(), bytes.size());
}

bool SelectionsMatch(const RecordedSelections& recorded, int kind) {
  if (!recorded.isPresent) return false;
  const int* values = recorded.values;
  const GallerySettings& settings = *WorkingSettings();
  if (kind == kThumbnailOutput) return values[0] == settings.thumbnailDimension;
  // Percent mode is recorded as a 1 and the percentage after the four values.
  const bool percentMode = IsPercentMode(settings);
  return values[1] == (settings.resizeImages ? 1 : 0) && values[2] == settings.resizeDimension &&
         values[3] == settings.jpegQuality && (values[4] == 1) == percentMode &&
         (!percentMode || values[5] == settings.resizePercent);
}

bool SelectionsMatch(std::FILE* file, int kind) {
  char text[kReadLimit] = {};
  const size_t read = std::fread(text, 1, kReadLimit, file);
  return SelectionsMatch(ParseSelections(text, read), kind);
}

void InvalidateUserSelections(const RecordedSelections& recorded) {
  if (!recorded.isPresent) return;
  if (SelectionsMatch(recorded, kImageOutput) && SelectionsMatch(recorded, kThumbnailOutput)) {
    return;
  }
  // Emptied rather than removed: the gallery stays a gallery, and an empty record matches no
  // output, for this build's reader and for older ones alike.
  std::FILE* file = platform::OpenFile(UserSelectionsPath().c_str(), "w");
  if (file != nullptr) platform::CloseFile(file);
}

bool OutputIsStale(const RecordedSelections& recorded, const char* sourcePath, const char* folder,
                   const char* name, int kind) {
  CUpToDateTest test(recorded);
  test.SetSource(sourcePath);
  return test.IsStale(folder, name, kind);
}

void CUpToDateTest::SetSource(const char* sourcePath, const platform::FoundFile& found) {
  sourcePath_ = sourcePath;
  source_ = found;
  sourceFound_ = true;
  hasSourceTime_ = false;
}

void CUpToDateTest::SetSource(const char* sourcePath) {
  platform::FoundFile found;
  if (platform::FindFile(sourcePath, &found)) {
    SetSource(sourcePath, found);
    return;
  }
  sourcePath_ = sourcePath;
  sourceFound_ = false;
  hasSourceTime_ = false;
}

bool CUpToDateTest::IsStale(const char* folder, const char* name, int kind) {
  if (!SelectionsMatch(recorded_, kind)) return true;
  if (!hasSourceTime_) {
    sourceTime_ = TimeOf(sourcePath_, sourceFound_ ? &source_ : nullptr);
    hasSourceTime_ = true;
  }
  const std::string outputPath = OutputPath(folder, name);
  platform::FoundFile output;
  const bool found = platform::FindFile(outputPath.c_str(), &output);
  const std::time_t outputTime = TimeOf(outputPath, found ? &output : nullptr);
  if (outputTime == -1 || sourceTime_ > outputTime) return true;
  // A folder and a file of some bytes are not empty; what has none is opened to see.
  if (found && (output.isDirectory || output.size > 0)) return false;
  return IsEmptyFile(outputPath.c_str());
}

std::time_t CUpToDateTest::TimeOf(const std::string& path, const platform::FoundFile* found) {
  if (found == nullptr) return OpenFileTime(path.c_str());
  uint16_t dosDate = 0;
  uint16_t dosTime = 0;
  if (!platform::ToLocalDosDateTime(found->lastWrite, &dosDate, &dosTime)) return -1;
  const uint32_t key = static_cast<uint32_t>(dosDate) << 16 | dosTime;
  auto known = calendarTimes_.find(key);
  if (known == calendarTimes_.end())
    known = calendarTimes_.emplace(key, CalendarTime(dosDate, dosTime)).first;
  return known->second;
}

void DeleteOutput(const char* folder, const char* name) {
  // A missing output is no error: it is made anew either way.
  platform::RemoveFile(OutputPath(folder, name).c_str());
}

bool NeedsUpdate(const char* sourcePath, const char* folder, const char* name, int kind) {
  if (!OutputIsStale(ReadRecordedSelections(), sourcePath, folder, name, kind)) return false;
  DeleteOutput(folder, name);
  return true;
}

std::time_t FileTime(const char* path) {
  platform::FoundFile found;
  if (!platform::FindFile(path, &found)) return OpenFileTime(path);
  uint16_t dosDate = 0;
  uint16_t dosTime = 0;
  if (!platform::ToLocalDosDateTime(found.lastWrite, &dosDate, &dosTime)) return -1;
  return CalendarTime(dosDate, dosTime);
}
