/*
 * Builds the gallery settings dialog, keeps its controls and the working record in step, and
 * checks the folders on OK. OnInit creates the panel groups first and fills the popups from menus
 * and style names, then ends with RefreshControls, which pushes the record into the controls. From
 * there OnNotify receives item notifications and stores them, passing panel items on to
 * OnPanelNotify. The options popup and the Cancel button have callbacks of their own, which find
 * the object again through FromItem and share the process-wide state from DialogState. A
 * notification that does not reach the default handler leaves the dialog open; OK and Reset rely
 * on this.
 */
#include "dialog/MainDialog.h"

#include <cstring>

#include "dialog/DialogItems.h"
#include "hostlink/CatchingCallback.h"
#include "hostlink/DialogManagerCalls.h"
#include "hostlink/HostLink.h"
#include "hostlink/Strings.h"
#include "platform/Platform.h"
#include "settings/GallerySettings.h"

namespace {

constexpr uint32_t kTypeNameSize = 128;
constexpr uint32_t kPromptSize = 128;

// Pairs a popup item with the menu its entries come from. Two popups may share a menu, as both
// size popups do. The style popup is not in the table because its entries come from the record's
// styleNames.
struct PopupMenu {
  int32_t itemId;
  int32_t menuId;
};
// In the order the popups are filled.
constexpr PopupMenu kPopupMenus[] = {
    {items::kImageSizePopup, items::kSizeMenu},  {items::kThumbnailSizePopup, items::kSizeMenu},
    {items::kQualityPopup, items::kQualityMenu}, {items::kOptionsPopup, items::kPanelMenu},
    {items::kBannerFont, items::kFontMenu},      {items::kBannerFontSize, items::kFontSizeMenu},
    {items::kCaptionFont, items::kFontMenu},     {items::kCaptionFontSize, items::kFontSizeMenu}};

constexpr int32_t kUnitLabels[] = {items::kSmallFileLabel,    items::kLargeFileLabel,
                                   items::kThumbnailSizeUnit, items::kImageBorderUnit,
                                   items::kImageSizeUnit,     items::kThumbnailBorderUnit};

// Notifiers are told apart by their type name, compared in full and with regard to case.
bool IsType(LmNuiNotifier notifier, const char* type) {
  char name[kTypeNameSize];
  nui::GetTypeName(notifier, name, kTypeNameSize);
  return std::strcmp(name, type) == 0;
}

// An option panel index outside 0 to 3 (from an old or foreign action) shows the first panel.
int32_t ValidPanel(int32_t index) { return index >= 0 && index < kOptionPanelCount ? index : 0; }

// Copies the name that styleIndex stands for into styleName, which UpdateStylePreview compares.
// With no name list, an index outside the list or a null entry, styleName keeps what it held, so a
// remembered name is not wiped out.
void CopyStyleName(GallerySettings& settings) {
  if (settings.styleNames == nullptr || settings.styleIndex < 0 ||
      settings.styleIndex >= settings.styleCount ||
      settings.styleNames[settings.styleIndex] == nullptr) {
    return;
  }
  CopyText(settings.styleName, settings.styleNames[settings.styleIndex]);
}

// The form of a folder that the host shows and compares; the folder itself when the host
// cannot give one.
void HostForm(const char* path, char (&form)[kPathSize]) {
  // Cleared first so that the test of form[0] below reads a defined value even if the host reports
  // success without writing text.
  std::memset(form, 0, sizeof form);
  if (HostPathText(path, form, kPathSize) != 0 || form[0] == '\0') CopyText(form, path);
}

// Changes the label and the flag together. CancelButtonNotify decides from the flag whether a
// click resets or cancels, so setting one without the other would make the button do something
// different from what it says.
void SetCancelLabel(LmNuiItem button, bool showsReset) {
  char label[kStringBufferSize] = {};
  GetIndexedString(showsReset ? strings::kResetLabel : strings::kCancelLabel, label);
  nui::SetText(button, label);
  DialogState().cancelShowsReset = showsReset;
}

}  // namespace

