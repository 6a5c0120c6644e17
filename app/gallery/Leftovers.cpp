#include "gallery/Leftovers.h"

#include <cctype>
#include <system_error>

#include "platform/AtomicWriter.h"

namespace app {
namespace fs = std::filesystem;
namespace {

constexpr size_t kRandomLength = 6;

bool EndsWithRandomPart(std::string_view name, std::string_view before) {
  if (name.size() < before.size() + kRandomLength) return false;
  const std::string_view head = name.substr(0, name.size() - kRandomLength);
  if (head.size() < before.size() || head.substr(head.size() - before.size()) != before) {
    return false;
  }
  for (const char c : name.substr(name.size() - kRandomLength)) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

bool IsLeftover(std::string_view folderName, std::string_view name, bool isEmpty) {
  if (platform::IsTemporaryName(name)) return true;
  if (name.size() == 20 && EndsWithRandomPart(name, ".vitrine-copy-") && name[0] == '.') {
    return true;
  }
  const bool holdsImages = folderName == "images" || folderName == "thumbnails";
  if (!holdsImages) return false;
  if (EndsWithRandomPart(name, ".jpg.") && name.size() > 11) return true;
  return isEmpty && name.size() > 4 && name.substr(name.size() - 4) == ".jpg";
}

int RemoveLeftovers(const fs::path& destination, FileStamps* snapshot) {
  int removed = 0;
  for (const char* folderName : {"", "images", "thumbnails", "pages"}) {
    const fs::path folder = *folderName ? destination / folderName : destination;
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(folder, ec))) continue;
    const std::string prefix = *folderName ? std::string(folderName) + "/" : std::string();
    auto it = snapshot->lower_bound(prefix);
    while (it != snapshot->end() && it->first.compare(0, prefix.size(), prefix) == 0) {
      const std::string_view name = std::string_view(it->first).substr(prefix.size());
      // Only the folder's own files, not those of its subfolders.
      if (name.find('/') != std::string_view::npos ||
          !IsLeftover(folderName, name, it->second.size == 0)) {
        ++it;
        continue;
      }
      std::error_code removeError;
      if (fs::remove(destination / it->first, removeError)) {
        ++removed;
        it = snapshot->erase(it);
      } else {
        ++it;
      }
    }
  }
  return removed;
}

}  // namespace app
