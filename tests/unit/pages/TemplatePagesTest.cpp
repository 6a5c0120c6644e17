/*
 * Writes small styles into a temporary folder, runs the generator over short lists of names and
 * compares the pages it writes with the expected text byte for byte, so spaces, quotes and line
 * feeds count. A test picks a style with UseStyle and adjusts the settings before it calls Build,
 * because InitGenerator derives the grid and the page count from the rows and columns it finds at
 * that moment. Build makes a new generator each time, but the settings, the gallery folder and the
 * test host last for the whole test, so a second run starts from the state the first one left.
 */
#include <gtest/gtest.h>

#include <string>

#include "TemplateFixture.h"
#include "pages/ArrowImages.h"
#include "pages/HtmlEncoding.h"

namespace pages_test {
namespace {

// The cell that pads a short row. It ends in a line feed of its own and Row adds another after the
// cells, so a padded row has an empty line before its closing tag.
constexpr const char* kFiller = "\t\t<TD align=\"center\" valign=\"center\">\t&nbsp;</TD>\n";

// Starts and ends with a line feed, so there is an empty line between two rows in sequence, and
// one between the table's opening line and its first row.
std::string Row(const std::string& cells) { return "\n<TR>\n" + cells + "\n</TR>\n"; }

class TemplatePagesTest : public TemplateTest {
 protected:
  // Gives the tests a grid of six images per index page. The Chinese code page is needed for the
  // page labels, which are compared as ANSI text.
  void SetUp() override {
    PluginTest::SetUp();
    // A fatal assertion in the base only ends the base's own function, so the failure has to be
    // looked for here before the settings are used.
    if (HasFatalFailure()) return;
    UseCodePage(kChinese);
    settings->rows = 2;
    settings->columns = 3;
    settings->filenameCaption = 0;
  }
};

// Ten images at six a page make (10 + 6 - 1) / 6 = 2 pages. The second page holds four: a full row
// of three, then i9 with two fillers to reach three columns.
TEST_F(TemplatePagesTest, ThumbnailRowsFillOutTheLaterRowsOfATable) {
  UseStyle("<TABLE>\n%THUMBNAILSROWS%\n</TABLE>\n", "", "<TD>%ALT%</TD>", "<TD>c</TD>");
  ASSERT_EQ(0, Build(Names(10)));
  EXPECT_EQ("<TABLE>\n" + Row("<TD>i0</TD><TD>i1</TD><TD>i2</TD>") +
                Row("<TD>i3</TD><TD>i4</TD><TD>i5</TD>") + "</TABLE>\n",
            ReadGalleryFile("index.htm"));
  EXPECT_EQ("<TABLE>\n" + Row("<TD>i6</TD><TD>i7</TD><TD>i8</TD>") +
                Row("<TD>i9</TD>" + std::string(kFiller) + kFiller) + "</TABLE>\n",
            ReadGalleryFile("index_2.htm"));
  EXPECT_FALSE(GalleryFileExists("index_3.htm"));

  // A first row is never filled out.
  ASSERT_EQ(0, Build(Names(2)));
  // Two images in three columns leave one place free, but this is the table's first row, so no
  // filler is expected.
  EXPECT_EQ("<TABLE>\n" + Row("<TD>i0</TD><TD>i1</TD>") + "</TABLE>\n",
            ReadGalleryFile("index.htm"));
}

TEST_F(TemplatePagesTest, ThumbnailsTokenWritesOnlyWhatTheTemplatesBring) {
  // The caption template has text of its own, so a caption written while captions are off would
  // show in the comparison.
  UseStyle("<div>\n%THUMBNAILS%\n</div>\n", "", "<a>%ALT%</a>", "<p>c</p>");
  ASSERT_EQ(0, Build(Names(10)));
  // Cells follow each other with no row tags, fillers or line feeds. The line feed behind the
  // token goes too, which puts the closing tag right after the last cell.
  EXPECT_EQ("<div>\n<a>i0</a><a>i1</a><a>i2</a><a>i3</a><a>i4</a><a>i5</a></div>\n",
            ReadGalleryFile("index.htm"));
  EXPECT_EQ("<div>\n<a>i6</a><a>i7</a><a>i8</a><a>i9</a></div>\n", ReadGalleryFile("index_2.htm"));
}

TEST_F(TemplatePagesTest, CaptionRowsFollowEachThumbnailRowWithoutFillers) {
  settings->filenameCaption = 1;
  UseStyle("%THUMBNAILSROWS%\n", "", "<TD>%ALT%</TD>", "<TD>%FILENAME%</TD>");
  ASSERT_EQ(0, Build(Names(4)));
  // Each thumbnail row is followed by its own captions. With four images the second thumbnail row
  // gets two fillers, while the caption row below it stays at one cell.
  EXPECT_EQ(Row("<TD>i0</TD><TD>i1</TD><TD>i2</TD>") +
                Row("<TD>i0.jpg</TD><TD>i1.jpg</TD><TD>i2.jpg</TD>") +
                Row("<TD>i3</TD>" + std::string(kFiller) + kFiller) + Row("<TD>i3.jpg</TD>"),
            ReadGalleryFile("index.htm"));

  // File-info captions alone: the caption row shows each image's escaped info.
  settings->filenameCaption = 0;
  settings->fileInfoCaption = 1;
  UseStyle("%THUMBNAILS%\n", "", "[%ALT%]", "(%FILEINFO%)");
  // A null info is allowed and gives an empty caption, here the "()" of i1. The captions come
  // after the thumbnails of the row, not each after its own image.
  ASSERT_EQ(0, Build(Names(2), {"a&b", nullptr}));
  EXPECT_EQ("[i0][i1](a&amp;b)()", ReadGalleryFile("index.htm"));
}

TEST_F(TemplatePagesTest, TheTableTakesThePlaceOfItsWholeLine) {
  // The table tags share a line with the token and are lost with it, so a template that wants to
  // keep them must put the token on a line of its own.
  UseStyle("<h1>%TITLE%</h1>\n<TABLE>%THUMBNAILSROWS%</TABLE>\n<p>end</p>\n", "", "<TD>%ALT%</TD>",
           "");
  CopyText(settings->siteName, "Site");
  ASSERT_EQ(0, Build(Names(1)));
  EXPECT_EQ("<h1>Site</h1>\n" + Row("<TD>i0</TD>") + "<p>end</p>\n", ReadGalleryFile("index.htm"));
}

TEST_F(TemplatePagesTest, IndexPagesLinkAroundAndLeaveOutWhatDoesNotApply) {
  // One image per index page, so three names give a first, a middle and a last page.
  settings->rows = 1;
  settings->columns = 1;
  UseStyle("<a href=%PREVINDEX%>p</a>\n<a href=%NEXTINDEX%>n</a>\n[%PAGE%]\n", "", "", "");
  ASSERT_EQ(0, Build(Names(3)));
  // The line with the previous link is left out together with its line feed. The values bring
  // their own quotes and a trailing space, which is why the templates write href= with nothing
  // after it.
  EXPECT_EQ(Ansi("<a href=\"index_2.htm\" >n</a>\n[第 1 页（共 3 页）]\n"),
            ReadGalleryFile("index.htm"));
  EXPECT_EQ(Ansi("<a href=\"index.htm\" >p</a>\n<a href=\"index_3.htm\" >n</a>\n"
                 "[第 2 页（共 3 页）]\n"),
            ReadGalleryFile("index_2.htm"));
  EXPECT_EQ(Ansi("<a href=\"index_2.htm\" >p</a>\n[第 3 页（共 3 页）]\n"),
            ReadGalleryFile("index_3.htm"));

  // One page: no page label, no links.
  ASSERT_EQ(0, Build(Names(1)));
  // Each line of the template holds a token that does not apply to a single page, so nothing is
  // left to write.
  EXPECT_EQ("", ReadGalleryFile("index.htm"));
}

TEST_F(TemplatePagesTest, ImagePagesFromTheSubPageTemplate) {
  settings->rows = 1;
  // Two images per index page put "a b" and "x<y" on index.htm and "z" on index_2.htm, which is
  // where each image's home link must lead.
  settings->columns = 2;
  settings->fileInfoCaption = 1;
  UseStyle("",
           "<title>%SUBPAGETITLE%</title>\n<link rel=\"prev\" href=%PREVIMAGE%>\n"
           "<link rel=\"next\" href=%NEXTIMAGE%>\n<a href=%CURRENTINDEX%>home</a>\n"
           "<img src=%IMAGESRC%alt=\"%ALT%\" border=%IMAGEBORDER%>%FILEINFO%\n",
           "", "");
  // The names need different forms in different places: "x<y" is x%3Cy in an address, x&lt;y in
  // text, and unchanged as the name of the file on disk.
  ASSERT_EQ(0, Build({"a b", "x<y", "z"}, {"info & more", nullptr, nullptr}));
  EXPECT_EQ(
      "<title>a b</title>\n<link rel=\"next\" href=\"x%3Cy.htm\" >\n"
      "<a href=\"../index.htm\" >home</a>\n"
      "<img src=\"../images/a%20b.jpg\" alt=\"a b\" border=\"0\">info &amp; more\n",
      ReadGalleryFile("pages/a b.htm"));
  EXPECT_EQ(
      "<title>x&lt;y</title>\n<link rel=\"prev\" href=\"a%20b.htm\" >\n"
      "<link rel=\"next\" href=\"z.htm\" >\n<a href=\"../index.htm\" >home</a>\n"
      "<img src=\"../images/x%3Cy.jpg\" alt=\"x&lt;y\" border=\"0\">\n",
      ReadGalleryFile("pages/x<y.htm"));
  EXPECT_EQ(
      "<title>z</title>\n<link rel=\"prev\" href=\"x%3Cy.htm\" >\n"
      "<a href=\"../index_2.htm\" >home</a>\n"
      "<img src=\"../images/z.jpg\" alt=\"z\" border=\"0\">\n",
      ReadGalleryFile("pages/z.htm"));
}

// The fixture still passes Init the three columns and two pages that ten images need in a 2 by 3
// grid. A style with FrameSet.htm must set these aside and list the images one per row on a single
// page.
TEST_F(TemplatePagesTest, FrameSetStyleWritesOneIndexPageOfOneColumnAndTheFrameSet) {
  UseStyle({{"IndexPage.htm", "<table>\n%THUMBNAILSROWS%\n</table>\n"},
            {"SubPage.htm", "<img src=%IMAGESRC%>\n"},
            {"Thumbnail.htm", "<td><a href=%IMAGEPAGE% target=\"main\">%ALT%</a></td>"},
            {"Caption.htm", ""},
            {"FrameSet.htm",
             "<frameset cols=\"200,*\">\n<frame src=%FRAMEINDEX%>\n"
             "<frame name=\"main\" src=%FIRSTPAGE%>\n</frameset>\n"}});
  std::vector<std::string> names = Names(10);
  // A plain # in an address would start a fragment and cut the file name short, so it has to
  // arrive as %23.
  names[0] = "first #1";
  ASSERT_EQ(0, Build(names));
  ASSERT_TRUE(generator->IsFrameSet());
  std::string rows;
  for (const std::string& name : names) {
    rows += Row("<td><a href=\"pages/" + UrlEscape(name.c_str()) + ".htm\" target=\"main\">" +
                name + "</a></td>");
  }
  EXPECT_EQ("<table>\n" + rows + "</table>\n", ReadGalleryFile("index.htm"));
  EXPECT_FALSE(GalleryFileExists("index_2.htm"));
  EXPECT_EQ(
      "<frameset cols=\"200,*\">\n<frame src=\"index.htm\" >\n"
      "<frame name=\"main\" src=\"pages/first%20%231.htm\" >\n</frameset>\n",
      ReadGalleryFile("FrameSet.htm"));
  ASSERT_EQ(1u, testHost.Host().OpenedAddresses().size());
  const std::string& address = testHost.Host().OpenedAddresses()[0];
  // The tail is 21 characters long, 9 for "/gallery/" and 12 for "FrameSet.htm"; the number must
  // change with the text.
  EXPECT_EQ("/gallery/FrameSet.htm", address.substr(address.size() - 21)) << address;
}

TEST_F(TemplatePagesTest, FrameSetIndexLinksKnowOnlyTheOneIndexPage) {
  UseStyle({{"IndexPage.htm", "<a href=%PREVINDEX%>p</a>\n<a href=%NEXTINDEX%>n</a>\n%PAGE%\nx\n"},
            {"SubPage.htm", "<a href=%CURRENTINDEX%>i</a>\n<a href=%NEXTINDEX%>n</a>\n"},
            {"Thumbnail.htm", ""},
            {"Caption.htm", ""},
            {"FrameSet.htm", "<frame src=%FRAMEINDEX%>\n"}});
  // More images than one index page holds in an ordinary style.
  ASSERT_EQ(0, Build(Names(settings->rows * settings->columns + 1)));
  // The previous link, the next link and the page label are all left out, since there is just one
  // index page.
  EXPECT_EQ("x\n", ReadGalleryFile("index.htm"));
  // The seventh image, i6, would belong to index_2.htm in a 2 by 3 grid; here its home link must
  // still lead to index.htm.
  const std::string last = "pages/i" + std::to_string(settings->rows * settings->columns) + ".htm";
  EXPECT_EQ("<a href=\"../index.htm\" >i</a>\n", ReadGalleryFile(last));
  EXPECT_EQ("<a href=\"../index.htm\" >i</a>\n", ReadGalleryFile("pages/i0.htm"));
}

TEST_F(TemplatePagesTest, ArrowAndStyleImagesGoIntoTheImagesFolder) {
  UseStyle({{"IndexPage.htm", "x\n"},
            {"SubPage.htm", ""},
            {"Thumbnail.htm", ""},
            {"Caption.htm", ""},
            {"images/back.png", "new bytes"},
            {"images/bar.css", "body{}"}});
  // A file of the same name is already there, to show that the style's image replaces it.
  testHost.Temp().Write("gallery/images/back.png", "old bytes");
  ASSERT_EQ(0, Build(Names(2)));
  // The order must match the numbers ArrowImageBytes takes: 0, 1 and 2.
  const char* arrows[] = {"previous.gif", "home.gif", "next.gif"};
  for (int which = 0; which < 3; ++which) {
    size_t size = 0;
    const unsigned char* bytes = ArrowImageBytes(which, &size);
    // The string is built with its size because image bytes may include zeros, which would end a
    // plain C string early.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), size),
              ReadGalleryFile(std::string("images/") + arrows[which]))
        << arrows[which];
  }
  EXPECT_EQ("new bytes", ReadGalleryFile("images/back.png"));
  EXPECT_EQ("body{}", ReadGalleryFile("images/bar.css"));
  ASSERT_EQ(1u, testHost.Host().OpenedAddresses().size());
  EXPECT_NE(std::string::npos, testHost.Host().OpenedAddresses()[0].find("/gallery/index.htm"));

