// The outcome of a host operation: cheap when OK, otherwise a host result code (sdk/LmTypes.h)
// with a message that names the operation and its subject (a path, a key). Suite trampolines
// hand only the code to the module; the message is for logs and the command's output.
//
// The one status of every host library (vitrine_host_base), and the one place where errno
// becomes a status (IoError).
// Xlib defines Status as a macro; this header hides it while it declares the class, so that it
// may come after Xlib's headers.
#ifndef VITRINE_HOST_BASE_STATUS_H
#define VITRINE_HOST_BASE_STATUS_H

#include <memory>
#include <string>
#include <string_view>

#include "sdk/LmTypes.h"

#pragma push_macro("Status")
#undef Status

namespace host {

class [[nodiscard]] Status {
 public:
  // An OK status.
  Status() = default;

  static Status Ok() { return Status(); }
  // REQUIRES: code != kLmNoError.
  static Status Error(LmErr code, std::string message) {
    Status s;
    s.state_ = std::make_shared<const State>(State{code, std::move(message)});
    return s;
  }
  static Status InvalidArgument(std::string message) {
    return Error(kLmErrParam, std::move(message));
  }
  static Status NotFound(std::string_view what) {
    return Error(kLmErrFileNotFound, std::string(what) + ": no such file or folder");
  }
  static Status PathTooLong(std::string_view path, size_t limit);
  // An I/O failure of operation on path: "could not OPERATION PATH: REASON". errorNumber is an
  // errno value, 0 when unknown. ENOENT and ENOTDIR give kLmErrFileNotFound, ENOMEM
  // kLmErrOutOfMemory, anything else kLmErrIO.
  static Status IoError(std::string_view operation, std::string_view path, int errorNumber);
  // The reason of an errno value as the host's messages say it: "the disk is full" for ENOSPC,
  // the system's text otherwise.
  static std::string Reason(int errorNumber);
  // A file that is no image, or is damaged (kLmErrNotImage).
  static Status NotImage(std::string message) { return Error(kLmErrNotImage, std::move(message)); }
  // An image larger than the host's pixel limit (kLmErrImageTooLarge).
  static Status TooLarge(std::string message) {
    return Error(kLmErrImageTooLarge, std::move(message));
  }
  // The image engine failed while working on a document (kLmErrImageEngine).
  static Status EngineError(std::string message) {
    return Error(kLmErrImageEngine, std::move(message));
  }

  bool IsOk() const { return state_ == nullptr; }
  LmErr Code() const { return state_ ? state_->code : kLmNoError; }
  // "" when OK.
  const std::string& Message() const {
    static const std::string kEmpty;
    return state_ ? state_->message : kEmpty;
  }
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

#pragma pop_macro("Status")

#endif  // VITRINE_HOST_BASE_STATUS_H
