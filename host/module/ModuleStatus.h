// The outcome of reading or loading a module: cheap when OK, otherwise a host result code
// (sdk/LmTypes.h) and a message naming the file or resource and the reason.
#ifndef VITRINE_HOST_MODULE_MODULESTATUS_H
#define VITRINE_HOST_MODULE_MODULESTATUS_H

#include <memory>
#include <string>

#include "sdk/LmTypes.h"

namespace host {

class [[nodiscard]] ModuleStatus {
 public:
  ModuleStatus() = default;

  static ModuleStatus Ok() { return ModuleStatus(); }
  // No file at the path (kLmErrFileNotFound).
  static ModuleStatus NotFound(const std::string& what) {
    return ModuleStatus(kLmErrFileNotFound, what + ": no such file");
  }
  // The file or resource cannot be read, or its bytes are not what they should be (kLmErrIO).
  static ModuleStatus Damaged(const std::string& what, const std::string& reason) {
    return ModuleStatus(kLmErrIO, what + ": " + reason);
  }
  // The resource asked for is not in the file (kLmErrKeyMissing).
  static ModuleStatus Missing(const std::string& what) {
    return ModuleStatus(kLmErrKeyMissing, what + " is not among the module's resources");
  }
  // The module cannot be loaded or called (kLmErrNotHandled).
  static ModuleStatus Unusable(const std::string& what, const std::string& reason) {
    return ModuleStatus(kLmErrNotHandled, what + ": " + reason);
  }

  bool IsOk() const { return state_ == nullptr; }
  LmErr Code() const { return state_ ? state_->code : kLmNoError; }
  // "" when OK.
  const std::string& Message() const {
    static const std::string kEmpty;
    return state_ ? state_->message : kEmpty;
  }

 private:
  struct State {
    LmErr code;
    std::string message;
  };
  ModuleStatus(LmErr code, std::string message)
      : state_(std::make_shared<const State>(State{code, std::move(message)})) {}

  std::shared_ptr<const State> state_;
};

}  // namespace host

#endif  // VITRINE_HOST_MODULE_MODULESTATUS_H
