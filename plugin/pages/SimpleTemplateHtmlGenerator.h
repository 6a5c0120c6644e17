// CSimpleTemplateHTMLGenerator: the pages of a gallery built from the chosen style's template
// files ("IndexPage.htm", "SubPage.htm", "Thumbnail.htm", "Caption.htm", and "FrameSet.htm" for
// a frame-set style) in the folder the host names for styles. Every piece of template text
// passes through token substitution before it is written. The templates stay open from Init to
// destruction. Reads the working settings; borrows the build run's grids.
#ifndef VITRINE_PLUGIN_PAGES_SIMPLETEMPLATEHTMLGENERATOR_H
#define VITRINE_PLUGIN_PAGES_SIMPLETEMPLATEHTMLGENERATOR_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "pages/HtmlGenerator.h"
#include "pages/OutputSizes.h"
#include "pages/TemplateFile.h"
#include "sdk/LmTypes.h"
#include "settings/AlbumPlace.h"

// The values the page writers leave for token substitution. A field keeps its value until a
// writer sets it again.
struct TokenContext {
  std::string previousIndexName;      // file name of the previous index page
  std::string nextIndexName;          // file name of the next index page
  std::string pageLabel;              // "page n of m", empty on a one-page gallery
  std::string imageName;              // the image of the page or cell, unchanged
  std::string imageNameUrl;           // the page's image, URL-escaped
  std::string previousImageUrl;       // the previous image, URL-escaped; empty for the first
  std::string nextImageUrl;           // the next image, URL-escaped; empty for the last
  std::string cellNameUrl;            // the cell's image, URL-escaped
  std::string fileInfo;               // the image's file information text
  std::string frameIndexName;         // file name of index page 1 (frame-set styles)
  std::string firstPageName;          // file name of the page of image 0, URL-escaped (frame sets)
  std::string pageDepth;              // from the page's folder to the gallery's: "" or "../"
  const AlbumEntry* album = nullptr;  // the album of a cell of the album list
};

// Which of the tokens beyond the Parts' vocabulary text holds.
StyleTokenUse TokenUseOf(std::string_view text);

// A piece of template text under substitution.
struct TokenText {
  explicit TokenText(std::string text = {});
  std::string bytes;
};

class CSimpleTemplateHTMLGenerator : public IHTMLGenerator {
 public:
  CSimpleTemplateHTMLGenerator() = default;

  // Stores the six values, asks the host for the style root and opens the templates of the
  // working settings' styleName. -1 without a style name or when one of the four required
  // templates cannot be opened; the host's result when it cannot name the style root.
  int16_t Init(int16_t columns, int16_t gridRows, int32_t pageCount, int32_t imageCount,
               char** imageNames, char** imageInfos) override;
  // Image pages, index pages (one in a frame-set style), the frame set page, the arrow and
  // style images, then the browser. -1 without Init; the first failing image page's result;
  // -1 when the last index page or the frame set page cannot be written.
  int16_t Generate() override;
  ~CSimpleTemplateHTMLGenerator() override = default;

  // The gallery's images folder (ending with the separator): the arrow images and the style's
  // own images are written there by Generate.
  virtual void SetImagesFolder(const char* path);

  // Replaces every token of text by its value, and the tokens of each value in turn; a token
  // whose drop condition holds is left in place and sets *dropLine. A value that leads back to
  // its own token leaves that token as text, and so do the tokens of values once the values
  // they bring in would pass 64 KiB for one token of the piece or 4 MiB for the piece (the
  // piece's own tokens are always replaced). True when something was replaced.
  virtual bool SubstituteTokens(TokenText* text, int32_t pageNumber, bool* dropLine);
  // Substitutes text; true when the piece is to be written (no drop condition held).
  bool ApplyPieceRule(TokenText* text, int32_t pageNumber);

  // The pixel sizes of the gallery's outputs for the size and "srcset" tokens; the table must
  // outlive Generate. Without one those tokens know no sizes: a size token gives nothing and a
  // "srcset" names the image or thumbnail alone.
  void SetOutputSizes(const OutputSizeTable* table) { outputSizes = table; }

