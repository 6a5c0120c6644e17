// Page assembly of the template generator: the image pages, the index pages and the thumbnail
// table that takes the place of "%THUMBNAILS%" or "%THUMBNAILSROWS%".

#include <cstdio>
#include <string>
#include <utility>

#include "hostlink/Strings.h"
#include "pages/AlbumLinks.h"
#include "pages/HtmlEncoding.h"
#include "pages/PageFile.h"
#include "pages/PageNames.h"
#include "pages/PageWriting.h"
#include "pages/SimpleTemplateHtmlGenerator.h"
#include "platform/Platform.h"
#include "sdk/LmTypes.h"
#include "settings/AlbumPlace.h"
#include "settings/GallerySettings.h"

namespace {

constexpr const char* kThumbnailsToken = "%THUMBNAILS%";
constexpr const char* kThumbnailRowsToken = "%THUMBNAILSROWS%";
constexpr const char* kAlbumsToken = "%ALBUMS%";
constexpr const char* kFillerCell = "\t\t<TD align=\"center\" valign=\"center\">\t&nbsp;</TD>\n";

}  // namespace

std::string CSimpleTemplateHTMLGenerator::FileInfoOf(int32_t i) const {
  if (imageInfos == nullptr || imageInfos[i] == nullptr) return std::string();
  return imageInfos[i];
}

int16_t CSimpleTemplateHTMLGenerator::WriteImagePages() {
  return WriteEachImagePage(
      WorkingSettings()->destinationFolder, PageString(strings::kPagesFolder).c_str(), imageNames,
      static_cast<int32_t>(gridRows) * columns, true,
      [this](const char* name, const char* prevName, const char* nextName, const char* pagesFolder,
             int32_t i) { return WriteImagePage(name, prevName, nextName, pagesFolder, i); });
}

int16_t CSimpleTemplateHTMLGenerator::WriteImagePage(const char* name, const char* prevName,
                                                     const char* nextName, const char* pagesFolder,
                                                     int32_t imageIndex) {
  const std::string path = std::string(pagesFolder) + name + PageString(strings::kPageExtension);
  if (imageIndex == 0) firstImagePagePath = path;
  PageFile page(path);
  if (page.get() == nullptr) return kLmErrParam;

  context.imageName = name;
  // Image pages lie one folder below the gallery, so the way up and the trail need one more step
  // than on an index page.
  context.pageDepth = "../";
  context.album = nullptr;
  context.imageNameUrl = UrlEscape(name);
  // A missing neighbour becomes an empty string, which is the drop condition of "%PREVIMAGE%" and
  // "%NEXTIMAGE%": the piece holding the link is then left out.
  context.previousImageUrl = prevName != nullptr ? UrlEscape(prevName) : std::string();
  context.nextImageUrl = nextName != nullptr ? UrlEscape(nextName) : std::string();
  if (WorkingSettings()->fileInfoCaption) context.fileInfo = FileInfoOf(imageIndex);
  // The one index page of a frame-set style shows every image.
  const int32_t pageNumber = isFrameSet ? 1 : PageOfImage(imageIndex, pageCount);

  // The open template is shared by all image pages; without the rewind every page after the first
  // would come out empty.
  subPageTemplate.Rewind();
  std::string piece;
  while (subPageTemplate.ReadPiece(&piece)) {
    TokenText text(std::move(piece));
    if (ApplyPieceRule(&text, pageNumber)) WriteText(page.get(), text.bytes.c_str());
  }
  return 0;
}

int16_t CSimpleTemplateHTMLGenerator::WriteIndexPage(int32_t pageNumber, int32_t* imageCursor,
                                                     const char* filePath) {
  PageFile page(filePath);
  std::FILE* file = page.get();
  if (file == nullptr) return kLmErrParam;
  indexTemplate.Rewind();

  // The names wrap around: of three pages, page 1 has page 3 before it and page 3 has page 1 after
  // it. In the page's own pieces the drop conditions for the first and last page keep the wrapped
  // links out.
  const std::string previousIndex = IndexPageFileName(pageNumber == 1 ? pageCount : pageNumber - 1);
  const std::string nextIndex = IndexPageFileName(pageNumber >= pageCount ? 1 : pageNumber + 1);
  std::string label;
  if (pageCount != 1) {
    char text[kStringBufferSize] = {};
    std::snprintf(text, sizeof text, PageString(strings::kPageLabelFormat).c_str(), pageNumber,
                  pageCount);
    label = text;
  }

  int32_t cursor = *imageCursor;
  // The first index page lists the albums in this one: where the template says, or in a style
  // that does not, before the first thumbnail table (or at the end of the page).
  bool albumsDue = pageNumber == 1 && RunAlbumPlace().isAlbum;
  std::string piece;
  while (indexTemplate.ReadPiece(&piece)) {
    context.previousIndexName = previousIndex;
    context.nextIndexName = nextIndex;
    context.pageLabel = label;
    // WriteImagePage leaves "../" here, which would send "%PARENT%" and "%TRAIL%" one folder too
    // high from an index page.
    context.pageDepth.clear();
    context.album = nullptr;
    TokenText text(std::move(piece));
    // The table and album list markers are not in the token vocabulary, so they survive
    // substitution and can be searched for afterwards. A dropped piece still brings its table or
    // list; keep only decides about plain text.
    const bool keep = ApplyPieceRule(&text, pageNumber);
    // A table takes the place of the whole piece that holds its token.
    const bool hasThumbnails = text.bytes.find(kThumbnailsToken) != std::string::npos;
    const bool hasRows = text.bytes.find(kThumbnailRowsToken) != std::string::npos;
    // Outside an album build the list's line goes too, so that the page is as without albums.
    const bool hasAlbums = text.bytes.find(kAlbumsToken) != std::string::npos;
    if (albumsDue && (hasAlbums || (!hasAlbumsToken && (hasThumbnails || hasRows)))) {
      WriteAlbumList(file);
      albumsDue = false;
    }
    // Both tables move the same cursor, so a second one continues after the first. With 2 columns
    // and 3 rows, the first shows images 0 to 5 and the second starts at 6.
    if (hasThumbnails) WriteThumbnailTable(file, &cursor, false);
    if (hasRows) WriteThumbnailTable(file, &cursor, true);
    if (!hasThumbnails && !hasRows && !hasAlbums && keep) WriteText(file, text.bytes.c_str());
  }
  if (albumsDue && !hasAlbumsToken) WriteAlbumList(file);
  *imageCursor = cursor;
  return 0;
}

