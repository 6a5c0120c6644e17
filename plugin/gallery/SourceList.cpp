/*
 * Reads the source folder from the working settings, puts it into a folder record and has the host
 * list its files, then offers small helpers for counting that list and for the parts of an image
 * path.
 */
#include "gallery/SourceList.h"

#include "hostlink/HostLink.h"
#include "hostlink/Strings.h"
#include "pages/FolderSpec.h"
#include "platform/Platform.h"
#include "sdk/LmCodes.h"
#include "settings/GallerySettings.h"

// Both results are cleared before any step can fail, so the caller can test them after every
// return, the early ones included.
int16_t ListSourceFiles(char* pathBuffer, LmDescriptor* answer, LmList* list, bool recurse) {
  *answer = nullptr;
  *list = nullptr;
  CopyText(pathBuffer, kPathSize, WorkingSettings()->sourceFolder);
  LmFolderSpec folder;
  if (!FillFolderSpec(&folder, pathBuffer)) return kLmErrPathTooLong;

  // Neither result is examined: a failed listing leaves no list, which the
  // build reports as a folder without image files.
  if (!CanListFiles()) return 0;
  ListFolderFiles(answer, &folder, recurse);
  // The list is taken out of the answer descriptor, so it is asked for only when there is one.
  if (*answer != nullptr) GetDescriptorList(*answer, kLmKeySourceFolder, list);
  return 0;
}

uint32_t ListedFileCount(LmList list) {
  uint32_t count = 0;
  // A failing count gives 0 even if the host has already written to count.
  if (list == nullptr || GetListCount(list, &count) != kLmNoError) return 0;
  return count;
}

int32_t RotationOfExtension(const std::string& extension) {
  char left[kStringBufferSize] = {};
  char right[kStringBufferSize] = {};
  GetIndexedString(strings::kTurnLeftExtension, left);
  GetIndexedString(strings::kTurnRightExtension, right);
  if (extension.empty()) return 0;
  if (left[0] != '\0' && platform::CompareTextIgnoringCase(extension.c_str(), left) == 0) {
    return -90;
  }
  if (right[0] != '\0' && platform::CompareTextIgnoringCase(extension.c_str(), right) == 0) {
    return 90;
  }
  return 0;
}

void SplitImageName(const char* path, std::string* name, std::string* extension) {
  platform::SplitPath(path, nullptr, nullptr, name, extension);
}
