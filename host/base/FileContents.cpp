/*
 * Reads whole files into memory under a size limit and passes atomic writes on to the platform
 * layer, turning failures into a Status that names the path. Both ReadWholeFile overloads share
 * ReadInto, which opens the file, checks its kind and size, and then reads until the end. The
 * reported size is only a first guess; the bytes read decide the result.
 */
#include "base/FileContents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/AtomicWriter.h"

namespace host {

namespace {

// Reads into any byte container; one implementation for both kinds of contents.
template <typename Bytes>
Status ReadInto(const std::filesystem::path& path, Bytes* contents, size_t limit) {
  // O_NONBLOCK: opening a FIFO for reading would wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Status::IoError("open", path.string(), errno);
  // Closes the descriptor on every return below, errors included.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info;
  // Asks about the open descriptor, not the path, so the answers hold for the very file being
  // read.
  if (::fstat(fd, &info) != 0) return Status::IoError("read", path.string(), errno);
  if (!S_ISREG(info.st_mode)) {
    const char* kind = S_ISDIR(info.st_mode)    ? "a folder"
                       : S_ISFIFO(info.st_mode) ? "a FIFO"
                       : S_ISSOCK(info.st_mode) ? "a socket"
                                                : "a device";
    return Status::Error(
        kLmErrIO, "could not read " + path.string() + ": it is " + kind + ", not a regular file");
  }
  // Refuses a large file before any memory is set aside for it.
  if (static_cast<uintmax_t>(info.st_size) > limit) {
    return Status::Error(kLmErrIO, "could not read " + path.string() + ": it is larger than " +
                                       std::to_string(limit) + " bytes");
  }
  Bytes bytes;
  bytes.resize(static_cast<size_t>(info.st_size));
  size_t done = 0;
  for (;;) {
    // A file that grows while it is read is read up to the limit and one byte beyond, which
    // tells that it is too large.
    if (done == bytes.size()) {
      if (bytes.size() > limit) break;
      // Doubles the buffer, by at least 4096 bytes. A 10000-byte file fills its buffer, which
      // grows to 20000; the next read returns 0 and ends the loop. A file that reports size 0
      // starts with 4096.
      bytes.resize(bytes.size() + (bytes.size() < 4096 ? 4096 : bytes.size()));
    }
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0) {
      // A signal interrupted the call before any byte was read, so the same read is repeated.
      if (errno == EINTR) continue;
      return Status::IoError("read", path.string(), errno);
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  if (done > limit) {
    return Status::Error(kLmErrIO, "could not read " + path.string() + ": it is larger than " +
                                       std::to_string(limit) + " bytes");
  }
  // Cuts the unused growth. The caller's contents are replaced only after this, so a failed read
  // leaves them as they were.
  bytes.resize(done);
  *contents = std::move(bytes);
  return Status::Ok();
}

}  // namespace

Status WriteFileAtomically(const std::filesystem::path& path, std::string_view contents) {
  const char* failedStep = "";
  // On failure the writer names the failed step through failedStep, and errno supplies the cause.
  if (platform::WriteFileAtomically(path.string(), contents, &failedStep)) return Status::Ok();
  return Status::IoError(failedStep, path.string(), errno);
}

Status ReadWholeFile(const std::filesystem::path& path, std::string* contents, size_t limit) {
  return ReadInto(path, contents, limit);
}

Status ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>* contents,
                     size_t limit) {
  return ReadInto(path, contents, limit);
}

}  // namespace host
