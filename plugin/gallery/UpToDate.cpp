#include "gallery/UpToDate.h"

#include "hostlink/Strings.h"

namespace {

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

// The modification time of a file that FindFile cannot look up (a name with a wildcard
// character), from the open file; -1 when it cannot be opened.
std::time_t OpenFileTime(const char* path) {
  std::FILE* file = platform::OpenFile(path, "r");
  if (file == nullptr) return -1;
  const std::time_t modified = platform::OpenFileModificationTime(file);
  platform::CloseFile(file);
  return modified;
}

// The rule's time of the file at path, of which FindFile found *found (null: it found nothing).
platform::RuleTime RuleTimeAt(const std::string& path, const platform::FoundFile* found) {
  if (found != nullptr) return platform::RuleTimeOf(found->lastWrite);
  const std::time_t modified = OpenFileTime(path.c_str());
  if (modified == -1) return std::nullopt;
  return platform::RuleTimeOfSeconds(modified);
}

}  // namespace

CUpToDateTest::CUpToDateTest(const RecordedSelections& recorded) : recorded_(recorded) {
  for (int kind = 0; kind < kOutputKindCount; ++kind) {
    matches_[kind] = SelectionsMatch(recorded_, kind);
  }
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
  const bool settingsMatch = matches_[kind >= 0 && kind < kOutputKindCount ? kind : kImageOutput];
  if (!settingsMatch) return true;
  if (!hasSourceTime_) {
    sourceTime_ = RuleTimeAt(sourcePath_, sourceFound_ ? &source_ : nullptr);
    hasSourceTime_ = true;
  }
  const std::string outputPath = OutputPath(folder, name);
  platform::FoundFile found;
  platform::OutputState output;
  if (platform::FindFile(outputPath.c_str(), &found)) {
    output.exists = true;
    output.lastWrite = platform::RuleTimeOf(found.lastWrite);
    // A folder and a file of some bytes are not empty; what has none is opened to see.
    output.isEmpty = !found.isDirectory && found.size == 0 && IsEmptyFile(outputPath.c_str());
  } else {
    output.lastWrite = RuleTimeAt(outputPath, nullptr);
    output.exists = output.lastWrite.has_value();
    output.isEmpty = output.exists && IsEmptyFile(outputPath.c_str());
  }
  return platform::IsOutputStale(settingsMatch, sourceTime_, output);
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
  // The local MS-DOS date and time as a calendar time, read as standard time.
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
