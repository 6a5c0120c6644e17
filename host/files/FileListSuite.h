// The "GetFileList" suite, version 4, over files/FileList.h and the current host's settings.
#ifndef VITRINE_HOST_FILES_FILE_LIST_SUITE_H
#define VITRINE_HOST_FILES_FILE_LIST_SUITE_H

#include "core/BasicSuite.h"
#include "sdk/LmHostSuites.h"

namespace host {

// ListFiles/ListFolders: a new descriptor with "InpD" holding a list of path values.
// ListStyles: a new descriptor with "Lctn" holding a list of texts (flags are not used).
// BrowseAddress: the current host's OpenInBrowser. GetScriptCode, GetStyleRoot,
// GetPresetsFolder, GetBrowserName: from the host's settings; a folder or name that does not
// fit the buffer is refused with kLmErrPathTooLong, an unset one gives kLmErrFileNotFound.
const LmGetFileListSuite& GetFileListSuite();

void RegisterFileSuites(BasicSuite& suites);

}  // namespace host

#endif  // VITRINE_HOST_FILES_FILE_LIST_SUITE_H
