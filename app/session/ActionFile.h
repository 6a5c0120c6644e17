// Recorded actions on disk: the descriptor a run handed back and the play option it was played
// with, as readable JSON in UTF-8 (descriptor values in the encoding of core/DescriptorJson.h):
//
//   {
//     "format": "vitrine action",
//     "version": 1,
//     "playOption": 2,
//     "descriptor": [{"key": "Stln", "type": "text", "value": "简单"}, ...]
//   }
#ifndef VITRINE_APP_ACTION_FILE_H
#define VITRINE_APP_ACTION_FILE_H

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/Status.h"
#include "core/Value.h"

namespace app {

struct Action {
  int32_t playOption = 2;  // the dialog play option: 1 shows the dialog, 2 and 3 are silent
  host::Descriptor descriptor;
};

// The action as JSON text with a final line feed.
std::string EncodeAction(const Action& action);

// Reads an action from JSON text. For anything else, a status saying what is wrong (not JSON,
// not an action, a newer version, a bad value with its key); *out is then untouched.
host::Status DecodeAction(const std::string& text, Action* out);

// Writes the file atomically: an existing file is replaced whole or not at all. The folder must
// exist. On failure, a status naming the file.
host::Status WriteActionFile(const std::filesystem::path& path, const Action& action);

// Whether an action may be written at path: a new file in an existing folder, an empty file,
// or an earlier action. A status saying why for anything else (a folder, a photo, any file that
// is not an action), which recording would destroy.
host::Status CheckActionTarget(const std::filesystem::path& path);

// Reads a file written by WriteActionFile. On failure, a status naming the file.
host::Status ReadActionFile(const std::filesystem::path& path, Action* out);

// Checks that a descriptor holds what a silent run needs: the keys the module requires, each
// with its type (the texts "Stnm", "Ptgf", "Date"; the paths "InpD" and "OutD"; "RsIm",
// "IndN" and "InSd" true or false; "ImDm" unless "Spct" is given, and "QEdt" integers; the
// enumeration "ThSz", and "ThDm" with the custom size). Without them the module would fall
// back on its dialog. Otherwise a status naming the first key that is missing (kLmErrKeyMissing)
// or of another type (kLmErrWrongType).
host::Status CheckActionDescriptor(const host::Descriptor& descriptor);

}  // namespace app

#endif  // VITRINE_APP_ACTION_FILE_H