// The state is created on the first call and outlives each dialog. The group references in it
// belong to the dialog that was set up last; OnInit replaces them before it shows a panel.
MainDialogState& DialogState() {
  static MainDialogState state;
  return state;
}

// Null passes through both casts, so a dialog without an object, or with one of another class,
// gives null. The callbacks test for that before they use the object.
MainDialog* MainDialog::FromDialog(LmNuiDialog dialog) {
  return dynamic_cast<MainDialog*>(INUIPlusDialog::FromDialog(dialog));
}

MainDialog* MainDialog::FromItem(LmNuiItem item) { return FromDialog(nui::GetDialog(item)); }

// The order matters: the groups must exist before their popups are filled, the popups must have
// entries before one can be selected, and the record must be complete before RefreshControls shows
// it.
int32_t MainDialog::OnInit() {
  GallerySettings* settings = WorkingSettings();
  MainDialogState& state = DialogState();
  // Without a working record nothing is set up, yet the result is still 0, which stands for
  // success. The methods called further down rely on this test and use the record unchecked.
  if (settings == nullptr) return 0;
  // Brought into range before it is used as an index into panelGroups below.
  settings->optionsPanel = ValidPanel(settings->optionsPanel);

  nui::SetNotifyCallback(nui::GetItem(dialog, items::kOptionsPopup), Catching<&OptionsPopupNotify>);
  for (int i = 0; i < kPanelGroupCount; ++i) {
    // Adds the template's items to the dialog. Items of a panel can be looked up by id only after
    // this, so the loop precedes FillPopups and SetUpPanelControls.
    state.panelGroups[i] = nui::CreateItemGroup(dialog, pluginRef, items::kPanelTemplates[i]);
  }
  state.currentPanel = state.panelGroups[settings->optionsPanel];

  FillPopups();
  SelectPopupEntry(items::kOptionsPopup, settings->optionsPanel);
  // All four option panels are hidden first, the chosen one included; then the frames and the
  // chosen panel are shown, so exactly one option panel is visible.
  for (int i = 0; i < kOptionPanelCount; ++i) nui::Show(state.panelGroups[i], false);
  nui::Show(state.panelGroups[items::kFramesGroup], true);
  nui::Show(state.currentPanel, true);

  SetupCancelButton();
  FillStylePopup();

  for (int32_t id : kUnitLabels) nui::SetFontNumber(nui::GetItem(dialog, id), items::kSmallFont);
  // The new flags are added to those the dialog already has, so its existing options stay on.
  nui::SetOptionFlags(dialog, nui::GetOptionFlags(dialog) | items::kDialogOptionFlags);
  nui::SetTrackCallback(dialog, Catching<&DialogTrack>);
  for (int32_t id : {items::kSourceText, items::kDestinationText}) {
    LmNuiItem text = nui::GetItem(dialog, id);
    nui::SetFontNumber(text, items::kSmallFont);
    nui::SetStyleFlags(text, items::kPathStyle);
  }

  SetUpPanelControls();
  // Today's date replaces the one in the record at each opening; RefreshControls then puts it in
  // the date field.
  CopyText(settings->date, platform::TodayShortDate().c_str());
  // A played-back thumbnail preset is shown as its size; store that size too, so the gallery
  // gets the thumbnails the dialog showed.
  if (settings->thumbnailSizeChoice >= 0 && settings->thumbnailSizeChoice < 3) {
    settings->thumbnailDimension = kThumbnailPresetPixels[settings->thumbnailSizeChoice];
  }
  // Runs last because it shows the date and thumbnail size stored just above, and enables the
  // resize controls according to the record.
  RefreshControls();
  return 0;
}

void MainDialog::FillPopups() {
  for (const PopupMenu& popup : kPopupMenus) {
    LmNuiItem item = nui::GetItem(dialog, popup.itemId);
    // A popup that the dialog does not contain is skipped, and the others are still filled.
    if (item == nullptr) continue;
    nui::FillFromMenu(nui::GetList(item), pluginRef, popup.menuId);
    nui::RedrawNow(item);
  }
}

