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

#include "core/Value.h"

namespace app {

struct Action {
  int32_t playOption = 2;  // the dialog play option: 1 shows the dialog, 2 and 3 are silent
  host::Descriptor descriptor;
};

// The action as JSON text with a final line feed.
std::string EncodeAction(const Action& action);

// Reads an action from JSON text. Gives false and a message saying what is wrong (not JSON, not
// an action, a newer version, a bad value with its key) for anything else; *out is untouched.
bool DecodeAction(const std::string& text, Action* out, std::string* error);

// Writes the file atomically: an existing file is replaced whole or not at all. The folder must
// exist. False and a message naming the file on failure.
bool WriteActionFile(const std::filesystem::path& path, const Action& action, std::string* error);

// Whether an action may be written at path: a new file in an existing folder, an empty file,
// or an earlier action. False and a message for anything else (a folder, a photo, any file that
// is not an action), which recording would destroy.
bool CheckActionTarget(const std::filesystem::path& path, std::string* error);

// Reads a file written by WriteActionFile. False and a message naming the file on failure.
bool ReadActionFile(const std::filesystem::path& path, Action* out, std::string* error);

// Checks that a descriptor holds what a silent run needs: the keys the module requires, each
// with its type (the texts "Stnm", "Ptgf", "Date"; the paths "InpD" and "OutD"; "RsIm",
// "IndN" and "InSd" true or false; "ImDm" unless "Spct" is given, and "QEdt" integers; the
// enumeration "ThSz", and "ThDm" with the custom size). Without them the module would fall
// back on its dialog. False and a message naming the first key that is missing or of another
// type.
bool CheckActionDescriptor(const host::Descriptor& descriptor, std::string* error);

}  // namespace app

#endif  // VITRINE_APP_ACTION_FILE_H
