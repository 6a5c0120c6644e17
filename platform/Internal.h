// Helpers shared by the platform's own source files; not part of its interface and not
// exported from the library.
#ifndef VITRINE_PLATFORM_INTERNAL_H
#define VITRINE_PLATFORM_INTERNAL_H

#include <string>
#include <string_view>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace platform::internal {

// The one border between the ANSI interface and the file system. Converts an ANSI path to the
// UTF-8 name the file system holds. A null path fails with EINVAL; a path that does not convert
// exactly fails with EILSEQ, so that a garbled name never reaches (or replaces) another file.
bool ToSystemPath(const char* ansiPath, std::string* systemPath);

// A mode of OpenFile, from the C runtime's strings the module uses: "r", "w" or "w+", each with
// "t" or "b" anywhere. Text (no "b") matters only on Windows, where the runtime turns LF into
// CR LF.
struct OpenMode {
  bool write = false;
  bool update = false;  // "w+": the file is read back after writing
  bool text = true;
};

// False (errno EINVAL) for a null mode or one outside the above.
bool ParseOpenMode(const char* mode, OpenMode* parsed);

// The random characters after kTemporaryPrefix in the names of the atomic writer's temporary
// files.
inline constexpr size_t kTemporaryRandomLength = 6;

// Keeps a failed write for TakeWriteFailure, unless an earlier one is kept already.
void RecordWriteFailure(const std::string& systemPath, const char* operation, int error);

// Keeps a file that a write left as it was, for TakeUnchangedFiles.
void RecordUnchangedFile(const std::string& systemPath);

// Keeps a failure whose whole message is given (a folder replaced during the run, a link in a
// style), unless an earlier failure is kept already.
void RecordWriteFailureMessage(const std::string& systemPath, const std::string& message,
                               int error);

#if !defined(_WIN32)
// Where an operation on a path happens: a folder descriptor and a name in it, for the *at
// calls. Under a held folder (platform/HeldFolders.h) the descriptor is a held one and no link
// is followed on the way; elsewhere it is AT_FDCWD and the whole path, as a plain call takes it.
class Location {
 public:
  Location() = default;
  ~Location();
  Location(const Location&) = delete;
  Location& operator=(const Location&) = delete;

  // False (errno set) when a folder on the way is missing, no folder, a link, or was replaced
  // (the last two are recorded as the run's failure). openFolder: outside the held folders too,
  // open the path's folder and name the last component in it, for a writer that works in the
  // folder (this descriptor is the Location's own).
  // Except with openFolder, waits for a pending commit of that target (WaitForPendingCommit)
  // before it gives true. An empty file put off at it (SettleEmptyFile) is made first, unless
  // the caller only looks (isLook: it asks IsPutOffEmptyFile) or writes (openFolder).
  bool Resolve(const std::string& systemPath, bool openFolder = false, bool isLook = false);

  int Folder() const { return folder_; }
  const char* Name() const { return name_.c_str(); }
  bool IsHeld() const { return isHeld_; }
  // The flags that keep openat and fstatat from following a link at the name, when held.
  int OpenFlags() const { return isHeld_ ? O_NOFOLLOW : 0; }
  int StatFlags() const { return isHeld_ ? AT_SYMLINK_NOFOLLOW : 0; }
  // Hands over the folder's descriptor, the caller's to close when it was the Location's own
  // (*owned); a held one stays open until the folders are released.
  int TakeFolder(bool* owned) {
    *owned = owned_ >= 0;
    owned_ = -1;
    return folder_;
  }

 private:
  bool Find(const std::string& systemPath, bool openFolder);

  int folder_ = AT_FDCWD;
  int owned_ = -1;
  std::string name_;
  bool isHeld_ = false;
};

// Waits while a commit handed to the committer (platform/AtomicWriter.h) has the target that a
// Location found (its folder and name when held, else the path); at once when none is pending
// or on the committer's own thread.
void WaitForPendingCommit(int folder, bool isHeld, const std::string& name,
                          const std::string& path);

// Whether a committer runs (platform/AtomicWriter.h: StartCommitter).
bool IsCommitterRunning();

// An empty file put off at a held folder's name (Files.cpp) is made now, before anything looks
// at the name; or, when a writer is about to replace it (isReplaced), forgotten.
void SettleEmptyFile(int folder, const std::string& name, bool isReplaced);
// Makes every empty file put off.
void SettleEmptyFiles();
// Whether an empty file is put off at a held folder's name: to a look, it is there.
bool IsPutOffEmptyFile(int folder, const std::string& name);

// Tells the commit listener (platform/HeldFolders.h) of a file put in place; info is the file's
// status as written.
void ReportCommit(const std::string& systemPath, const struct stat& info, bool unchanged);
#endif

// Ends a failed operation: leaves error in errno for the caller and gives false.
bool Fail(int error);

}  // namespace platform::internal

#endif  // VITRINE_PLATFORM_INTERNAL_H
