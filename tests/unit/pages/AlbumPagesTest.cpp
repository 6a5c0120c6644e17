// The pages of one album in a tree of albums: the way up on every page, the albums of the album
// on its first index page, from the style's album cell or the built-in one, and the page of an
// album that holds albums only.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "TemplateFixture.h"
#include "pages/DefaultHtmlGenerator.h"
#include "settings/AlbumPlace.h"

namespace pages_test {
namespace {

// The run's album place for one test; an ordinary gallery again afterwards.
class ScopedAlbumPlace {
 public:
  ScopedAlbumPlace() { RunAlbumPlace().Clear(); }
  ~ScopedAlbumPlace() { RunAlbumPlace().Clear(); }
  AlbumPlace& operator*() { return RunAlbumPlace(); }
  AlbumPlace* operator->() { return &RunAlbumPlace(); }
};

constexpr const char* kIndex =
    "<h1>%TITLE%</h1>\n<nav><a href=%PARENT%>up</a> %TRAIL%</nav>\n%ALBUMS%\n%THUMBNAILS%\n";
constexpr const char* kSubPage = "<a href=%PARENT%>up</a>|%TRAIL%\n<img src=%IMAGESRC%>\n";
constexpr const char* kAlbumCell = "[%ALBUMLINK% %ALBUMCOVER% %ALBUMTITLE% (%ALBUMCOUNT%)]";

class AlbumPagesTest : public TemplateTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    if (HasFatalFailure()) return;
    UseCodePage(kUnicode);
    settings->rows = 2;
    settings->columns = 2;
    settings->filenameCaption = 0;
    CopyText(settings->siteName, "Site");
  }

  // An album two levels down ("2026/Lisbon & co"), above it an album of albums only, holding
  // an album of photos and one of albums.
  void PlaceAlbum() {
    place->isAlbum = true;
    place->name = "Lisbon & co";
    place->trail = {{"Holiday", 3, 1, ""}, {"2026", 0, 1, ""}};
    place->subAlbums = {{"day #1", 4, 0, "thumbnails/IMG 1.jpg"},
                        {"100%", 0, 2, "a/thumbnails/x.jpg"}};
  }

  // The album cell named in the style only when given.
  void UseAlbumStyle(const std::string& index, const char* albumCell) {
    std::map<std::string, std::string> files = {{"IndexPage.htm", index},
                                                {"SubPage.htm", kSubPage},
                                                {"Thumbnail.htm", "<t>%ALT%</t>"},
                                                {"Caption.htm", ""}};
    if (albumCell != nullptr) files["Album.htm"] = albumCell;
    UseStyle(files);
  }

  ScopedAlbumPlace place;
};

TEST_F(AlbumPagesTest, PagesLinkUpAndListTheAlbumsInTheirAlbum) {
  PlaceAlbum();
  UseAlbumStyle(kIndex, kAlbumCell);
  ASSERT_EQ(0, Build(Names(5)));

  const std::string trail =
      "<a href=\"../../index.htm\" target=\"_top\">Holiday</a> / "
      "<a href=\"../index.htm\" target=\"_top\">2026</a> / Lisbon &amp; co";
  EXPECT_EQ("<h1>Site</h1>\n<nav><a href=\"../index.htm\" >up</a> " + trail + "</nav>\n" +
                "[\"day%20%231/index.htm\" \"day%20%231/thumbnails/IMG%201.jpg\" day #1 (4 张照片)]"
                "[\"100%25/index.htm\" \"100%25/a/thumbnails/x.jpg\" 100% (2 个相册)]"
                "<t>i0</t><t>i1</t><t>i2</t><t>i3</t>",
            ReadGalleryFile("index.htm"));
  // Later index pages show the photos alone; image pages reach up from the pages folder.
  EXPECT_EQ("<h1>Site</h1>\n<nav><a href=\"../index.htm\" >up</a> " + trail + "</nav>\n<t>i4</t>",
            ReadGalleryFile("index_2.htm"));
  EXPECT_EQ(
      "<a href=\"../../index.htm\" >up</a>|<a href=\"../../../index.htm\" target=\"_top\">"
      "Holiday</a> / <a href=\"../../index.htm\" target=\"_top\">2026</a> / Lisbon &amp; co\n"
      "<img src=\"../images/i0.jpg\" >\n",
      ReadGalleryFile("pages/i0.htm"));
}

