// Whole files on Windows, through the wide calls: a std::filesystem::path holds UTF-16 here.
#include "base/FileContents.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "base/Utf8Path.h"

namespace host {
namespace {

template <typename Bytes>
Status ReadInto(const std::filesystem::path& path, Bytes* contents, size_t limit) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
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
    if (bytes.size() > limit) break;
  }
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
  // Beside the target, flushed to disk, then moved over it in one step.
  std::filesystem::path temporary = path;
  temporary += L".vit-tmp";
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Status::IoError("create", PathUtf8(path), EACCES);
  DWORD written = 0;
  bool ok = WriteFile(file, contents.data(), static_cast<DWORD>(contents.size()), &written,
                      nullptr) != 0 &&
            written == contents.size() && FlushFileBuffers(file) != 0;
  ok = CloseHandle(file) != 0 && ok;
  ok = ok && MoveFileExW(temporary.c_str(), path.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  if (!ok) {
    DeleteFileW(temporary.c_str());
    return Status::IoError("write", PathUtf8(path), EIO);
  }
  return Status::Ok();
}

Status ReadWholeFile(const std::filesystem::path& path, std::string* contents, size_t limit) {
  return ReadInto(path, contents, limit);
}

Status ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>* contents,
                     size_t limit) {
  return ReadInto(path, contents, limit);
}

}  // namespace host
