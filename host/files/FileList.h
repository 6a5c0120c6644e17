// Listing folders for the module: the files or subfolders of a folder (optionally of all its
// subfolders) and the style folders. Order is stable: within a folder, entries sorted by the
// bytes of their UTF-8 names; a subfolder is walked, depth first, at its place in that order.
// Symbolic links are followed, except a link to a folder that is being walked already (a loop)
// or was reached through another link; a subfolder that cannot be read is skipped with a
// warning on standard error. Names that cannot be given in the ANSI code page are skipped with
// a warning. Clutter (IsClutter) is left out at every depth, silently: it is neither a photo nor
// a file that failed.
#ifndef VITRINE_HOST_FILES_FILE_LIST_H
#define VITRINE_HOST_FILES_FILE_LIST_H

#include <cstdint>
#include <string>
#include <vector>

#include "base/FolderReader.h"
#include "base/Status.h"
#include "sdk/LmTypes.h"

namespace host {

enum class ListKind { kFiles, kFolders };

// True for a name that is no photo and no folder of photos: hidden names (starting with ".",
// such as ".thumbnails" or "._IMG_1002.JPG") and the system leftovers "Thumbs.db",
// "desktop.ini", "@eaDir" and "__MACOSX" in any letter case. name is UTF-8, without folder.
bool IsClutter(const std::string& name);

// Full ANSI paths under folder (ANSI, with or without its trailing separator): files, or
// folders ending with the separator. kLmErrFileNotFound when folder is no folder, kLmErrIO
// when it cannot be read.
Status ListFolder(const std::string& ansiFolder, ListKind kind, bool recurse,
                  std::vector<std::string>* ansiPaths, const FolderReader& reader = FolderReader());

// Names of the subfolders of styleRoot (ANSI), sorted as above; names starting with "." are
// left out. kLmErrFileNotFound when styleRoot is empty or no folder. Names that the ANSI code
// page cannot hold are left out too: with unheldNames given, they are collected there (UTF-8,
// as on disk) instead of warned about.
Status ListStyleNames(const std::string& ansiStyleRoot, std::vector<std::string>* ansiNames,
                      std::vector<std::string>* unheldNames = nullptr);

// The folder path of a folder record: the bytes before its NUL. kLmErrParam when the record
// holds no NUL within its 255 path bytes.
Status FolderSpecPath(const LmFolderSpec& folderRecord, std::string* ansiPath);
// Fills a folder record with path (length byte, path, NUL). kLmErrPathTooLong beyond 254 bytes.
Status MakeFolderSpec(const std::string& ansiPath, LmFolderSpec* folderRecord);

}  // namespace host

#endif  // VITRINE_HOST_FILES_FILE_LIST_H
