// Reading one folder: the system's listing of its entries, links followed, with each entry's
// identity. FolderReader.cpp on Linux, windows/FolderReader.cpp on Windows; the walks of the
// file lists (files/FileList.h) are built on it.
#ifndef VITRINE_HOST_BASE_FOLDERREADER_H
#define VITRINE_HOST_BASE_FOLDERREADER_H

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// One entry of a folder, links followed.
struct FolderEntry {
  std::string name;  // UTF-8, as on disk
  bool isFolder = false;
  bool isLink = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  // For a link (isLink): the link itself, as lstat sees it; device and inode are its target's.
  uint64_t linkDevice = 0;
  uint64_t linkInode = 0;
};

// How a listing reads folders; tests override Read to fail one folder.
class FolderReader {
 public:
  virtual ~FolderReader() = default;
  // The files and folders of nativeFolder (ending with the separator), in any order; other
  // kinds of entry and dangling links are left out. False with an errno value on failure.
  virtual bool Read(const std::string& nativeFolder, std::vector<FolderEntry>* entries,
                    int* error) const;
};

// The identity of the folder at nativeFolder, links followed: the pair that tells two paths of
// one folder apart from two folders. False when nativeFolder is no folder.
bool IdentifyFolder(const std::string& nativeFolder, uint64_t* device, uint64_t* inode);

}  // namespace host

#endif  // VITRINE_HOST_BASE_FOLDERREADER_H