  // Without an images folder the pages are written and nothing else.
  fs::remove_all(Native(gallery));
  fs::create_directories(Native(gallery));
  // Build would create the images folder and hand it to the generator, so the two steps are called
  // directly.
  ASSERT_EQ(0, InitGenerator(Names(2)));
  ASSERT_EQ(0, generator->Generate());
  EXPECT_TRUE(GalleryFileExists("index.htm"));
  EXPECT_FALSE(GalleryFileExists("images"));
}

TEST_F(TemplatePagesTest, InitRefusesWhatCannotMakeAStyle) {
  // The four-string UseStyle writes all the required templates, so a style that lacks one needs
  // the map form.
  UseStyle({{"IndexPage.htm", ""}, {"SubPage.htm", ""}, {"Thumbnail.htm", ""}});
  EXPECT_EQ(-1, InitGenerator(Names(1))) << "no Caption.htm";
  // InitGenerator keeps the generator even when Init fails, so this shows that Generate refuses to
  // run after a failed Init.
  EXPECT_EQ(-1, generator->Generate());

  settings->styleName[0] = '\0';
  EXPECT_EQ(-1, InitGenerator(Names(1)));

  // With the style name back in place, the empty style root is the one thing wrong, and the result
  // is the host's own code instead of -1.
  CopyText(settings->styleName, "t");
  testHost.Host().Settings().styleRoot.clear();
  EXPECT_EQ(kLmErrFileNotFound, InitGenerator(Names(1))) << "the host's result";
  EXPECT_FALSE(GalleryFileExists("pages"));
}

TEST_F(TemplatePagesTest, OnlyRegularFilesWithinTheLimitAreTemplates) {
  const std::string style = "styles/t/";
  UseStyle("x\n", "", "", "");
  // A folder in place of a template cannot be opened; in place of the frame set it makes an
  // ordinary style.
  fs::create_directories(testHost.Temp().Native(style + "FrameSet.htm"));
  ASSERT_EQ(0, InitGenerator(Names(1)));
  EXPECT_FALSE(generator->IsFrameSet());
  // The file has to go first, because a folder cannot be created under a name a file already
  // holds.
  fs::remove(testHost.Temp().Native(style + "Caption.htm"));
  fs::create_directories(testHost.Temp().Native(style + "Caption.htm"));
  EXPECT_EQ(-1, InitGenerator(Names(1)));
  EXPECT_TRUE(driver.errors.empty()) << "the build's question says what went wrong";

  // One that is too large is named; a file of the limit itself is read.
  testHost.Temp().Write(style + "Thumbnail.htm", std::string(kTemplateSizeLimit + 1, ' '));
  // Caption.htm is still a folder here, which gives -1 without a message, so the error that
  // follows can only come from the oversized Thumbnail.htm.
  EXPECT_EQ(-1, InitGenerator(Names(1)));
  ASSERT_EQ(1u, driver.errors.size());
  EXPECT_NE(std::string::npos, driver.errors[0].find("/t/Thumbnail.htm")) << driver.errors[0];
  EXPECT_NE(std::string::npos, driver.errors[0].find(std::to_string(kTemplateSizeLimit)))
      << driver.errors[0];
  // The limit is inclusive: a template of exactly kTemplateSizeLimit bytes is read, one byte more
  // is refused.
  fs::remove_all(testHost.Temp().Native(style + "Caption.htm"));
  testHost.Temp().Write(style + "Caption.htm", std::string(kTemplateSizeLimit, ' '));
  testHost.Temp().Write(style + "Thumbnail.htm", "");
  EXPECT_EQ(0, InitGenerator(Names(1)));
}

TEST_F(TemplatePagesTest, AnImagePageThatCannotBeWrittenStopsTheRun) {
  UseStyle("x\n", "page\n", "", "");
  // A folder under the page's name makes opening the file for writing fail.
  fs::create_directories(Native(gallery + "pages/i1.htm"));
  EXPECT_EQ(-1, Build(Names(3)));
  EXPECT_EQ("page\n", ReadGalleryFile("pages/i0.htm"));
  EXPECT_FALSE(GalleryFileExists("pages/i2.htm"));
  // Image pages are written before the index pages, so a failure among them leaves the gallery
  // without an index and no browser is opened.
  EXPECT_FALSE(GalleryFileExists("index.htm"));
  EXPECT_TRUE(testHost.Host().OpenedAddresses().empty());
}

TEST_F(TemplatePagesTest, AnIndexPageThatCannotBeWrittenLeavesItsImagesToTheNext) {
  UseStyle("%THUMBNAILS%\n", "", "%ALT% ", "");
  fs::create_directories(Native(gallery + "index.htm"));
  EXPECT_EQ(0, Build(Names(8)));
  // The failed first page does not use up its images: the second page starts again at i0 and not
  // at i6. The run still returns 0 because its last index page was written.
  EXPECT_EQ("i0 i1 i2 i3 i4 i5 ", ReadGalleryFile("index_2.htm"));

  // The last page failing fails the run: no arrows, no browser.
  const size_t opened = testHost.Host().OpenedAddresses().size();
  // Also removes the folder that blocked index.htm, so that this time only the second page fails.
  fs::remove_all(Native(gallery));
  fs::create_directories(Native(gallery + "index_2.htm"));
  EXPECT_EQ(-1, Build(Names(8)));
  EXPECT_EQ("i0 i1 i2 i3 i4 i5 ", ReadGalleryFile("index.htm"));
  EXPECT_FALSE(GalleryFileExists("images/home.gif"));
  EXPECT_EQ(opened, testHost.Host().OpenedAddresses().size());
}

TEST_F(TemplatePagesTest, TemplatesAreReadInPiecesWithLineEndsMadeLineFeeds) {
  CopyText(settings->siteName, "Site");
  // 600 bytes: a piece of 511 bytes ending inside "%TITLE%", which is therefore not seen, and
  // one of 89 bytes.
  const std::string longLine =
      std::string(508, 'x') + "%TITLE%" + std::string(78, 'y') + "%DATE%\n";
  // 508 + 7 + 78 + 6 + 1 = 600. The first piece ends after "%TI" and the second starts with
  // "TLE%", so neither holds the whole title token, while "%DATE%" lies whole in the second.
  ASSERT_EQ(600u, longLine.size());
  CopyText(settings->date, "D");
  UseStyle("<p>%TITLE%</p>\r\n\r\n<b>\r</b>\r\n", longLine, "", "");
  ASSERT_EQ(0, Build(Names(1)));
  // A carriage return is dropped only in front of a line feed; the one inside the bold tag stays,
  // and so does the empty line.
  EXPECT_EQ("<p>Site</p>\n\n<b>\r</b>\n", ReadGalleryFile("index.htm"));
  EXPECT_EQ(std::string(508, 'x') + "%TITLE%" + std::string(78, 'y') + "D\n",
            ReadGalleryFile("pages/i0.htm"));

  // An empty sub page template gives empty pages.
  UseStyle("", "", "", "");
  ASSERT_EQ(0, Build(Names(1)));
  EXPECT_EQ("", ReadGalleryFile("pages/i0.htm"));
}

}  // namespace
}  // namespace pages_test
