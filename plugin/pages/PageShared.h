// What both page generators share: the names of the index pages, the page that shows an image,
// the HTML-escaped writer, the character set META line, the built-in banner, the output folders
// and opening the finished gallery. Reads the working settings (WorkingSettings() must be set).
#ifndef VITRINE_PLUGIN_PAGES_PAGESHARED_H
#define VITRINE_PLUGIN_PAGES_PAGESHARED_H

#include <cstdint>
#include <cstdio>
#include <string>

#include "hostlink/Strings.h"

// The indexed string, or "" when the dialog manager cannot give it.
std::string PageString(StringRef ref);

// A page file opened for writing ("w"), closed on every way out; get() is null when it could
// not be created.
class PageFile {
 public:
  explicit PageFile(const std::string& path);
  ~PageFile();
  PageFile(const PageFile&) = delete;
  PageFile& operator=(const PageFile&) = delete;
  std::FILE* get() const { return file_; }

 private:
  std::FILE* file_;
};

// "index.htm" for page 1, "index_<n>.htm" for any other number.
std::string IndexPageFileName(int32_t pageNumber);

// The number (from 1) of the index page that shows image imageIndex with rows x columns images
// per page; 0 when pageCount < 1 or the image lies beyond the last page.
int32_t PageOfImage(int32_t imageIndex, int32_t pageCount);

// The caption of an image: name + ".jpg", shown as its first 16 bytes and "..." when that text
// is 20 bytes or longer. The cut never splits a character of the code page: it then keeps fewer
// bytes.
std::string CaptionOf(const char* imageName);

// text as HtmlEscapeInto gives it; nothing for an empty text.
void WriteHtmlEscaped(std::FILE* file, const char* text);

// The META line naming the character set of the host's script; nothing when the host cannot
// tell its script.
void WriteCharsetMeta(std::FILE* file);

// The grey banner table of the built-in pages: site name (and extraText, when given, after
// " / "), photographer and date. Nothing when all three texts are empty and extraText is null.
void WriteBanner(std::FILE* file, const char* extraText);

// Asks the host to open the page at pagePath in the web browser as a file address. An empty
// path does nothing; the host's answer is not looked at.
void OpenInBrowser(const char* pagePath);

// Joins parent (ending with the separator), name and the separator into out (300 bytes) and
// creates that folder; a folder that exists already is fine. 0, or kLmErrPathTooLong (out
// emptied, nothing created) when the joined path does not fit out.
inline constexpr int kOutputFolderSize = 300;
int16_t MakeOutputFolder(const char* parent, const char* name, char* out);

#endif  // VITRINE_PLUGIN_PAGES_PAGESHARED_H
