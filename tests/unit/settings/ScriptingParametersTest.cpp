/*
 * Checks how a gallery record is turned into a host descriptor and read back, and what the reader
 * does when keys are missing, of the wrong type or out of date. Typically a test fills a record
 * with values that are not the defaults, writes it, changes keys in the descriptor it got, and
 * reads that into a fresh record, where a default that is still there shows a key was not taken.
 * The folders are real ones on disk, because both directions depend on whether they exist.
 * Comparing the host's live objects with an empty count shows that no handle is left behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>

#include "core/HostObjects.h"
#include "core/Value.h"
#include "platform/Platform.h"
#include "settings/AlbumPlace.h"
#include "settings/GallerySettings.h"
#include "support/PluginFixture.h"
#include "support/ScopedCodePage.h"

namespace {

using host::Descriptor;

// The parameter takes an array of exactly five characters, four and the terminator, so a key of
// another length does not compile. Shorter keys are filled up with spaces, as in "Nm  ".
constexpr LmCode K(const char (&key)[5]) { return LmFourCC(key); }

class ScriptingParametersTest : public testing_support::PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    source = testHost.Temp().Path() / "photos";
    destination = testHost.Temp().Path() / "gallery";
    // Both folders have to exist before a record is written or read: the writer fails on a missing
    // destination, and the reader drops a folder that is gone.
    std::filesystem::create_directories(source);
    std::filesystem::create_directories(destination);
  }

  // The bytes depend on the code page in force at the call, so a test that needs a certain page
  // has to set it before it calls this.
  static std::string Folder(const std::filesystem::path& p) {
    return platform::Utf8ToAnsi(p.string() + "/");
  }

  void GiveStyles(GallerySettings& s) {
    // The old list is released first, since the next lines overwrite the pointer to it.
    s.FreeStyleList();
    s.styleCount = 2;
    s.styleNames = new char* [2] { new char[8], new char[8] };
    std::strcpy(s.styleNames[0], "Plain");
    std::strcpy(s.styleNames[1], "Boxes");
  }

  // A record with a value other than its default in every carried field.
  void FillEveryField(GallerySettings& s) {
    GiveStyles(s);
    // Name and index have to agree, as "Boxes" is entry 1 of the list: the reader works out the
    // index from the name, and the round trip compares both.
    std::strcpy(s.styleName, "Boxes");
    s.styleIndex = 1;
    s.optionsPanel = 3;
    std::strcpy(s.siteName, "Site");
    std::strcpy(s.photographer, "Ann");
    std::strcpy(s.date, "2026/1/2");
    s.bannerFont = 2;
    s.bannerFontSize = 6;
    CopyText(s.sourceFolder, Folder(source).c_str());
    s.hasSource = 1;
    s.includeSubfolders = 0;
    CopyText(s.destinationFolder, Folder(destination).c_str());
    s.hasDestination = 1;
    s.imageBorder = 3;
    s.resizeImages = 0;
    s.resizeDimension = 420;
    s.jpegQuality = 9;
    s.filenameCaption = 0;
    s.fileInfoCaption = 1;
    s.captionFont = 3;
    s.captionFontSize = 0;
    s.thumbnailSizeChoice = 3;
    s.thumbnailDimension = 120;
    s.columns = 6;
    s.rows = 2;
    s.thumbnailBorder = 4;
    // Each channel follows its own formula, so colours or channels that change places do not go
    // unnoticed: colour 0 is 0, 20, 250 and colour 1 is 10, 21, 249.
    for (int i = 0; i < kColorCount; ++i) {
      s.colors[i] = {static_cast<uint16_t>(10 * i), static_cast<uint16_t>(20 + i),
                     static_cast<uint16_t>(250 - i)};
    }
  }

  // Returns a copy of what the handle holds, so the handle can be freed here and callers own
  // nothing. The check is an EXPECT because a fatal one cannot be used in a function that returns
  // a value; after a failure that leaves no descriptor, the result is an empty one.
  Descriptor Write(const GallerySettings& s) {
    LmDescriptor place = nullptr;
    EXPECT_EQ(0, s.WriteToDescriptor(&place));
    Descriptor copy = place != nullptr ? *host::ToDescriptor(place) : Descriptor{};
    host::FreeDescriptorHandle(place);
    return copy;
  }

  // Hands back the reader's result without judging it, as several tests expect a failure. The
  // handle is gone when this returns, so the record must not depend on it afterwards.
  int16_t Read(GallerySettings& s, const Descriptor& d) {
    LmDescriptor handle = host::MakeDescriptorHandle(d);
    const int16_t result = s.ReadFromDescriptor(handle);
    host::FreeDescriptorHandle(handle);
    return result;
  }

  std::filesystem::path source, destination;
};

TEST_F(ScriptingParametersTest, RoundTripRestoresEveryCarriedField) {
  GallerySettings written;
  FillEveryField(written);
  const Descriptor d = Write(written);

  GallerySettings read;
  // The list has to be there before the read, because a style name is taken only if the record's
  // own list has it.
  GiveStyles(read);
  ASSERT_EQ(0, Read(read, d));
  written.optionsPanel = read.optionsPanel;  // not part of IsEqual, checked on its own
  EXPECT_EQ(3, read.optionsPanel);
  EXPECT_STREQ("Boxes", read.styleName);
  EXPECT_EQ(1, read.styleIndex);
  // The one field the record does not carry through the descriptor: the date is carried,
  // the dialog's texts are not; both records have them empty.
  EXPECT_TRUE(read.IsEqual(written)) << "every carried field comes back";
  // Both handles are freed by now, so anything still counted was left behind by the writer or the
  // reader.
  EXPECT_EQ(host::LiveObjects{}, testHost.LiveObjects());
}

TEST_F(ScriptingParametersTest, WritesKeysInOrderWithTheirTypes) {
  GallerySettings s;
  FillEveryField(s);
  // Only the flag is cleared and the folder's text stays, so it is the flag that decides whether
  // "OutD" is written.
  s.hasDestination = 0;
  const Descriptor d = Write(s);
  const std::vector<LmCode> want = {
      K("Stln"), K("kOtm"), K("Stnm"), K("Ptgf"), K("Date"), K("BnFt"), K("BnFs"),
      K("InpD"), K("InSd"), K("ImBr"), K("RsIm"), K("ImDm"), K("QEdt"), K("IndN"),
      K("InCp"), K("CnFt"), K("CnFs"), K("ThSz"), K("ThDm"), K("NmCl"), K("NmRw"),
      K("TbBr"), K("BgCl"), K("BnCl"), K("TxCl"), K("ALCl"), K("LkCl"), K("VLCl")};
  EXPECT_EQ(want, d.Keys()) << "no \"OutD\" without a destination; colours in their key order";
  // The three choices are written as codes, not as numbers: panel 3 becomes "OpCl", banner font
  // size 6 becomes "Fts1" and thumbnail choice 3 becomes "ThCt".
  EXPECT_EQ((host::EnumeratedValue{K("OpMu"), K("OpCl")}), *d.GetEnumerated(K("kOtm")));
  EXPECT_EQ((host::EnumeratedValue{K("FtSz"), K("Fts1")}), *d.GetEnumerated(K("BnFs")));
  EXPECT_EQ((host::EnumeratedValue{K("ThSz"), K("ThCt")}), *d.GetEnumerated(K("ThSz")));
  EXPECT_EQ(Folder(source), *d.GetPath(K("InpD")));
  // Colour 4 is 10 * 4 = 40, 20 + 4 = 24 and 250 - 4 = 246, in hex 28, 18 and F6. It is the fourth
  // colour key although its index is 4, so the keys do not follow the order of the array.
  EXPECT_EQ("#2818F6", *d.GetText(K("ALCl"))) << "active link is colour 4";
  EXPECT_FALSE(d.Has(K("Spct"))) << "the percentage travels only in percent mode";
}

TEST_F(ScriptingParametersTest, FolderThatNoLongerExistsClearsItsFlag) {
  GallerySettings written;
  FillEveryField(written);
  const Descriptor d = Write(written);
  // Removed only after the write, so the descriptor still names the folder. The read then succeeds
  // all the same: a folder that is gone costs its own field and flag, and the destination after it
  // is still taken.
  std::filesystem::remove(source);
  GallerySettings read;
  ASSERT_EQ(0, Read(read, d));
  EXPECT_EQ(0, read.hasSource);
  EXPECT_STREQ("", read.sourceFolder);
  EXPECT_EQ(1, read.hasDestination);
}

// Names are joined onto the folders directly: a folder named without its closing separator
// would put the gallery's files beside the destination ("galleryindex.htm").
// A name that ends in 誠 ends in the byte 0x5C in 936, which closes nothing.
TEST_F(ScriptingParametersTest, FoldersAreTakenWithTheirClosingSeparatorAndOnlyAsFolders) {
  // Set before any path is converted, so all the strings below are in the same code page.
  testing_support::ScopedCodePage chinese(936);
  const std::string file = platform::Utf8ToAnsi(testHost.Temp().Write("notes.txt", "x").string());
  std::string bare = Folder(destination);
  bare.pop_back();
  std::filesystem::create_directories(testHost.Temp().Path() / "相册誠");
  std::string sincere = Folder(testHost.Temp().Path() / "相册誠");
  // Makes sure the byte before the closing slash really is 0x5C; without it the two trail byte
  // cases would test nothing special.
  ASSERT_EQ('\\', sincere[sincere.size() - 2]);
  // Only the slash is cut off, so the text now ends in the 0x5C byte. A reader that took this byte
  // for a separator would leave the folder unclosed.
  const std::string bareSincere = sincere.substr(0, sincere.size() - 1);
  const struct {
    const char* what;
    std::string given;
    std::string want;
  } cases[] = {
      {"closed folder", Folder(destination), Folder(destination)},
      {"folder without separator", bare, Folder(destination)},
      {"a file", file, ""},
      {"a file with a separator", file + "/", ""},
      {"folder ending in a trail byte", bareSincere, sincere},
      {"closed folder ending in a trail byte", sincere, sincere},
  };
  GallerySettings written;
  FillEveryField(written);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Descriptor d = Write(written);
    // Both keys get the same path, so one wanted text serves for both fields.
    d.PutPath(K("InpD"), c.given).PutPath(K("OutD"), c.given);
    GallerySettings read;
    // A path that is no folder is not an error, not even as the destination: the field is emptied,
    // its flag cleared and the read goes on. A destination key that is missing altogether stops
    // the read instead.
    ASSERT_EQ(0, Read(read, d));
    EXPECT_EQ(c.want, read.sourceFolder);
    EXPECT_EQ(c.want, read.destinationFolder);
    EXPECT_EQ(c.want.empty() ? 0 : 1, read.hasSource);
    EXPECT_EQ(c.want.empty() ? 0 : 1, read.hasDestination);
  }
  EXPECT_EQ(host::LiveObjects{}, testHost.LiveObjects());
}

TEST_F(ScriptingParametersTest, StyleNameIsTakenOnlyWhileTheStyleExists) {
  GallerySettings written;
  FillEveryField(written);
  // The index in this record is still 1, so the 0 expected below also shows that the index does
  // not come along without its name. A style that is not in the list is passed over without an
  // error.
  std::strcpy(written.styleName, "Gone");
  GallerySettings read;
  GiveStyles(read);
  std::strcpy(read.styleName, "Plain");
  ASSERT_EQ(0, Read(read, Write(written)));
  EXPECT_STREQ("Plain", read.styleName);
  EXPECT_EQ(0, read.styleIndex);
}

TEST_F(ScriptingParametersTest, WithoutDestinationTheReadStopsBeforeTheImageKeys) {
  GallerySettings written;
  FillEveryField(written);
  // Makes the writer leave out "OutD", a key the reader cannot do without. The reader takes
  // nothing back when it stops, so a caller that gets an error holds a record that is partly
  // filled.
  written.hasDestination = 0;
  GallerySettings read;
  EXPECT_EQ(kLmErrKeyMissing, Read(read, Write(written)));
  EXPECT_STREQ("Site", read.siteName) << "fields before the failure are taken";
  EXPECT_EQ(0, read.includeSubfolders);
  EXPECT_EQ(0, read.imageBorder) << "nothing from \"ImBr\" on";
  // 350 and 4 are the values a fresh record starts with; the written ones were 420 and 6.
  EXPECT_EQ(350, read.resizeDimension);
  EXPECT_EQ(4, read.columns);
}

TEST_F(ScriptingParametersTest, MissingSubfolderKeyGoesOnButAnotherFailureStops) {
  GallerySettings written;
  FillEveryField(written);
  Descriptor d = Write(written);
  d.Erase(K("InSd"));
  GallerySettings read;
  EXPECT_EQ(0, Read(read, d)) << "-1715 counts as success";
  // The field keeps the 1 of a fresh record, not the 0 that was written, and the columns show that
  // the keys behind it were still read.
  EXPECT_EQ(1, read.includeSubfolders);
  EXPECT_EQ(6, read.columns);

  d.PutInteger(K("InSd"), 1);  // a value of the wrong type
  // A fresh record is needed here: the first one already holds 6 columns and could not show that
  // this read stopped before them.
  GallerySettings stopped;
  EXPECT_EQ(kLmErrWrongType, Read(stopped, d));
  EXPECT_EQ(4, stopped.columns);
}

TEST_F(ScriptingParametersTest, PercentageOverridesTheImageDimension) {
  GallerySettings written;
  FillEveryField(written);
  Descriptor d = Write(written);
  // The key itself switches the mode: no other key says that the size is a percentage, yet the
  // flag comes back as 1. The dimension keeps its starting value of 350 instead of the written
  // 420.
  d.PutInteger(K("Spct"), 40);
  d.Erase(K("ImDm"));  // not even read when the percentage is there
  GallerySettings read;
  ASSERT_EQ(0, Read(read, d));
  EXPECT_EQ(40, read.resizePercent);
  EXPECT_EQ(1, read.resizeByPercent);
  EXPECT_EQ(350, read.resizeDimension);
}

TEST_F(ScriptingParametersTest, PercentModeTravelsWithTheAction) {
  GallerySettings written;
  FillEveryField(written);
  written.resizeByPercent = 1;
  written.resizePercent = 40;
  const Descriptor d = Write(written);
  ASSERT_EQ(std::optional<int32_t>(40), d.GetInteger(K("Spct")));
  const std::vector<LmCode> keys = d.Keys();
  const auto spct = std::find(keys.begin(), keys.end(), K("Spct"));
  // Guards the step back in the next line, which would leave the list if the key came first.
  ASSERT_NE(keys.begin(), spct);
  EXPECT_EQ(K("RsIm"), *(spct - 1)) << "where the reader takes it";
  GallerySettings read;
  ASSERT_EQ(0, Read(read, d));
  EXPECT_EQ(1, read.resizeByPercent);
  EXPECT_EQ(40, read.resizePercent);
}

// Keeping small photos at their own size travels as a key of its own, only when set; an
// action without it enlarges them, whatever the record held before.
TEST_F(ScriptingParametersTest, NoEnlargeTravelsOnlyWhenSet) {
  GallerySettings written;
  FillEveryField(written);
  EXPECT_FALSE(Write(written).Has(K("NEnl")));
  written.noEnlarge = 1;
  const Descriptor d = Write(written);
  ASSERT_EQ(std::optional<bool>(true), d.GetBoolean(K("NEnl")));
  const std::vector<LmCode> keys = d.Keys();
  const auto at = std::find(keys.begin(), keys.end(), K("NEnl"));
  ASSERT_NE(keys.begin(), at);
  EXPECT_EQ(K("ImDm"), *(at - 1));
  GallerySettings read;
  ASSERT_EQ(0, Read(read, d));
  EXPECT_EQ(1, read.noEnlarge);
  written.noEnlarge = 0;
  // The same record is read into again on purpose: it still holds 1 from the read before, so the
  // missing key has to set it to 0. A missing "InSd", by contrast, leaves its field alone.
  ASSERT_EQ(0, Read(read, Write(written)));
  EXPECT_EQ(0, read.noEnlarge);
}

TEST_F(ScriptingParametersTest, PresetThumbnailSizePlaysAsItsOwnSize) {
  GallerySettings written;
  FillEveryField(written);
  // The written record has choice 3 with 120 pixels of its own, and there the pixels come from
  // "ThDm". Each preset below has to replace both values, so "ThSm" gives choice 0 and 50 pixels
  // although 120 is still in the descriptor.
  const struct {
    const char* preset;
    int32_t choice;
    int32_t pixels;
  } kCases[] = {{"ThSm", 0, 50}, {"ThMd", 1, 75}, {"ThLg", 2, 100}};
  for (const auto& c : kCases) {
    Descriptor d = Write(written);
    d.PutEnumerated(K("ThSz"), K("ThSz"),
                    LM_FOURCC(c.preset[0], c.preset[1], c.preset[2], c.preset[3]));
    d.PutInteger(K("ThDm"), 120);  // what the dialog left there is not the preset's size
    GallerySettings read;
    ASSERT_EQ(0, Read(read, d)) << c.preset;
    EXPECT_EQ(c.pixels, read.thumbnailDimension) << c.preset;
    EXPECT_EQ(c.choice, read.thumbnailSizeChoice) << c.preset;
    d.Erase(K("ThDm"));  // a preset needs no pixels of its own
    EXPECT_EQ(0, Read(read, d)) << c.preset;
  }
}

TEST_F(ScriptingParametersTest, EnumerationsOutsideTheirTablesLeaveTheChoice) {
  GallerySettings written;
  FillEveryField(written);
  Descriptor d = Write(written);
  d.PutEnumerated(K("BnFt"), K("Font"), K("Cmic"));  // no such font
  d.PutEnumerated(K("CnFt"), K("FtSz"), K("Aril"));  // the wrong enumeration type
  d.PutEnumerated(K("ThSz"), K("ThSz"), K("Huge"));
  GallerySettings read;
  // These differ from the written fonts 2 and 3, so a value taken by mistake would show. An
  // unknown code or a wrong enumeration type is no failure; the read still gives 0.
  read.bannerFont = 1;
  read.captionFont = 2;
  ASSERT_EQ(0, Read(read, d));
  EXPECT_EQ(1, read.bannerFont);
  EXPECT_EQ(2, read.captionFont);
  EXPECT_EQ(1, read.thumbnailSizeChoice);
}

// The albums setting travels only when set, as the last key; the host's album values are read
// into the run's album place and never written back.
TEST_F(ScriptingParametersTest, AlbumsSettingTravelsAndTheAlbumPlaceIsOnlyRead) {
  // The album place is shared by the whole program, so it is emptied when the test ends. A
  // destructor does this even when an ASSERT leaves the test early.
  struct Clear {
    ~Clear() { RunAlbumPlace().Clear(); }
  } clearAfterwards;
  GallerySettings written;
  FillEveryField(written);
  EXPECT_FALSE(Write(written).Has(K("Albs")));
  written.buildAlbums = 1;
  Descriptor d = Write(written);
  ASSERT_EQ(std::optional<bool>(true), d.GetBoolean(K("Albs")));
  EXPECT_EQ(K("Albs"), d.Keys().back());

  auto album = [](const char* name, int photos, int albums, const char* cover) {
    Descriptor entry;
    entry.PutText(K("Nm  "), name).PutInteger(K("AlPh"), photos).PutInteger(K("AlAb"), albums);
    // Without a cover the key is left out altogether, and the reader gives an empty cover for it.
    if (cover != nullptr) entry.PutText(K("AlCv"), cover);
    return host::Value::Object(K("Albm"), std::move(entry));
  };
  host::List trail, subAlbums;
  trail.Append(album("top", 2, 1, nullptr));
  subAlbums.Append(album("a b", 3, 0, "thumbnails/x.jpg")).Append(album("c", 0, 2, nullptr));
  Descriptor place;
  place.PutText(K("Nm  "), "here").PutList(K("AlTr"), trail).PutList(K("AlSb"), subAlbums);
  d.PutObject(K("Albm"), K("Albm"), place);

  GallerySettings read;
  ASSERT_EQ(0, Read(read, d));
  EXPECT_EQ(1, read.buildAlbums);
  const AlbumPlace& got = RunAlbumPlace();
  ASSERT_TRUE(got.isAlbum);
  EXPECT_EQ("here", got.name);
  ASSERT_EQ(1u, got.trail.size());
  EXPECT_EQ("top", got.trail[0].name);
  EXPECT_EQ(2, got.trail[0].photos);
  ASSERT_EQ(2u, got.subAlbums.size());
  EXPECT_EQ("thumbnails/x.jpg", got.subAlbums[0].cover);
  EXPECT_EQ(2, got.subAlbums[1].albums);
  EXPECT_EQ("", got.subAlbums[1].cover);
  EXPECT_FALSE(Write(read).Has(K("Albm"))) << "the place is the host's, not a setting";
  EXPECT_EQ(host::LiveObjects{}, testHost.LiveObjects());

  // An album entry without a name is refused whole: the run is no album build then.
  subAlbums.Append(album("", 1, 0, nullptr));
  // The lists and the place are put in again because the new entry has to get into the descriptor
  // that is read.
  place.PutList(K("AlSb"), subAlbums);
  d.PutObject(K("Albm"), K("Albm"), place);
  EXPECT_NE(0, Read(read, d));
  // The read before had filled the place, so this shows that a refused one also clears what was
  // there; the two good entries are not kept.
  EXPECT_FALSE(RunAlbumPlace().isAlbum);
  EXPECT_TRUE(RunAlbumPlace().subAlbums.empty());
  EXPECT_EQ(host::LiveObjects{}, testHost.LiveObjects());
}

TEST_F(ScriptingParametersTest, NoDescriptorGivesMinusOneAndChangesNothing) {
  GallerySettings read;
  // A marker: a reader that reset the record before it looked at the handle would lose the 5.
  read.sourceKind = 5;
  EXPECT_EQ(kLmErrParam, read.ReadFromDescriptor(nullptr));
  EXPECT_EQ(5, read.sourceKind);
}

TEST_F(ScriptingParametersTest, WriterFailureLeavesNoDescriptor) {
  GallerySettings s;
  FillEveryField(s);
  // The flag still says there is a destination, so the writer tries to make its path and fails.
  // The reader is milder and only drops a folder that is gone.
  std::filesystem::remove(destination);  // the path handle cannot be made: -43
  // Starts with a live descriptor, so the test also sees what becomes of the old one. After a
  // failure the caller finds null here and has nothing to free.
  LmDescriptor place = host::MakeDescriptorHandle();
  EXPECT_EQ(kLmErrFileNotFound, s.WriteToDescriptor(&place));
  EXPECT_EQ(nullptr, place) << "the old descriptor is freed, the new one too";
  EXPECT_EQ(host::LiveObjects{}, testHost.LiveObjects());
}

}  // namespace