TEST_F(AlbumPagesTest, TheTopAndOrdinaryGalleriesLeaveTheAlbumLinesOut) {
  UseAlbumStyle(kIndex, kAlbumCell);
  // An ordinary gallery: not even the lines of the album tokens are written.
  ASSERT_EQ(0, Build(Names(1)));
  EXPECT_EQ("<h1>Site</h1>\n<t>i0</t>", ReadGalleryFile("index.htm"));
  EXPECT_EQ("<img src=\"../images/i0.jpg\" >\n", ReadGalleryFile("pages/i0.htm"));

  // The top album has no way up, but lists its albums.
  PlaceAlbum();
  place->trail.clear();
  ASSERT_EQ(0, Build(Names(1)));
  EXPECT_EQ(
      "<h1>Site</h1>\n[\"day%20%231/index.htm\" \"day%20%231/thumbnails/IMG%201.jpg\" "
      "day #1 (4 张照片)][\"100%25/index.htm\" \"100%25/a/thumbnails/x.jpg\" 100% (2 个相册)]"
      "<t>i0</t>",
      ReadGalleryFile("index.htm"));
}

TEST_F(AlbumPagesTest, AStyleWithoutAnAlbumCellGetsTheBuiltInList) {
  PlaceAlbum();
  place->subAlbums.resize(1);
  // Neither an album cell nor a place for the list: it comes before the thumbnails.
  UseAlbumStyle("<h1>%TITLE%</h1>\n<div>%THUMBNAILS%</div>\n", nullptr);
  ASSERT_EQ(0, Build(Names(1)));
  EXPECT_EQ(
      "<h1>Site</h1>\n<CENTER><TABLE cellspacing=10 cellpadding=0 border=0>\n"
      "\t<TR>\n\t\t<!-- Albums with hyperlinks -->\n"
      "\t\t<TD align=\"center\" valign=\"top\">\t<A href=\"day%20%231/index.htm\">"
      "<IMG src=\"day%20%231/thumbnails/IMG%201.jpg\" border=\"0\" alt=\"day #1\"><BR>"
      "<FONT size=\"2\">day #1</FONT></A><BR><FONT size=\"1\">4 张照片</FONT>\t</TD>\n"
      "\t</TR>\n</TABLE></CENTER>\n\n<t>i0</t>",
      ReadGalleryFile("index.htm"));
}

// An album without photos on its pages is one index page in a frame-set style too. When the host
// found files in its folder (none of which opened), the albums below were told it has a frame
// set and link up to it there: the index page answers under that name as well.
TEST_F(AlbumPagesTest, AnAlbumWithoutPhotosIsOneIndexPageEvenInAFrameSetStyle) {
  for (const int32_t filesFound : {0, 3}) {
    SCOPED_TRACE(filesFound);
    fs::remove_all(Native(gallery));
    fs::create_directories(Native(gallery + "images/"));
    PlaceAlbum();
    place->photos = filesFound;
    UseStyle({{"IndexPage.htm", "<a href=\"%HOMEPAGE%\">home</a>\n%ALBUMS%\n%THUMBNAILS%\n"},
              {"SubPage.htm", kSubPage},
              {"Thumbnail.htm", "<t>%ALT%</t>"},
              {"Caption.htm", ""},
              {"FrameSet.htm", "<frame src=%FIRSTPAGE%>\n"},
              {"Album.htm", "[%ALBUMLINK%]"}});
    NameGrid none({}, settings->columns);
    generator = std::make_unique<CSimpleTemplateHTMLGenerator>();
    ASSERT_EQ(0, generator->Init(static_cast<int16_t>(settings->columns), none.gridRows, 1, 0,
                                 none.Slots(), nullptr));
    generator->SetImagesFolder((gallery + "images/").c_str());
    ASSERT_EQ(0, generator->Generate());
    // The album with photos opens with its frame set, the album of albums with its index page.
    const std::string index =
        "<a href=\"index.htm\">home</a>\n[\"day%20%231/FrameSet.htm\"][\"100%25/index.htm\"]";
    EXPECT_EQ(index, ReadGalleryFile("index.htm"));
    if (filesFound == 0) {
      EXPECT_FALSE(GalleryFileExists("FrameSet.htm"));
    } else {
      EXPECT_EQ(index, ReadGalleryFile("FrameSet.htm"));
    }
    EXPECT_TRUE(GalleryFileExists("images/home.gif"));
  }
}

