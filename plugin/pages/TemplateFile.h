// One open template of a style, read in the pieces that token substitution works on: at most
// kTemplatePieceSize bytes, each ending after a line feed. A carriage return directly before a
// line feed is dropped, so templates written with CR LF give the same pieces as with LF.
#ifndef VITRINE_PLUGIN_PAGES_TEMPLATEFILE_H
#define VITRINE_PLUGIN_PAGES_TEMPLATEFILE_H

#include <cstdio>
#include <string>

inline constexpr size_t kTemplatePieceSize = 511;

class TemplateFile {
 public:
  TemplateFile() = default;
  ~TemplateFile() { Close(); }
  TemplateFile(const TemplateFile&) = delete;
  TemplateFile& operator=(const TemplateFile&) = delete;

  // Opens path for reading; false when it cannot be opened.
  bool Open(const std::string& path);
  bool IsOpen() const { return file_ != nullptr; }
  void Close();

  // Back to the first piece.
  void Rewind();
  // The next piece into *piece; false at the end. A piece is used as a text, so it ends at the
  // first NUL byte it holds.
  bool ReadPiece(std::string* piece);
  // Every piece from the start, joined.
  std::string ReadAll();

 private:
  std::FILE* file_ = nullptr;
};

#endif  // VITRINE_PLUGIN_PAGES_TEMPLATEFILE_H
