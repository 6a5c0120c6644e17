// CDefaultHTMLGenerator: the built-in pages, a fixed layout that needs no style files. The build
// run falls back to it when the chosen style cannot be used. It reads siteName, photographer,
// date, filenameCaption, rows, columns and destinationFolder of the working settings and
// always uses its own colours. The three arrow images must be in the images folder already.
#ifndef VITRINE_PLUGIN_PAGES_DEFAULTHTMLGENERATOR_H
#define VITRINE_PLUGIN_PAGES_DEFAULTHTMLGENERATOR_H

#include <cstdint>
#include <cstdio>

#include "pages/HtmlGenerator.h"

class CDefaultHTMLGenerator : public IHTMLGenerator {
 public:
  CDefaultHTMLGenerator() = default;

  // Stores the six values; cannot fail.
  int16_t Init(int16_t columns, int16_t gridRows, int32_t pageCount, int32_t imageCount,
               char** imageNames, char** imageInfos) override;
  // Image pages, then index pages, then the browser. -1 without Init; a failure of the image
  // pages is returned before any index page is written; otherwise the last index page's result.
  int16_t Generate() override;
  ~CDefaultHTMLGenerator() override = default;

 protected:
  // Every image's page in the "pages" folder; the last page's result (0 with none).
  virtual int16_t WriteImagePages();
  // One image page; prevName and nextName may be null. -1 when the file cannot be created.
  virtual int16_t WriteImagePage(const char* name, const char* prevName, const char* nextName,
                                 const char* pagesFolder, int32_t imageIndex);
  // One index page from image *imageCursor on; *imageCursor is moved to the first image of the
  // next page. -1 (cursor unchanged) when the file cannot be created.
  virtual int16_t WriteIndexPage(int32_t pageNumber, int32_t* imageCursor, char** imageNames,
                                 const char* filePath);
  virtual void WriteImageNavigation(std::FILE* file, const char* prevName, const char* nextName,
                                    int32_t imageIndex);
  virtual void WriteIndexNavigation(std::FILE* file, int32_t pageNumber);

  int16_t columns = 0;
  int16_t gridRows = 0;
  int32_t pageCount = 0;
  int32_t imageCount = 0;
  uint8_t initialized = 0;
  char** imageNames = nullptr;
  char** imageInfos = nullptr;
};

#endif  // VITRINE_PLUGIN_PAGES_DEFAULTHTMLGENERATOR_H
