/*
 * Reads a template once, keeps it both as pieces and as joined text, and hands the pieces out by a
 * position that ReadAll moves to the end, so ReadPiece gives nothing after it until Rewind.
 */
#include "pages/TemplateFile.h"

#include <cstring>

#include "platform/Platform.h"

TemplateFile::OpenResult TemplateFile::Open(const std::string& path) {
  Close();
  std::string bytes;
  switch (platform::ReadRegularFile(path.c_str(), kTemplateSizeLimit, &bytes)) {
    case platform::ReadResult::kRead:
      CutPieces(bytes);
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

void TemplateFile::CutPieces(const std::string& bytes) {
  const size_t end = bytes.size();
  std::string piece;
  for (size_t position = 0; position < end;) {
    piece.clear();
    while (piece.size() < kTemplatePieceSize && position < end) {
      char c = bytes[position++];
      // Looks ahead in the source bytes, so a CR LF after 510 bytes goes in as one line feed, the
      // 511th byte, and is not split between pieces.
      if (c == '\r' && position < end && bytes[position] == '\n') {
        c = '\n';
        ++position;
      }
      piece.push_back(c);
      if (c == '\n') break;
    }
    // A NUL costs only the rest of its own piece; the next piece starts after it.
    piece.resize(std::strlen(piece.c_str()));
    pieces_.push_back(piece);
    all_ += piece;
  }
}

void TemplateFile::Close() {
  pieces_.clear();
  pieces_.shrink_to_fit();
  all_.clear();
  all_.shrink_to_fit();
  position_ = 0;
  isOpen_ = false;
}

bool TemplateFile::ReadPiece(std::string* piece) {
  if (position_ >= pieces_.size()) {
    piece->clear();
    return false;
  }
  *piece = pieces_[position_++];
  return true;
}

std::string TemplateFile::ReadAll() {
  position_ = pieces_.size();
  return all_;
}
