/*
 * Keeps the open documents in a vector whose last entry is the front one, so opening and closing
 * work at its end and lookups run backwards from there.
 */
#include "image/DocumentStack.h"

#include <filesystem>

namespace host::image {

namespace {

// Works on the text alone: "a/./b/../c.jpg" becomes "a/c.jpg", and links on disk are not followed.
std::string Normal(const std::string& path) {
  return std::filesystem::path(path).lexically_normal().string();
}

}  // namespace

void DocumentStack::Push(std::unique_ptr<Document> document, std::string fromFile) {
  entries_.push_back({std::move(document), fromFile.empty() ? "" : Normal(fromFile)});
}

Document* DocumentStack::Front() const {
  return entries_.empty() ? nullptr : entries_.back().document.get();
}

Document* DocumentStack::At(size_t index) const {
  if (index >= entries_.size()) return nullptr;
  return entries_[entries_.size() - 1 - index].document.get();
}

Document* DocumentStack::BringToFront(const std::string& name) {
  auto found = entries_.end();
  const std::string path = Normal(name);
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    // Without the check for empty, an empty name would match a duplicate, whose fromFile is empty
    // too.
    if (!it->fromFile.empty() && it->fromFile == path) {
      found = std::prev(it.base());
      break;
    }
  }
  if (found == entries_.end()) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (it->document->title() == name) {
        found = std::prev(it.base());
        break;
      }
    }
  }
  if (found == entries_.end()) return nullptr;
  // The entry is moved out before the erase, which would otherwise destroy the document.
  Entry entry = std::move(*found);
  entries_.erase(found);
  entries_.push_back(std::move(entry));
  return entries_.back().document.get();
}

bool DocumentStack::CloseFront() {
  if (entries_.empty()) return false;
  entries_.pop_back();
  return true;
}

}  // namespace host::image