// Gives each style an entry whose position and id equal its index in styleNames, so that a
// selected index can be stored as styleIndex unchanged.
void MainDialog::FillStylePopup() {
  GallerySettings& settings = *WorkingSettings();
  LmNuiList list = nui::GetList(nui::GetItem(dialog, items::kStylePopup));
  if (list != nullptr && settings.styleNames != nullptr) {
    for (int32_t i = 0; i < settings.styleCount; ++i) {
      LmNuiEntry entry = nui::InsertEntry(list, i);
      // A null name still gets a blank entry. Leaving it out would shift later entries: with names
      // A, null, C, entry 2 must remain C.
      nui::SetText(entry, settings.styleNames[i] != nullptr ? settings.styleNames[i] : "");
      nui::SetId(entry, i);
    }
  }
  // Done after the entries are in; before that there would be nothing to select.
  SelectPopupEntry(items::kStylePopup, settings.styleIndex);
  CopyStyleName(settings);
}

// Works from the record to the controls and is used after setup, after a Reset and after a
// checkbox changes. It also writes back values that follow from others: the panel index, the four
// font texts, the style name and the quality choice.
void MainDialog::RefreshControls() {
  GallerySettings* record = WorkingSettings();
  if (record == nullptr) return;
  GallerySettings& settings = *record;
  auto item = [this](int32_t id) { return nui::GetItem(dialog, id); };

  ShowFolderPath(items::kSourceText, settings.sourceFolder);
  ShowFolderPath(items::kDestinationText, settings.destinationFolder);
  // Checked again here because a Reset copies a whole record over the working one, panel index
  // included.
  settings.optionsPanel = ValidPanel(settings.optionsPanel);
  SelectPopupEntry(items::kOptionsPopup, settings.optionsPanel);
  ShowPanel(settings.optionsPanel);

  SelectPopupEntry(items::kBannerFont, settings.bannerFont);
  SelectPopupEntry(items::kBannerFontSize, settings.bannerFontSize);
  SelectPopupEntry(items::kCaptionFont, settings.captionFont);
  SelectPopupEntry(items::kCaptionFontSize, settings.captionFontSize);
  // The texts are read from the popups, so the four selections above have to come first; otherwise
  // the record would get the texts of the previous choice.
  SelectedPopupText(item(items::kBannerFont), settings.bannerFontText, kTextSize);
  SelectedPopupText(item(items::kBannerFontSize), settings.bannerFontSizeText, kTextSize);
  SelectedPopupText(item(items::kCaptionFont), settings.captionFontText, kTextSize);
  SelectedPopupText(item(items::kCaptionFontSize), settings.captionFontSizeText, kTextSize);

  nui::SetInteger(item(items::kQualitySlider), settings.jpegQuality);
  SelectPopupEntry(items::kStylePopup, settings.styleIndex);
  CopyStyleName(settings);
  nui::SetText(item(items::kDate), settings.date);
  nui::SetInteger(item(items::kImageSize), settings.resizeDimension);

  LmNuiItem thumbnailSize = item(items::kThumbnailSize);
  nui::SetText(thumbnailSize, "");
  // A preset choice takes precedence over thumbnailDimension: with choice 1 the field shows 75,
  // whatever the dimension says. Choice 3 (custom) shows the dimension itself.
  bool isPreset = settings.thumbnailSizeChoice >= 0 && settings.thumbnailSizeChoice < 3;
  nui::SetInteger(thumbnailSize, isPreset ? kThumbnailPresetPixels[settings.thumbnailSizeChoice]
                                          : settings.thumbnailDimension);

  nui::SetInteger(item(items::kColumns), settings.columns);
  nui::SetInteger(item(items::kRows), settings.rows);
  nui::SetInteger(item(items::kQuality), settings.jpegQuality);
  nui::SetInteger(item(items::kImageBorder), settings.imageBorder);
  nui::SetInteger(item(items::kThumbnailBorder), settings.thumbnailBorder);
  // Worked out anew from the JPEG quality, so a stored choice that disagrees is corrected: quality
  // 6 gives choice 1 (medium).
  settings.qualityChoice = QualityChoiceFor(settings.jpegQuality);
  SelectPopupEntry(items::kQualityPopup, settings.qualityChoice);
  LmNuiItem slider = item(items::kQualitySlider);
  nui::SetText(slider, "");
  nui::SetInteger(slider, settings.jpegQuality);
  SelectPopupEntry(items::kThumbnailSizePopup, settings.thumbnailSizeChoice);
  // The image size popup follows the pixel value and not resizeSizeChoice: 350 selects entry 1,
  // 1600 selects entry 3 (custom). The thumbnail popup above uses its stored choice instead.
  SelectPopupEntry(items::kImageSizePopup, ImageSizeChoiceFor(settings.resizeDimension));

  nui::SetText(item(items::kSiteName), settings.siteName);
  nui::SetText(item(items::kPhotographer), settings.photographer);
  nui::SetBoolean(item(items::kFilenameCaption), settings.filenameCaption != 0);
  nui::SetBoolean(item(items::kFileInfoCaption), settings.fileInfoCaption != 0);
  nui::SetBoolean(item(items::kSubfolders), settings.includeSubfolders != 0);
  nui::SetBoolean(item(items::kResizeImages), settings.resizeImages != 0);
  EnableResizeControls(settings.resizeImages != 0);

  // The boxes have no value to set. Marking them makes SwatchDraw paint them again from the
  // colours in the record.
  for (int32_t id : items::kColorBoxes) nui::MarkForRedraw(item(id));
  UpdateStylePreview();
}

