#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "TemplateFixture.h"
#include "hostlink/HostLink.h"

namespace pages_test {
namespace {

// The generator of a two-page gallery in the build's own setting, with a context as the page
// writers would leave it for the middle image of three.
class TokenSubstitutionTest : public TemplateTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    if (HasFatalFailure()) return;
    UseCodePage(kChinese);
    settings->rows = 1;
    settings->columns = 2;
    CopyText(settings->siteName, Ansi("我的相册").c_str());
    CopyText(settings->photographer, Ansi("张三").c_str());
    CopyText(settings->date, "2026/12/18");
    CopyText(settings->bannerFontText, Ansi("黑体").c_str());
    CopyText(settings->bannerFontSizeText, "3");
    CopyText(settings->captionFontText, "Arial");
    CopyText(settings->captionFontSizeText, "2");
    settings->thumbnailBorder = 2;
    // Init needs the four templates to exist, but their content plays no part, as the tests bring
    // their own pieces.
    UseStyle("", "", "", "");
    ASSERT_EQ(0, InitGenerator({"a b", "x", "c"}));  // two pages
    TokenContext& context = generator->Context();
    // A two-page gallery has no index_3.htm, so finding this name in a result proves that it came
    // from the context and was not worked out from the page number.
    context.previousIndexName = "index_3.htm";
    context.nextIndexName = "index_2.htm";
    context.pageLabel = Ansi("第 1 页（共 2 页）");
    // The name is kept raw and escaped when it goes in, while the Url fields are already escaped
    // and go in as they are.
    context.imageName = Ansi("我的 \"照片\"");
    context.imageNameUrl = Ansi("我的%20%22照片%22");
    context.previousImageUrl = "a%20b";
    context.nextImageUrl = "c";
    // Differs from imageNameUrl on purpose: the tokens for a thumbnail cell use this name,
    // %IMAGESRC% uses the other.
    context.cellNameUrl = "cell%20x";
    context.fileInfo = "<i>info</i>";
  }

  // The piece after the piece rule, or nullopt when it is left out.
  std::optional<std::string> Substitute(const std::string& piece, int32_t pageNumber = 1) {
    // The rule rewrites this copy in place, and its bytes count only when it returns true.
    TokenText text(piece);
    if (!generator->ApplyPieceRule(&text, pageNumber)) return std::nullopt;
    return text.bytes;
  }
};

