// The host options that every command takes (--styles, --config, --open, --yes, ...) as the
// user gave them, their table, and the host set-up they come to.
#ifndef VITRINE_APP_HOST_FLAGS_H
#define VITRINE_APP_HOST_FLAGS_H

#include <optional>
#include <span>
#include <string>

#include "cli/OptionTable.h"
#include "session/HostSession.h"

namespace app {

struct HostFlags {
  std::string styles;                   // the style root; empty: the styles installed with vitrine
  std::string config;                   // the registry's folder; empty: the default
  std::optional<std::string> codePage;  // "utf-8", "936" or "1252"; unset: UTF-8
  bool open = false;
  bool yes = false;
  bool no = false;
  bool quiet = false;
  bool wait = false;              // wait for another build into the same destination to end
  std::optional<int> pixelLimit;  // megapixels; unset: the host's default
  std::optional<int> jobs;        // worker threads; unset: one per usable CPU
};

// The options that fill HostFlags, in the order of the help.
std::span<const OptionRow<HostFlags>> HostOptionTable();

// The ANSI code page that flags ask for (platform's code page numbers).
int CodePageOf(const HostFlags& flags);

// The host set-up of flags: the module and the styles installed with the command unless the
// flags name others. useDisplay: dialogs and alerts in windows when there is a display.
HostOptions ToHostOptions(const HostFlags& flags, bool useDisplay = false);

}  // namespace app

#endif  // VITRINE_APP_HOST_FLAGS_H
