// Where the host keeps its settings on Windows: the user's roaming application data.
#include "base/ConfigFolder.h"

#include <shlobj.h>
#include <windows.h>

namespace host {

std::filesystem::path DefaultConfigFolder() {
  PWSTR folder = nullptr;
  std::filesystem::path base;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder))) {
    base = folder;
  } else {
    base = std::filesystem::temp_directory_path();
  }
  CoTaskMemFree(folder);
  return base / L"vitrine";
}

}  // namespace host
