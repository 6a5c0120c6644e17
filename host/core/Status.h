// The outcome of a host operation: cheap when OK, otherwise a host result code (sdk/LmTypes.h)
// with a message that names the operation and its subject (a path, a key). Suite trampolines
// hand only the code to the module; the message is for logs and the command's output.
#ifndef VITRINE_HOST_CORE_STATUS_H
#define VITRINE_HOST_CORE_STATUS_H

#include <memory>
#include <string>
#include <string_view>

#include "sdk/LmTypes.h"

namespace host {

class [[nodiscard]] Status {
 public:
  // An OK status.
  Status() = default;

  static Status Ok() { return Status(); }
  // REQUIRES: code != kLmNoError.
  static Status Error(LmErr code, std::string message);
  static Status InvalidArgument(std::string message) {
    return Error(kLmErrParam, std::move(message));
  }
  static Status NotFound(std::string_view what) {
    return Error(kLmErrFileNotFound, std::string(what) + ": no such file or folder");
  }
  static Status PathTooLong(std::string_view path, size_t limit);
  // An I/O failure of operation on path; errorNumber is an errno value, 0 when unknown.
  // ENOENT gives kLmErrFileNotFound, ENOMEM kLmErrOutOfMemory, anything else kLmErrIO.
  static Status IoError(std::string_view operation, std::string_view path, int errorNumber);

  bool IsOk() const { return state_ == nullptr; }
  LmErr Code() const { return state_ ? state_->code : kLmNoError; }
  // "" when OK.
  const std::string& Message() const;
  // "OK" or the message followed by the code's meaning, e.g. "x: no such file (-43, ...)".
  std::string ToString() const;

 private:
  struct State {
    LmErr code;
    std::string message;
  };
  std::shared_ptr<const State> state_;
};

}  // namespace host

#endif  // VITRINE_HOST_CORE_STATUS_H
