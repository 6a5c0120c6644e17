// Whole files on Windows, through the wide calls: a std::filesystem::path holds UTF-16 here.
// Writes go through the platform's one atomic writer, as on Linux.
#include "base/FileContents.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "base/Utf8Path.h"
#include "platform/AtomicWriter.h"

namespace host {
namespace {

// Shared by both ReadWholeFile overloads. The bytes gather in a local and move to *contents only
// at the end, so a failed read leaves the caller's content as it was.
template <typename Bytes>
Status ReadInto(const std::filesystem::path& path, Bytes* contents, size_t limit) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so it is ruled out first; a
  // missing file then fails in _wfopen, where ENOENT becomes kLmErrFileNotFound.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return Status::Error(kLmErrIO, "could not read " + PathUtf8(path) + ": it is no regular file");
  }
  std::FILE* file = _wfopen(path.c_str(), L"rb");
  if (file == nullptr) return Status::IoError("open", PathUtf8(path), errno);
  Bytes bytes;
  char buffer[1 << 16];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    bytes.insert(bytes.end(), buffer, buffer + got);
    // Stops reading early on a file that is too large: with a limit of 100000, the second full
    // buffer makes 131072 bytes and ends the loop. Exactly limit bytes still pass.
    if (bytes.size() > limit) break;
  }
  // fread returns 0 at the end and on an error alike; ferror tells them apart and needs the file
  // still open.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return Status::IoError("read", PathUtf8(path), EIO);
  if (bytes.size() > limit) {
    return Status::Error(kLmErrIO, "could not read " + PathUtf8(path) + ": it is larger than " +
                                       std::to_string(limit) + " bytes");
  }
  *contents = std::move(bytes);
  return Status::Ok();
}

}  // namespace

Status WriteFileAtomically(const std::filesystem::path& path, std::string_view contents) {
  const std::string utf8 = PathUtf8(path);
  const char* failedStep = "";
  if (platform::WriteFileAtomically(utf8, contents, &failedStep)) return Status::Ok();
  // failedStep becomes the operation in the message. Keep calls that may change errno from coming
  // before this.
  return Status::IoError(failedStep, utf8, errno);
}

Status ReadWholeFile(const std::filesystem::path& path, std::string* contents, size_t limit) {
  return ReadInto(path, contents, limit);
}

Status ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>* contents,
                     size_t limit) {
  return ReadInto(path, contents, limit);
}

}  // namespace host
