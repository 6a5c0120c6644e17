// A menu resource (the classic and the extended layout) parsed into its entries. The module's
// popups are filled from the items of a menu's single popup, in menu order.
#ifndef VITRINE_HOST_MODULE_MENURESOURCE_H
#define VITRINE_HOST_MODULE_MENURESOURCE_H

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "module/ModuleStatus.h"

namespace host {

struct MenuItem {
  uint32_t id = 0;     // 0 for popups of classic menus
  uint32_t flags = 0;  // the stored item flags (classic) or state (extended)
  uint32_t type = 0;   // extended menus only
  bool isPopup = false;
  bool isSeparator = false;
  std::string text;  // ANSI, as of the code page in force when parsed
  std::string textUtf8;
  std::vector<MenuItem> children;
};

struct MenuResource {
  bool isExtended = false;
  std::vector<MenuItem> items;  // the top level

  // The items of the first popup, or the top level when there is no popup.
  const std::vector<MenuItem>& Entries() const;
  // Their texts (ANSI), separators left out.
  std::vector<std::string> EntryTexts() const;
};

ModuleStatus ParseMenu(std::span<const uint8_t> bytes, const std::string& what, MenuResource* menu);

}  // namespace host

#endif  // VITRINE_HOST_MODULE_MENURESOURCE_H
