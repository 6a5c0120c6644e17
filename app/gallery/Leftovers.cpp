#include "gallery/Leftovers.h"

#include <cctype>

#include "gallery/OutputFolders.h"
#include "platform/AtomicWriter.h"

namespace app {
namespace {

constexpr std::string_view kOldCopyPrefix = ".vitrine-copy-";
constexpr size_t kRandomLength = 6;

bool IsOldCopyName(std::string_view name) {
  if (name.size() != kOldCopyPrefix.size() + kRandomLength ||
      name.substr(0, kOldCopyPrefix.size()) != kOldCopyPrefix) {
    return false;
  }
  for (const char c : name.substr(kOldCopyPrefix.size())) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Whether the file relative, of stamp, is an empty image, thumbnail or copy that ours shows this
// system wrote empty (a placeholder whose save never came).
bool IsOurPlaceholder(const std::string& relative, const FileStamp& stamp, const FileStamps& ours) {
  const size_t slash = relative.find('/');
  const bool holdsImages =
      slash != std::string::npos && IsImageFolder(std::string_view(relative).substr(0, slash));
  if (!holdsImages || stamp.size != 0) return false;
  auto it = ours.find(relative);
  return it != ours.end() && it->second.size == 0 && it->second.modified == stamp.modified;
}

}  // namespace

bool IsTemporaryLeftover(std::string_view name) {
  return platform::IsTemporaryName(name) || IsOldCopyName(name);
}

int RemoveLeftovers(const std::filesystem::path& destination, FileStamps* snapshot,
                    const FileStamps& ours) {
  int removed = 0;
  for (auto it = snapshot->begin(); it != snapshot->end();) {
    const std::string& relative = it->first;
    const size_t slash = relative.rfind('/');
    const std::string_view name = slash == std::string::npos
                                      ? std::string_view(relative)
                                      : std::string_view(relative).substr(slash + 1);
    // The destination's own files and those of its gallery folders, not of their subfolders.
    const bool isShallow = relative.find('/') == slash;
    if (!isShallow ||
        (!IsTemporaryLeftover(name) && !IsOurPlaceholder(relative, it->second, ours))) {
      ++it;
      continue;
    }
    if (RemoveUnder(destination, relative) == 0) {
      ++removed;
      it = snapshot->erase(it);
    } else {
      ++it;
    }
  }
  return removed;
}

}  // namespace app
