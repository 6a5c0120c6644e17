#include "pages/TemplateFile.h"

#include <cstring>

#include "platform/Platform.h"

bool TemplateFile::Open(const std::string& path) {
  Close();
  file_ = platform::OpenFile(path.c_str(), "r");
  return file_ != nullptr;
}

void TemplateFile::Close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

void TemplateFile::Rewind() {
  if (file_ != nullptr) std::rewind(file_);
}

bool TemplateFile::ReadPiece(std::string* piece) {
  piece->clear();
  if (file_ == nullptr) return false;
  bool readAny = false;
  while (piece->size() < kTemplatePieceSize) {
    int c = std::getc(file_);
    if (c == EOF) break;
    readAny = true;
    if (c == '\r') {
      const int next = std::getc(file_);
      if (next == '\n') {
        c = '\n';
      } else if (next != EOF) {
        std::ungetc(next, file_);
      }
    }
    piece->push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  piece->resize(std::strlen(piece->c_str()));
  return readAny;
}

std::string TemplateFile::ReadAll() {
  Rewind();
  std::string all, piece;
  while (ReadPiece(&piece)) all += piece;
  return all;
}
