/*
 * Keeps one process-wide map from a link's own identity to its target's. Each function holds
 * linksMutex throughout, so threads take turns.
 */
#include "base/ListedLinks.h"

#include <map>

#include "platform/ThreadSafety.h"

namespace host {
namespace {

platform::Mutex linksMutex;
std::map<FileKey, FileKey> links GUARDED_BY(linksMutex);

}  // namespace

void RememberListedLink(const FileKey& link, const FileKey& target) {
  platform::MutexLock lock(linksMutex);
  // Listing a link again overwrites its earlier target: the latest listing counts.
  links[link] = target;
}

std::optional<FileKey> ListedLinkTarget(const FileKey& link) {
  platform::MutexLock lock(linksMutex);
  auto it = links.find(link);
  if (it == links.end()) return std::nullopt;
  return it->second;
}

void ForgetListedLinks() {
  platform::MutexLock lock(linksMutex);
  links.clear();
}

}  // namespace host
