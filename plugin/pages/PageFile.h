// The files and folders of a gallery's pages, and opening the finished gallery in the browser.
#ifndef VITRINE_PLUGIN_PAGES_PAGEFILE_H
#define VITRINE_PLUGIN_PAGES_PAGEFILE_H

#include <cstdint>
#include <cstdio>
#include <string>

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

// Joins parent (ending with the separator), name and the separator into out (300 bytes) and
// creates that folder; a folder that exists already is fine. 0, or kLmErrPathTooLong (out
// emptied, nothing created) when the joined path does not fit out.
inline constexpr int kOutputFolderSize = 300;
int16_t MakeOutputFolder(const char* parent, const char* name, char* out);

// Asks the host to open the page at pagePath in the web browser as a file address. An empty
// path does nothing; the host's answer is not looked at.
void OpenInBrowser(const char* pagePath);

#endif  // VITRINE_PLUGIN_PAGES_PAGEFILE_H
