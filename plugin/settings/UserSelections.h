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

// Writes "thumbnailDimension resizeImages resizeDimension jpegQuality " (each "%d ") from the
// working record into the settings file, replacing it. Silent when it cannot be written.
void WriteUserSelections();

// True when the values recorded in file (open for reading) for outputs of kind equal the working
// record's.
bool SelectionsMatch(std::FILE* file, int kind);

// True when the output folder + name + ".jpg" of sourcePath must be made again: the settings
// file is missing or records other values for kind, the output is missing or empty, or the source
// is newer than it (to the two seconds of a file time). A stale output is deleted.
// REQUIRES: folder ends with the separator.
bool NeedsUpdate(const char* sourcePath, const char* folder, const char* name, int kind);

// NeedsUpdate without the deletion, and the deletion on its own: the build deletes a stale output
// only once the host has opened its source, so that a file that fails to open (a sidecar or a
// text file named like a photo) never takes the photo's outputs with it.
bool OutputIsStale(const char* sourcePath, const char* folder, const char* name, int kind);
void DeleteOutput(const char* folder, const char* name);

// The last-write time of the file at path in seconds of local time, to two seconds, as a
// calendar time; -1 when the file cannot be found.
std::time_t FileTime(const char* path);

#endif  // VITRINE_PLUGIN_SETTINGS_USERSELECTIONS_H
