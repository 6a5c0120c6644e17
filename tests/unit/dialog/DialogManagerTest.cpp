// The host's dialog manager on its own: dialogs and item groups from the module's templates,
// popups from its menus, the end of an edit with its two notifications, and how events find the
// dialog's and the items' track callbacks.
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "platform/Platform.h"
#include "support/ScopedCodePage.h"
#include "ui/Events.h"
#include "ui/NuiSuites.h"

namespace dialog_test {
namespace {

using namespace host::ui;

// Global because the callbacks are plain functions that get no pointer to the test. SetUp empties
// it, and tests clear it again between steps.
std::vector<std::string> gLog;

// Logs the value as it is at the time of the call, so the tests can see what was already stored
// when each notification came.
void LogNotify(LmNuiItem item, LmNuiNotifier notifier) {
  gLog.push_back(notifier->type + " " + std::to_string(item->value));
}
// Hands the event on after logging it, so the dialog still behaves as it would without this
// callback.
LmBool LogDialogTrack(LmNuiDialog dialog, LmNuiTracker tracker) {
  gLog.push_back("dialog " + std::to_string(tracker->code));
  return DialogDefaultTrack(*dialog, *tracker);
}
// Does no default handling, so a click that arrives here goes no further.
LmBool LogItemTrack(LmNuiItem item, LmNuiTracker tracker) {
  gLog.push_back("item " + std::to_string(tracker->code));
  return 0;
}

class DialogManagerTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    gLog.clear();
  }
  // Returns null when the template cannot be loaded, so callers assert on the result. A function
  // that returns a value can use EXPECT but not ASSERT.
  std::unique_ptr<Dialog> Make(int32_t templateId) {
    std::optional<DialogSpec> layout = manager.LoadDialog(HostLink().pluginRef, templateId);
    EXPECT_TRUE(layout) << manager.LastError();
    return layout ? manager.MakeDialog(*layout, HostLink().pluginRef) : nullptr;
  }
  // A dialog with one numeric field (id 1, limits 1 to 100, showing 4) and a button (id 2).
  std::unique_ptr<Dialog> MakeNumberDialog() {
    // The layout is built in code and needs no template, which is why no plugin is passed below.
    DialogSpec layout;
    layout.controls.push_back({ControlKind::kEdit, 1, "", 0, {10, 10, 30, 14}});
    layout.controls.push_back({ControlKind::kPushButton, 2, "Go", 0, {10, 30, 50, 14}});
    auto dialog = manager.MakeDialog(layout, nullptr);
    Item& field = *dialog->Find(1);
    field.numberFormat = 0;
    field.minimum = 1;
    field.maximum = 100;
    field.SetInteger(4);
    // Only the field gets a notifier, so clicking the button adds nothing of its own to the log.
    field.notifyProc = LogNotify;
    return dialog;
  }
};

TEST_F(DialogManagerTest, ItemGroupsNumberTheirControlsByTemplate) {
  std::unique_ptr<Dialog> dialog = Make(100);
  ASSERT_TRUE(dialog);
  // Adds the panels' item groups to the dialog, whose ids can then be found through the dialog
  // like its own.
  for (int32_t group : {200, 300, 400, 500, 600}) {
    ASSERT_NE(nullptr, manager.CreateItemGroup(*dialog, HostLink().pluginRef, group)) << group;
  }
  struct Case {
    int32_t id;
    ControlKind kind;
  };
  const Case cases[] = {{1, ControlKind::kDefaultButton}, {2, ControlKind::kPushButton},
                        {7, ControlKind::kGroupBox},      {11, ControlKind::kStaticText},
                        {12, ControlKind::kCheckBox},     {1132, ControlKind::kPicture},
                        {202, ControlKind::kEdit},        {305, ControlKind::kPopup},
                        {313, ControlKind::kSlider},      {502, ControlKind::kFrame},
                        {512, ControlKind::kFrame}};
  for (const Case& c : cases) {
    Item* item = dialog->Find(c.id);
    ASSERT_NE(nullptr, item) << c.id;
    EXPECT_EQ(c.kind, item->kind) << c.id;
  }
  EXPECT_EQ(122, dialog->Find(1132)->pictureId);
  EXPECT_TRUE(dialog->Find(304)->isTextOnLeft) << "Resize images has its text left of the box";
  // The counterpart to 304: ordinary check boxes must not be taken for ones with their text on the
  // left.
  for (int32_t id : {12, 402, 403}) EXPECT_FALSE(dialog->Find(id)->isTextOnLeft) << id;
  EXPECT_EQ(Ansi("画廊图像"), dialog->Find(305)->group->text);
  EXPECT_FALSE(dialog->Find(305)->IsVisible()) << "panel templates are not visible by themselves";
  // Found by its place from the end, because its frames all have the id -1 and cannot be told
  // apart by Find. A change in the number of items created last moves it, which the check of its
  // kind is there to notice.
  Item* frames = dialog->items[dialog->items.size() - 3].get();
  ASSERT_EQ(ControlKind::kGroup, frames->kind);
  ASSERT_EQ(2u, frames->children.size());
  for (Item* box : frames->children) EXPECT_EQ(-1, box->id) << "the frames have no ids";
}

