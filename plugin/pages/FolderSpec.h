// Folder helpers of the page generators and the source listing: the folder record that the
// host's file list takes, the folder test, the byte classification of the host's script and
// the file name of a path. Paths are ANSI and held at any length; only the fixed record refuses
// a path that does not fit.
#ifndef VITRINE_PLUGIN_PAGES_FOLDERSPEC_H
#define VITRINE_PLUGIN_PAGES_FOLDERSPEC_H

#include <cstdint>
#include <string>

#include "sdk/LmTypes.h"

// The longest path the record holds (a length byte, the path and its NUL in 256 bytes).
inline constexpr size_t kFolderSpecPathLimit = 254;

// Fills folderRecord for path (volume 0, parent 0, length byte, path, NUL); the gap is not written.
// false, folderRecord untouched, when path is null or longer than kFolderSpecPathLimit bytes.
bool FillFolderSpec(LmFolderSpec* folderRecord, const char* path);

// True when path names a folder (a trailing separator is allowed), and when mustBeWritable is
// set, one that the user may write.
bool FolderExists(const char* path, bool mustBeWritable);

// The host script's view of text[index]: -1 lead byte, 0 single byte, 1 second byte of a
// double-byte character. script -2 asks the host for its current script. Scripts 1 (0x81-0x9F,
// 0xE0-0xFC), 2 and 25 (0xA1-0xFE) and 3 (0x81-0xFE) have lead bytes; in kUnicodeScript a
// byte from 0xC0 up leads a UTF-8 sequence and 0x80-0xBF continue one; any other gives 0.
// REQUIRES: index < strlen(text).
int ByteTypeAt(const char* text, int32_t index, int16_t script);

// The file name with its extension, without folder.
std::string FileNameOf(const char* path);

#endif  // VITRINE_PLUGIN_PAGES_FOLDERSPEC_H
