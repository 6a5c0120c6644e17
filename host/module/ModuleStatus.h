// Failures of reading a module's resources and of loading modules. They are host::Status values
// (base/Status.h); ModuleError builds the kinds this library reports, each naming the file or
// resource and the reason.
//
// The module's headers name the type ModuleStatus: the dialog layer reads them after Xlib's
// headers, which define Status as a macro for int.
#ifndef VITRINE_HOST_MODULE_MODULESTATUS_H
#define VITRINE_HOST_MODULE_MODULESTATUS_H

#include <string>

#include "base/Status.h"

#pragma push_macro("Status")
#undef Status

namespace host {

using ModuleStatus = Status;

struct ModuleError {
  // No file at the path (kLmErrFileNotFound).
  static Status NotFound(const std::string& what) {
    return Status::Error(kLmErrFileNotFound, what + ": no such file");
  }
  // The file or resource cannot be read, or its bytes are not what they should be (kLmErrIO).
  static Status Damaged(const std::string& what, const std::string& reason) {
    return Status::Error(kLmErrIO, what + ": " + reason);
  }
  // The resource asked for is not in the file (kLmErrKeyMissing).
  static Status Missing(const std::string& what) {
    return Status::Error(kLmErrKeyMissing, what + " is not among the module's resources");
  }
  // The module cannot be loaded or called (kLmErrNotHandled).
  static Status Unusable(const std::string& what, const std::string& reason) {
    return Status::Error(kLmErrNotHandled, what + ": " + reason);
  }
};

}  // namespace host

#pragma pop_macro("Status")

#endif  // VITRINE_HOST_MODULE_MODULESTATUS_H
