// The saved selections file "UserSelections.txt" of a gallery: the image settings that shaped its
// JPEG files, and the up-to-date test that lets a later build skip outputs that are still good.
#ifndef VITRINE_PLUGIN_SETTINGS_USERSELECTIONS_H
#define VITRINE_PLUGIN_SETTINGS_USERSELECTIONS_H

#include <cstdio>
#include <ctime>
#include <string>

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

// The last-write time of the file at path in seconds of local time, to two seconds, as a
// calendar time; -1 when the file cannot be found.
std::time_t FileTime(const char* path);

#endif  // VITRINE_PLUGIN_SETTINGS_USERSELECTIONS_H
