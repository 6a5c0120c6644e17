// The up-to-date test of a build: whether an output of a source must be made again, by the rule
// of platform/UpToDate.h (the one the host's work-ahead applies too) against the settings file
// as the build found it.
#ifndef VITRINE_PLUGIN_GALLERY_UPTODATE_H
#define VITRINE_PLUGIN_GALLERY_UPTODATE_H

#include <ctime>
#include <string>

#include "platform/Platform.h"
#include "platform/UpToDate.h"
#include "settings/UserSelections.h"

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

// OutputIsStale for a whole build: each source and output is looked at once, which keeps a
// rebuild with nothing changed to a few file-system calls a photo.
class CUpToDateTest {
 public:
  explicit CUpToDateTest(const RecordedSelections& recorded);

  // The source whose outputs the next calls of IsStale test; found is what FindFile found at
  // sourcePath, the second form looks itself.
  void SetSource(const char* sourcePath, const platform::FoundFile& found);
  void SetSource(const char* sourcePath);
  // OutputIsStale(recorded, source, folder, name, kind) for the source set last.
  bool IsStale(const char* folder, const char* name, int kind);

 private:
  RecordedSelections recorded_;
  bool matches_[kOutputKindCount] = {};  // SelectionsMatch by kind, worked out once
  std::string sourcePath_;
  platform::FoundFile source_;
  bool sourceFound_ = false;
  bool hasSourceTime_ = false;
  platform::RuleTime sourceTime_;
};

// The last-write time of the file at path in seconds of local time, to two seconds, as a
// calendar time; -1 when the file cannot be found.
std::time_t FileTime(const char* path);

#endif  // VITRINE_PLUGIN_GALLERY_UPTODATE_H
