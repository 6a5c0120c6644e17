/*
 * Builds a host's default settings and keeps the process-wide pointer that C callbacks use to find
 * it. Construction does not make a host current; MakeCurrent must be called before Current() can
 * return it.
 */
#include "core/Host.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "core/AnsiText.h"
#include "platform/Platform.h"

namespace host {
namespace {
Host* gCurrent = nullptr;
}  // namespace

std::filesystem::path DefaultConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
    return std::filesystem::path(xdg) / "vitrine";
  }
  const char* home = std::getenv("HOME");
  std::filesystem::path base;
  // Tried in order: HOME, the user's passwd entry, then the temporary folder.
  if (home && *home) {
    base = home;
  } else if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) {
    base = user->pw_dir;
  } else {
    base = std::filesystem::temp_directory_path();
  }
  return base / ".config" / "vitrine";
}

Host::Host() {
  settings_.configFolder = DefaultConfigFolder();
  // If the path has no ANSI form, presetsFolder stays empty, which means none.
  if (std::optional<std::string> presets = NativeToAnsi(settings_.configFolder / "presets")) {
    settings_.presetsFolder = WithTrailingSeparator(*presets);
  }
  plugin_.name = "Vitrine";
}

Host::~Host() {
  // Destroying a host that was already replaced must leave its successor current.
  if (gCurrent == this) gCurrent = nullptr;
}

Host* Host::Current() { return gCurrent; }

void Host::MakeCurrent() { gCurrent = this; }

LmErr Host::OpenInBrowser(const std::string& ansiAddress) {
  openedAddresses_.push_back(ansiAddress);
  if (browserOpener_) return browserOpener_(ansiAddress);
  std::printf("%s\n", platform::AnsiToUtf8(ansiAddress).c_str());
  std::fflush(stdout);
  return kLmNoError;
}

}  // namespace host
