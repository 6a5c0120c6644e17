// Builds a gallery with each shipped style and checks what a visitor's browser relies on: every
// page reference names a file of the gallery, no token is left, every image has an alternative
// text, thumbnails load lazily and image pages link their neighbours. With
// VITRINE_STYLE_GALLERIES set to a folder, the galleries are kept there (one folder per style,
// image files already there are used as they are), so that they can be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TemplateFixture.h"
#include "pages/HtmlEncoding.h"
#include "settings/AlbumPlace.h"
#include "support/TestHost.h"

namespace pages_test {
namespace {

struct ShippedStyle {
  const char* name;  // UTF-8
  bool isFrameSet;
};
constexpr ShippedStyle kShippedStyles[] = {
    {"简单", false}, {"表格", false}, {"垂直画框", true}, {"水平画框", true}};

// Every href and src value of a page, in the page's bytes.
std::vector<std::string> References(const std::string& page) {
  std::vector<std::string> found;
  for (const char* attribute : {"href=\"", "src=\""}) {
    const std::string key = attribute;
    for (size_t at = page.find(key); at != std::string::npos; at = page.find(key, at + 1)) {
      const size_t start = at + key.size();
      found.push_back(page.substr(start, page.find('"', start) - start));
    }
  }
  return found;
}

// The first "%WORD%" of upper-case letters, or "".
std::string LeftToken(const std::string& page) {
  for (size_t at = page.find('%'); at != std::string::npos; at = page.find('%', at + 1)) {
    size_t end = at + 1;
    while (end < page.size() && page[end] >= 'A' && page[end] <= 'Z') ++end;
    if (end > at + 1 && end < page.size() && page[end] == '%') return page.substr(at, end - at + 1);
  }
  return std::string();
}

// Every <img> tag of a page.
std::vector<std::string> ImageTags(const std::string& page) {
  std::vector<std::string> tags;
  for (size_t at = page.find("<img"); at != std::string::npos; at = page.find("<img", at + 1)) {
    tags.push_back(page.substr(at, page.find('>', at) - at + 1));
  }
  return tags;
}

// An address's path with its percent escapes undone (the bytes are ANSI again).
std::string Unescape(const std::string& address) {
  std::string bytes;
  for (size_t i = 0; i < address.size(); ++i) {
    if (address[i] == '%' && i + 2 < address.size()) {
      bytes.push_back(static_cast<char>(std::stoi(address.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      bytes.push_back(address[i]);
    }
  }
  return bytes;
}

class ShippedStylesTest : public TemplateTest, public ::testing::WithParamInterface<ShippedStyle> {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    if (HasFatalFailure()) return;
    UseCodePage(kChinese);
    const char* keep = std::getenv("VITRINE_STYLE_GALLERIES");
    if (keep != nullptr && keep[0] != '\0') {
      gallery = Ansi(std::string(keep) + "/" + GetParam().name + "/");
      fs::create_directories(Native(gallery));
      CopyText(settings->destinationFolder, gallery.c_str());
    }
    const fs::path styles = testing_support::TestHost::ShippedStyles();
    ASSERT_FALSE(styles.empty()) << "VITRINE_BUILD_DIR is not set";
    testHost.SetStyleRoot(styles);
    CopyText(settings->styleName, Ansi(GetParam().name).c_str());
    CopyText(settings->siteName, Ansi("春日 & 山水").c_str());
    CopyText(settings->photographer, Ansi("张三").c_str());
    CopyText(settings->date, "2026/12/18");
    settings->rows = 2;
    settings->columns = 3;
    settings->fileInfoCaption = 1;
  }

  // The image files the build run would have exported, with the copies the styles ask for,
  // and their sizes as the build would give them.
  void ExportImages(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      for (const char* folder :
           {"images/", "images-2x/", "thumbnails/", "thumbnails-2x/", "thumbnails-3x/"}) {
        const fs::path file = Native(gallery + folder + name + ".jpg");
        fs::create_directories(file.parent_path());
        if (!fs::exists(file)) std::ofstream(file) << "jpeg";
      }
      outputSizes[name] = {{1600, 1067}, {3200, 2134}, {200, 133}, {{400, 267}, {600, 400}}};
    }
    generatorSizes = &outputSizes;
  }

  // The gallery's pages (ANSI paths relative to the gallery).
  std::vector<std::string> Pages() const {
    std::vector<std::string> pages;
    for (const auto& entry : fs::recursive_directory_iterator(Native(gallery))) {
      if (entry.path().extension() != ".htm") continue;
      pages.push_back(Ansi(fs::relative(entry.path(), Native(gallery)).string()));
    }
    return pages;
  }

  OutputSizeTable outputSizes;
};

TEST_P(ShippedStylesTest, GalleryPagesHoldWorkingReferences) {
  const std::vector<std::string> names = {Ansi("山间 晨雾"), "lake #2", Ansi("春日"), "Sunset",
                                          Ansi("长城"),      "a&b",     "portrait 07"};
  ExportImages(names);
  ASSERT_EQ(0, Build(names, {Ansi("清晨的雾").c_str(), nullptr, "<b>bold</b>", nullptr, nullptr,
                             nullptr, nullptr}));
  EXPECT_EQ(GetParam().isFrameSet, generator->IsFrameSet());

  const std::vector<std::string> pages = Pages();
  EXPECT_EQ(GetParam().isFrameSet ? 1u + 1u + names.size() : 2u + names.size(), pages.size());
  for (const std::string& page : pages) {
    SCOPED_TRACE(Utf8(page));
    const std::string text = ReadGalleryFile(page);
    EXPECT_EQ("", LeftToken(text));
    EXPECT_NE(std::string::npos, text.find("charset=\"gb2312\"")) << "the page names its charset";
    const std::string folder = page.find('/') == std::string::npos ? "" : "pages/";
    for (const std::string& reference : References(text)) {
      const std::string path = Unescape(reference);
      ASSERT_TRUE(GalleryFileExists(fs::path(folder + path).lexically_normal().string()))
          << "missing target " << Utf8(reference);
    }
    for (const std::string& tag : ImageTags(text)) {
      EXPECT_NE(std::string::npos, tag.find("alt=\"")) << Utf8(tag);
      // Sized before the file arrives, and offered at the sizes a screen may need.
      EXPECT_TRUE(
          std::regex_search(tag, std::regex(R"( width="[1-9][0-9]*" height="[1-9][0-9]*")")))
          << Utf8(tag);
      std::smatch srcset;
      ASSERT_TRUE(std::regex_search(tag, srcset, std::regex(R"re( srcset="([^"]*)")re")))
          << Utf8(tag);
      std::stringstream candidates(srcset[1].str());
      int widths = 0;
      for (std::string candidate; std::getline(candidates, candidate, ',');) {
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(candidate, parts, std::regex(R"( ?(\S+) [1-9][0-9]*w)")))
            << Utf8(tag);
        EXPECT_TRUE(GalleryFileExists(
            fs::path(folder + Unescape(parts[1].str())).lexically_normal().string()))
            << "missing candidate " << Utf8(candidate);
        ++widths;
      }
      EXPECT_EQ(folder.empty() ? 3 : 2, widths) << Utf8(tag);
      if (folder.empty()) {
        EXPECT_NE(std::string::npos, tag.find("loading=\"lazy\"")) << Utf8(tag);
      }
    }
  }

  // Image pages link their neighbours for the browser and the arrow keys.
  const std::string first = ReadGalleryFile("pages/" + names[0] + ".htm");
  const std::string middle = ReadGalleryFile("pages/" + names[1] + ".htm");
  const std::string last = ReadGalleryFile("pages/" + names.back() + ".htm");
  EXPECT_EQ(std::string::npos, first.find("<link rel=\"prev\""));
  EXPECT_NE(std::string::npos,
            middle.find("<link rel=\"prev\" href=\"" + UrlEscape(names[0].c_str())));
  EXPECT_NE(std::string::npos,
            middle.find("<link rel=\"next\" href=\"" + UrlEscape(names[2].c_str())));
  EXPECT_EQ(std::string::npos, last.find("<link rel=\"next\""));
  EXPECT_NE(std::string::npos, middle.find("ArrowRight"));
  // User texts arrive escaped.
  EXPECT_NE(std::string::npos, ReadGalleryFile("index.htm").find(Ansi("春日 &amp; 山水")));
  EXPECT_NE(std::string::npos, ReadGalleryFile("pages/" + names[2] + ".htm").find("&lt;b&gt;bold"));
}

// A visitor sees the grid the user chose: the index page of a grid style holds one row per row
// of `columns` photos (a grid that fills the window would ignore the choice).
TEST_P(ShippedStylesTest, GridStylesShowTheChosenColumns) {
  if (GetParam().isFrameSet) GTEST_SKIP() << "frame styles show one column or one strip";
  settings->rows = 3;
  settings->columns = 4;
  settings->fileInfoCaption = 0;
  const std::vector<std::string> names = {"a", "b", "c", "d", "e", "f"};
  ExportImages(names);
  ASSERT_EQ(0, Build(names));
  const std::string index = ReadGalleryFile("index.htm");
  std::vector<std::string> rows;
  for (size_t at = index.find("<TR>"); at != std::string::npos; at = index.find("<TR>", at + 1)) {
    rows.push_back(index.substr(at, index.find("</TR>", at) - at));
  }
  std::vector<size_t> thumbnailsPerRow;
  for (const std::string& row : rows) {
    size_t count = 0;
    for (size_t at = row.find("src=\"thumbnails/"); at != std::string::npos;
         at = row.find("src=\"thumbnails/", at + 1)) {
      ++count;
    }
    if (count > 0) thumbnailsPerRow.push_back(count);
  }
  EXPECT_EQ((std::vector<size_t>{4, 2}), thumbnailsPerRow);
}

// The title of an index page is the site name followed by its page label, and the page label's
// line is left out when there is one page; the title line must survive that.
TEST_P(ShippedStylesTest, IndexTitlesCarryThePageNumber) {
  settings->fileInfoCaption = 0;
  std::vector<std::string> names = {"a", "b", "c", "d", "e", "f", "g"};
  ExportImages(names);
  ASSERT_EQ(0, Build(names));
  auto title = [this](const std::string& page) {
    const std::string text = ReadGalleryFile(page);
    const size_t start = text.find("<title>") + 7;
    std::string words;
    // Line breaks inside a title count as spaces, and spaces around it are dropped.
    std::istringstream in(text.substr(start, text.find("</title>") - start));
    for (std::string word; in >> word;) words += (words.empty() ? "" : " ") + word;
    return words;
  };
  const std::string site = Ansi("春日 &amp; 山水");
  if (GetParam().isFrameSet) {
    EXPECT_EQ(site, title("index.htm"));
  } else {
    EXPECT_EQ(site + Ansi(" / 第 1 页（共 2 页）"), title("index.htm"));
    EXPECT_EQ(site + Ansi(" / 第 2 页（共 2 页）"), title("index_2.htm"));
  }
  EXPECT_EQ(site + " / a", title("pages/a.htm"));

  settings->rows = 10;
  names.pop_back();
  ASSERT_EQ(0, Build(names));
  EXPECT_EQ(site, title("index.htm")) << "a one-page gallery";
}

// Each photo is one link on its index page: one stop for the keyboard, one for a screen reader.
TEST_P(ShippedStylesTest, EachPhotoIsOneLink) {
  const std::vector<std::string> names = {"a", "b", "c", "d"};
  ExportImages(names);
  ASSERT_EQ(0, Build(names));
  const std::string index = ReadGalleryFile("index.htm");
  for (const std::string& name : names) {
    const std::string link = "href=\"pages/" + name + ".htm\"";
    size_t count = 0;
    for (size_t at = index.find(link); at != std::string::npos; at = index.find(link, at + 1))
      ++count;
    EXPECT_EQ(1u, count) << name;
  }
}

// The album lines of the shipped styles leave every other gallery as it was: the style with
// those lines taken out (and the frame styles' home link as it was written before) gives the
// same pages, byte for byte.
TEST_P(ShippedStylesTest, AlbumLinesLeaveOtherGalleriesAsTheyWere) {
  const std::vector<std::string> names = {"a", Ansi("山间 晨雾"), "c"};
  ExportImages(names);
  ASSERT_EQ(0, Build(names, {nullptr, Ansi("清晨").c_str(), nullptr}));
  std::map<std::string, std::string> shipped;
  for (const std::string& page : Pages()) shipped[page] = ReadGalleryFile(page);

  const fs::path style = testing_support::TestHost::ShippedStyles() / GetParam().name;
  const fs::path plain = fs::path(Utf8(testHost.Temp().Ansi("plain/")));
  for (const char* name :
       {"IndexPage.htm", "SubPage.htm", "Thumbnail.htm", "Caption.htm", "FrameSet.htm"}) {
    std::ifstream in(style / name);
    if (!in) continue;
    std::string kept;
    for (std::string line; std::getline(in, line);) {
      if (line.find("%PARENT%") != std::string::npos || line.find("%ALBUMS%") != std::string::npos)
        continue;
      for (size_t at; (at = line.find("%HOMEPAGE%")) != std::string::npos;)
        line.replace(at, 10, "FrameSet.htm");
      kept += line + "\n";
    }
    fs::create_directories(plain / GetParam().name);
    std::ofstream(plain / GetParam().name / name, std::ios::binary) << kept;
  }
  testHost.SetStyleRoot(plain);
  for (const auto& [page, bytes] : shipped) fs::remove(Native(gallery + page));
  ASSERT_EQ(0, Build(names, {nullptr, Ansi("清晨").c_str(), nullptr}));
  const std::vector<std::string> pages = Pages();
  EXPECT_EQ(shipped.size(), pages.size());
  for (const std::string& page : pages) EXPECT_EQ(shipped[page], ReadGalleryFile(page)) << page;
}

// An album two levels down, holding photos and two albums, in each style: every reference
// names a file of the tree, the album list and the way up are there, and no token is left.
TEST_P(ShippedStylesTest, AlbumPagesHoldWorkingReferences) {
  AlbumPlace& place = RunAlbumPlace();
  place.isAlbum = true;
  place.name = Ansi("里斯本 #2");
  place.trail = {{Ansi("假期"), 2, 1, ""}, {"2026", 0, 1, ""}};
  place.subAlbums = {{Ansi("第 1 天"), 3, 0, "thumbnails/a.jpg"},
                     {"100%", 0, 1, "x/thumbnails/b.jpg"}};
  struct Clear {
    ~Clear() { RunAlbumPlace().Clear(); }
  } clearAfterwards;
  // The album sits at top/2026/album/: the pages the links lead to are made beside it.
  const std::string top = gallery;
  gallery = top + "2026/" + place.name + "/";
  fs::create_directories(Native(gallery));
  CopyText(settings->destinationFolder, gallery.c_str());
  const std::string first = GetParam().isFrameSet ? "FrameSet.htm" : "index.htm";
  for (const std::string& file :
       {top + first, top + "2026/index.htm", gallery + Ansi("第 1 天") + "/" + first,
        gallery + Ansi("第 1 天") + "/thumbnails/a.jpg", gallery + "100%/index.htm",
        gallery + "100%/x/thumbnails/b.jpg"}) {
    fs::create_directories(Native(file).parent_path());
    std::ofstream(Native(file)) << "x";
  }
  const std::vector<std::string> names = {"a", "b", "c"};
  ExportImages(names);
  ASSERT_EQ(0, Build(names));
  for (const std::string& page : Pages()) {
    const std::string folder = page.find('/') == std::string::npos ? "" : "pages/";
    if (!folder.empty() && page.rfind(folder, 0) != 0) continue;  // the albums' stand-ins
    SCOPED_TRACE(Utf8(page));
    const std::string text = ReadGalleryFile(page);
    EXPECT_EQ("", LeftToken(text));
    for (const std::string& reference : References(text)) {
      ASSERT_TRUE(GalleryFileExists(fs::path(folder + Unescape(reference)).lexically_normal()))
          << "missing target " << Utf8(reference);
    }
    if (page == "FrameSet.htm") continue;
    EXPECT_NE(std::string::npos, text.find(">" + Ansi("假期") + "</a> / ")) << "the trail";
    EXPECT_NE(std::string::npos, text.find("rel=\"up\"")) << "the way up";
  }
  const std::string index = ReadGalleryFile("index.htm");
  EXPECT_NE(std::string::npos, index.find(Ansi("3 张照片")));
  EXPECT_NE(std::string::npos, index.find(Ansi("1 个相册")));
}

INSTANTIATE_TEST_SUITE_P(EveryStyle, ShippedStylesTest, ::testing::ValuesIn(kShippedStyles),
                         [](const ::testing::TestParamInfo<ShippedStyle>& info) {
                           return "Style" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace pages_test
