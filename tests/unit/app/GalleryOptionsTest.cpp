/*
 * Checks how the options of a command become the settings of a run, by sending them the whole way:
 * MakeActionDescriptor turns GalleryOptions and an ActionContext into a descriptor, and the
 * settings record reads that descriptor back. The fixture keeps two records that start out equal;
 * a test changes the expected one by hand and compares it with the one read. The context carries
 * the run's folders, a default site name, the choice of starting settings and, for a rebuild, the
 * remembered descriptor. A further read within one test needs Reset first, or the record would
 * still hold the earlier result. The tests without the fixture cover refusals and the parsing of
 * sizes and colours.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <type_traits>
#include <variant>

#include "cli/GalleryOptions.h"
#include "core/HostObjects.h"
#include "platform/Platform.h"
#include "sdk/LmCodes.h"
#include "settings/GallerySettings.h"
#include "support/PluginFixture.h"
#include "support/ScopedCodePage.h"

namespace {

using app::GalleryOptions;

// The command's options go through the module's own reader: what a silent run will use.
class GalleryOptionsTest : public testing_support::PluginTest {
 protected:
  // The base class has to be set up first, since the paths here come from its test host. The
  // context must be complete before Reset, which copies the folders and the site name from it.
  void SetUp() override {
    PluginTest::SetUp();
    std::filesystem::create_directories(testHost.Temp().Path() / "photos");
    std::filesystem::create_directories(testHost.Temp().Path() / "gallery");
    context.sourceFolder = testHost.Temp().Ansi("photos/");
    context.destinationFolder = testHost.Temp().Ansi("gallery/");
    context.defaultSiteName = platform::Utf8ToAnsi("网上画廊");
    // Laid over the settings record's own defaults, which these cases compare with; the
    // command's defaults for a new gallery have a test of their own.
    context.start = app::StartingSettings::kPlugin;
    Reset();
  }

  // Both records back to their defaults, with the style list a run loads.
  void Reset() {
    // Defaults come first and styles second in both records, so that the style name set by
    // GiveStyles is not overwritten by the defaults.
    record.SetDefaults();
    GiveStyles(record);
    expected.SetDefaults();
    GiveStyles(expected);
    CopyText(expected.siteName, context.defaultSiteName.c_str());
    CopyText(expected.sourceFolder, context.sourceFolder.c_str());
    CopyText(expected.destinationFolder, context.destinationFolder.c_str());
    // The descriptor always carries both folders in these tests, so the record read from it is
    // expected to have both flags set.
    expected.hasSource = 1;
    expected.hasDestination = 1;
  }

  // Fills the list the way its owner frees it: an array of pointers, each to its own array of
  // characters, all from new[]. The text is in the code page, since the record holds bytes of that
  // encoding and not UTF-8.
  static void GiveStyles(GallerySettings& s) {
    const std::string names[] = {platform::Utf8ToAnsi("简单"), platform::Utf8ToAnsi("表格")};
    // Reset runs many times on the same records, so the earlier list has to be released before its
    // pointers are replaced.
    s.FreeStyleList();
    s.styleCount = 2;
    s.styleNames = new char*[2];
    for (int i = 0; i < 2; ++i) {
      s.styleNames[i] = new char[names[i].size() + 1];
      // The extra byte copies the closing zero, which the record's C strings need.
      std::memcpy(s.styleNames[i], names[i].c_str(), names[i].size() + 1);
    }
    CopyText(s.styleName, s.styleNames[0]);
  }

  // The options as the module reads them into record; the reader's result.
  int16_t Read(const GalleryOptions& options) {
    host::Descriptor descriptor;
    // An EXPECT and not an ASSERT, because a fatal assertion returns without a value and cannot
    // stand in a function that returns one.
    const host::Status made = app::MakeActionDescriptor(options, context, &descriptor);
    EXPECT_TRUE(made.IsOk()) << made.Message();
    // The owner keeps the handle alive until the reader has returned and then releases it.
    host::DescriptorHandleOwner handle(host::MakeDescriptorHandle(descriptor));
    return record.ReadFromDescriptor(handle.get());
  }

  // Tests may change it between reads, for example to set remembered settings; the tests that do
  // so keep the descriptor alive as a local.
  app::ActionContext context;
  GallerySettings record;    // read into
  GallerySettings expected;  // the defaults with the run's folders and site name
};

TEST_F(GalleryOptionsTest, UnsetOptionsKeepTheRecordsDefaults) {
  ASSERT_EQ(0, Read(GalleryOptions{}));
  EXPECT_TRUE(record.IsEqual(expected));
  // Checked on its own, so that the test does not rely on IsEqual looking at this field.
  EXPECT_EQ(0, record.resizeByPercent);
  EXPECT_STREQ(record.styleNames[0], record.styleName);
}

TEST_F(GalleryOptionsTest, EachOptionReachesItsField) {
  struct Case {
    const char* name;
    std::function<void(GalleryOptions&)> set;
    // Changes only the fields the option should reach. Whatever else the option altered in the
    // record would make the comparison fail.
    std::function<void(GallerySettings&)> expect;  // applied to the expected record
  };
  const Case cases[] = {
      {"style", [](GalleryOptions& o) { o.style = "表格"; },
       [](GallerySettings& s) { s.styleIndex = 1; }},
      {"site name", [](GalleryOptions& o) { o.siteName = "我的 \"相册\""; },
       [](GallerySettings& s) {
         // Quotes and Chinese text have to pass through unharmed, converted from UTF-8 to the code
         // page on the way.
         CopyText(s.siteName, platform::Utf8ToAnsi("我的 \"相册\"").c_str());
       }},
      {"photographer and date",
       [](GalleryOptions& o) {
         o.photographer = "Zoë";
         o.date = "2026年5月";
       },
       [](GallerySettings& s) {
         CopyText(s.photographer, platform::Utf8ToAnsi("Zoë").c_str());
         CopyText(s.date, platform::Utf8ToAnsi("2026年5月").c_str());
       }},
      {"banner font and size 7",
       [](GalleryOptions& o) {
         o.bannerFont = 3;
         o.bannerFontSize = 7;
       },
       [](GallerySettings& s) {
         s.bannerFont = 3;
         // The record stores a font size as a position counted down from 7: size 7 becomes 7 - 7 =
         // 0, and size 1 below becomes 7 - 1 = 6.
         s.bannerFontSize = 0;
       }},
      {"caption font and size 1",
       [](GalleryOptions& o) {
         o.captionFont = 1;
         o.captionFontSize = 1;
       },
       [](GallerySettings& s) {
         s.captionFont = 1;
         s.captionFontSize = 6;
       }},
      {"no subfolders", [](GalleryOptions& o) { o.noSubfolders = true; },
       [](GallerySettings& s) { s.includeSubfolders = 0; }},
      {"image size, border, quality",
       [](GalleryOptions& o) {
         o.imageSize = 640;
         o.imageBorder = 2;
         o.quality = 12;
       },
       [](GallerySettings& s) {
         s.resizeDimension = 640;
         // The image border and the thumbnail border are separate fields; the different values
         // here and in the grid case would show a mix-up.
         s.imageBorder = 2;
         s.jpegQuality = 12;
       }},
      {"no resize", [](GalleryOptions& o) { o.noResize = true; },
       [](GallerySettings& s) { s.resizeImages = 0; }},
      {"captions",
       [](GalleryOptions& o) {
         o.noFilenameCaption = true;
         o.infoCaption = true;
       },
       [](GallerySettings& s) {
         s.filenameCaption = 0;
         s.fileInfoCaption = 1;
       }},
      // Presets travel as custom sizes: a played preset would keep the record's 75 pixels.
      {"thumb small", [](GalleryOptions& o) { o.thumbSize = "small"; },
       [](GallerySettings& s) {
         // Choice 3 is the custom size, the one for which the dimension beside it is used; small
         // stands for 50 pixels.
         s.thumbnailSizeChoice = 3;
         s.thumbnailDimension = 50;
       }},
      {"thumb large", [](GalleryOptions& o) { o.thumbSize = "large"; },
       [](GallerySettings& s) {
         s.thumbnailSizeChoice = 3;
         s.thumbnailDimension = 100;
       }},
      {"thumb pixels", [](GalleryOptions& o) { o.thumbSize = "120"; },
       [](GallerySettings& s) {
         // A plain number takes the same route as the presets and lands in the same two fields.
         s.thumbnailSizeChoice = 3;
         s.thumbnailDimension = 120;
       }},
      {"grid and thumbnail border",
       [](GalleryOptions& o) {
         o.columns = 6;
         o.rows = 1;
         o.thumbBorder = 99;
       },
       [](GallerySettings& s) {
         s.columns = 6;
         s.rows = 1;
         s.thumbnailBorder = 99;
       }},
      // Link and active link are listed in the opposite order of the record's colours.
      {"colours",
       [](GalleryOptions& o) {
         o.background = "#102030";
         o.bannerColor = "#405060";
         o.textColor = "#708090";
         o.linkColor = "#a0b0c0";
         o.activeLinkColor = "#D0E0F0";
         o.visitedLinkColor = "#010203";
       },
       [](GallerySettings& s) {
         // Each pair of hex digits is one byte in the order red, green, blue, so #102030 gives
         // 0x10, 0x20, 0x30. The options mix lower and upper case, and both have to be read.
         s.colors[kBackgroundColor] = {0x10, 0x20, 0x30};
         s.colors[kBannerColor] = {0x40, 0x50, 0x60};
         s.colors[kTextColor] = {0x70, 0x80, 0x90};
         s.colors[kLinkColor] = {0xA0, 0xB0, 0xC0};
         s.colors[kActiveLinkColor] = {0xD0, 0xE0, 0xF0};
         s.colors[kVisitedLinkColor] = {0x01, 0x02, 0x03};
       }},
  };
  for (const Case& c : cases) {
    GalleryOptions options;
    c.set(options);
    // Rebuilds both records, so it has to come before the expected change is applied; after it,
    // the change would be lost.
    Reset();
    c.expect(expected);
    ASSERT_EQ(0, Read(options)) << c.name;
    EXPECT_TRUE(record.IsEqual(expected)) << c.name;
    EXPECT_EQ(expected.resizeByPercent, record.resizeByPercent) << c.name;
  }
}

// The help shows the table's defaults: giving any of them changes nothing in the record.
TEST_F(GalleryOptionsTest, TheTablesDefaultsAreTheRecordsDefaults) {
  for (const app::OptionRow<GalleryOptions>& row : app::GalleryOptionTable()) {
    GalleryOptions options;
    // The row's field is a variant of pointers to members, so the lambda is compiled once for each
    // kind of option. Numbers and texts take the table's default; a field of another kind is left
    // as it was.
    const bool isSet = std::visit(
        [&](auto field) {
          using Field = std::remove_reference_t<decltype(options.*field)>;
          if constexpr (std::is_same_v<Field, std::optional<int>>) {
            options.*field = row.defaultValue.number;
          } else if constexpr (std::is_same_v<Field, std::optional<std::string>>) {
            options.*field = row.defaultValue.text;
          }
          // Compares with an empty field, so a plain switch, or an option for which the table
          // gives no default, reports false and its row is skipped.
          return options.*field != Field{};
        },
        row.field);
    if (!isSet) continue;
    Reset();
    ASSERT_EQ(0, Read(options)) << row.flag;
    EXPECT_TRUE(record.IsEqual(expected)) << row.flag << " " << app::HelpText(row);
  }
  // Looks the row up by its member and compares the whole sentence, including the range in
  // brackets, so a changed default or limit has to be changed here too.
  EXPECT_EQ(
      "Pixels of an image's longer side; a new gallery starts at 1600, the plug-in's settings "
      "at 350 (1-4000)",
      app::HelpText(app::RowOf(app::GalleryOptionTable(), &GalleryOptions::imageSize)));
}

TEST_F(GalleryOptionsTest, PercentOverridesTheImageSize) {
  GalleryOptions options;
  options.imagePercent = 40;
  ASSERT_EQ(0, Read(options));
  EXPECT_EQ(1, record.resizeByPercent);
  // Only the percentage is given, and that alone has to switch the mode; there is no separate
  // option for it.
  EXPECT_EQ(40, record.resizePercent);
}

// A rebuild lays the options given over the settings of the gallery's last build.
TEST_F(GalleryOptionsTest, OptionsGivenReplaceOnlyTheirOwnRememberedSettings) {
  GalleryOptions first;
  first.style = "表格";
  first.siteName = "Remembered";
  first.imagePercent = 40;
  first.columns = 6;
  first.background = "#102030";
  host::Descriptor remembered;
  ASSERT_TRUE(app::MakeActionDescriptor(first, context, &remembered).IsOk());
  // The context keeps only the address, so the descriptor has to live as long as the reads that
  // use it, and a later change to it is seen by them.
  context.remembered = &remembered;

  GalleryOptions later;
  later.imageSize = 200;
  later.photographer = "Ann";
  ASSERT_EQ(0, Read(later));
  // The later options name no style, site name or columns, so these values can only come from the
  // remembered build.
  EXPECT_STREQ(platform::Utf8ToAnsi("表格").c_str(), record.styleName);
  EXPECT_STREQ("Remembered", record.siteName);
  EXPECT_STREQ("Ann", record.photographer);
  EXPECT_EQ(6, record.columns);
  EXPECT_EQ(0, record.resizeByPercent) << "a size in pixels ends the percent mode";
  EXPECT_EQ(200, record.resizeDimension);
  // A copy with another source folder. The remembered descriptor still holds the old one, and the
  // folder of the current run has to win over it.
  app::ActionContext moved = context;
  moved.sourceFolder = "/other/";
  host::Descriptor laid;
  ASSERT_TRUE(app::MakeActionDescriptor(later, moved, &laid).IsOk());
  EXPECT_EQ("/other/", laid.GetPath(kLmKeySourceFolder).value_or("")) << "the run's folders";

  // Without options the remembered settings come back whole.
  Reset();
  // The later options were never stored as remembered, so the first build's percent mode and its
  // 40 come back.
  ASSERT_EQ(0, Read(GalleryOptions{}));
  EXPECT_EQ(1, record.resizeByPercent);
  EXPECT_EQ(40, record.resizePercent);

  // A quality asks for resized images again after a build without resizing.
  GalleryOptions unresized;
  unresized.noResize = true;
  // The output is the very descriptor that the context points to as remembered, so this call lays
  // the switch over the first build's settings and replaces them in place. Results must not be
  // written before the old settings have been read.
  ASSERT_TRUE(app::MakeActionDescriptor(unresized, context, &remembered).IsOk());
  GalleryOptions quality;
  quality.quality = 9;
  Reset();
  ASSERT_EQ(0, Read(quality));
  // Quality has no meaning for images that are not resized, so giving one has to switch resizing
  // back on although only the quality was named.
  EXPECT_EQ(1, record.resizeImages);
  EXPECT_EQ(9, record.jpegQuality);
}

// A new gallery from the command: its own sizes, quality and no enlarging, each option still
// replacing its own setting; a gallery remembered from before keeps enlarging.
TEST_F(GalleryOptionsTest, ANewGalleryStartsFromTheCommandsDefaults) {
  context.start = app::StartingSettings::kCommand;
  ASSERT_EQ(0, Read(GalleryOptions{}));
  // Compared with the constants and not with numbers, so the command's defaults can change without
  // touching this test.
  EXPECT_EQ(app::CommandDefaults::kImageSize, record.resizeDimension);
  EXPECT_EQ(app::CommandDefaults::kThumbnailSize, record.thumbnailDimension);
  // The command's thumbnail size is not one of the record's presets to be looked up, so it too
  // travels as a custom size.
  EXPECT_EQ(3, record.thumbnailSizeChoice);
  EXPECT_EQ(app::CommandDefaults::kQuality, record.jpegQuality);
  EXPECT_EQ(1, record.noEnlarge);

  GalleryOptions given;
  given.imageSize = 800;
  given.thumbSize = "large";
  given.quality = 9;
  // The command's default forbids enlarging, so this option has to clear a flag that would
  // otherwise be set.
  given.enlarge = true;
  Reset();
  ASSERT_EQ(0, Read(given));
  EXPECT_EQ(800, record.resizeDimension);
  EXPECT_EQ(100, record.thumbnailDimension);
  EXPECT_EQ(9, record.jpegQuality);
  EXPECT_EQ(0, record.noEnlarge);

  // Remembered settings without the key: a gallery of the plug-in's behaviour stays so.
  context.start = app::StartingSettings::kPlugin;
  host::Descriptor remembered;
  ASSERT_TRUE(app::MakeActionDescriptor(GalleryOptions{}, context, &remembered).IsOk());
  // Guards the test itself: with the key present, the check below would read a stored value and
  // not show what its absence means.
  ASSERT_FALSE(remembered.Has(kLmKeyNoEnlarge));
  context.start = app::StartingSettings::kCommand;
  context.remembered = &remembered;
  Reset();
  ASSERT_EQ(0, Read(GalleryOptions{}));
  // Remembered settings come before the command's defaults even where a key is absent: enlarging
  // stays on, and the size stays at the record's 350.
  EXPECT_EQ(0, record.noEnlarge);
  EXPECT_EQ(350, record.resizeDimension);
}

TEST(GalleryOptionsRefusalTest, BadValuesAreRefusedNamingTheOption) {
  struct Case {
    const char* option;
    std::function<void(GalleryOptions&)> set;
  };
  // Several values lie one step past a limit accepted elsewhere in these tests: quality 13 after
  // 12, font 4 after 3, font size 8 after 7, and thumbnail 401 after 400.
  const Case cases[] = {
      {"--banner-font-size", [](GalleryOptions& o) { o.bannerFontSize = 0; }},
      {"--caption-font-size", [](GalleryOptions& o) { o.captionFontSize = 8; }},
      {"--banner-font", [](GalleryOptions& o) { o.bannerFont = 4; }},
      {"--quality", [](GalleryOptions& o) { o.quality = 13; }},
      {"--columns", [](GalleryOptions& o) { o.columns = 0; }},
      {"--rows", [](GalleryOptions& o) { o.rows = -1; }},
      {"--image-border", [](GalleryOptions& o) { o.imageBorder = 100; }},
      {"--thumb-size", [](GalleryOptions& o) { o.thumbSize = "huge"; }},
      {"--thumb-size", [](GalleryOptions& o) { o.thumbSize = "0"; }},
      {"--thumb-size", [](GalleryOptions& o) { o.thumbSize = "401"; }},
      {"--thumb-size", [](GalleryOptions& o) { o.thumbSize = "12px"; }},
      {"--background", [](GalleryOptions& o) { o.background = "red"; }},
      {"--link-color", [](GalleryOptions& o) { o.linkColor = "#12345"; }},
      {"--text-color", [](GalleryOptions& o) { o.textColor = "#12345G"; }},
      {"--image-percent",
       [](GalleryOptions& o) {
         // Each value would be accepted alone; it is the two together that are refused, since an
         // image has either a size in pixels or a percentage.
         o.imageSize = 300;
         o.imagePercent = 50;
       }},
      {"--site-name", [](GalleryOptions& o) { o.siteName = "cut \xE5\x9B"; }},
      {"--photographer", [](GalleryOptions& o) { o.photographer = std::string(256, 'a'); }},
      // 128 characters of two bytes in the code page: one byte more than the field holds.
      {"--date",
       [](GalleryOptions& o) {
         std::string text;
         for (int i = 0; i < 128; ++i) text += "日";
         o.date = text;
       }},
  };
  const app::ActionContext context{"/photos/", "/gallery/", "Site"};
  for (const Case& c : cases) {
    GalleryOptions options;
    c.set(options);
    host::Descriptor out;
    // One entry is put in beforehand, so that both a cleared and a partly filled descriptor would
    // show in the count after the refusal.
    out.PutInteger(LmFourCC("mark"), 1);
    const host::Status made = app::MakeActionDescriptor(options, context, &out);
    EXPECT_EQ(kLmErrParam, made.Code()) << c.option;
    EXPECT_NE(std::string::npos, made.Message().find(c.option))
        << c.option << ": " << made.Message();
    EXPECT_EQ(1u, out.Count()) << c.option << ": the descriptor was touched";
  }
}

TEST(GalleryOptionsRefusalTest, TextTheCodePageCannotHoldIsRefused) {
  // Code page 1252 holds the é but not the two Chinese characters, so part of the name could be
  // converted and the whole still has to be refused, with the code page named.
  testing_support::ScopedCodePage western(1252);
  GalleryOptions options;
  options.siteName = "Café 画廊";
  host::Descriptor out;
  const host::Status made = app::MakeActionDescriptor(options, {"/p/", "/g/", "Site"}, &out);
  EXPECT_FALSE(made.IsOk());
  EXPECT_NE(std::string::npos, made.Message().find("1252")) << made.Message();
}

TEST(GalleryOptionsTextTest, ThumbnailSizesAndColours) {
  EXPECT_EQ(50, app::ThumbnailPixels("small"));
  EXPECT_EQ(75, app::ThumbnailPixels("medium"));
  EXPECT_EQ(100, app::ThumbnailPixels("large"));
  EXPECT_EQ(400, app::ThumbnailPixels("400"));
  // Preset names are matched with their case, and text that is neither a preset nor a number in
  // range gives no value.
  EXPECT_EQ(std::nullopt, app::ThumbnailPixels("Small"));
  EXPECT_EQ(std::nullopt, app::ThumbnailPixels(""));
  EXPECT_EQ(std::nullopt, app::ThumbnailPixels("-5"));
  // Colours come back in upper case, so the same colour has one spelling.
  EXPECT_EQ("#ABCDEF", app::NormalizeColor("#abcdef"));
  EXPECT_EQ(std::nullopt, app::NormalizeColor("#abcdef0"));
  // Seven characters, the right length for a colour, but without the leading sign, so a check of
  // the length alone would let it through.
  EXPECT_EQ(std::nullopt, app::NormalizeColor("abcdefg"));
}

}  // namespace
