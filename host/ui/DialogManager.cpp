/*
 * Turns a module's dialog, menu and bitmap resources into the model's objects and runs dialogs
 * through the front end that is set. The three loaders share one path: ReadResource fetches the
 * bytes, a parser reads them, and the first step that fails leaves its text in lastError_ and
 * yields nullopt. Dialogs being run form a stack, so one opened from another's callback is the
 * active one until it ends. The C suites reach a manager through Current() only after Install.
 * With no front end, keys and bounds fall back to built-in defaults, while running a dialog gives
 * -1.
 */
#include "ui/DialogManager.h"

#include "module/BitmapResource.h"
#include "module/ModuleStatus.h"
#include "module/ResourceName.h"
#include "ui/Events.h"
#include "ui/NuiSuites.h"
#include "ui/ResourceTemplates.h"

namespace host::ui {
namespace {

DialogManager* current = nullptr;

// Dialog units to pixels as the module's platform converts them, rounding to nearest.
int32_t Scale(int32_t units, int32_t base, int32_t divisor) {
  // Adding half the divisor first makes the truncating division round a positive half up: 7 units
  // across give (7 * 6 + 2) / 4 = 11, where the exact value is 10.5.
  return (units * base + divisor / 2) / divisor;
}

// Base units of the templates' font (8-point sans serif) when nothing measured them.
constexpr int32_t kBaseX = 6;
constexpr int32_t kBaseY = 13;

// Fills bytes only on success. A plug-in without a resource table is reported as damaged, a table
// lacking this id as missing, so the two messages stay distinct.
ModuleStatus ReadResource(LmPluginRef plugin, uint16_t type, int32_t id, const std::string& what,
                          std::vector<uint8_t>* bytes) {
  if (plugin == nullptr || plugin->resources == nullptr) {
    return ModuleError::Damaged(what, "the module has no resources");
  }
  std::optional<std::vector<uint8_t>> found =
      plugin->resources->Resource(ResourceType::Numbered(type), id);
  if (!found) return ModuleError::Missing(what);
  *bytes = std::move(*found);
  return ModuleStatus::Ok();
}

// Pops the running dialog on every way out.
class RunningGuard {
 public:
  RunningGuard(std::vector<Dialog*>& running, Dialog* dialog) : running_(running) {
    running_.push_back(dialog);
  }
  // Removes whatever is last, so guards must end in the reverse order of their creation; keeping
  // them as locals of nested calls ensures that.
  ~RunningGuard() { running_.pop_back(); }
  RunningGuard(const RunningGuard&) = delete;
  RunningGuard& operator=(const RunningGuard&) = delete;

