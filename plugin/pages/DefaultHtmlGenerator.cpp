/*
 * Writes a complete gallery as fixed HTML: one page for each image, then the index pages with
 * their thumbnail grids, and at last opens the first index page in the browser. Init must come
 * before Generate, which drives the other methods. The index pages share one image cursor, which
 * each page moves on for the next. Pages are written piece by piece to an open file, so the order
 * of the WriteText calls is the order of the markup. Names go into addresses through UrlEscape and
 * into visible text through the HTML escapes.
 */
#include "pages/DefaultHtmlGenerator.h"

#include <string>

#include "hostlink/Strings.h"
#include "pages/AlbumLinks.h"
#include "pages/HtmlEncoding.h"
#include "pages/PageFile.h"
#include "pages/PageNames.h"
#include "pages/PageWriting.h"
#include "platform/Platform.h"
#include "sdk/LmTypes.h"
#include "settings/GallerySettings.h"

namespace {

constexpr const char* kBodyLine =
    "<BODY bgcolor=\"#ffffff\" link=\"#ff0000\" vlink=\"#52188C\">\n\n";
// Leaves the table row open for the cells; kNavigationEnd closes the same elements in reverse
// order, so the two must be changed together.
constexpr const char* kNavigationStart =
    "\n<P><CENTER>\n<TABLE border=\"0\" cellpadding=\"0\" cellspacing=\"2\" width=\"200\">\n<TR>\n";
constexpr const char* kNavigationEnd = "</TR>\n</TABLE>\n</CENTER></P>\n\n";
// Ends inside the opened alt attribute: WriteArrowCell closes the src quote before it, then adds
// the escaped alt text and the closing quote.
constexpr const char* kArrowSize = " height=\"30\" width=\"30\" border=\"0\" alt=\"";

// The head of every built-in page up to and including the BODY line.
void WriteHead(std::FILE* file, const char* title) {
  WriteText(file, "<HTML>\n\t<HEAD>\n\t\t<TITLE>");
  // Titles are image or site names, so a "&" or "<" in them must not reach the page as markup.
  WriteHtmlEscaped(file, title);
  WriteText(file, "</TITLE>\n");
  WriteText(file, "\t\t<META name=\"generator\" content=\"");
  WriteText(file, PageString(strings::kGeneratorName).c_str());
  WriteText(file, "\">\n");
  WriteCharsetMeta(file);
  WriteText(file, "\t</HEAD>\n\n");
  WriteText(file, kBodyLine);
}

// One navigation cell: a link around an arrow image. imagePrefix reaches the gallery's root
// from the page ("../" on image pages).
void WriteArrowCell(std::FILE* file, const std::string& target, const char* imagePrefix,
                    StringRef arrow, const char* altText) {
  WriteText(file, "\t<TD width=\"80\" align=\"center\"><A href=\"");
  // The target goes out as it is, so callers must pass an address that is already escaped.
  WriteText(file, target.c_str());
  WriteText(file, "\"><IMG src=\"");
  WriteText(file, imagePrefix);
  WriteText(file, (PageString(strings::kImagesFolder) + "/" + PageString(arrow) + "\"").c_str());
  WriteText(file, kArrowSize);
  WriteHtmlEscaped(file, altText);
  WriteText(file, "\"></A></TD>\n");
}

// In an album build, the trail of the albums above the page's album, from a page at depth.
void WriteAlbumTrail(std::FILE* file, const std::string& depth) {
  // The built-in pages have no frame set, so false makes each link of the trail lead to an album's
  // index page.
  const std::string trail = AlbumTrail(depth, false);
  if (trail.empty()) return;
  WriteText(file, "<P><CENTER>");
  WriteText(file, trail.c_str());
  WriteText(file, "</CENTER></P>\n\n");
}

}  // namespace

int16_t CDefaultHTMLGenerator::Init(int16_t columns, int16_t gridRows, int32_t pageCount,
                                    int32_t imageCount, char** imageNames, char** imageInfos) {
  this->columns = columns;
  this->gridRows = gridRows;
  this->pageCount = pageCount;
  this->imageCount = imageCount;
  // Only the pointers are kept, so the caller's arrays must stay valid until Generate has
  // returned; this class does not free them.
  this->imageNames = imageNames;
  this->imageInfos = imageInfos;
  initialized = 1;
  return 0;
}

