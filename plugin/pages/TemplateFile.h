// One template of a style, read in the pieces that token substitution works on: at most
// kTemplatePieceSize bytes, each ending after a line feed. A carriage return directly before a
// line feed is dropped, so templates written with CR LF give the same pieces as with LF.
// Only a regular file of at most kTemplateSizeLimit bytes is a template: a folder, a FIFO or a
// device in its place (or a link to one) cannot be opened, so it can neither block the build
// nor fill its memory. The template is read whole, and cut into its pieces, when it is opened.
#ifndef VITRINE_PLUGIN_PAGES_TEMPLATEFILE_H
#define VITRINE_PLUGIN_PAGES_TEMPLATEFILE_H

#include <cstddef>
#include <string>
#include <vector>

inline constexpr size_t kTemplatePieceSize = 511;
// Far above any page template; large content such as images belongs in the style's own
// "images" folder.
inline constexpr size_t kTemplateSizeLimit = 1024 * 1024;

class TemplateFile {
 public:
  enum class OpenResult { kOpened, kCannotOpen, kTooLarge };

  TemplateFile() = default;
  TemplateFile(const TemplateFile&) = delete;
  TemplateFile& operator=(const TemplateFile&) = delete;

  // Reads the template at path (ANSI). kCannotOpen when there is no regular file there or it
  // cannot be read; kTooLarge when it holds more than kTemplateSizeLimit bytes. Either way the
  // template is closed.
  OpenResult Open(const std::string& path);
  bool IsOpen() const { return isOpen_; }
  void Close();

  // Back to the first piece.
  void Rewind() { position_ = 0; }
  // The next piece into *piece; false at the end. A piece is used as a text, so it ends at the
  // first NUL byte it holds.
  bool ReadPiece(std::string* piece);
  // Every piece from the start, joined.
  std::string ReadAll();

 private:
  // The pieces are cut once, when the template is read: a build walks each template once a page.
  void CutPieces(const std::string& bytes);

  std::vector<std::string> pieces_;
  std::string all_;      // every piece, joined
  size_t position_ = 0;  // of the next piece
  bool isOpen_ = false;
};

#endif  // VITRINE_PLUGIN_PAGES_TEMPLATEFILE_H