// Stores the change first and hands the notification to the base class last. When there is no item
// or no record, just the base class sees it.
void MainDialog::OnNotify(LmNuiNotifier notifier) {
  GallerySettings* record = WorkingSettings();
  LmNuiItem item = nui::GetItem(notifier);
  // This notifier can arrive for a number outside its field's limits; the thumbnail choice is then
  // taken from the popup again.
  if (IsType(notifier, kLmNuiOutOfBoundsNotifier)) SyncThumbnailChoice();
  if (item != nullptr && record != nullptr) {
    GallerySettings& settings = *record;
    int16_t id = nui::GetId(item);
    switch (id) {
      case items::kOk:
        // Returning here skips the base class, whose default handling would close the dialog. The
        // user can correct the folder and press OK again.
        if (!ValidateFolders()) return;
        // Typing a thumbnail size moves the popup but does not store the choice, so it is picked
        // up here before the dialog closes.
        SyncThumbnailChoice();
        break;
      case items::kStylePopup: {
        int32_t index = SelectedPopupIndex(item);
        // The index is -1 when no entry is selected; the style in the record then stays as it is.
        if (index >= 0 && index < settings.styleCount) {
          settings.styleIndex = index;
          CopyStyleName(settings);
        }
        UpdateStylePreview();
        break;
      }
      case items::kDestinationButton:
        ChooseDestinationFolder();
        break;
      case items::kSourceButton:
        // The button does nothing for other source kinds; for those the folder in the record is
        // kept.
        if (settings.sourceKind == 0) ChooseSourceFolder();
        break;
      case items::kSubfolders:
        settings.includeSubfolders = nui::GetBoolean(item) ? 1 : 0;
        RefreshControls();
        break;
      default:
        // The result is not needed: an id that is no panel item, such as Cancel's, simply goes on
        // to the base class.
        OnPanelNotify(id, item);
        break;
    }
  }
  INUIPlusDialog::OnNotify(notifier);
}

