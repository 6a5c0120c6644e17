/*
 * Keeps the open documents in a vector whose last entry is the frontmost, and normalises paths
 * both on push and on lookup, so "/a/./b.jpg" finds "/a/b.jpg".
 */
#include "image/DocumentStack.h"

#include "base/Utf8Path.h"

namespace host::image {

namespace {

std::string Normal(const std::string& path) { return PathUtf8(Utf8Path(path).lexically_normal()); }

}  // namespace

void DocumentStack::Push(std::unique_ptr<ImageDocument> document, std::string fromFile) {
  entries_.push_back({std::move(document), fromFile.empty() ? "" : Normal(fromFile)});
}

ImageDocument* DocumentStack::Front() const {
  return entries_.empty() ? nullptr : entries_.back().document.get();
}

ImageDocument* DocumentStack::At(size_t index) const {
  if (index >= entries_.size()) return nullptr;
  return entries_[entries_.size() - 1 - index].document.get();
}

// The path search covers the whole stack before any title is compared, so a path match further
// back wins over a title match in front.
ImageDocument* DocumentStack::BringToFront(const std::string& name) {
  auto found = entries_.end();
  const std::string path = Normal(name);
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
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
  // The entry is taken out before the erase shifts the later ones down; only the owning pointers
  // move, so pointers to the documents stay valid.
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
