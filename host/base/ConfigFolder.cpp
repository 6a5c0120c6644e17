// Where the host keeps its settings on Linux: the XDG base directory rules.
#include "base/ConfigFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace host {

std::filesystem::path DefaultConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
    return std::filesystem::path(xdg) / "vitrine";
  }
  const char* home = std::getenv("HOME");
  std::filesystem::path base;
  if (home && *home) {
    base = home;
  } else if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) {
    base = user->pw_dir;
  } else {
    base = std::filesystem::temp_directory_path();
  }
  return base / ".config" / "vitrine";
}

}  // namespace host