// Switches the visible panel when the user picks an entry, then runs the default handling. It
// stores optionsPanel itself, since ShowPanel would not.
void MainDialog::OptionsPopupNotify(LmNuiItem item, LmNuiNotifier notifier) {
  MainDialogState& state = DialogState();
  // A notification that arrives while an earlier one is still being handled is dropped, default
  // handling included. The flag is cleared after DefaultNotify, so calls nested inside it are
  // covered too.
  if (state.optionsPopupBusy) return;
  state.optionsPopupBusy = true;
  MainDialog* self = FromItem(item);
  GallerySettings* settings = WorkingSettings();
  if (self != nullptr && settings != nullptr && IsType(notifier, kLmNuiUserChangedNotifier)) {
    int32_t index = self->SelectedPopupIndex(item);
    if (index >= 0 && index < kOptionPanelCount) {
      nui::Show(state.currentPanel, false);
      state.currentPanel = state.panelGroups[index];
      settings->optionsPanel = index;
      nui::Show(state.currentPanel, true);
    }
  }
  nui::DefaultNotify(item, notifier);
  state.optionsPopupBusy = false;
  LmNuiDialog dialog = nui::GetDialog(item);
  nui::MarkForRedraw(dialog);
  nui::RedrawNow(dialog);
}

void MainDialog::ShowPanel(int32_t index) {
  MainDialogState& state = DialogState();
  if (index < 0 || index >= kOptionPanelCount) return;
  // Hiding comes before showing because RefreshControls also calls this with the panel that is
  // already visible. In the reverse order that panel would end up hidden.
  nui::Show(state.currentPanel, false);
  state.currentPanel = state.panelGroups[index];
  nui::Show(state.currentPanel, true);
  nui::MarkForRedraw(dialog);
  nui::RedrawNow(dialog);
}

void MainDialog::SelectPopupEntry(int32_t itemId, int32_t index) {
  LmNuiItem item = nui::GetItem(dialog, itemId);
  if (item == nullptr) return;
  LmNuiEntry entry = nui::EntryAt(nui::GetList(item), index);
  // Without an entry at index the earlier selection remains, so the popup can show something other
  // than the record's value.
  if (entry != nullptr) nui::Select(entry);
}

int32_t MainDialog::SelectedPopupIndex(LmNuiItem item) {
  return nui::GetIndex(nui::SelectedEntry(nui::GetList(item)));
}

void MainDialog::SelectedPopupText(LmNuiItem item, char* buffer, uint32_t size) {
  LmNuiEntry entry = nui::SelectedEntry(nui::GetList(item));
  if (entry == nullptr) {
    if (size > 0) buffer[0] = '\0';
    return;
  }
  nui::GetText(entry, buffer, size);
}

// ---- Folders ---------------------------------------------------------------------------------

int16_t MainDialog::ChooseFolder(const char* prompt, char* path, uint8_t* chosen) {
  // One byte is kept free so that the separator always fits after the chosen folder.
  if (!nui::ChooseFolder(prompt, path, kPathSize - 1)) return kLmErrUserCanceled;
  const size_t length = std::strlen(path);
  // A root folder may already end with its separator; a second one would spoil the path
  // comparisons in ValidateFolders.
  if (!platform::EndsWithSeparator(path)) {
    path[length] = platform::kSeparator;
    path[length + 1] = '\0';
  }
  *chosen = 1;
  return 0;
}

// The folder goes straight into the record's own buffer, and the text item is updated only on
// success. A cancelled choice leaves hasSource as it was, so an earlier folder still counts.
int16_t MainDialog::ChooseSourceFolder() {
  GallerySettings& settings = *WorkingSettings();
  char prompt[kPromptSize] = {};
  GetIndexedString(strings::kChooseSourcePrompt, prompt, kPromptSize);
  int16_t result = ChooseFolder(prompt, settings.sourceFolder, &settings.hasSource);
  if (result == 0) ShowFolderPath(items::kSourceText, settings.sourceFolder);
  return result;
}

int16_t MainDialog::ChooseDestinationFolder() {
  GallerySettings& settings = *WorkingSettings();
  char prompt[kPromptSize] = {};
  GetIndexedString(strings::kChooseDestinationPrompt, prompt, kPromptSize);
  int16_t result = ChooseFolder(prompt, settings.destinationFolder, &settings.hasDestination);
  if (result == 0) ShowFolderPath(items::kDestinationText, settings.destinationFolder);
  return result;
}