TEST_F(TokenSubstitutionTest, EveryTokenHasItsValue) {
  const struct {
    const char* piece;
    // Chosen so that the piece is kept: on page 1 a previous index link would be left out, and on
    // page 2, the last, a next one.
    int32_t page;
    const char* want;  // UTF-8
  } kCases[] = {
      {"%PREVINDEX%", 2, "\"index_3.htm\" "},
      {"%NEXTINDEX%", 1, "\"index_2.htm\" "},
      {"%BANNERFONT%%BANNERFONTSIZE%", 1, "\"黑体\" \"3\" "},
      {"%BGCOLOR%|%BANNERCOLOR%|%TEXT%", 1, "\"#FFFFFF\" |\"#F0F0F0\" |\"#000000\" "},
      {"%LINK%|%ALINK%|%VLINK%", 1, "\"#FF0000\" |\"#0000FF\" |\"#CCCC99\" "},
      {"%PAGE%", 1, "第 1 页（共 2 页）"},
      {"%PREVIOUSSTR%|%HOMESTR%|%NEXTSTR%", 1, "上一个|主页|下一个"},
      {"%TITLE% %HEADER% %PHOTOGRAPHER% %DATE%", 1, "我的相册 我的相册 张三 2026/12/18"},
      {"%CHARSET%", 1, "gb2312"},
      {"%SUBPAGETITLE%", 1, "我的 &quot;照片&quot;"},
      {"%SUBPAGEHEADER%", 1, "我的相册 / 我的 &quot;照片&quot;"},
      {"<img border=%IMAGEBORDER%>", 1, "<img border=\"0\">"},
      {"%IMAGESRC%", 1, "\"../images/我的%20%22照片%22.jpg\" "},
      {"%PREVIMAGE%|%NEXTIMAGE%", 1, "\"a%20b.htm\" |\"c.htm\" "},
      {"%CURRENTINDEX%", 1, "\"../index.htm\" "},
      {"%CURRENTINDEX%", 2, "\"../index_2.htm\" "},
      {"%IMAGEPAGE% %THUMBNAILSRC%", 1, "\"pages/cell%20x.htm\" \"thumbnails/cell%20x.jpg\""},
      {"%ALT%", 1, "我的 &quot;照片&quot;"},
      {"%CAPTIONFONT%%CAPTIONFONTSIZE%%THUMBBORDER%", 1, "\"Arial\" \"2\" \"2\""},
      {"%FILENAME%", 1, "我的 &quot;照片&quot;.jpg"},
      {"[%FILEINFO%]", 1, "[]"},  // no file-info captions
      // Frame tokens belong to frame-set styles only.
      {"%FRAMEINDEX% %FIRSTPAGE%", 1, "%FRAMEINDEX% %FIRSTPAGE%"},
      // Unknown, misspelt or lower-case tokens and lone percent signs are text.
      {"100% %UNKNOWN% %title% %TITLE %THUMBNAILS%", 1,
       "100% %UNKNOWN% %title% %TITLE %THUMBNAILS%"},
      // Every occurrence is replaced, the second in a later pass.
      {"x%TITLE%y%TITLE%z%ALT%", 1, "x我的相册y我的相册z我的 &quot;照片&quot;"},
      {"<p>\n", 1, "<p>\n"},
  };
  for (const auto& c : kCases) {
    // A piece left out by mistake turns into "<dropped>" and shows up as an ordinary mismatch, and
    // the loop goes on to the next case.
    EXPECT_EQ(Ansi(c.want), Substitute(c.piece, c.page).value_or("<dropped>"))
        << "piece " << c.piece << " on page " << c.page;
  }
}

// The sizes and "srcset" lists follow the image of the page or cell; without a table of sizes
// (or for a name it lacks) a size is empty and a list names the image or thumbnail alone.
TEST_F(TokenSubstitutionTest, SizeAndSrcsetTokensFollowTheImage) {
  const std::string piece =
      "%IMAGEWIDTH%x%IMAGEHEIGHT% %THUMBNAILWIDTH%x%THUMBNAILHEIGHT% [%IMAGESRCSET%] "
      "[%THUMBNAILSRCSET%]";
  TokenContext& context = generator->Context();
  context.imageName = "p";
  context.imageNameUrl = "p%20q";
  context.cellNameUrl = "p%20q";
  EXPECT_EQ("x x [../images/p%20q.jpg] [thumbnails/p%20q.jpg]", Substitute(piece));

  OutputSizeTable table;
  table["p"].image = {1600, 1067};
  table["p"].imageCopy = {3200, 2134};
  table["p"].thumbnail = {200, 133};
  table["p"].thumbnailCopies[0] = {400, 267};
  table["other"].image = {10, 10};
  generator->SetOutputSizes(&table);
  EXPECT_EQ(
      "1600x1067 200x133 [../images/p%20q.jpg 1600w, ../images-2x/p%20q.jpg 3200w] "
      "[thumbnails/p%20q.jpg 200w, thumbnails-2x/p%20q.jpg 400w]",
      Substitute(piece));
  table["p"].thumbnailCopies[1] = {600, 400};
  EXPECT_EQ(
      "[thumbnails/p%20q.jpg 200w, thumbnails-2x/p%20q.jpg 400w, thumbnails-3x/p%20q.jpg 600w]",
      Substitute("[%THUMBNAILSRCSET%]"));
  context.imageName = "missing";
  EXPECT_EQ("x", Substitute("%IMAGEWIDTH%x%THUMBNAILHEIGHT%"));

  // Which of them a template holds decides what a build makes.
  const struct {
    const char* text;
    bool sizes, imageSrcset, thumbnailSrcset;
  } kUses[] = {
      {"%IMAGESRC% %THUMBNAILSRC% %THUMBNAILS%", false, false, false},
      {"w=%IMAGEWIDTH%", true, false, false},
      {"%THUMBNAILHEIGHT%", true, false, false},
      {"%IMAGESRCSET%", false, true, false},
      {"100%%THUMBNAILSRCSET%", false, false, true},
      {"%imagesrcset% %IMAGESRCSET", false, false, false},
  };
  for (const auto& use : kUses) {
    const StyleTokenUse found = TokenUseOf(use.text);
    EXPECT_EQ(use.sizes, found.sizes) << use.text;
    EXPECT_EQ(use.imageSrcset, found.imageSrcset) << use.text;
    EXPECT_EQ(use.thumbnailSrcset, found.thumbnailSrcset) << use.text;
  }
}

