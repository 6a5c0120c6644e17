// The source images of one build: the listing of the source folder through the host, and the
// name of an image and its rotation. Everything here lives within one build; nothing is shown to
// the user.
#ifndef VITRINE_PLUGIN_GALLERY_SOURCELIST_H
#define VITRINE_PLUGIN_GALLERY_SOURCELIST_H

#include <cstdint>
#include <string>

#include "sdk/LmTypes.h"

// Asks the host for every file of the working record's sourceFolder (and of all its subfolders
// when recurse is set). pathBuffer (300 bytes) receives the folder; *answer the host's answer
// descriptor and *list its "InpD" list of file paths, both owned by the caller afterwards (either
// may stay none: a failed listing is an empty one). 0, or kLmErrPathTooLong when the folder does
// not fit the host's folder record (nothing is asked then).
int16_t ListSourceFiles(char* pathBuffer, LmDescriptor* answer, LmList* list, bool recurse);

// The number of entries in list; 0 for none or a failing count.
uint32_t ListedFileCount(LmList list);

// The rotation an extension asks for: -90 degrees for ".JPGL", +90 for ".JPGR" (strings 17020,
// 17021, ignoring case), 0 for any other.
int32_t RotationOfExtension(const std::string& extension);

// The name part of path (no folder, no extension), and its extension with the dot.
void SplitImageName(const char* path, std::string* name, std::string* extension);

#endif  // VITRINE_PLUGIN_GALLERY_SOURCELIST_H
