// The host's open documents, frontmost first. The frontmost is the target of events that name
// "the document in hand"; opening, selecting and duplicating bring a document to the front.
// Names are UTF-8. Not thread-safe.
#ifndef VITRINE_HOST_IMAGE_DOCUMENTSTACK_H
#define VITRINE_HOST_IMAGE_DOCUMENTSTACK_H

#include <memory>
#include <string>
#include <vector>

#include "image/ImageDocument.h"

namespace host::image {

class DocumentStack {
 public:
  bool IsEmpty() const { return entries_.empty(); }
  size_t Count() const { return entries_.size(); }

  // Puts document in front. fromFile is the file it was opened from; empty for a duplicate,
  // which has not been saved anywhere.
  void Push(std::unique_ptr<ImageDocument> document, std::string fromFile);

  // The frontmost document; null when none is open.
  ImageDocument* Front() const;
  // The document at position index from the front (0 = frontmost); null outside the stack.
  ImageDocument* At(size_t index) const;

  // Brings the document named name to the front and gives it: a document opened from the file
  // at that path (compared after removing "." and ".." parts), else the frontmost document with
  // that title. null when there is none.
  ImageDocument* BringToFront(const std::string& name);

  // Closes the frontmost document; false when none is open.
  bool CloseFront();
  void CloseAll() { entries_.clear(); }

 private:
  struct Entry {
    std::unique_ptr<ImageDocument> document;
    std::string fromFile;
  };
  // Front is the last entry.
  std::vector<Entry> entries_;
};

}  // namespace host::image

#endif  // VITRINE_HOST_IMAGE_DOCUMENTSTACK_H
