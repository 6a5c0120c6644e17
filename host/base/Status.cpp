/*
 * Builds the longer status messages and maps errno values to host codes. IoError takes its reason
 * text from Reason, and ToString adds the code and its meaning to the stored message.
 */
#include "base/Status.h"

#include <cerrno>

#include "platform/Platform.h"

namespace host {

Status Status::PathTooLong(std::string_view path, size_t limit) {
  return Error(kLmErrPathTooLong, std::string(path) + ": the path is longer than the " +
                                      std::to_string(limit) + " bytes its field holds");
}

Status Status::IoError(std::string_view operation, std::string_view path, int errorNumber) {
  LmErr code = kLmErrIO;
  if (errorNumber == ENOENT || errorNumber == ENOTDIR) code = kLmErrFileNotFound;
  if (errorNumber == ENOMEM) code = kLmErrOutOfMemory;
  std::string message = "could not " + std::string(operation) + " " + std::string(path);
  // With 0 the message ends after the path and the code stays kLmErrIO; with ENOENT a reason
  // follows and the code is kLmErrFileNotFound.
  if (errorNumber != 0) message += ": " + Reason(errorNumber);
  return Error(code, std::move(message));
}

std::string Status::Reason(int errorNumber) { return platform::ErrorReason(errorNumber); }

std::string Status::ToString() const {
  if (IsOk()) return "OK";
  return state_->message + " (" + std::to_string(state_->code) + ", " + LmResultText(state_->code) +
         ")";
}

}  // namespace host