TEST_F(DialogManagerTest, PopupsTakeTheMenuEntriesInOrder) {
  std::unique_ptr<Dialog> dialog = Make(100);
  ASSERT_TRUE(dialog);
  List& list = *dialog->Find(6)->list;
  ASSERT_EQ(kLmNoError, manager.FillFromMenu(list, HostLink().pluginRef, 20032));
  std::vector<std::string> texts;
  for (const auto& entry : list.entries) texts.push_back(entry->text);
  // The entries keep the menu's own order, from 7 down to 1, and are not sorted.
  EXPECT_EQ((std::vector<std::string>{"7", "6", "5", "4", "3", "2", "1"}), texts);
  EXPECT_EQ(kLmErrKeyMissing, manager.FillFromMenu(list, HostLink().pluginRef, 4242));
  EXPECT_EQ(7u, list.entries.size()) << "a missing menu leaves the list";
}

// The field starts at 4 with limits 1 to 100. Typing 0 stores the limit 1, reports out of bounds
// and then the change from 4 to 1; both log 1, so the value is corrected before the first
// notification. A text that is no number also ends as 1. Typing 4 again changes nothing and
// notifies nobody.
TEST_F(DialogManagerTest, EditEndsWithOutOfBoundsBeforeTheChange) {
  struct Case {
    const char* typed;
    std::vector<std::string> notifications;
    const char* shown;
  };
  const Case cases[] = {
      {"12", {"NUI User Changed Notifier 12"}, "12"},
      {"0", {"NUI Number Out Of Bounds Notifier 1", "NUI User Changed Notifier 1"}, "1"},
      {"x", {"NUI Number Out Of Bounds Notifier 1", "NUI User Changed Notifier 1"}, "1"},
      {"4", {}, "4"},
  };
  for (const Case& c : cases) {
    // A new dialog for each case, so that each edit starts from 4.
    std::unique_ptr<Dialog> dialog = MakeNumberDialog();
    gLog.clear();
    Item& field = *dialog->Find(1);
    ASSERT_TRUE(FocusItem(*dialog, &field));
    // Selects the old text so that the typed one replaces it.
    PressKey(*dialog, Key::Of(Key::kSelectAll));
    PressKey(*dialog, Key::Text(c.typed));
    EXPECT_TRUE(gLog.empty()) << "nothing is notified while typing";
    // Clicking another item takes the focus from the field, and that ends the edit.
    ClickItem(*dialog->Find(2));
    EXPECT_EQ(c.notifications, gLog) << c.typed;
    EXPECT_EQ(c.shown, field.text);
  }
}

TEST_F(DialogManagerTest, EventsReachTrackCallbacksByOptionFlagsAndMasks) {
  std::unique_ptr<Dialog> dialog = MakeNumberDialog();
  dialog->trackProc = LogDialogTrack;
  Item& button = *dialog->Find(2);
  button.trackProc = LogItemTrack;

  SetModifierHeld(*dialog, true);
  EXPECT_TRUE(gLog.empty()) << "neither the dialog's flags nor the button's mask take it";

  // The two sides are opened separately: the dialog by its option flags, the button by its event
  // mask. The dialog's callback comes first.
  dialog->optionFlags = kOptionTrackModifier;
  // Adds to the mask and does not replace it, as the click below relies on the bits for mouse
  // events that are already there.
  button.eventMask |= kMaskModifier;
  SetModifierHeld(*dialog, false);
  EXPECT_EQ((std::vector<std::string>{"dialog -7", "item -7"}), gLog);

  gLog.clear();
  // A click is a press and a release, logged as 2 and -2.
  ClickItem(button);
  EXPECT_EQ((std::vector<std::string>{"item 2", "item -2"}), gLog)
      << "mouse events skip the dialog's callback without its flag";
  EXPECT_FALSE(dialog->isClosed) << "a track callback that takes the release keeps the click";
}

