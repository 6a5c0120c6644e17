// The outcome of a document operation: cheap when OK, otherwise a host result code
// (sdk/LmTypes.h) and a message naming the operation, the file and the reason. The document
// layer uses it so that it needs nothing of the host core; the event player hands the code to
// the module and the message to the engine's listener.
#ifndef VITRINE_HOST_IMAGE_IMAGESTATUS_H
#define VITRINE_HOST_IMAGE_IMAGESTATUS_H

#include <memory>
#include <string>

#include "sdk/LmTypes.h"

namespace host::image {

class [[nodiscard]] ImageStatus {
 public:
  ImageStatus() = default;  // OK

  static ImageStatus Ok() { return ImageStatus(); }
  // REQUIRES: code != kLmNoError.
  static ImageStatus Error(LmErr code, std::string message) {
    ImageStatus status;
    status.state_ = std::make_shared<const State>(State{code, std::move(message)});
    return status;
  }
  // A file that is no image, or is damaged.
  static ImageStatus NotImage(std::string message) {
    return Error(kLmErrNotImage, std::move(message));
  }
  static ImageStatus TooLarge(std::string message) {
    return Error(kLmErrImageTooLarge, std::move(message));
  }
  // The image engine failed while working on a document.
  static ImageStatus Engine(std::string message) {
    return Error(kLmErrImageEngine, std::move(message));
  }
  static ImageStatus InvalidArgument(std::string message) {
    return Error(kLmErrParam, std::move(message));
  }

  bool ok() const { return state_ == nullptr; }
  LmErr code() const { return state_ ? state_->code : kLmNoError; }
  const std::string& message() const {
    static const std::string kEmpty;
    return state_ ? state_->message : kEmpty;
  }

 private:
  struct State {
    LmErr code;
    std::string message;
  };
  std::shared_ptr<const State> state_;
};

}  // namespace host::image

#endif  // VITRINE_HOST_IMAGE_IMAGESTATUS_H