  // What the working settings' style asks for beyond the Parts' tokens, from its templates as
  // they are now; nothing when the host names no style root or a template cannot be read.
  static StyleTokenUse ReadStyleTokenUse();

  TokenContext& Context() { return context; }
  bool IsFrameSet() const { return isFrameSet != 0; }

 protected:
  virtual int16_t WriteImagePages();
  virtual int16_t WriteImagePage(const char* name, const char* prevName, const char* nextName,
                                 const char* pagesFolder, int32_t imageIndex);
  virtual int16_t WriteIndexPage(int32_t pageNumber, int32_t* imageCursor, const char* filePath);
  virtual int16_t OpenTemplates();
  // True when the style has an "images" subfolder; folderRecord is filled for it. False too when
  // its path does not fit the record.
  virtual bool FindStyleImagesFolder(LmFolderSpec* folderRecord);
  // Copies every file of the folder into the images folder, replacing files of the same
  // names; a file that cannot be copied is skipped. The host's result.
  virtual int16_t CopyStyleImages(const LmFolderSpec* folderRecord);
  virtual int16_t WriteFrameSet(const char* firstIndexPagePath);
  // The thumbnail table of an index page from image *imageCursor on (always 0). asRows: the
  // table writes the row tags and filler cells, the templates bring the cells.
  virtual int16_t WriteThumbnailTable(std::FILE* file, int32_t* imageCursor, bool asRows);
  // The albums in this one, one cell each from the style's "Album.htm", or the built-in table
  // in a style without it. Nothing outside an album build or for an album without albums.
  virtual void WriteAlbumList(std::FILE* file);
  // True when the style writes a frame set for this gallery: an album of albums only has no
  // photo to show in one.
  bool WritesFrameSet() const { return isFrameSet != 0 && imageCount > 0; }

  int16_t columns = 0;
  int16_t gridRows = 0;
  int32_t pageCount = 0;
  int32_t imageCount = 0;
  uint8_t initialized = 0;
  uint8_t hasImagesFolder = 0;
  uint8_t isFrameSet = 0;
  char** imageNames = nullptr;
  char** imageInfos = nullptr;
  std::string styleRoot;
  std::string indexTemplatePath;
  std::string subPageTemplatePath;
  std::string thumbnailTemplatePath;
  std::string captionTemplatePath;
  std::string imagesFolder;
  std::string firstImagePagePath;
  std::string frameSetTemplatePath;
  std::string frameSetPagePath;
  TemplateFile indexTemplate;
  TemplateFile subPageTemplate;
  TemplateFile thumbnailTemplate;
  TemplateFile captionTemplate;
  TemplateFile frameSetTemplate;
  TemplateFile albumTemplate;   // optional: one cell of the album list
  bool hasAlbumsToken = false;  // the index template places the album list itself
  TokenContext context;
  const OutputSizeTable* outputSizes = nullptr;

 private:
  struct Substitution;
  // The value of token (its position in the token order); fileNameMark is set by "%FILENAME%"
  // or "%WHOLEFILENAME%" and read by "%FILEINFO%", which then follows a file name caption.
  std::string TokenValue(int token, int32_t pageNumber, bool* fileNameMark);
  // TokenValue within one substitution.
  std::string ValueOf(int token, Substitution* state);
  // Appends text with its tokens replaced to *out. ancestors: the tokens whose values text came
  // from, which stay as text within it.
  void Expand(std::string_view text, uint64_t ancestors, Substitution* state, std::string* out);
  bool DropConditionHolds(int token, int32_t pageNumber) const;
  // The sizes of the outputs of the image called name; all unknown when there are none.
  const OutputSizes& SizesOf(const std::string& name) const;
  // The file info of image i for the context ("" when there is none).
  std::string FileInfoOf(int32_t i) const;
};

#endif  // VITRINE_PLUGIN_PAGES_SIMPLETEMPLATEHTMLGENERATOR_H
