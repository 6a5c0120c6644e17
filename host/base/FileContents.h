// Whole files read and written by the host. Writes go through the platform's one atomic writer
// (platform/AtomicWriter.h): a file is replaced by its complete new content or not at all, is on
// disk before it replaces the old one, and a link at the path is replaced, never written
// through. Reads take regular files only, so that a FIFO or a device never blocks or floods the
// host.
#ifndef VITRINE_HOST_BASE_FILE_CONTENTS_H
#define VITRINE_HOST_BASE_FILE_CONTENTS_H

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/Status.h"

namespace host {

// Replaces path's content with contents. The folder must exist. On failure the old file (if
// any) is unchanged and no temporary file is left; the status names the file and the reason.
Status WriteFileAtomically(const std::filesystem::path& path, std::string_view contents);

inline constexpr size_t kNoSizeLimit = std::numeric_limits<size_t>::max();

// The whole content of a regular file. Fails with kLmErrFileNotFound when there is none, and
// with kLmErrIO when path is something else (a folder, a FIFO, a device), when the file is
// larger than limit bytes, or when it cannot be read.
Status ReadWholeFile(const std::filesystem::path& path, std::string* contents,
                     size_t limit = kNoSizeLimit);
Status ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>* contents,
                     size_t limit = kNoSizeLimit);

}  // namespace host

#endif  // VITRINE_HOST_BASE_FILE_CONTENTS_H
