// Where the host keeps its settings: ConfigFolder.cpp on Linux, windows/ConfigFolder.cpp on
// Windows.
#ifndef VITRINE_HOST_BASE_CONFIGFOLDER_H
#define VITRINE_HOST_BASE_CONFIGFOLDER_H

#include <filesystem>

namespace host {

// $XDG_CONFIG_HOME/vitrine, or ~/.config/vitrine when XDG_CONFIG_HOME is unset or not absolute;
// on Windows "vitrine" in the user's roaming application data folder.
std::filesystem::path DefaultConfigFolder();

}  // namespace host

#endif  // VITRINE_HOST_BASE_CONFIGFOLDER_H