// Each round writes a row of thumbnails and then, if captions are on, a row of captions for the
// same images. With 5 images, 3 columns and asRows, the rows hold images 0 to 2, then 3, 4 and one
// filler cell; the second caption row has two cells and no filler.
int16_t CSimpleTemplateHTMLGenerator::WriteThumbnailTable(std::FILE* file, int32_t* imageCursor,
                                                          bool asRows) {
  const GallerySettings& settings = *WorkingSettings();
  // A frame-set style ignores the grid settings and lists every image in a single column.
  const int32_t rowCount = isFrameSet ? imageCount : settings.rows;
  const int32_t cellCount = isFrameSet ? 1 : settings.columns;
  int32_t& cursor = *imageCursor;
  // Trails the thumbnail cursor by one row: thumbnails advance first, then the captions catch up.
  int32_t captionCursor = cursor;

  // Fills the context for the cell of image i and writes the cell made from its template.
  auto writeCell = [&](const std::string& cellTemplate, int32_t i) {
    const char* name = imageNames[i];
    // The caller has already moved its cursor on, so a null name uses up its place in the row
    // without writing a cell.
    if (name == nullptr) return;
    context.imageName = name;
    context.album = nullptr;
    context.cellNameUrl = UrlEscape(name);
    TokenText text(cellTemplate);
    // The whole cell template is one piece here, so a single token whose drop condition holds
    // leaves out the entire cell, not just its line.
    if (ApplyPieceRule(&text, 0) && !text.bytes.empty()) WriteText(file, text.bytes.c_str());
  };

  for (int32_t row = 0; row < rowCount; ++row) {
    thumbnailTemplate.Rewind();
    captionTemplate.Rewind();
    // Ends the table early on a short last page, and guarantees that each row begun has at least
    // one image.
    if (cursor >= imageCount) return 0;
    const std::string thumbnail = thumbnailTemplate.ReadAll();
    bool rowOpen = false;
    for (int32_t c = 0; c < cellCount; ++c) {
      if (asRows && c == 0 && !thumbnail.empty() && cursor < imageCount) {
        WriteText(file, "\n<TR>\n");
        rowOpen = true;
      }
      if (cursor >= imageCount) {
        // Only the later rows of a table are filled out to full width.
        if (asRows && row != 0) {
          WriteText(file, kFillerCell);
          continue;
        }
        break;
      }
      if (settings.fileInfoCaption) context.fileInfo = FileInfoOf(cursor);
      writeCell(thumbnail, cursor++);
    }
    if (rowOpen) WriteText(file, "\n</TR>\n");

    // The caption cursor stays behind here, which does no harm because the settings that skip one
    // caption row skip them all.
    if (!settings.filenameCaption && !settings.fileInfoCaption) continue;
    const std::string caption = captionTemplate.ReadAll();
    rowOpen = false;
    for (int32_t c = 0; c < cellCount; ++c) {
      if (asRows && c == 0 && !caption.empty()) {
        WriteText(file, "\n<TR>\n");
        rowOpen = true;
      }
      if (captionCursor >= imageCount || caption.empty()) break;
      // Must be set again for each caption: the thumbnail loop has left the info of the row's last
      // image, so after images 0 to 2 the caption of image 0 would show that of image 2.
      context.fileInfo = settings.fileInfoCaption ? FileInfoOf(captionCursor) : std::string();
      writeCell(caption, captionCursor++);
    }
    if (rowOpen) WriteText(file, "\n</TR>\n");
  }
  return 0;
}

void CSimpleTemplateHTMLGenerator::WriteAlbumList(std::FILE* file) {
  const AlbumPlace& place = RunAlbumPlace();
  if (!albumTemplate.IsOpen()) {
    WriteBuiltInAlbumTable(file, WorkingSettings()->columns, IsFrameSet());
    return;
  }
  const std::string cellTemplate = albumTemplate.ReadAll();
  for (const AlbumEntry& album : place.subAlbums) {
    // Points into the run's album list without copying. The album tokens read through this
    // pointer, and their drop condition is what keeps them from being evaluated while it is null.
    context.album = &album;
    TokenText text(cellTemplate);
    if (ApplyPieceRule(&text, 0) && !text.bytes.empty()) WriteText(file, text.bytes.c_str());
  }
  context.album = nullptr;
}
