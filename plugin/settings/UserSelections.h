// The saved selections file "UserSelections.txt" of a gallery: the image settings that shaped its
// JPEG files, and the up-to-date test that lets a later build skip outputs that are still good.
#ifndef VITRINE_PLUGIN_SETTINGS_USERSELECTIONS_H
#define VITRINE_PLUGIN_SETTINGS_USERSELECTIONS_H

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>

#include "platform/Platform.h"

// The two kinds of output of an image.
enum OutputKind { kImageOutput = 0, kThumbnailOutput = 1 };

// The settings file of the working record's destination folder.
std::string UserSelectionsPath();

// What the settings file records for the working record: "thumbnailDimension resizeImages
// resizeDimension jpegQuality " (each "%d "), followed in percent mode (images resized by
// resizePercent) by "1 resizePercent ". A reader of the first four values is unaffected.
std::string SelectionsText();
// Writes SelectionsText() into the settings file, replacing it. Silent when it cannot be written.
void WriteUserSelections();

// The values of a settings file as a build found them when it started: the whole build tests
// its outputs against them, whatever it does to the file meanwhile.
struct RecordedSelections {
  static constexpr int kValueCount = 6;
  bool isPresent = false;        // the file was there and could be read
  int values[kValueCount] = {};  // -1 from the first value that does not parse
};

// Parses the first 80 bytes of text.
RecordedSelections ParseSelections(const char* text, size_t size);
// The settings file of the working record's destination; only a regular file is read.
RecordedSelections ReadRecordedSelections();

// True when the recorded values for outputs of kind equal the working record's.
bool SelectionsMatch(const RecordedSelections& recorded, int kind);
// The same for a settings file open for reading.
bool SelectionsMatch(std::FILE* file, int kind);

// Before a build writes its first output: when the recorded values are not the working
// record's, the settings file is emptied, so that outputs made with the new settings never pass
// as up to date under the old ones if the build stops before it records them.
void InvalidateUserSelections(const RecordedSelections& recorded);

// True when the output folder + name + ".jpg" of sourcePath must be made again: the settings
// file is missing or records other values for kind, the output is missing or empty, or the source
// is newer than it (to the two seconds of a file time). A stale output is deleted.
// REQUIRES: folder ends with the separator.
bool NeedsUpdate(const char* sourcePath, const char* folder, const char* name, int kind);

// NeedsUpdate against the recorded values, without the deletion, and the deletion on its own: the
// build deletes a stale output only once it knows that no other file of the same name made it
// in this run (a sidecar or a text file named like a photo never takes the photo's outputs).
bool OutputIsStale(const RecordedSelections& recorded, const char* sourcePath, const char* folder,
                   const char* name, int kind);
void DeleteOutput(const char* folder, const char* name);

// OutputIsStale for a whole build: each source and output is looked at once, and the local
// time of a file time is worked out once per build (outputs made together share their times),
// which keeps a rebuild with nothing changed to a few file-system calls a photo.
class CUpToDateTest {
 public:
  explicit CUpToDateTest(const RecordedSelections& recorded) : recorded_(recorded) {}

  // The source whose outputs the next calls of IsStale test; found is what FindFile found at
  // sourcePath, the second form looks itself.
  void SetSource(const char* sourcePath, const platform::FoundFile& found);
  void SetSource(const char* sourcePath);
  // OutputIsStale(recorded, source, folder, name, kind) for the source set last.
  bool IsStale(const char* folder, const char* name, int kind);

 private:
  // FileTime of path, of which FindFile found *found (null: it found nothing).
  std::time_t TimeOf(const std::string& path, const platform::FoundFile* found);

  RecordedSelections recorded_;
  std::string sourcePath_;
  platform::FoundFile source_;
  bool sourceFound_ = false;
  bool hasSourceTime_ = false;
  std::time_t sourceTime_ = -1;
  // mktime of each MS-DOS date and time seen, by date << 16 | time.
  std::map<uint32_t, std::time_t> calendarTimes_;
};

// The last-write time of the file at path in seconds of local time, to two seconds, as a
// calendar time; -1 when the file cannot be found.
std::time_t FileTime(const char* path);

#endif  // VITRINE_PLUGIN_SETTINGS_USERSELECTIONS_H
