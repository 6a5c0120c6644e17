// What the command remembers of each gallery it built: the settings that the last successful
// build handed back, kept in the configuration folder (never in the published folder), one
// action file per destination, named after a hash of the destination's real path. A later
// build into the same destination starts from them.
#ifndef VITRINE_APP_GALLERY_REMEMBERED_SETTINGS_H
#define VITRINE_APP_GALLERY_REMEMBERED_SETTINGS_H

#include <filesystem>
#include <optional>
#include <string>

#include "base/Status.h"
#include "core/Value.h"

namespace app {

class RememberedSettings {
 public:
  // configFolder: the command's configuration folder (it need not exist yet).
  explicit RememberedSettings(std::filesystem::path configFolder);

  // The settings remembered for destination (an AbsoluteFolder result); nullopt when there are
  // none. A file that cannot be read (damaged, written by a newer vitrine, or with texts the
  // current code page cannot hold) counts as none and sets *warning to say why.
  std::optional<host::Descriptor> Recall(const std::filesystem::path& destination,
                                         std::string* warning) const;

  // Keeps settings for destination, replacing what was kept, atomically. A status naming the
  // file when it cannot be written.
  host::Status Remember(const std::filesystem::path& destination,
                        const host::Descriptor& settings) const;

  // The file that holds destination's settings.
  std::filesystem::path FileFor(const std::filesystem::path& destination) const;

 private:
  std::filesystem::path folder_;
};

// The source folder that settings name (their "InpD" as a native path without the trailing
// separator); nullopt when they name none.
std::optional<std::filesystem::path> SourceOf(const host::Descriptor& settings);

}  // namespace app

#endif  // VITRINE_APP_GALLERY_REMEMBERED_SETTINGS_H