TEST_F(TokenSubstitutionTest, DropConditionsLeaveTheWholePieceOut) {
  // Page 1 has no previous page. The link's text and its closing tag go too, so no dead link stays
  // behind.
  EXPECT_EQ(std::nullopt, Substitute("<a href=%PREVINDEX%>%TITLE%</a>\n", 1));
  EXPECT_EQ(std::nullopt, Substitute("<a href=%NEXTINDEX%>%TITLE%</a>\n", 2));
  // Page 0 is neither the first page nor the last of two, so both links stay. A condition such as
  // "page 1 or lower" would fail here.
  EXPECT_NE(std::nullopt, Substitute("<a href=%PREVINDEX%>%NEXTINDEX%</a>\n", 0));
  generator->Context().pageLabel.clear();
  EXPECT_EQ(std::nullopt, Substitute("<span>%PAGE%</span>\n"));
  // An empty address is the sign that there is no such neighbour. The two directions are
  // independent: the next link stays until its own address is cleared.
  generator->Context().previousImageUrl.clear();
  EXPECT_EQ(std::nullopt, Substitute("<link rel=\"prev\" href=%PREVIMAGE%>\n"));
  EXPECT_NE(std::nullopt, Substitute("<link rel=\"next\" href=%NEXTIMAGE%>\n"));
  generator->Context().nextImageUrl.clear();
  EXPECT_EQ(std::nullopt, Substitute("<link rel=\"next\" href=%NEXTIMAGE%>\n"));
  // A drop token that a value brings in leaves the piece out too.
  CopyText(settings->siteName, "%PREVINDEX%");
  EXPECT_EQ(std::nullopt, Substitute("<h1>%TITLE%</h1>\n", 1));
  // On page 2 the token brought in by the site name is allowed, so it is replaced like one written
  // in the template.
  EXPECT_EQ("<h1>\"index_3.htm\" </h1>\n", Substitute("<h1>%TITLE%</h1>\n", 2));
}

TEST_F(TokenSubstitutionTest, FileNameAndFileInfoCaptions) {
  const struct {
    bool fileName, fileInfo;
    const char* piece;
    const char* want;  // N stands for the escaped caption
  } kCases[] = {
      {true, true, "%FILENAME%%FILEINFO%", "N<br>&lt;i&gt;info&lt;/i&gt;"},
      {false, true, "%FILENAME%%FILEINFO%", "&lt;i&gt;info&lt;/i&gt;"},
      {true, false, "%FILENAME%%FILEINFO%", "N"},
      {false, false, "%FILENAME%%FILEINFO%", ""},
      // The mark belongs to the pass: both tokens are taken in the first pass in token order.
      {true, true, "%FILEINFO% %FILENAME%", "<br>&lt;i&gt;info&lt;/i&gt; N"},
      {true, true, "%FILENAME%%FILEINFO%/%FILEINFO%",
       "N<br>&lt;i&gt;info&lt;/i&gt;/&lt;i&gt;info&lt;/i&gt;"},
      // The whole name is a file-name caption too.
      {true, true, "%WHOLEFILENAME%%FILEINFO%", "N<br>&lt;i&gt;info&lt;/i&gt;"},
      {false, true, "[%WHOLEFILENAME%]%FILEINFO%", "[]&lt;i&gt;info&lt;/i&gt;"},
  };
  generator->Context().imageName = "a<b";
  for (const auto& c : kCases) {
    settings->filenameCaption = c.fileName;
    settings->fileInfoCaption = c.fileInfo;
    std::string want = c.want;
    for (size_t at; (at = want.find('N')) != std::string::npos;) {
      want.replace(at, 1, "a&lt;b.jpg");
    }
    EXPECT_EQ(want, Substitute(c.piece).value_or("<dropped>"))
        << c.piece << " name " << c.fileName << " info " << c.fileInfo;
  }

  // A long name: cut in the caption of the pages, whole for a style that has the room.
  settings->filenameCaption = true;
  settings->fileInfoCaption = false;
  generator->Context().imageName = "a long name & more";
  EXPECT_EQ("a long name &amp; mo...|a long name &amp; more.jpg",
            Substitute("%FILENAME%|%WHOLEFILENAME%").value_or("<dropped>"));
}

