// Whole-file writes that never leave a half-written file: the content goes to a temporary
// file beside the target, is flushed to disk, and is renamed over the target.
#ifndef VITRINE_HOST_CORE_ATOMIC_FILE_H
#define VITRINE_HOST_CORE_ATOMIC_FILE_H

#include <filesystem>
#include <string>
#include <string_view>

#include "core/Status.h"

namespace host {

// Replaces path's content with contents. The folder must exist. On failure the old file (if
// any) is unchanged and no temporary file is left.
Status WriteFileAtomically(const std::filesystem::path& path, std::string_view contents);

// The whole content of a file.
Status ReadWholeFile(const std::filesystem::path& path, std::string* contents);

}  // namespace host

#endif  // VITRINE_HOST_CORE_ATOMIC_FILE_H