 private:
  std::vector<Dialog*>& running_;
};

}  // namespace

LmRect DefaultBounds(const Item& item) {
  int32_t left = Scale(item.rect.x, kBaseX, 4);
  int32_t top = Scale(item.rect.y, kBaseY, 8);
  // Width and height are scaled on their own, not as a scaled right or bottom edge, so equal items
  // get equal pixel sizes wherever they stand. With x = 1 and width = 1, left is 2 and right is 2
  // + 2 = 4; scaling the sum would give 3.
  return LmRect{left, top, left + Scale(item.rect.width, kBaseX, 4),
                top + Scale(item.rect.height, kBaseY, 8)};
}

bool Frontend::ApplyKey(Item& item, const Key& key) { return ApplyKeyToText(item, key); }

LmRect Frontend::Bounds(const Item& item) const { return DefaultBounds(item); }

DialogManager::DialogManager(Host& host) : host_(host) {}

DialogManager::~DialogManager() { Uninstall(); }

DialogManager* DialogManager::Current() { return current; }

void DialogManager::Install() {
  RegisterNuiSuites(host_.Suites());
  isInstalled_ = true;
  current = this;
}

void DialogManager::Uninstall() {
  if (!isInstalled_) return;
  UnregisterNuiSuites(host_.Suites());
  isInstalled_ = false;
  // Another manager may have been installed since; its place as current is then left alone.
  if (current == this) current = nullptr;
}

std::optional<DialogSpec> DialogManager::LoadDialog(LmPluginRef plugin, int32_t templateId) {
  std::string what = "dialog template " + std::to_string(templateId);
  std::vector<uint8_t> bytes;
  DialogTemplate parsed;
  ModuleStatus status = ReadResource(plugin, kResourceDialog, templateId, what, &bytes);
  if (status.IsOk()) status = ParseDialogTemplate(bytes, what, &parsed);
  if (!status.IsOk()) {
    // Successful loads don't clear this text, so it describes a load only right after that load
    // has failed.
    lastError_ = status.Message();
    return std::nullopt;
  }
  return ToDialogSpec(parsed, templateId);
}

std::optional<std::vector<MenuEntrySpec>> DialogManager::LoadMenu(LmPluginRef plugin,
                                                                  int32_t menuId) {
  std::string what = "menu " + std::to_string(menuId);
  std::vector<uint8_t> bytes;
  MenuResource parsed;
  ModuleStatus status = ReadResource(plugin, kResourceMenu, menuId, what, &bytes);
  if (status.IsOk()) status = ParseMenu(bytes, what, &parsed);
  if (!status.IsOk()) {
    lastError_ = status.Message();
    return std::nullopt;
  }
  return ToMenuEntries(parsed);
}

std::optional<RgbPicture> DialogManager::LoadPicture(LmPluginRef plugin, int32_t bitmapId) {
  std::string what = "bitmap " + std::to_string(bitmapId);
  std::vector<uint8_t> bytes;
  BitmapResource bitmap;
  RgbPicture picture;
  ModuleStatus status = ReadResource(plugin, kResourceBitmap, bitmapId, what, &bytes);
  if (status.IsOk()) status = ParseBitmap(bytes, what, &bitmap);
  if (status.IsOk()) status = bitmap.ToRgb(&picture.rgb);
  if (!status.IsOk()) {
    lastError_ = status.Message();
    return std::nullopt;
  }
  picture.width = bitmap.width;
  picture.height = bitmap.height;
  return picture;
}

std::unique_ptr<Dialog> DialogManager::MakeDialog(const DialogSpec& layout, LmPluginRef plugin) {
  auto dialog = std::make_unique<Dialog>();
  dialog->manager = this;
  dialog->plugin = plugin;
  dialog->templateId = layout.id;
  dialog->title = layout.title;
  dialog->font = layout.font;
  dialog->width = layout.width;
  dialog->height = layout.height;
  dialog->AddControls(layout, 0, false, 0);
  return dialog;
}

int32_t DialogManager::RunModal(LmPluginRef plugin, const char* name, int32_t templateId,
                                int32_t style, LmNuiDialogInitProc init, void* userData,
                                int32_t options) {
  std::optional<DialogSpec> layout = LoadDialog(plugin, templateId);
  if (!layout) return -1;
  std::unique_ptr<Dialog> dialog = MakeDialog(*layout, plugin);
  dialog->style = style;
  dialog->userData = userData;
  // Declared after dialog, so it is destroyed first: the stack entry goes before the dialog it
  // points to is freed. It also comes before init, which therefore already sees this dialog as
  // Active().
  RunningGuard guard(running_, dialog.get());
  if (init != nullptr) {
    int32_t result = init(dialog.get());
    if (result != 0) return result;
  }
  if (frontend_ == nullptr) {
    lastError_ = "no window can show dialog " + std::to_string(templateId);
    return -1;
  }
  // The init callback may itself have closed the dialog; the front end is then skipped and the
  // result set there is returned.
  if (!dialog->isClosed) frontend_->RunModal(*dialog);
  return dialog->isClosed ? dialog->result : -1;
}

intptr_t DialogManager::RunTemplate(Dialog& dialog, LmDialogProc proc, intptr_t param) {
  if (frontend_ == nullptr) return -1;
  RunningGuard guard(running_, &dialog);
  frontend_->RunTemplate(dialog, proc, param);
  return dialog.isClosed ? dialog.result : -1;
}

Item* DialogManager::CreateItemGroup(Dialog& dialog, LmPluginRef plugin, int32_t templateId) {
  std::optional<DialogSpec> layout = LoadDialog(plugin, templateId);
  if (!layout) return nullptr;
  return dialog.AddControls(*layout, templateId, true, templateId);
}

LmErr DialogManager::FillFromMenu(List& list, LmPluginRef plugin, int32_t menuId) {
  auto entries = LoadMenu(plugin, menuId);
  // Loading comes before Clear, so a failed load leaves the list's old entries in place.
  if (!entries) return kLmErrKeyMissing;
  list.Clear();
  for (const MenuEntrySpec& layout : *entries) {
    Entry* entry = list.Insert(-1);
    entry->id = layout.id;
    entry->text = layout.text;
  }
  return kLmNoError;
}

bool DialogManager::ApplyKey(Item& item, const Key& key) {
  return frontend_ != nullptr ? frontend_->ApplyKey(item, key) : ApplyKeyToText(item, key);
}

void DialogManager::RedrawNow(Dialog& dialog, Item* item) {
  if (frontend_ != nullptr) frontend_->RedrawNow(dialog, item);
}

LmRect DialogManager::Bounds(const Item& item) const {
  if (frontend_ != nullptr) return frontend_->Bounds(item);
  return DefaultBounds(item);
}

}  // namespace host::ui