// Replacement goes on through nested values until a token would come up inside its own expansion;
// that one stays as text. With site name "%PHOTOGRAPHER%" and photographer "%TITLE%", "[%TITLE%]"
// becomes "[%PHOTOGRAPHER%]", then "[%TITLE%]", and ends there.
TEST_F(TokenSubstitutionTest, ValuesHoldingTokens) {
  const struct {
    const char* siteName;
    const char* photographer;
    const char* piece;
    const char* want;
  } kCases[] = {
      // A value that holds another token is replaced in turn.
      {"on %DATE%", "", "%TITLE%", "on 2026/12/18"},
      {"%ALT%!", "", "%HEADER%", "我的 &quot;照片&quot;!"},
      // A value that holds its own token, directly or through another value, ends.
      {"%TITLE%!", "", "%TITLE%", "%TITLE%!"},
      {"%PHOTOGRAPHER%", "%TITLE%", "[%TITLE%]", "[%TITLE%]"},
      {"%TITLE%", "", "%HEADER%", "%TITLE%"},
      {"%TITLE%%TITLE%", "", "%TITLE% %TITLE%", "%TITLE%%TITLE% %TITLE%%TITLE%"},
  };
  for (const auto& c : kCases) {
    CopyText(settings->siteName, c.siteName);
    // Set in each case, even to an empty text, so that no value from the case before remains.
    CopyText(settings->photographer, c.photographer);
    EXPECT_EQ(Ansi(c.want), Substitute(c.piece).value_or("<dropped>"))
        << "site name " << c.siteName << ", piece " << c.piece;
  }
}

// Moves on by one character after a find, so overlapping matches count separately: "aa" is found
// twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST_F(TokenSubstitutionTest, EveryTokenOfALargePieceIsReplaced) {
  // A cell with a 70 KB inline drawing, and a piece of 5,000 links; a site name that holds a
  // token is expanded at every one of its places.
  CopyText(settings->siteName, "on %DATE%");
  const std::string drawing = "<svg>" + std::string(70 * 1024, 'M') + "</svg>";
  const struct {
    std::string piece;
    const char* token;
    std::string value;
    size_t count;
  } kCases[] = {
      {"<a href=%IMAGEPAGE%>" + drawing + "<img src=%THUMBNAILSRC% alt=\"%ALT%\"></a>",
       "%IMAGEPAGE%", "\"pages/cell%20x.htm\"", 1},
      {[] {
         std::string links;
         // Each link grows from 20 to 29 bytes, so the result has 145,000 bytes. That is more than
         // the 128 KB allowed in ValuesThatMultiplyEachOtherStopGrowing, so the stop tested there
         // cannot be a plain cap on length.
         for (int i = 0; i < 5000; ++i) links += "<a href=%IMAGEPAGE%>";
         return links;
       }(),
       "%IMAGEPAGE%", "\"pages/cell%20x.htm\"", 5000},
      {[] {
         std::string titles;
         // Takes two rounds: the 14 bytes become 16 with "on %DATE%" and 20 with the date itself,
         // at all 5,000 places.
         for (int i = 0; i < 5000; ++i) titles += "<b>%TITLE%</b>";
         return titles;
       }(),
       "%TITLE%", "on 2026/12/18", 5000},
  };
  for (const auto& c : kCases) {
    const std::optional<std::string> result = Substitute(c.piece);
    ASSERT_NE(std::nullopt, result) << c.token;
    // Counting the values as well as the leftover tokens catches a token that was removed without
    // being replaced.
    EXPECT_EQ(c.count, Count(*result, c.value)) << c.token;
    EXPECT_EQ(0u, Count(*result, c.token)) << c.token;
    EXPECT_EQ(0u, Count(*result, "%DATE%")) << c.token;
  }
  const std::optional<std::string> cell = Substitute(kCases[0].piece);
  ASSERT_NE(std::nullopt, cell);
  // The drawing must come through unchanged, and the tokens behind it must be replaced too.
  EXPECT_NE(std::string::npos, cell->find(drawing + "<img src=\"thumbnails/cell%20x.jpg\" alt=\""));
}

