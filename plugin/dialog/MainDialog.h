// MainDialog: the settings dialog shown before a gallery is built (template 100). It edits the
// working GallerySettings in place: every change of a control goes into the record at once, and
// nothing is copied back on OK. Four option panels (templates 200 to 500) and the frames of
// template 600 are placed into it as item groups, a control of template T with id N being item
// T + N; the options popup chooses the visible panel. OK checks the folders; Cancel reads Reset
// while the modifier key is held and then puts back the reset copy.
//
// The object has no state of its own beyond INUIPlusDialog's: what the dialog keeps (the groups,
// the visible panel, the Reset label, the popup's re-entry guard) lives in MainDialogState for the
// whole process, so the Reset label survives into the next opening. One thread.
#ifndef VITRINE_PLUGIN_DIALOG_MAINDIALOG_H
#define VITRINE_PLUGIN_DIALOG_MAINDIALOG_H

#include <cstdint>

#include "dialog/NuiPlusDialog.h"

inline constexpr int kPanelGroupCount = 5;  // templates 200, 300, 400, 500 and 600
inline constexpr int kOptionPanelCount = 4;

struct MainDialogState {
  LmNuiItem panelGroups[kPanelGroupCount] = {};
  LmNuiItem currentPanel = nullptr;  // the visible group among the first four
  bool cancelShowsReset = false;
  bool optionsPopupBusy = false;
};

MainDialogState& DialogState();

class MainDialog : public INUIPlusDialog {
 public:
  using INUIPlusDialog::INUIPlusDialog;
  ~MainDialog() override = default;

  // Sets up every control from the working record; always 0.
  int32_t OnInit() override;
  // Stores what the user changed; OK with folders that fail the checks keeps the dialog open.
  void OnNotify(LmNuiNotifier notifier) override;

  // The object behind a dialog's (or an item's dialog's) user data, or null.
  static MainDialog* FromDialog(LmNuiDialog dialog);
  static MainDialog* FromItem(LmNuiItem item);

  // Shows the whole working record in the controls.
  void RefreshControls();
  // Makes option panel index (0 to 3) the visible one; optionsPanel is not changed.
  void ShowPanel(int32_t index);
  void SelectPopupEntry(int32_t itemId, int32_t index);
  // The index of the popup's selected entry; -1 without one.
  int32_t SelectedPopupIndex(LmNuiItem item);
  // The text of the popup's selected entry; "" without one.
  void SelectedPopupText(LmNuiItem item, char* buffer, uint32_t size);

  // 0, or -128 when the user cancelled (nothing changes then). The chosen folder ends with the
  // separator, and chosen is set.
  int16_t ChooseFolder(const char* prompt, char* path, uint8_t* chosen);
  int16_t ChooseSourceFolder();
  int16_t ChooseDestinationFolder();
  void ShowFolderPath(int32_t itemId, const char* path);
  // The checks made on OK; the first that fails shows its message and gives false.
  bool ValidateFolders();
  void UpdateStylePreview();
  int16_t SyncThumbnailChoice();

  // The option panels' controls (the panels' own file).
  void SetUpPanelControls();
  void EnableResizeControls(bool enabled);
  // The reaction to a notification of a panel item; false when id is no panel item.
  bool OnPanelNotify(int16_t id, LmNuiItem item);

  // ---- Callbacks handed to the dialog manager
  static void OptionsPopupNotify(LmNuiItem item, LmNuiNotifier notifier);
  static void CancelButtonNotify(LmNuiItem item, LmNuiNotifier notifier);
  static LmBool CancelButtonTrack(LmNuiItem item, LmNuiTracker tracker);
  static LmBool DialogTrack(LmNuiDialog dialog, LmNuiTracker tracker);
  static LmBool EditTrack(LmNuiItem item, LmNuiTracker tracker);
  static LmBool SwatchTrack(LmNuiItem item, LmNuiTracker tracker);
  static void SwatchDraw(LmNuiItem item, LmNuiDrawer drawer);

 private:
  void SetupCancelButton();
  void FillPopups();
  void FillStylePopup();
};

// Preset index (0 to 3) for a value typed or set: JPEG quality 0-4 low, 5-7 medium, 8-9 high,
// 10-12 maximum, anything else low; image sizes 250, 350, 450 and thumbnail sizes 50, 75, 100
// give their preset, anything else 3 (custom).
int32_t QualityChoiceFor(int32_t value);
int32_t ImageSizeChoiceFor(int32_t pixels);
int32_t ThumbnailSizeChoiceFor(int32_t pixels);

// The decimal number at the start of text: optional blanks and a sign, then digits up to the
// first other character; 0 without digits. Saturates at the 32-bit limits.
int32_t ParseDecimal(const char* text);

#endif  // VITRINE_PLUGIN_DIALOG_MAINDIALOG_H