TEST_F(DialogManagerTest, HandlesKeptAfterTheDialogClosedAreRefused) {
  LmNuiItem kept = nullptr;
  LmNuiDialog keptDialog = nullptr;
  // The script runs inside RunModal below and stores the handles in the outer variables, so they
  // outlive the dialog they point to.
  driver.WhenOpen([&](HeadlessDriver& user) {
    keptDialog = &user.Open();
    kept = &user.At(1);
    // Shows that the handle works while the dialog is open, so the -1 further down comes from the
    // closing.
    EXPECT_EQ(1, NuiItemSuite().GetId(kept));
    user.Click(2);
  });
  // The modal run returns the id of the button that closed it, here 2.
  EXPECT_EQ(2, NuiDialogSuite().RunModal(HostLink().pluginRef, "", 100, 0, nullptr, nullptr, 0));
  EXPECT_EQ(-1, NuiItemSuite().GetId(kept));
  EXPECT_EQ(nullptr, NuiItemSuite().GetDialog(kept));
  // There is no result to check: the call must simply do nothing.
  NuiItemSuite().SetText(kept, "ignored");
  EXPECT_EQ(nullptr, NuiDialogSuite().GetItem(keptDialog, 1));
  // The slots of one field write nothing through a dead handle (the sanitizer build would see
  // it) and read as the field's fallback.
  NuiItemSuite().SetEventMask(kept, 7);
  NuiItemSuite().SetSliderStep(kept, 2.5f);
  NuiDialogSuite().SetOptionFlags(keptDialog, 7);
  // Reads 0 and not the 7 set just before, so the write was dropped.
  EXPECT_EQ(0u, NuiItemSuite().GetEventMask(kept));
  EXPECT_EQ(0, NuiItemSuite().GetInteger(kept));
  EXPECT_EQ(0u, NuiDialogSuite().GetOptionFlags(keptDialog));
  EXPECT_EQ(nullptr, NuiDialogSuite().GetUserData(keptDialog));
}

// A resource the module lacks, or a module without resources, is named in the last error.
TEST_F(DialogManagerTest, MissingResourcesAreNamed) {
  // Each call asks for a different id, so an error text left by the call before it could not
  // match.
  EXPECT_FALSE(manager.LoadDialog(HostLink().pluginRef, 9999));
  EXPECT_EQ("dialog template 9999 is not among the module's resources", manager.LastError());
  EXPECT_FALSE(manager.LoadMenu(HostLink().pluginRef, 9998));
  EXPECT_EQ("menu 9998 is not among the module's resources", manager.LastError());
  // A null plugin stands for a module without resources, which gets a wording of its own.
  EXPECT_FALSE(manager.LoadPicture(nullptr, 9997));
  EXPECT_EQ("bitmap 9997: the module has no resources", manager.LastError());
}

TEST_F(DialogManagerTest, TextsAreCopiedOutWholeCharactersOnly) {
  testing_support::ScopedCodePage restoreCodePage;
  // Two-byte characters in 936, three-byte ones in UTF-8.
  for (int codePage : {platform::kCodePageChinese, platform::kCodePageUtf8}) {
    ASSERT_TRUE(platform::SetAnsiCodePage(codePage));
    // Converted after the code page is set, as the bytes depend on it.
    const std::string text = Ansi("中文");
    // Bytes per character: 4 / 2 = 2 in code page 936, 6 / 2 = 3 in UTF-8.
    const uint32_t width = static_cast<uint32_t>(text.size() / 2);
    struct Case {
      uint32_t size;
      std::string want;
    };
    // The size includes the closing zero. With two-byte characters, size 5 holds both; size 4
    // leaves 3 bytes for text, room for one character and a half, so one is copied; size 2 leaves
    // a single byte and gives an empty text.
    const Case cases[] = {{2 * width + 1, text},
                          {2 * width, Ansi("中")},
                          {width + 1, Ansi("中")},
                          {width, ""},
                          {1, ""}};
    for (const Case& c : cases) {
      // Filled with x so that an empty result shows the call wrote the closing zero. Eight bytes
      // are enough for the longest case, 6 + 1 in UTF-8.
      char buffer[8] = "xxxxxxx";
      // A null item still gives an empty text and does not leave the buffer as it was.
      NuiItemSuite().GetText(nullptr, buffer, c.size);
      EXPECT_STREQ("", buffer);
      Item item;
      item.text = text;
      NuiItemSuite().GetText(&item, buffer, c.size);
      EXPECT_EQ(c.want, buffer) << "code page " << codePage << ", size " << c.size;
    }
  }
}

}  // namespace
}  // namespace dialog_test