TEST_F(TokenSubstitutionTest, UserTextsAndNamesGoInAsHtmlText) {
  // Escaping covers the characters that mean something in HTML but leaves percent signs alone,
  // which is why a token inside a site name still works.
  CopyText(settings->siteName, "<script>x</script>");
  CopyText(settings->photographer, "Tom & \"Jerry\"");
  CopyText(settings->date, "<i>");
  generator->Context().imageName = "a<b>";
  EXPECT_EQ(
      "&lt;script&gt;x&lt;/script&gt;|&lt;script&gt;x&lt;/script&gt;|Tom &amp; &quot;Jerry&quot;|"
      "&lt;i&gt;|a&lt;b&gt;|&lt;script&gt;x&lt;/script&gt; / a&lt;b&gt;",
      Substitute("%TITLE%|%HEADER%|%PHOTOGRAPHER%|%DATE%|%SUBPAGETITLE%|%SUBPAGEHEADER%"));
}

TEST_F(TokenSubstitutionTest, ValuesThatMultiplyEachOtherStopGrowing) {
  // Each text stays below 256 bytes: 18 photographer tokens (252), 42 date tokens (252) and 31
  // header tokens (248). Multiplied out, that is 18 * 42 * 31 = 23,436 headers of 252 bytes each,
  // about 5.9 million bytes.
  std::string site, photographer, date;
  while (site.size() + 14 < 256) site += "%PHOTOGRAPHER%";
  while (photographer.size() + 6 < 256) photographer += "%DATE%";
  while (date.size() + 8 < 256) date += "%HEADER%";
  CopyText(settings->siteName, site.c_str());
  CopyText(settings->photographer, photographer.c_str());
  CopyText(settings->date, date.c_str());
  // Unbounded, the piece would grow to several megabytes.
  const std::optional<std::string> result = Substitute("%TITLE%");
  ASSERT_NE(std::nullopt, result);
  // The photographers alone give 18 * 252 = 4,536 bytes, and replacing all 756 dates would give
  // 187,488. The bounds lie between the two, so the growth has to end partway.
  EXPECT_GT(result->size(), 32u * 1024);
  EXPECT_LT(result->size(), 128u * 1024);
}

TEST_F(TokenSubstitutionTest, CharsetOfAnUnknownScriptAlertsAndOfAFailingHostIsEmpty) {
  testHost.Host().Settings().scriptCode = 7;
  EXPECT_EQ("charset=iso-8859-1", Substitute("charset=%CHARSET%"));
  EXPECT_EQ(1u, driver.errors.size());

  // A host that cannot tell its script: the token goes, and the passes end.
  LmGetFileListSuite failing = *HostLink().suites.fileList;
  // The copy keeps the host's other functions and changes this one alone.
  failing.GetScriptCode = [](int16_t*) -> LmErr { return kLmErrParam; };
  const LmGetFileListSuite* real = HostLink().suites.fileList;
  // Points at a local variable, so the real suite must be put back before the test ends; the
  // result is stored first and checked afterwards.
  HostLink().suites.fileList = &failing;
  const std::optional<std::string> result = Substitute("charset=%CHARSET%");
  HostLink().suites.fileList = real;
  EXPECT_EQ("charset=", result);
  // Still the one error from the unknown script: a failing host adds no alert of its own.
  EXPECT_EQ(1u, driver.errors.size());
}

}  // namespace
}  // namespace pages_test
