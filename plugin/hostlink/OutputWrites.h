// The outputs of the build that could not be written or put in place: a page, an arrow image, a
// style image, the settings file. Every writer of the module notes its result here, so that a
// build that lost a file ends with the failed-write result and an alert that names the file,
// whether or not the writer's own caller looks at it. The record is the module's own and lives
// within one build.
#ifndef VITRINE_PLUGIN_HOSTLINK_OUTPUTWRITES_H
#define VITRINE_PLUGIN_HOSTLINK_OUTPUTWRITES_H

#include <cstdint>
#include <cstdio>
#include <string>

namespace outputs {

// Forgets the failures of an earlier build.
void BeginBuild();

// Keeps path and errno as the build's failed write when written is false and none is kept yet;
// gives written.
bool Note(bool written, const std::string& path);

// Closes a file of platform::OpenFile opened for writing (null: it could not be created) and
// notes the result for path; true when the file is in place.
bool Close(std::FILE* file, const std::string& path);

// True once a write of this build failed.
bool Failed();

// Shows the alert that names the first failed file and why, and gives -1, the result of a write
// that failed.
int16_t Report();

}  // namespace outputs

#endif  // VITRINE_PLUGIN_HOSTLINK_OUTPUTWRITES_H