// In code page 936 a double-byte character stays whole in an address, its 0x5C trail byte too,
// while the single-byte characters around it are escaped.
TEST_F(AlbumPagesTest, NamesKeepTheirDoubleByteCharactersInCodePage936) {
  UseCodePage(kChinese);
  settings->filenameCaption = 0;
  PlaceAlbum();
  const std::string name = Ansi("乗 #5%");
  ASSERT_EQ('\x5C', name[1]);
  place->subAlbums = {{name, 1, 0, "thumbnails/" + Ansi("乗") + ".jpg"}};
  place->trail = {{name, 1, 1, ""}};
  UseAlbumStyle(kIndex, "[%ALBUMLINK% %ALBUMCOVER% %ALBUMTITLE%]");
  ASSERT_EQ(0, Build(Names(1)));
  const std::string index = ReadGalleryFile("index.htm");
  EXPECT_NE(std::string::npos,
            index.find("[\"" + Ansi("乗") + "%20%235%25/index.htm\" \"" + Ansi("乗") +
                       "%20%235%25/thumbnails/" + Ansi("乗") + ".jpg\" " + name + "]"))
      << Utf8(index);
  EXPECT_NE(std::string::npos, index.find(">" + name + "</a> / Lisbon &amp; co")) << Utf8(index);
}

class BuiltInAlbumPagesTest : public AlbumPagesTest {
 protected:
  int16_t BuildBuiltIn(const std::vector<std::string>& names) {
    const int perPage = settings->rows * settings->columns;
    const int pageCount = std::max(1, static_cast<int>((names.size() + perPage - 1) / perPage));
    grid = std::make_unique<NameGrid>(names, settings->columns);
    CDefaultHTMLGenerator builtIn;
    builtIn.Init(static_cast<int16_t>(settings->columns), grid->gridRows, pageCount,
                 static_cast<int32_t>(names.size()), grid->Slots(), nullptr);
    return builtIn.Generate();
  }
};

TEST_F(BuiltInAlbumPagesTest, BuiltInPagesCarryTheTrailAndTheAlbums) {
  ASSERT_EQ(0, BuildBuiltIn(Names(1)));
  const std::string ordinaryIndex = ReadGalleryFile("index.htm");
  const std::string ordinaryPage = ReadGalleryFile("pages/i0.htm");

  PlaceAlbum();
  place->subAlbums.resize(1);
  ASSERT_EQ(0, BuildBuiltIn(Names(1)));
  const std::string trail =
      "<a href=\"../../index.htm\" target=\"_top\">Holiday</a> / "
      "<a href=\"../index.htm\" target=\"_top\">2026</a> / Lisbon &amp; co";
  const std::string index = ReadGalleryFile("index.htm");
  const std::string table = "<CENTER><TABLE cellspacing=10 cellpadding=0 border=0>\n";
  // The trail and the albums come between the navigation and the thumbnails; nothing else
  // changes.
  const std::string added = "<P><CENTER>" + trail + "</CENTER></P>\n\n" + table +
                            "\t<TR>\n\t\t<!-- Albums with hyperlinks -->\n";
  const size_t at = ordinaryIndex.find(table);
  ASSERT_NE(std::string::npos, at);
  EXPECT_EQ(ordinaryIndex.substr(0, at), index.substr(0, at));
  EXPECT_EQ(added, index.substr(at, added.size()));
  EXPECT_NE(std::string::npos, index.find("day%20%231/index.htm"));
  EXPECT_EQ(ordinaryIndex.substr(at), index.substr(index.size() - (ordinaryIndex.size() - at)));

  const std::string page = ReadGalleryFile("pages/i0.htm");
  const std::string pageTrail =
      "<P><CENTER><a href=\"../../../index.htm\" target=\"_top\">Holiday</a> / "
      "<a href=\"../../index.htm\" target=\"_top\">2026</a> / Lisbon &amp; co</CENTER></P>\n\n";
  const size_t image = ordinaryPage.find("<P><CENTER><IMG");
  ASSERT_NE(std::string::npos, image);
  EXPECT_EQ(ordinaryPage.substr(0, image) + pageTrail + ordinaryPage.substr(image), page);
}

}  // namespace
}  // namespace pages_test
