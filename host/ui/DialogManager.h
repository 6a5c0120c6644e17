// The host's dialog manager: builds dialogs from the module's DIALOG and MENU resources, runs them
// modally through a front end (the FLTK view or the headless driver), and serves the NUI dialog,
// item, list, entry, notifier, tracker and drawer suites over the model (ui/Model.h). The basic
// and host suites are the core's (core/HeadlessDialogs.h); they reach the user through the host's
// AlertSink, which the front ends install. One manager is installed at a time: the C suites carry
// no context and reach it as DialogManager::Current(). Not thread-safe.
#ifndef VITRINE_HOST_UI_DIALOG_MANAGER_H
#define VITRINE_HOST_UI_DIALOG_MANAGER_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Host.h"
#include "sdk/LmDialogSuites.h"
#include "sdk/LmExpressDialogs.h"
#include "ui/Model.h"
#include "ui/Templates.h"

namespace host::ui {

// What shows dialogs to the user.
class Frontend {
 public:
  virtual ~Frontend() = default;

  // Shows the dialog and runs its modal loop until dialog.isClosed. The module's init callback
  // has run before. A front end that cannot show it closes it with a negative result.
  virtual void RunModal(Dialog& dialog) = 0;
  // Shows a dialog of the support library (the About box): proc receives the messages of
  // sdk/LmExpressDialogs.h with the dialog as its window; runs until dialog.isClosed.
  virtual void RunTemplate(Dialog& dialog, LmDialogProc proc, intptr_t param) = 0;
  // The standard editing of an entry field (ApplyKeyToText by default).
  virtual bool ApplyKey(Item& item, const Key& key);
  // The module asked for a redraw now; item null: the whole dialog.
  virtual void RedrawNow(Dialog& dialog, Item* item) {}
  // The item's rectangle in the front end's pixels (left, top, right, bottom).
  virtual LmRect Bounds(const Item& item) const;
};

// Dialog units to pixels with the base units of an 8-point sans serif template font.
LmRect DefaultBounds(const Item& item);

// A bitmap resource as RGB pixels, top row first.
struct RgbPicture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgb;
};

class DialogManager {
 public:
  explicit DialogManager(Host& host);
  // Uninstalls itself if it is installed.
  ~DialogManager();
  DialogManager(const DialogManager&) = delete;
  DialogManager& operator=(const DialogManager&) = delete;

  // The manager the C suites use; null when none is installed.
  static DialogManager* Current();
  // Registers the seven suite tables in the host's basic suite and becomes Current().
  void Install();
  void Uninstall();

  Host& GetHost() { return host_; }
  // Not owned; null: dialogs cannot be shown (RunModal gives -1).
  void SetFrontend(Frontend* frontend) { frontend_ = frontend; }
  Frontend* GetFrontend() const { return frontend_; }

  // ---- Resources of a module (through its plug-in record)
  // The dialog template id, or nullopt when the module has none or it is damaged (the reason is
  // in LastError()).
  std::optional<DialogSpec> LoadDialog(LmPluginRef plugin, int32_t templateId);
  // The entries of the single popup of menu menuId.
  std::optional<std::vector<MenuEntrySpec>> LoadMenu(LmPluginRef plugin, int32_t menuId);
  std::optional<RgbPicture> LoadPicture(LmPluginRef plugin, int32_t bitmapId);
  const std::string& LastError() const { return lastError_; }

  // ---- The NUI operations that need more than one object
  // The dialog's closing id; -1 when the template cannot be had or nothing can show it; the init
  // callback's result when it is not 0 (the dialog is then not shown).
  int32_t RunModal(LmPluginRef plugin, const char* name, int32_t templateId, int32_t style,
                   LmNuiDialogInitProc init, void* userData, int32_t options);
  Item* CreateItemGroup(Dialog& dialog, LmPluginRef plugin, int32_t templateId);
  LmErr FillFromMenu(List& list, LmPluginRef plugin, int32_t menuId);
  bool ApplyKey(Item& item, const Key& key);
  void RedrawNow(Dialog& dialog, Item* item);
  LmRect Bounds(const Item& item) const;

  // A dialog made from layout alone (no module callbacks), for the support library's templates.
  std::unique_ptr<Dialog> MakeDialog(const DialogSpec& layout, LmPluginRef plugin);
  // Runs such a dialog through the front end; the value it was ended with, or -1.
  intptr_t RunTemplate(Dialog& dialog, LmDialogProc proc, intptr_t param);

  // The innermost dialog being run, or null.
  Dialog* Active() const { return running_.empty() ? nullptr : running_.back(); }

 private:
  Host& host_;
  Frontend* frontend_ = nullptr;
  bool isInstalled_ = false;
  std::vector<Dialog*> running_;
  std::string lastError_;
};

}  // namespace host::ui

#endif  // VITRINE_HOST_UI_DIALOG_MANAGER_H
