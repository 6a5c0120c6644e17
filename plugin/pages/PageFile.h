// The files and folders of a gallery's pages, and opening the finished gallery in the browser.
#ifndef VITRINE_PLUGIN_PAGES_PAGEFILE_H
#define VITRINE_PLUGIN_PAGES_PAGEFILE_H

#include <cstdint>
#include <cstdio>
#include <string>

// A page file opened for writing ("w"), closed and put in place on every way out; get() is null
// when it could not be created. A page that cannot be created or put in place is noted as the
// build's failed write (hostlink/OutputWrites.h).
class PageFile {
 public:
  explicit PageFile(const std::string& path);
  ~PageFile();
  PageFile(const PageFile&) = delete;
  PageFile& operator=(const PageFile&) = delete;
  std::FILE* get() const { return file_; }

 private:
  std::string path_;
  std::FILE* file_;
};

// Joins parent (ending with the separator), name and the separator into out (300 bytes) and
// creates that folder; a folder that exists already is fine. 0, or kLmErrPathTooLong (out
// emptied, nothing created) when the joined path does not fit out.
inline constexpr int kOutputFolderSize = 300;
int16_t MakeOutputFolder(const char* parent, const char* name, char* out);

// Makes the gallery's pages folder in destinationFolder and calls
// write(name, prevName, nextName, pagesFolder, imageIndex) for each image of the name grid
// (slots entries; null entries are skipped, and the neighbours are the grid's entries on either
// side, null at its ends). Both generators write their image pages this way; they differ only
// in failures: with stopAtFirstFailure the first page's failure is the result, without it every
// page is tried and the last page's result counts. The folder's failure comes first either way.
template <typename Write>
int16_t WriteEachImagePage(const char* destinationFolder, const char* pagesFolderName,
                           char** imageNames, int32_t slots, bool stopAtFirstFailure, Write write) {
  char pagesFolder[kOutputFolderSize];
  const int16_t folderResult = MakeOutputFolder(destinationFolder, pagesFolderName, pagesFolder);
  if (folderResult != 0) return folderResult;
  if (imageNames == nullptr) return 0;
  int16_t result = 0;
  for (int32_t i = 0; i < slots; ++i) {
    if (imageNames[i] == nullptr) continue;
    const char* prevName = i > 0 ? imageNames[i - 1] : nullptr;
    const char* nextName = i + 1 < slots ? imageNames[i + 1] : nullptr;
    result = write(imageNames[i], prevName, nextName, static_cast<const char*>(pagesFolder), i);
    if (result != 0 && stopAtFirstFailure) return result;
  }
  return result;
}

// Asks the host to open the page at pagePath in the web browser as a file address. An empty
// path does nothing; the host's answer is not looked at.
void OpenInBrowser(const char* pagePath);

#endif  // VITRINE_PLUGIN_PAGES_PAGEFILE_H
