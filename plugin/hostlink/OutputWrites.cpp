/*
 * Remembers the first failed write of a build in one shared record, which BeginBuild must reset
 * before the first Note or Close and Report later turns into an alert.
 */
#include "hostlink/OutputWrites.h"

#include <cerrno>

#include "hostlink/Strings.h"
#include "platform/Platform.h"

namespace outputs {
namespace {

struct FirstFailure {
  bool failed = false;
  std::string path;
  int error = 0;
};

FirstFailure& Kept() {
  static FirstFailure kept;
  return kept;
}

}  // namespace

void BeginBuild() { Kept() = FirstFailure{}; }

bool Note(bool written, const std::string& path) {
  FirstFailure& kept = Kept();
  // Call right after the failing operation, before errno changes. An errno of 0 becomes EIO, so a
  // failure never carries the code for success.
  if (!written && !kept.failed) kept = FirstFailure{true, path, errno != 0 ? errno : EIO};
  return written;
}

bool Close(std::FILE* file, const std::string& path) {
  if (file == nullptr) return Note(false, path);
  return Note(platform::CloseFile(file) == 0, path);
}

bool Failed() { return Kept().failed; }

int16_t Report() {
  const FirstFailure& kept = Kept();
  ShowFormattedError(strings::kCannotWriteFile, kept.path.c_str(),
                     platform::ErrorReason(kept.error).c_str());
  return -1;
}

}  // namespace outputs
