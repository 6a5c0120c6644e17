// The dialog manager's templates made from the module's parsed DIALOG and MENU resources
// (module/DialogTemplate.h, module/MenuResource.h): each control becomes a kind of item by its
// class and style, as a dialog of the module's platform would show it.
#ifndef VITRINE_HOST_UI_RESOURCE_TEMPLATES_H
#define VITRINE_HOST_UI_RESOURCE_TEMPLATES_H

#include <cstdint>
#include <vector>

#include "module/DialogTemplate.h"
#include "module/MenuResource.h"
#include "ui/Templates.h"

namespace host::ui {

// Window and control style bits the conversion reads.
inline constexpr uint32_t kStyleVisible = 0x10000000;
inline constexpr uint32_t kStyleDisabled = 0x08000000;
inline constexpr uint32_t kStyleCaption = 0x00C00000;
inline constexpr uint32_t kStaticNoPrefix = 0x0080;
inline constexpr uint32_t kButtonLeftText = 0x0020;

// Controls of an unknown class become kOther items (kept, so their ids are found).
DialogSpec ToDialogSpec(const DialogTemplate& dialog, int32_t templateId);
// The entries of the menu's first popup, separators left out.
std::vector<MenuEntrySpec> ToMenuEntries(const MenuResource& menu);

}  // namespace host::ui

#endif  // VITRINE_HOST_UI_RESOURCE_TEMPLATES_H
