// IHTMLGenerator: what the build run asks of a page generator once every image is exported.
// The build run owns the name and file-info grids (columns x gridRows entries, image i at entry
// i, null from imageCount on) and keeps them alive until Generate returns.
#ifndef VITRINE_PLUGIN_PAGES_HTML_GENERATOR_H
#define VITRINE_PLUGIN_PAGES_HTML_GENERATOR_H

#include <cstdint>

class IHTMLGenerator {
 public:
  // Stores the gallery's shape and borrows the grids. 0 when the generator is ready.
  virtual int16_t Init(int16_t columns, int16_t gridRows, int32_t pageCount, int32_t imageCount,
                       char** imageNames, char** imageInfos) = 0;
  // Writes every page and opens the gallery in the browser. -1 without a successful Init.
  virtual int16_t Generate() = 0;
  virtual ~IHTMLGenerator();
};

#endif  // VITRINE_PLUGIN_PAGES_HTML_GENERATOR_H