// The item shows the host's form of the path, while the record keeps the form the platform calls
// work with. An empty path is shown as empty text without asking the host.
void MainDialog::ShowFolderPath(int32_t itemId, const char* path) {
  LmNuiItem item = nui::GetItem(dialog, itemId);
  if (item == nullptr) return;
  if (path[0] == '\0') {
    nui::SetText(item, "");
    return;
  }
  char form[kPathSize];
  HostForm(path, form);
  nui::SetText(item, form);
  nui::MarkForRedraw(item);
}

namespace {

// A folder chosen earlier may have gone since (a remembered setting, a typed path).
bool IsFolder(const char* path) {
  platform::FileAttributes attributes;
  // The order of the tests matters: attributes has no defined content until ReadFileAttributes has
  // succeeded.
  return path[0] != '\0' && platform::ReadFileAttributes(path, &attributes) &&
         attributes.isDirectory;
}

}  // namespace

// Goes from the simplest test to the most specific, so that the message fits the cause: missing
// folders, equal folders, destination within source, source within the gallery's output.
bool MainDialog::ValidateFolders() {
  const GallerySettings& settings = *WorkingSettings();
  // Nothing is made for a folder that is not there: the build would list no files, or fail
  // to make its output folders, after the dialog had closed.
  if ((!settings.hasSource && settings.sourceKind == 0) || !IsFolder(settings.sourceFolder)) {
    ShowErrorAlert(strings::kNoSourceFolder);
    return false;
  }
  if ((!settings.hasDestination && settings.destinationKind == 1) ||
      !IsFolder(settings.destinationFolder)) {
    ShowErrorAlert(strings::kNoDestinationFolder);
    return false;
  }
  // Has to come before the prefix test below: equal paths would match there too and bring up the
  // message about a destination inside the source.
  if (platform::CompareText(settings.sourceFolder, settings.destinationFolder) == 0) {
    ShowErrorAlert(strings::kSameFolders);
    return false;
  }
  char source[kPathSize];
  char destination[kPathSize];
  HostForm(settings.sourceFolder, source);
  HostForm(settings.destinationFolder, destination);
  // The destination is refused if it begins with the whole source text. With source /pics/ and
  // destination /pics/web/ the first 6 characters agree. The separator at the end of the source
  // matters: it keeps /pics2/ from counting as inside /pics/.
  if (std::strncmp(destination, source, std::strlen(source)) == 0) {
    ShowErrorAlert(strings::kDestinationInsideSource);
    return false;
  }
  // The opposite case: the source must not be one of the folders the gallery fills. If the images
  // folder is called images and the destination is /web/, the source /web/images/ is refused. The
  // name is appended directly, so the comparison depends on the destination ending with a
  // separator.
  for (StringRef name :
       {strings::kImagesFolder, strings::kPagesFolder, strings::kThumbnailsFolder}) {
    char folder[kStringBufferSize] = {};
    GetIndexedString(name, folder);
    std::string gallerySubfolder = std::string(destination) + folder + platform::kSeparator;
    if (platform::CompareTextIgnoringCase(source, gallerySubfolder.c_str()) == 0) {
      ShowErrorAlert(strings::kSameFolders);
      return false;
    }
  }
  return true;
}

// Finds the picture by comparing styleName with the four built-in names, so CopyStyleName has to
// run before it. A style with another name matches none and sets picture id 0.
void MainDialog::UpdateStylePreview() {
  const GallerySettings& settings = *WorkingSettings();
  // Must stay in the order of items::kPreviewBitmaps, since the position found here picks the
  // bitmap.
  const StringRef styles[] = {strings::kSimpleStyle, strings::kTableStyle,
                              strings::kVerticalFrameStyle, strings::kHorizontalFrameStyle};
  int32_t picture = 0;
  for (int i = 0; i < 4 && picture == 0; ++i) {
    char name[kStringBufferSize] = {};
    GetIndexedString(styles[i], name);
    if (platform::CompareText(settings.styleName, name) == 0) picture = items::kPreviewBitmaps[i];
  }
  LmNuiItem preview = nui::GetItem(dialog, items::kStylePreview);
  nui::SetPictureId(preview, picture);
  nui::RedrawNow(preview);
}

