// The settings dialog as a user meets it: the folder checks on OK, the folder choosers, Cancel
// and Reset, the options popup, the style preview and the date.
#include <filesystem>
#include <string>

#include "DialogFixture.h"
#include "dialog/MainDialog.h"
#include "platform/Platform.h"
#include "support/ScopedCodePage.h"

namespace dialog_test {
namespace {

using host::ui::HeadlessDriver;

// The item ids double as the dialog's result: a run ended by OK returns 1 and one ended by Cancel
// returns 2, so results are compared with the same constants.
constexpr int32_t kOk = 1;
constexpr int32_t kCancel = 2;

using MainDialogTest = DialogTest;

struct FolderCase {
  const char* source;       // relative to the scratch folder; "" for none; "gone/" is not there
  const char* destination;  // likewise
  int32_t message;          // 0: OK closes the dialog
};
constexpr FolderCase kFolderCases[] = {
    {"", "gallery/", 16005},
    {"photos/", "", 16010},
    {"photos/", "photos/", 16017},
    {"photos/", "photos/gallery/", 16021},
    {"g/images/", "g/", 16017},
    {"g/Thumbnails/", "g/", 16017},
    {"g/PAGES/", "g/", 16017},
    {"g/", "g/images/", 16021},
    {"photos/", "photos2/", 0},
    {"photos/", "gallery/", 0},
    // Folders that are not there (any more) are refused before the build makes anything.
    {"gone/", "gallery/", 16005},
    {"photos/", "gone/", 16010},
};

TEST_F(MainDialogTest, OkChecksTheFolders) {
  for (const FolderCase& c : kFolderCases) {
    const std::string base = testHost.Temp().Ansi();
    SetFolders(*c.source ? base + c.source : "", *c.destination ? base + c.destination : "");
    std::filesystem::remove(testHost.Temp().Native("gone"));
    driver.errors.clear();
    bool stayedOpen = false;
    int32_t result = RunDialog([&](HeadlessDriver& user) {
      user.Click(kOk);
      stayedOpen = !user.Open().isClosed;
      if (stayedOpen) user.Click(kCancel);
    });
    SCOPED_TRACE(std::string("source ") + c.source + ", destination " + c.destination);
    if (c.message == 0) {
      EXPECT_EQ(kOk, result);
      EXPECT_TRUE(driver.errors.empty());
    } else {
      EXPECT_TRUE(stayedOpen);
      EXPECT_EQ(kCancel, result);
      EXPECT_EQ(std::vector<std::string>{String(c.message)}, driver.errors);
    }
  }
}

// In 936 a name that ends in 誠 ends in the byte 0x5C, which closes nothing.
TEST_F(MainDialogTest, ChosenFolderEndsWithTheSeparator) {
  testing_support::ScopedCodePage chinese(936);
  const std::string base = testHost.Temp().Ansi();
  const std::string sincere = base + platform::Utf8ToAnsi("相册誠");
  struct Case {
    std::string answer;
    std::string stored;
  };
  const Case cases[] = {{base + "photos", base + "photos/"},
                        {base + "photos/", base + "photos/"},
                        {"/", "/"},
                        {sincere, sincere + "/"},
                        {sincere + "/", sincere + "/"}};
  for (const Case& c : cases) {
    SetFolders("", "");
    driver.folderAnswers = {c.answer, c.answer};
    std::string shownSource, shownDestination;
    RunDialog([&](HeadlessDriver& user) {
      user.Click(10);
      user.Click(8);
      shownSource = user.Text(11);
      shownDestination = user.Text(9);
      user.Click(kCancel);
    });
    SCOPED_TRACE(c.answer);
    EXPECT_EQ(c.stored, Settings().sourceFolder);
    EXPECT_EQ(c.stored, Settings().destinationFolder);
    EXPECT_TRUE(Settings().hasSource && Settings().hasDestination);
    EXPECT_EQ(c.stored, shownSource);
    EXPECT_EQ(c.stored, shownDestination);
  }
  EXPECT_EQ(String(16001), driver.folderPrompts.at(0));
  EXPECT_EQ(String(16009), driver.folderPrompts.at(1));
}

TEST_F(MainDialogTest, CancelledFolderChooserChangesNothing) {
  const std::string source = testHost.Temp().Ansi() + "photos/";
  SetFolders(source, "");
  RunDialog([&](HeadlessDriver& user) {
    user.Click(10);  // no answer queued: the user cancels
    user.Click(8);
    user.Click(kCancel);
  });
  // One folder is set and the other is not, so both outcomes of a cancelled chooser are covered: a
  // stored path is kept, and an empty one gains neither text nor its has-flag.
  EXPECT_EQ(source, Settings().sourceFolder);
  EXPECT_EQ(source, driver.folderStarts.at(0)) << "the chooser starts from the current folder";
  EXPECT_EQ(std::string(), Settings().destinationFolder);
  EXPECT_FALSE(Settings().hasDestination);
  EXPECT_TRUE(driver.errors.empty());
}

TEST_F(MainDialogTest, ResetUnderTheModifierRestoresTheOpeningState) {
  SetFolders(testHost.Temp().Ansi() + "photos/", testHost.Temp().Ansi() + "gallery/");
  // The copy is taken after the folders are set and before any edit, so that it describes the
  // state in which the dialog opens.
  TakeResetCopy();
  const std::string openingName = Settings().siteName;
  int32_t result = RunDialog([&](HeadlessDriver& user) {
    // The three edits reach different kinds of state: a text, the visible panel and a check box
    // that disables other items. The panel is chosen before item 304 is clicked because 304 is on
    // panel 1.
    user.Type(202, "Changed");
    user.Choose(6, 1);
    user.Click(304);
    // An ASSERT inside the lambda returns from the lambda only; the test goes on after RunDialog.
    ASSERT_EQ("Changed", std::string(Settings().siteName));
    ASSERT_EQ(String(17016), user.Text(kCancel));

    user.HoldModifier();
    EXPECT_EQ(String(17015), user.Text(kCancel));
    user.Click(kCancel);
    EXPECT_FALSE(user.Open().isClosed) << "Reset keeps the dialog open";
    EXPECT_EQ(openingName, Settings().siteName);
    EXPECT_EQ(openingName, user.Text(202));
    EXPECT_EQ(0, Settings().optionsPanel);
    EXPECT_EQ(0, user.SelectedIndex(6));
    EXPECT_TRUE(user.IsShown(202));
    EXPECT_FALSE(user.IsShown(304));
    EXPECT_EQ(1, Settings().resizeImages);
    // Clicking 304 had switched resizing off and disabled 310. Restoring the record alone would
    // leave the field grey, so this checks that Reset refreshes the items too.
    EXPECT_TRUE(user.IsEnabled(310));
    EXPECT_EQ(platform::TodayShortDate(), Settings().date);

    // Item 2 acts as its label says. Without the release the next click would reset again instead
    // of closing the dialog.
    user.ReleaseModifier();
    EXPECT_EQ(String(17016), user.Text(kCancel));
    user.Click(kCancel);
  });
  EXPECT_EQ(kCancel, result);
}

TEST_F(MainDialogTest, KeystrokeWhileTheModifierIsHeldShowsCancelAgain) {
  int32_t result = RunDialog([&](HeadlessDriver& user) {
    user.HoldModifier();
    ASSERT_EQ(String(17015), user.Text(kCancel));
    // The modifier is never released here; the keystroke alone brings the Cancel label back, and
    // the click that follows must then close the dialog.
    user.Type(202, "x");
    EXPECT_EQ(String(17016), user.Text(kCancel));
    user.Click(kCancel);
  });
  EXPECT_EQ(kCancel, result) << "a Cancel label means Cancel";
}

TEST_F(MainDialogTest, TabAndShiftTabMoveTheFocusBothWays) {
  using host::ui::Key;
  std::vector<int32_t> visited;
  RunDialog([&](HeadlessDriver& user) {
    // Choosing an entry leaves the focus on popup 6, the starting point for the walk below: the
    // first step back lands on 5.
    user.Choose(6, 0);
    for (Key::Kind kind : {Key::kBackTab, Key::kBackTab, Key::kBackTab, Key::kBackTab, Key::kTab,
                           Key::kTab, Key::kTab}) {
      user.Press(Key::Of(kind));
      visited.push_back(user.Open().focus != nullptr ? user.Open().focus->id : -1);
    }
    user.Click(kCancel);
  });
  // Back from the options popup to the style popup, Cancel, OK and round to the banner
  // panel's last control; then forward again.
  EXPECT_EQ((std::vector<int32_t>{5, 2, 1, 210, 1, 2, 5}), visited);
}

TEST_F(MainDialogTest, PanelChoiceAndResetLabelSurviveIntoTheNextOpening) {
  SetFolders(testHost.Temp().Ansi() + "photos/", testHost.Temp().Ansi() + "gallery/");
  int32_t first = RunDialog([&](HeadlessDriver& user) {
    user.Choose(6, 2);
    EXPECT_TRUE(user.IsShown(409));
    EXPECT_FALSE(user.IsShown(202));
    EXPECT_TRUE(user.IsShown(6)) << "the options popup stays";
    // The modifier stays down through OK and is not released before the second run, which is why
    // that dialog opens with the Reset label.
    user.HoldModifier();
    user.Click(kOk);
  });
  ASSERT_EQ(kOk, first);
  EXPECT_EQ(2, Settings().optionsPanel);
  RunDialog([&](HeadlessDriver& user) {
    EXPECT_EQ(2, user.SelectedIndex(6));
    EXPECT_TRUE(user.IsShown(409));
    EXPECT_FALSE(user.IsShown(302));
    EXPECT_EQ(String(17015), user.Text(kCancel));
    // While the Reset label shows, a click on item 2 keeps the dialog open, so the release has to
    // come before the closing click.
    user.ReleaseModifier();
    user.Click(kCancel);
  });
}

TEST_F(MainDialogTest, StylePreviewFollowsTheStyleName) {
  SetStyles({"简单", "表格", "我的样式", "垂直画框"}, 0);
  struct Case {
    int32_t entry;
    int32_t picture;
  };
  // Entry 2 has a name without a picture of its own and gives 0, which also proves that the
  // previous picture is removed. Entry 0 comes last because the dialog opens on it; only then is
  // choosing it a change.
  const Case cases[] = {{1, 123}, {2, 0}, {3, 124}, {0, 122}};
  RunDialog([&](HeadlessDriver& user) {
    EXPECT_EQ(122, user.At(1132).pictureId);
    for (const Case& c : cases) {
      user.Choose(5, c.entry);
      EXPECT_EQ(c.picture, user.At(1132).pictureId) << "entry " << c.entry;
      EXPECT_EQ(c.entry, Settings().styleIndex);
      EXPECT_EQ(std::string(Settings().styleNames[c.entry]), Settings().styleName);
    }
    user.Click(kCancel);
  });
}

TEST_F(MainDialogTest, DateShowsTodayAtEveryOpening) {
  // An old date is planted so that an opening which merely kept the stored text would fail.
  CopyText(Settings().date, "1999-01-01");
  RunDialog([&](HeadlessDriver& user) {
    EXPECT_EQ(platform::TodayShortDate(), user.Text(206));
    user.Click(kCancel);
  });
  EXPECT_EQ(platform::TodayShortDate(), Settings().date);
}

TEST_F(MainDialogTest, OpeningShowsTheRecord) {
  // The popups store positions, not values: caption size position 6 reads "1". Only the positions
  // are set here, so the matching texts in the record must be filled in by the opening itself.
  Settings().bannerFont = 1;
  Settings().captionFontSize = 6;
  Settings().columns = 7;
  Settings().jpegQuality = 11;
  Settings().thumbnailSizeChoice = 3;
  // 120 is none of the presets 50, 75 and 100, so it goes with the custom entry 3.
  Settings().thumbnailDimension = 120;
  RunDialog([&](HeadlessDriver& user) {
    EXPECT_EQ(Ansi("黑体"), user.SelectedText(208));
    EXPECT_EQ(Ansi("黑体"), std::string(Settings().bannerFontText));
    EXPECT_EQ("1", std::string(Settings().captionFontSizeText));
    EXPECT_EQ("7", user.Text(413));
    EXPECT_EQ("11", user.Text(310));
    EXPECT_EQ(11, user.At(313).value);
    EXPECT_EQ(3, user.SelectedIndex(309)) << "quality 11 is the maximum preset";
    EXPECT_EQ("120", user.Text(410));
    EXPECT_EQ(3, user.SelectedIndex(409));
    EXPECT_EQ(Settings().styleNames[0], user.SelectedText(5));
    user.Click(kCancel);
  });
}

}  // namespace
}  // namespace dialog_test
