/*
 * Runs the built-in page generator over small galleries and compares what it writes, byte for byte
 * where the layout matters. A test sets the code page and the settings record, lets Build lay the
 * names out in a grid and generate, then reads index and image pages back from the gallery folder.
 * The remaining tests call the helpers behind the pages directly: banner, captions, index page
 * names, the page of an image and output folders. The code page has to be chosen before any text
 * goes through Ansi or the generator, because bytes, charset, wording and escaping all follow from
 * it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "PagesFixture.h"
#include "pages/DefaultHtmlGenerator.h"
#include "pages/PageFile.h"
#include "pages/PageNames.h"
#include "pages/PageWriting.h"

namespace pages_test {
namespace {

class DefaultPagesTest : public PagesTest {
 protected:
  // Runs the built-in generator over names (ANSI) with the record's rows and columns.
  int16_t Build(const std::vector<std::string>& names) {
    // Rows and columns are read from the record at each call, so a test sets them before calling
    // Build.
    const int perPage = settings->rows * settings->columns;
    // Rounds up, so that a partly filled page counts: 5 names at 4 per page give (5 + 3) / 4 = 2.
    // No names at all give 0 pages.
    const int pageCount = static_cast<int>((names.size() + perPage - 1) / perPage);
    // Kept in the fixture instead of a local, so the slots handed to Init stay alive through
    // Generate and until the next Build replaces them.
    grid = std::make_unique<NameGrid>(names, settings->columns);
    CDefaultHTMLGenerator generator;
    // Only an EXPECT, as a function that returns a value cannot use ASSERT: Generate still runs
    // after a failed Init.
    EXPECT_EQ(0, generator.Init(static_cast<int16_t>(settings->columns), grid->gridRows, pageCount,
                                static_cast<int32_t>(names.size()), grid->Slots(), nullptr));
    return generator.Generate();
  }

  // Owns the slots of the latest Build; a second Build in the same test destroys the earlier ones.
  std::unique_ptr<NameGrid> grid;
};

// Five images on 2 x 2 pages: two index pages, the last with one image; names with a space, a
// quote, markup, a long name and a long double-byte name.
class ChineseGalleryTest : public DefaultPagesTest {
 protected:
  // The whole gallery is generated here, afresh for each test, so the tests below only read files.
  // Texts are converted with Ansi after UseCodePage, as their bytes must be those of the code page
  // the pages are written in.
  void SetUp() override {
    PluginTest::SetUp();
    // A fatal failure inside the base SetUp returns from that function only; without this check
    // the set-up would go on with a fixture that is not ready.
    if (HasFatalFailure()) return;
    UseCodePage(kChinese);
    settings->rows = 2;
    settings->columns = 2;
    CopyText(settings->siteName, Ansi("我的相册 <2026>").c_str());
    CopyText(settings->photographer, Ansi("张三").c_str());
    CopyText(settings->date, "2026/12/18");
    // The order matters to the tests: it decides the neighbours of each image page, and the fifth
    // name, at index 4, is the one that falls on the second index page.
    ASSERT_EQ(0, Build({"beach", Ansi("我的 \"照片\" #1"), "a<b>&c", "sunset over the lake",
                        Ansi("a长城长城长城长城")}));
  }
};

// Fixes the full text of a first page: no previous cell, the page count, a next cell, then a
// thumbnail row and a caption row for each row of images. One name appears in two forms: markup
// and quotes become entities in text, as in a&lt;b&gt;, and percent codes in addresses, as in
// a%3Cb%3E, while double-byte characters stay as they are in both. The 20 bytes of "sunset over
// the lake" are cut after 16, which ends with the space before the dots, and a cut caption loses
// its .jpg.
TEST_F(ChineseGalleryTest, FirstIndexPage) {
  EXPECT_EQ(
      Ansi("<HTML>\n"
           "\t<HEAD>\n"
           "\t\t<TITLE>我的相册 &lt;2026&gt;</TITLE>\n"
           "\t\t<META name=\"generator\" content=\"Quenta Lumora^R 6.0 Vitrine\">\n"
           "\t\t<META http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\n"
           "\t</HEAD>\n"
           "\n"
           "<BODY bgcolor=\"#ffffff\" link=\"#ff0000\" vlink=\"#52188C\">\n"
           "\n"
           "<TABLE border=\"0\" cellpadding=\"5\" cellspacing=\"2\" width=\"100%\" "
           "bgcolor=\"#f0f0f0\">\n"
           "<TR>\n"
           "\t<TD><H2>我的相册 &lt;2026&gt;</H2>张三<BR>2026/12/18</TD>\n"
           "</TR>\n"
           "</TABLE>\n"
           "\n"
           "<P><CENTER>\n"
           "<TABLE border=\"0\" cellpadding=\"0\" cellspacing=\"2\" width=\"200\">\n"
           "<TR>\n"
           "\t<TD width=\"200\" align=\"center\">第 1 页（共 2 页）</TD>\n"
           "\t<TD width=\"80\" align=\"center\"><A href=\"index_2.htm\"><IMG "
           "src=\"images/next.gif\" height=\"30\" width=\"30\" border=\"0\" "
           "alt=\"index_2.htm\"></A></TD>\n"
           "</TR>\n"
           "</TABLE>\n"
           "</CENTER></P>\n"
           "\n"
           "<CENTER><TABLE cellspacing=10 cellpadding=0 border=0>\n"
           "\t<TR>\n"
           "\t\t<!-- Thumbnails with hyperlinks -->\n"
           "\t\t<TD align=\"center\">\t<A href=\"pages/beach.htm\"><IMG "
           "src=\"thumbnails/beach.jpg\" border=\"0\" alt=\"beach\"></A>\t</TD>\n"
           "\t\t<TD align=\"center\">\t<A href=\"pages/我的%20%22照片%22%20%231.htm\"><IMG "
           "src=\"thumbnails/我的%20%22照片%22%20%231.jpg\" border=\"0\" alt=\"我的 "
           "&quot;照片&quot; #1\"></A>\t</TD>\n"
           "\t</TR>\n"
           "\t<TR>\n"
           "\t\t<!-- Captions with hyperlinks -->\n"
           "\t\t<TD align=\"center\" valign=\"top\">\t<A href = \"pages/beach.htm\"><FONT "
           "size=\"2\">beach.jpg</FONT></A>\t</TD>\n"
           "\t\t<TD align=\"center\" valign=\"top\">\t<A href = "
           "\"pages/我的%20%22照片%22%20%231.htm\"><FONT size=\"2\">我的 &quot;照片&quot; "
           "#1.jpg</FONT></A>\t</TD>\n"
           "\t</TR>\n"
           "\t<TR>\n"
           "\t\t<!-- Thumbnails with hyperlinks -->\n"
           "\t\t<TD align=\"center\">\t<A href=\"pages/a%3Cb%3E%26c.htm\"><IMG "
           "src=\"thumbnails/a%3Cb%3E%26c.jpg\" border=\"0\" "
           "alt=\"a&lt;b&gt;&amp;c\"></A>\t</TD>\n"
           "\t\t<TD align=\"center\">\t<A href=\"pages/sunset%20over%20the%20lake.htm\"><IMG "
           "src=\"thumbnails/sunset%20over%20the%20lake.jpg\" border=\"0\" alt=\"sunset over "
           "the lake\"></A>\t</TD>\n"
           "\t</TR>\n"
           "\t<TR>\n"
           "\t\t<!-- Captions with hyperlinks -->\n"
           "\t\t<TD align=\"center\" valign=\"top\">\t<A href = \"pages/a%3Cb%3E%26c.htm\"><FONT "
           "size=\"2\">a&lt;b&gt;&amp;c.jpg</FONT></A>\t</TD>\n"
           "\t\t<TD align=\"center\" valign=\"top\">\t<A href = "
           "\"pages/sunset%20over%20the%20lake.htm\"><FONT size=\"2\">sunset over the "
           "...</FONT></A>\t</TD>\n"
           "\t</TR>\n"
           "</TABLE></CENTER>\n"
           "\n"
           "</BODY>\n"
           "\n"
           "</HTML>\n"),
      ReadGalleryFile("index.htm"));
}

// Image 5 stands alone, so its rows hold a single cell although the grid has two columns. The way
// back from page 2 is index.htm, not a numbered name, and the picture's alt text is the name of
// the page it leads to. The name has 1 + 8 * 2 = 17 bytes, one more than a caption can show.
TEST_F(ChineseGalleryTest, LastIndexPageHasNoNextCellAndNoFillerCells) {
  EXPECT_EQ(
      Ansi("<HTML>\n"
           "\t<HEAD>\n"
           "\t\t<TITLE>我的相册 &lt;2026&gt;</TITLE>\n"
           "\t\t<META name=\"generator\" content=\"Quenta Lumora^R 6.0 Vitrine\">\n"
           "\t\t<META http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\n"
           "\t</HEAD>\n"
           "\n"
           "<BODY bgcolor=\"#ffffff\" link=\"#ff0000\" vlink=\"#52188C\">\n"
           "\n"
           "<TABLE border=\"0\" cellpadding=\"5\" cellspacing=\"2\" width=\"100%\" "
           "bgcolor=\"#f0f0f0\">\n"
           "<TR>\n"
           "\t<TD><H2>我的相册 &lt;2026&gt;</H2>张三<BR>2026/12/18</TD>\n"
           "</TR>\n"
           "</TABLE>\n"
           "\n"
           "<P><CENTER>\n"
           "<TABLE border=\"0\" cellpadding=\"0\" cellspacing=\"2\" width=\"200\">\n"
           "<TR>\n"
           "\t<TD width=\"80\" align=\"center\"><A href=\"index.htm\"><IMG "
           "src=\"images/previous.gif\" height=\"30\" width=\"30\" border=\"0\" "
           "alt=\"index.htm\"></A></TD>\n"
           "\t<TD width=\"200\" align=\"center\">第 2 页（共 2 页）</TD>\n"
           "</TR>\n"
           "</TABLE>\n"
           "</CENTER></P>\n"
           "\n"
           "<CENTER><TABLE cellspacing=10 cellpadding=0 border=0>\n"
           "\t<TR>\n"
           "\t\t<!-- Thumbnails with hyperlinks -->\n"
           "\t\t<TD align=\"center\">\t<A href=\"pages/a长城长城长城长城.htm\"><IMG "
           "src=\"thumbnails/a长城长城长城长城.jpg\" border=\"0\" "
           "alt=\"a长城长城长城长城\"></A>\t</TD>\n"
           "\t</TR>\n"
           "\t<TR>\n"
           "\t\t<!-- Captions with hyperlinks -->\n"
           // 16 bytes would end inside the eighth character: the caption keeps 15.
           "\t\t<TD align=\"center\" valign=\"top\">\t<A href = \"pages/a长城长城长城长城.htm\">"
           "<FONT size=\"2\">a长城长城长城长...</FONT></A>\t</TD>\n"
           "\t</TR>\n"
           "</TABLE></CENTER>\n"
           "\n"
           "</BODY>\n"
           "\n"
           "</HTML>\n"),
      ReadGalleryFile("index_2.htm"));
}

// Image pages lie one folder below the index, so home, icons and the image are reached through
// "../", while the next page is a plain name in the same folder. The title holds the image name
// alone; the banner puts the site name and " / " before it.
TEST_F(ChineseGalleryTest, FirstImagePageHasNoPreviousCell) {
  EXPECT_EQ(
      Ansi("<HTML>\n"
           "\t<HEAD>\n"
           "\t\t<TITLE>beach</TITLE>\n"
           "\t\t<META name=\"generator\" content=\"Quenta Lumora^R 6.0 Vitrine\">\n"
           "\t\t<META http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\n"
           "\t</HEAD>\n"
           "\n"
           "<BODY bgcolor=\"#ffffff\" link=\"#ff0000\" vlink=\"#52188C\">\n"
           "\n"
           "<TABLE border=\"0\" cellpadding=\"5\" cellspacing=\"2\" width=\"100%\" "
           "bgcolor=\"#f0f0f0\">\n"
           "<TR>\n"
           "\t<TD><H2>我的相册 &lt;2026&gt; / beach</H2>张三<BR>2026/12/18</TD>\n"
           "</TR>\n"
           "</TABLE>\n"
           "\n"
           "<P><CENTER>\n"
           "<TABLE border=\"0\" cellpadding=\"0\" cellspacing=\"2\" width=\"200\">\n"
           "<TR>\n"
           "\t<TD width=\"80\" align=\"center\"><A href=\"../index.htm\"><IMG "
           "src=\"../images/home.gif\" height=\"30\" width=\"30\" border=\"0\" "
           "alt=\"主页\"></A></TD>\n"
           "\t<TD width=\"80\" align=\"center\"><A href=\"我的%20%22照片%22%20%231.htm\"><IMG "
           "src=\"../images/next.gif\" height=\"30\" width=\"30\" border=\"0\" "
           "alt=\"下一个\"></A></TD>\n"
           "</TR>\n"
           "</TABLE>\n"
           "</CENTER></P>\n"
           "\n"
           "<P><CENTER><IMG src=\"../images/beach.jpg\" border=\"0\" "
           "alt=\"beach\"></CENTER></P>\n"
           "</BODY>\n"
           "\n"
           "</HTML>\n"),
      ReadGalleryFile("pages/beach.htm"));
}

// The cells come in the order previous, home, next, and the neighbours are those of the list given
// to Build: beach before, a<b>&c after. The file is read under its plain name, with quotes, spaces
// and #; the percent codes exist only in the links to it.
TEST_F(ChineseGalleryTest, MiddleImagePageLinksBothNeighbours) {
  EXPECT_EQ(Ansi("<HTML>\n"
                 "\t<HEAD>\n"
                 "\t\t<TITLE>我的 &quot;照片&quot; #1</TITLE>\n"
                 "\t\t<META name=\"generator\" content=\"Quenta Lumora^R 6.0 Vitrine\">\n"
                 "\t\t<META http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\n"
                 "\t</HEAD>\n"
                 "\n"
                 "<BODY bgcolor=\"#ffffff\" link=\"#ff0000\" vlink=\"#52188C\">\n"
                 "\n"
                 "<TABLE border=\"0\" cellpadding=\"5\" cellspacing=\"2\" width=\"100%\" "
                 "bgcolor=\"#f0f0f0\">\n"
                 "<TR>\n"
                 "\t<TD><H2>我的相册 &lt;2026&gt; / 我的 &quot;照片&quot; "
                 "#1</H2>张三<BR>2026/12/18</TD>\n"
                 "</TR>\n"
                 "</TABLE>\n"
                 "\n"
                 "<P><CENTER>\n"
                 "<TABLE border=\"0\" cellpadding=\"0\" cellspacing=\"2\" width=\"200\">\n"
                 "<TR>\n"
                 "\t<TD width=\"80\" align=\"center\"><A href=\"beach.htm\"><IMG "
                 "src=\"../images/previous.gif\" height=\"30\" width=\"30\" border=\"0\" "
                 "alt=\"上一个\"></A></TD>\n"
                 "\t<TD width=\"80\" align=\"center\"><A href=\"../index.htm\"><IMG "
                 "src=\"../images/home.gif\" height=\"30\" width=\"30\" border=\"0\" "
                 "alt=\"主页\"></A></TD>\n"
                 "\t<TD width=\"80\" align=\"center\"><A href=\"a%3Cb%3E%26c.htm\"><IMG "
                 "src=\"../images/next.gif\" height=\"30\" width=\"30\" border=\"0\" "
                 "alt=\"下一个\"></A></TD>\n"
                 "</TR>\n"
                 "</TABLE>\n"
                 "</CENTER></P>\n"
                 "\n"
                 "<P><CENTER><IMG src=\"../images/我的%20%22照片%22%20%231.jpg\" border=\"0\" "
                 "alt=\"我的 &quot;照片&quot; #1\"></CENTER></P>\n"
                 "</BODY>\n"
                 "\n"
                 "</HTML>\n"),
            ReadGalleryFile("pages/" + Ansi("我的 \"照片\" #1") + ".htm"));
}

// With 4 images per page, the image at index 4 belongs to page 2, so home leads to index_2.htm and
// not to the first index page.
TEST_F(ChineseGalleryTest, LastImagePageHasNoNextCellAndGoesHomeToItsIndexPage) {
  const std::string page = ReadGalleryFile("pages/" + Ansi("a长城长城长城长城") + ".htm");
  // Holds the row from its opening to its closing tag, so that finding it also proves that no next
  // cell follows home.
  const std::string navigation = Ansi(
      "<TR>\n"
      "\t<TD width=\"80\" align=\"center\"><A href=\"sunset%20over%20the%20lake.htm\">"
      "<IMG src=\"../images/previous.gif\" height=\"30\" width=\"30\" border=\"0\" "
      "alt=\"上一个\"></A></TD>\n"
      "\t<TD width=\"80\" align=\"center\"><A href=\"../index_2.htm\"><IMG "
      "src=\"../images/home.gif\" height=\"30\" width=\"30\" border=\"0\" "
      "alt=\"主页\"></A></TD>\n"
      "</TR>\n");
  // The page is in code page bytes; Utf8 makes it readable in a failure message.
  EXPECT_NE(std::string::npos, page.find(navigation)) << Utf8(page);
  EXPECT_NE(std::string::npos, page.find(Ansi("<IMG src=\"../images/a长城长城长城长城.jpg\"")));
}

// In a single-byte code page, accented letters and signs become named entities in text, and
// addresses carry them as the percent codes of their UTF-8 bytes: é is &eacute; in a caption and
// %C3%A9 in a link. The apostrophe is escaped in addresses (%27) but not in text. The wording is
// English here and the charset iso-8859-1. No photographer is set, so the date follows the heading
// without a <BR>.
TEST_F(DefaultPagesTest, SingleBytePagesEscapeEveryEntity) {
  UseCodePage(kWestern);
  settings->rows = 2;
  settings->columns = 2;
  CopyText(settings->siteName, Ansi("Zoë's «photos»").c_str());
  CopyText(settings->date, "18/12/2026");
  ASSERT_EQ(
      0, Build({Ansi("café"), "Tom & Jerry's <best>", "sunset over the lake", Ansi("x©"), "last"}));
  // Captions are cut before they are escaped: the first 16 bytes of "Tom & Jerry's <best>" end
  // with "<b", which is then written as &lt;b. Cutting the escaped text would give a shorter
  // caption and could split an entity.
  EXPECT_EQ(
      "<HTML>\n"
      "\t<HEAD>\n"
      "\t\t<TITLE>Zo&euml;'s &laquo;photos&raquo;</TITLE>\n"
      "\t\t<META name=\"generator\" content=\"Quenta Lumora^R 6.0 Vitrine\">\n"
      "\t\t<META http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\n"
      "\t</HEAD>\n"
      "\n"
      "<BODY bgcolor=\"#ffffff\" link=\"#ff0000\" vlink=\"#52188C\">\n"
      "\n"
      "<TABLE border=\"0\" cellpadding=\"5\" cellspacing=\"2\" width=\"100%\" "
      "bgcolor=\"#f0f0f0\">\n"
      "<TR>\n"
      "\t<TD><H2>Zo&euml;'s &laquo;photos&raquo;</H2>18/12/2026</TD>\n"
      "</TR>\n"
      "</TABLE>\n"
      "\n"
      "<P><CENTER>\n"
      "<TABLE border=\"0\" cellpadding=\"0\" cellspacing=\"2\" width=\"200\">\n"
      "<TR>\n"
      "\t<TD width=\"200\" align=\"center\">Page 1 of 2</TD>\n"
      "\t<TD width=\"80\" align=\"center\"><A href=\"index_2.htm\"><IMG src=\"images/next.gif\" "
      "height=\"30\" width=\"30\" border=\"0\" alt=\"index_2.htm\"></A></TD>\n"
      "</TR>\n"
      "</TABLE>\n"
      "</CENTER></P>\n"
      "\n"
      "<CENTER><TABLE cellspacing=10 cellpadding=0 border=0>\n"
      "\t<TR>\n"
      "\t\t<!-- Thumbnails with hyperlinks -->\n"
      "\t\t<TD align=\"center\">\t<A href=\"pages/caf%C3%A9.htm\"><IMG "
      "src=\"thumbnails/caf%C3%A9.jpg\" "
      "border=\"0\" alt=\"caf&eacute;\"></A>\t</TD>\n"
      "\t\t<TD align=\"center\">\t<A href=\"pages/Tom%20%26%20Jerry%27s%20%3Cbest%3E.htm\"><IMG "
      "src=\"thumbnails/Tom%20%26%20Jerry%27s%20%3Cbest%3E.jpg\" border=\"0\" alt=\"Tom &amp; "
      "Jerry's &lt;best&gt;\"></A>\t</TD>\n"
      "\t</TR>\n"
      "\t<TR>\n"
      "\t\t<!-- Captions with hyperlinks -->\n"
      "\t\t<TD align=\"center\" valign=\"top\">\t<A href = \"pages/caf%C3%A9.htm\"><FONT "
      "size=\"2\">caf&eacute;.jpg</FONT></A>\t</TD>\n"
      "\t\t<TD align=\"center\" valign=\"top\">\t<A href = "
      "\"pages/Tom%20%26%20Jerry%27s%20%3Cbest%3E.htm\"><FONT size=\"2\">Tom &amp; Jerry's "
      "&lt;b...</FONT></A>\t</TD>\n"
      "\t</TR>\n"
      "\t<TR>\n"
      "\t\t<!-- Thumbnails with hyperlinks -->\n"
      "\t\t<TD align=\"center\">\t<A href=\"pages/sunset%20over%20the%20lake.htm\"><IMG "
      "src=\"thumbnails/sunset%20over%20the%20lake.jpg\" border=\"0\" alt=\"sunset over the "
      "lake\"></A>\t</TD>\n"
      "\t\t<TD align=\"center\">\t<A href=\"pages/x%C2%A9.htm\"><IMG "
      "src=\"thumbnails/x%C2%A9.jpg\" "
      "border=\"0\" alt=\"x&COPY;\"></A>\t</TD>\n"
      "\t</TR>\n"
      "\t<TR>\n"
      "\t\t<!-- Captions with hyperlinks -->\n"
      "\t\t<TD align=\"center\" valign=\"top\">\t<A href = "
      "\"pages/sunset%20over%20the%20lake.htm\"><FONT size=\"2\">sunset over the "
      "...</FONT></A>\t</TD>\n"
      "\t\t<TD align=\"center\" valign=\"top\">\t<A href = \"pages/x%C2%A9.htm\"><FONT "
      "size=\"2\">x&COPY;.jpg</FONT></A>\t</TD>\n"
      "\t</TR>\n"
      "</TABLE></CENTER>\n"
      "\n"
      "</BODY>\n"
      "\n"
      "</HTML>\n",
      ReadGalleryFile("index.htm"));
  // The second image has a neighbour on either side, so the previous, home and next cells all show
  // with their English alt texts. The page is again read by its unescaped name.
  EXPECT_EQ(
      "<HTML>\n"
      "\t<HEAD>\n"
      "\t\t<TITLE>Tom &amp; Jerry's &lt;best&gt;</TITLE>\n"
      "\t\t<META name=\"generator\" content=\"Quenta Lumora^R 6.0 Vitrine\">\n"
      "\t\t<META http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\n"
      "\t</HEAD>\n"
      "\n"
      "<BODY bgcolor=\"#ffffff\" link=\"#ff0000\" vlink=\"#52188C\">\n"
      "\n"
      "<TABLE border=\"0\" cellpadding=\"5\" cellspacing=\"2\" width=\"100%\" "
      "bgcolor=\"#f0f0f0\">\n"
      "<TR>\n"
      "\t<TD><H2>Zo&euml;'s &laquo;photos&raquo; / Tom &amp; Jerry's "
      "&lt;best&gt;</H2>18/12/2026</TD>\n"
      "</TR>\n"
      "</TABLE>\n"
      "\n"
      "<P><CENTER>\n"
      "<TABLE border=\"0\" cellpadding=\"0\" cellspacing=\"2\" width=\"200\">\n"
      "<TR>\n"
      "\t<TD width=\"80\" align=\"center\"><A href=\"caf%C3%A9.htm\"><IMG "
      "src=\"../images/previous.gif\" height=\"30\" width=\"30\" border=\"0\" "
      "alt=\"Previous\"></A></TD>\n"
      "\t<TD width=\"80\" align=\"center\"><A href=\"../index.htm\"><IMG "
      "src=\"../images/home.gif\" height=\"30\" width=\"30\" border=\"0\" "
      "alt=\"Home\"></A></TD>\n"
      "\t<TD width=\"80\" align=\"center\"><A href=\"sunset%20over%20the%20lake.htm\"><IMG "
      "src=\"../images/next.gif\" height=\"30\" width=\"30\" border=\"0\" "
      "alt=\"Next\"></A></TD>\n"
      "</TR>\n"
      "</TABLE>\n"
      "</CENTER></P>\n"
      "\n"
      "<P><CENTER><IMG src=\"../images/Tom%20%26%20Jerry%27s%20%3Cbest%3E.jpg\" border=\"0\" "
      "alt=\"Tom &amp; Jerry's &lt;best&gt;\"></CENTER></P>\n"
      "</BODY>\n"
      "\n"
      "</HTML>\n",
      ReadGalleryFile("pages/Tom & Jerry's <best>.htm"));
}

// An empty site name leaves the title empty and drops the banner table from the index page. With
// filenameCaption at 0 the caption row is missing as well, and a single index page gets neither a
// page count nor arrows.
TEST_F(DefaultPagesTest, OnePageGalleryWithoutBannerTexts) {
  UseCodePage(kChinese);
  settings->siteName[0] = '\0';
  settings->filenameCaption = 0;
  ASSERT_EQ(0, Build({"solo"}));
  // No banner, and a navigation table whose row is empty.
  EXPECT_EQ(
      "<HTML>\n"
      "\t<HEAD>\n"
      "\t\t<TITLE></TITLE>\n"
      "\t\t<META name=\"generator\" content=\"Quenta Lumora^R 6.0 Vitrine\">\n"
      "\t\t<META http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\n"
      "\t</HEAD>\n"
      "\n"
      "<BODY bgcolor=\"#ffffff\" link=\"#ff0000\" vlink=\"#52188C\">\n"
      "\n"
      "\n"
      "<P><CENTER>\n"
      "<TABLE border=\"0\" cellpadding=\"0\" cellspacing=\"2\" width=\"200\">\n"
      "<TR>\n"
      "</TR>\n"
      "</TABLE>\n"
      "</CENTER></P>\n"
      "\n"
      "<CENTER><TABLE cellspacing=10 cellpadding=0 border=0>\n"
      "\t<TR>\n"
      "\t\t<!-- Thumbnails with hyperlinks -->\n"
      "\t\t<TD align=\"center\">\t<A href=\"pages/solo.htm\"><IMG src=\"thumbnails/solo.jpg\" "
      "border=\"0\" alt=\"solo\"></A>\t</TD>\n"
      "\t</TR>\n"
      "</TABLE></CENTER>\n"
      "\n"
      "</BODY>\n"
      "\n"
      "</HTML>\n",
      ReadGalleryFile("index.htm"));
  // The image page still has a banner, because the image name alone is enough for one; no " / " is
  // written without a site name before it.
  const std::string page = ReadGalleryFile("pages/solo.htm");
  EXPECT_NE(std::string::npos, page.find("\t<TD><H2>solo</H2></TD>\n")) << page;
}

// The heading joins site name and extra text with " / " only when both are given, and <BR> stands
// only between photographer and date. Each row sets all three texts, so nothing is carried over
// from the row before. A null extra means none.
TEST_F(DefaultPagesTest, BannerShowsWhatIsGiven) {
  UseCodePage(kWestern);
  const struct {
    const char* site;
    const char* photographer;
    const char* date;
    const char* extra;
    const char* cell;  // the banner's cell, or "" for no banner
  } kCases[] = {
      {"", "", "", nullptr, ""},
      {"", "", "", "x&y", "<H2>x&amp;y</H2>"},
      {"Site", "", "", nullptr, "<H2>Site</H2>"},
      {"Site", "Ann", "", "img", "<H2>Site / img</H2>Ann"},
      {"", "", "1/2/2026", nullptr, "1/2/2026"},
      {"", "Ann", "1/2/2026", nullptr, "Ann<BR>1/2/2026"},
  };
  for (const auto& c : kCases) {
    CopyText(settings->siteName, c.site);
    CopyText(settings->photographer, c.photographer);
    CopyText(settings->date, c.date);
    // The stream of tmpfile is binary and open for both writing and reading, so line ends are not
    // translated and the file goes away once closed.
    std::FILE* file = std::tmpfile();
    ASSERT_NE(nullptr, file);
    WriteBanner(file, c.extra);
    // The position after writing is the length of the output, so it has to be taken before the
    // rewind.
    std::string written(static_cast<size_t>(std::ftell(file)), '\0');
    // A stream needs a positioning call between writing and reading, besides the need to start
    // again at the front.
    std::rewind(file);
    ASSERT_EQ(written.size(), std::fread(written.data(), 1, written.size(), file));
    std::fclose(file);
    // With nothing to show, WriteBanner must write no byte at all, not even an empty table.
    const std::string want = c.cell[0] == '\0'
                                 ? std::string()
                                 : std::string(
                                       "<TABLE border=\"0\" cellpadding=\"5\" cellspacing=\"2\" "
                                       "width=\"100%\" bgcolor=\"#f0f0f0\">\n<TR>\n\t<TD>") +
                                       c.cell + "</TD>\n</TR>\n</TABLE>\n";
    EXPECT_EQ(want, written) << "site " << c.site << ", photographer " << c.photographer
                             << ", date " << c.date;
  }
}

// The run's result follows the last image page: a failure on an earlier one is passed over, a
// failure on the last one ends the run. A folder with the page's name stops the file from being
// opened for writing.
TEST_F(DefaultPagesTest, FailingImagePagesDecideTheResult) {
  UseCodePage(kChinese);
  settings->rows = 1;
  settings->columns = 2;
  // A folder in the way of the first page: that page fails, the others are written.
  fs::create_directories(Native(gallery + "pages/one.htm"));
  // Still 0, although one.htm could not be written.
  EXPECT_EQ(0, Build({"one", "two", "three"}));
  EXPECT_TRUE(GalleryFileExists("pages/two.htm"));
  // Three images at 1 x 2 per page need two index pages, and both come after the image pages.
  EXPECT_TRUE(GalleryFileExists("index_2.htm"));

  // The last image page failing fails the run before any index page is written.
  fs::remove_all(Native(gallery));
  // The gallery was just removed, so files of the first run cannot satisfy the checks below. This
  // call creates the gallery and pages folders again on the way to three.htm.
  fs::create_directories(Native(gallery + "pages/three.htm"));
  EXPECT_EQ(-1, Build({"one", "two", "three"}));
  // The earlier image pages are written and stay on disk after the failed run.
  EXPECT_TRUE(GalleryFileExists("pages/one.htm"));
  EXPECT_FALSE(GalleryFileExists("index.htm"));
}

// Without Init, Generate must fail before it touches anything: no pages folder is made and no
// address is handed to the host.
TEST_F(DefaultPagesTest, GenerateNeedsInit) {
  UseCodePage(kChinese);
  CDefaultHTMLGenerator generator;
  EXPECT_EQ(-1, generator.Generate());
  EXPECT_FALSE(GalleryFileExists("pages"));
  EXPECT_TRUE(testHost.Host().OpenedAddresses().empty());
}

TEST_F(DefaultPagesTest, OpensTheFirstIndexPageAsAFileAddress) {
  UseCodePage(kChinese);
  // The fixture's path and the record must name the same folder: Build writes by the record, while
  // the fixture's own helpers go by gallery. The name holds a space and double-byte characters to
  // show which of them the address escapes.
  gallery = testHost.Temp().Ansi("my gallery 相册/");
  fs::create_directories(Native(gallery));
  CopyText(settings->destinationFolder, gallery.c_str());
  ASSERT_EQ(0, Build({"a", "b"}));
  // Symbolic links in the temp path are resolved, because the opened address is expected to hold
  // the real path. The folder goes into the expectation unescaped, so the temp path itself must
  // need no escaping.
  const std::string folder =
      platform::Utf8ToAnsi(fs::weakly_canonical(testHost.Temp().Path()).string());
  // One address for the whole run, however many pages it wrote.
  ASSERT_EQ(1u, testHost.Host().OpenedAddresses().size());
  // The space turns into %20; the double-byte characters stay as code page bytes, as they do in
  // the links inside the pages.
  EXPECT_EQ("file://" + folder + Ansi("/my%20gallery%20相册/index.htm"),
            testHost.Host().OpenedAddresses()[0]);
}

// Only page 1 goes without a number; any other value tried here, 0 included, gets its number in
// the name.
TEST_F(DefaultPagesTest, IndexPageNamesAndThePageOfAnImage) {
  UseCodePage(kChinese);
  EXPECT_EQ("index.htm", IndexPageFileName(1));
  EXPECT_EQ("index_2.htm", IndexPageFileName(2));
  EXPECT_EQ("index_0.htm", IndexPageFileName(0));
  settings->rows = 3;
  settings->columns = 4;
  // Images count from 0 and pages from 1, with 0 meaning that the image is on no page. At 3 * 4 =
  // 12 images per page, image 11 is the last of page 1 and image 12 the first of page 2; image 24
  // would need a third page, and with no pages even image 0 has none.
  const struct {
    int32_t image, pageCount, page;
  } kCases[] = {{0, 2, 1}, {11, 2, 1}, {12, 2, 2}, {23, 2, 2}, {24, 2, 0}, {0, 0, 0}};
  for (const auto& c : kCases) {
    EXPECT_EQ(c.page, PageOfImage(c.image, c.pageCount)) << c.image << " of " << c.pageCount;
  }
}

// A long caption is cut after 16 bytes, or before the character that would be split there.
TEST_F(DefaultPagesTest, CaptionsAreCutBetweenCharacters) {
  UseCodePage(kChinese);
  // Names come without an extension. Below 16 bytes a name is kept and gets .jpg; from 16 bytes on
  // it gets dots, even when all 16 fit, as in the second row. With 15 letters before it, a
  // double-byte character would take bytes 16 and 17 and is dropped; after 14 letters it ends
  // exactly at 16 and stays.
  const struct {
    const char* name;  // UTF-8
    const char* want;
  } kCases[] = {
      {"abcdefghijklmno", "abcdefghijklmno.jpg"},
      {"abcdefghijklmnop", "abcdefghijklmnop..."},
      {"abcdefghijklmno长城", "abcdefghijklmno..."},
      {"abcdefghijklmn长城", "abcdefghijklmn长..."},
      // Four bytes in the code page: a lead byte and a digit, twice.
      {"abcdefghijklmn\U0001F30Ax", "abcdefghijklmn..."},
      {"abcdefghijkl\U0001F30Axyz", "abcdefghijkl\U0001F30A..."},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Ansi(c.want), CaptionOf(Ansi(c.name).c_str())) << c.name;
  }

  // Three and four bytes in UTF-8.
  UseCodePage(kUnicode);
  // The same limit in bytes, with wider characters: 13 letters + 3 bytes make 16 and stay, 14 + 3
  // make 17 and fall back to the 14 letters. For the four-byte character the border lies between
  // 12 and 13 letters.
  const struct {
    const char* name;
    const char* want;
  } kUtf8Cases[] = {
      {"abcdefghijklm长城", "abcdefghijklm长..."},
      {"abcdefghijklmn长城", "abcdefghijklmn..."},
      {"abcdefghijkl\U0001F30Axyz", "abcdefghijkl\U0001F30A..."},
      {"abcdefghijklm\U0001F30Axyz", "abcdefghijklm..."},
  };
  // No Ansi here: the literals are already in the encoding of the pages.
  for (const auto& c : kUtf8Cases) EXPECT_EQ(c.want, CaptionOf(c.name)) << c.name;
}

// The result is the gallery path, the folder name and a closing slash, and the folder exists
// afterwards. The three parts and the terminating zero must fit into kOutputFolderSize bytes.
TEST_F(DefaultPagesTest, OutputFolderIsJoinedAndRefusedWhenItDoesNotFit) {
  UseCodePage(kChinese);
  char out[kOutputFolderSize];
  EXPECT_EQ(0, MakeOutputFolder(gallery.c_str(), "images", out));
  EXPECT_EQ(gallery + "images/", out);
  EXPECT_TRUE(fs::is_directory(Native(out)));
  EXPECT_EQ(0, MakeOutputFolder(gallery.c_str(), "images", out)) << "an existing folder is fine";

  // One byte too many: gallery, name and slash add up to exactly kOutputFolderSize, which leaves
  // no room for the terminating zero. With a size of 100 and a gallery path of 20, the name has 79
  // bytes and 20 + 79 + 1 = 100.
  const std::string tooLong(kOutputFolderSize - gallery.size() - 1, 'n');
  EXPECT_EQ(kLmErrPathTooLong, MakeOutputFolder(gallery.c_str(), tooLong.c_str(), out));
  // A refusal clears the buffer, which still held the path of the call before.
  EXPECT_STREQ("", out);
  // One byte shorter is the longest name that fits: in the same example 20 + 78 + 1 = 99 bytes and
  // the terminating zero fill the buffer.
  const std::string fits(kOutputFolderSize - gallery.size() - 2, 'n');
  EXPECT_EQ(0, MakeOutputFolder(gallery.c_str(), fits.c_str(), out));
  EXPECT_EQ(static_cast<size_t>(kOutputFolderSize - 1), std::strlen(out));
}

}  // namespace
}  // namespace pages_test