// Copies the popup's selection into the record and leaves thumbnailDimension alone. Without a
// selection the stored choice is kept. The result is 0 in either case.
int16_t MainDialog::SyncThumbnailChoice() {
  int32_t index = SelectedPopupIndex(nui::GetItem(dialog, items::kThumbnailSizePopup));
  if (index >= 0 && WorkingSettings() != nullptr) WorkingSettings()->thumbnailSizeChoice = index;
  return 0;
}

// ---- Cancel and Reset ------------------------------------------------------------------------

void MainDialog::SetupCancelButton() {
  LmNuiItem button = nui::GetItem(dialog, items::kCancel);
  if (button == nullptr) return;
  nui::SetNotifyCallback(button, Catching<&CancelButtonNotify>);
  // Takes the label from the shared state, so text and flag agree from the start, also when the
  // last dialog ended showing Reset.
  SetCancelLabel(button, DialogState().cancelShowsReset);
  nui::SetEventMask(button, nui::GetEventMask(button) | items::kCancelEventMask);
  nui::SetTrackCallback(button, Catching<&CancelButtonTrack>);
}

// Watches the modifier for the dialog as a whole, so the label changes wherever the pointer is. A
// keystroke also brings back Cancel. The event then goes to the default tracker in any case.
LmBool MainDialog::DialogTrack(LmNuiDialog dialog, LmNuiTracker tracker) {
  if (FromDialog(dialog) != nullptr) {
    int32_t code = nui::GetEventCode(tracker);
    LmNuiItem button = nui::GetItem(dialog, items::kCancel);
    if (code == kLmNuiEventModifierDown && button != nullptr) {
      SetCancelLabel(button, true);
    } else if ((code == kLmNuiEventModifierUp || code == kLmNuiEventKeystroke) &&
               button != nullptr) {
      SetCancelLabel(button, false);
    }
  }
  return nui::DefaultTrack(dialog, tracker) ? 1 : 0;
}

// Keeps the label right while the button itself gets the events. The events named here return 0
// without default tracking; others, such as a mouse press, go to the default tracker, so the
// button still works.
LmBool MainDialog::CancelButtonTrack(LmNuiItem item, LmNuiTracker tracker) {
  // A reference to the flag that SetCancelLabel changes. The tests against it keep a stream of
  // mouse moves from setting the same text over and over.
  bool& showsReset = DialogState().cancelShowsReset;
  switch (nui::GetEventCode(tracker)) {
    case kLmNuiEventModifierDown:
      if (!showsReset) SetCancelLabel(item, true);
      return 0;
    case kLmNuiEventModifierUp:
    // Leaving the button restores Cancel even if the modifier is still down; coming back with it
    // held shows Reset again.
    case kLmNuiEventMouseLeave:
      if (showsReset) SetCancelLabel(item, false);
      return 0;
    case kLmNuiEventMouseMove:
    case kLmNuiEventMouseEnter:
      // The modifier may have gone down or up while the pointer was elsewhere.
      if (nui::IsModifierHeld(tracker, items::kModifierMask)) {
        if (!showsReset) SetCancelLabel(item, true);
      } else if (showsReset) {
        SetCancelLabel(item, false);
      }
      return 0;
    default:
      return nui::DefaultTrack(item, tracker) ? 1 : 0;
  }
}

void MainDialog::CancelButtonNotify(LmNuiItem item, LmNuiNotifier notifier) {
  if (DialogState().cancelShowsReset && IsType(notifier, kLmNuiUserChangedNotifier)) {
    MainDialog* self = FromItem(item);
    if (self != nullptr && WorkingSettings() != nullptr && ResetSettings() != nullptr) {
      // The reset copy overwrites the whole working record, so the controls have to be refreshed
      // right afterwards, or they would go on showing the discarded values.
      WorkingSettings()->CopyFrom(*ResetSettings());
      self->RefreshControls();
    }
    // DefaultNotify is left out so that the click does not close the dialog. This holds even if
    // there was no reset copy to put back.
    return;
  }
  nui::DefaultNotify(item, notifier);
}
