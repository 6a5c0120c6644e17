/*
 * Holds a template's bytes in memory and hands them out piece by piece from a moving position, so
 * repeated passes need only Rewind, not another file read.
 */
#include "pages/TemplateFile.h"

#include <cstring>

#include "platform/Platform.h"

TemplateFile::OpenResult TemplateFile::Open(const std::string& path) {
  Close();
  switch (platform::ReadRegularFile(path.c_str(), kTemplateSizeLimit, &bytes_)) {
    case platform::ReadResult::kRead:
      isOpen_ = true;
      return OpenResult::kOpened;
    case platform::ReadResult::kTooLarge:
      return OpenResult::kTooLarge;
    case platform::ReadResult::kCannotOpen:
    case platform::ReadResult::kNotRegularFile:
      break;
  }
  return OpenResult::kCannotOpen;
}

void TemplateFile::Close() {
  bytes_.clear();
  bytes_.shrink_to_fit();
  position_ = 0;
  isOpen_ = false;
}

bool TemplateFile::ReadPiece(std::string* piece) {
  piece->clear();
  if (position_ >= bytes_.size()) return false;
  const size_t end = bytes_.size();
  while (piece->size() < kTemplatePieceSize && position_ < end) {
    char c = bytes_[position_++];
    // Looking ahead in the whole buffer keeps the pair together: a CR as byte 511 takes its LF
    // along.
    if (c == '\r' && position_ < end && bytes_[position_] == '\n') {
      c = '\n';
      ++position_;
    }
    piece->push_back(c);
    if (c == '\n') break;
  }
  // The position has already passed any bytes cut here, and an empty piece can still return true.
  piece->resize(std::strlen(piece->c_str()));
  return true;
}

// Leaves the position at the end.
std::string TemplateFile::ReadAll() {
  Rewind();
  std::string all, piece;
  while (ReadPiece(&piece)) all += piece;
  return all;
}