int16_t CDefaultHTMLGenerator::Generate() {
  if (!initialized) return kLmErrParam;
  const int16_t pagesResult = WriteImagePages();
  if (pagesResult != 0) return pagesResult;
  // Index of the first image not yet placed on an index page; each WriteIndexPage call starts
  // there and moves it on.
  int32_t cursor = 0;
  int16_t result = 0;
  std::string firstPage;
  for (int32_t page = 1; page <= pageCount; ++page) {
    const std::string path = WorkingSettings()->destinationFolder + IndexPageFileName(page);
    if (page == 1) firstPage = path;
    result = WriteIndexPage(page, &cursor, imageNames, path.c_str());
  }
  // The browser starts after the loop, when the image pages and index pages that its links lead to
  // have had their turn.
  OpenInBrowser(firstPage.c_str());
  return result;
}

int16_t CDefaultHTMLGenerator::WriteImagePages() {
  return WriteEachImagePage(
      WorkingSettings()->destinationFolder, PageString(strings::kPagesFolder).c_str(), imageNames,
      static_cast<int32_t>(gridRows) * columns, false,
      [this](const char* name, const char* prevName, const char* nextName, const char* pagesFolder,
             int32_t i) { return WriteImagePage(name, prevName, nextName, pagesFolder, i); });
}

int16_t CDefaultHTMLGenerator::WriteImagePage(const char* name, const char* prevName,
                                              const char* nextName, const char* pagesFolder,
                                              int32_t imageIndex) {
  // The file on disk gets the plain name, while links to it use UrlEscape(name): the page of "a b"
  // is linked as "a%20b" plus the extension.
  PageFile page(std::string(pagesFolder) + name + PageString(strings::kPageExtension));
  std::FILE* file = page.get();
  if (file == nullptr) return kLmErrParam;
  WriteHead(file, name);
  WriteBanner(file, name);
  WriteImageNavigation(file, prevName, nextName, imageIndex);
  // Image pages lie one folder below the album's, so the trail and the image address both have to
  // climb one level first.
  WriteAlbumTrail(file, "../");
  WriteText(file, "<P><CENTER><IMG src=\"../");
  WriteText(file, (PageString(strings::kImagesFolder) + "/" + UrlEscape(name) +
                   PageString(strings::kImageExtension))
                      .c_str());
  WriteText(file, "\" border=\"0\" alt=\"");
  WriteHtmlEscaped(file, name);
  WriteText(file, "\"></CENTER></P>\n");
  WriteText(file, "</BODY>\n\n</HTML>\n");
  return 0;
}

void CDefaultHTMLGenerator::WriteImageNavigation(std::FILE* file, const char* prevName,
                                                 const char* nextName, int32_t imageIndex) {
  const std::string extension = PageString(strings::kPageExtension);
  WriteText(file, kNavigationStart);
  // The first image has no previous page and the last no next one; a null name drops the cell.
  // Neighbours lie in the same folder, so their links need no prefix, unlike the arrow images.
  if (prevName != nullptr) {
    WriteArrowCell(file, UrlEscape(prevName) + extension, "../", strings::kPreviousArrow,
                   PageString(strings::kPreviousLabel).c_str());
  }
  // Leads back to the index page that shows this image, not always to the first one.
  WriteArrowCell(file, "../" + IndexPageFileName(PageOfImage(imageIndex, pageCount)), "../",
                 strings::kHomeArrow, PageString(strings::kHomeLabel).c_str());
  if (nextName != nullptr) {
    WriteArrowCell(file, UrlEscape(nextName) + extension, "../", strings::kNextArrow,
                   PageString(strings::kNextLabel).c_str());
  }
  WriteText(file, kNavigationEnd);
}

int16_t CDefaultHTMLGenerator::WriteIndexPage(int32_t pageNumber, int32_t* imageCursor,
                                              char** imageNames, const char* filePath) {
  PageFile page(filePath);
  std::FILE* file = page.get();
  if (file == nullptr) return kLmErrParam;
  const GallerySettings& settings = *WorkingSettings();
  const std::string pages = PageString(strings::kPagesFolder);
  const std::string thumbnails = PageString(strings::kThumbnailsFolder);
  const std::string pageExtension = PageString(strings::kPageExtension);
  const std::string imageExtension = PageString(strings::kImageExtension);

  WriteHead(file, settings.siteName);
  WriteBanner(file, nullptr);
  WriteIndexNavigation(file, pageNumber);
  WriteAlbumTrail(file, "");
  // The sub-albums appear on the first index page only, ahead of the thumbnails, so that later
  // pages don't repeat them.
  if (pageNumber == 1) WriteBuiltInAlbumTable(file, settings.columns, false);
  WriteText(file, "<CENTER><TABLE cellspacing=10 cellpadding=0 border=0>\n");
  // Each grid row is walked twice, once for thumbnails and once for captions. Both cursors start
  // at the same image and take the same steps, so a caption row covers the images of the row above
  // it.
  int32_t thumbnailCursor = *imageCursor;
  int32_t captionCursor = *imageCursor;
  // Stops at the grid's size or at the last image. With 2 rows, 3 columns and 7 images, the first
  // page takes images 0 to 5 and leaves the cursor at 6; the second writes one row with one cell.
  for (int32_t row = 0; row < settings.rows && thumbnailCursor < imageCount; ++row) {
    WriteText(file, "\t<TR>\n\t\t<!-- Thumbnails with hyperlinks -->\n");
    for (int32_t c = 0; c < settings.columns && thumbnailCursor < imageCount; ++c) {
      const char* name = imageNames[thumbnailCursor++];
      // The cursor has already moved on, so a null name uses up its column without a cell. The
      // caption loop does the same, which keeps both rows in step.
      if (name == nullptr) continue;
      const std::string url = UrlEscape(name);
      WriteText(file, "\t\t<TD align=\"center\">\t<A href=\"");
      WriteText(file, (pages + "/" + url + pageExtension + "\"><IMG src=\"" + thumbnails + "/" +
                       url + imageExtension + "\" border=\"0\" alt=\"")
                          .c_str());
      WriteHtmlEscaped(file, name);
      WriteText(file, "\"></A>\t</TD>\n");
    }
    WriteText(file, "\t</TR>\n");
    // Without captions captionCursor stays behind, which does no harm because nothing else reads
    // it; the page's result comes from thumbnailCursor.
    if (!settings.filenameCaption) continue;
    WriteText(file, "\t<TR>\n\t\t<!-- Captions with hyperlinks -->\n");
    for (int32_t c = 0; c < settings.columns && captionCursor < imageCount; ++c) {
      const char* name = imageNames[captionCursor++];
      if (name == nullptr) continue;
      WriteText(file, "\t\t<TD align=\"center\" valign=\"top\">\t<A href = \"");
      WriteText(file,
                (pages + "/" + UrlEscape(name) + pageExtension + "\"><FONT size=\"2\">").c_str());
      WriteHtmlEscaped(file, CaptionOf(name).c_str());
      WriteText(file, "</FONT></A>\t</TD>\n");
    }
    WriteText(file, "\t</TR>\n");
  }
  WriteText(file, "</TABLE></CENTER>\n\n</BODY>\n\n</HTML>\n");
  *imageCursor = thumbnailCursor;
  return 0;
}

void CDefaultHTMLGenerator::WriteIndexNavigation(std::FILE* file, int32_t pageNumber) {
  // Both names are made up front, but used only when the page has that neighbour; for page 1 the
  // name for page 0 is never written.
  const std::string prevName = IndexPageFileName(pageNumber - 1);
  const std::string nextName = IndexPageFileName(pageNumber + 1);
  WriteText(file, kNavigationStart);
  if (pageNumber != 1) {
    WriteArrowCell(file, prevName, "", strings::kPreviousArrow, prevName.c_str());
  }
  // A gallery of one page gets neither label nor arrows, so its navigation row stays empty. Page 2
  // of 3 gets all three cells.
  if (pageCount != 1) {
    char label[kStringBufferSize] = {};
    std::snprintf(label, sizeof label, PageString(strings::kPageLabelFormat).c_str(), pageNumber,
                  pageCount);
    WriteText(file, "\t<TD width=\"200\" align=\"center\">");
    WriteText(file, label);
    WriteText(file, "</TD>\n");
  }
  // Index pages lie in the gallery's root, so the image prefix is empty; the file name serves as
  // both target and alt text.
  if (pageNumber != pageCount) {
    WriteArrowCell(file, nextName, "", strings::kNextArrow, nextName.c_str());
  }
  WriteText(file, kNavigationEnd);
}
