// A dialog template as the module's resources hold it (the classic and the extended layout),
// parsed into a model for the host's dialog manager. Texts are given twice: in the ANSI code page
// in force when the template was parsed, as the module sees them, and in UTF-8 for views.
#ifndef VITRINE_HOST_MODULE_DIALOGTEMPLATE_H
#define VITRINE_HOST_MODULE_DIALOGTEMPLATE_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "module/ModuleStatus.h"
#include "module/ResourceName.h"

namespace host {

// The predefined control classes, stored as an atom instead of a name.
enum ControlClassAtom : uint16_t {
  kClassButton = 0x80,
  kClassEdit = 0x81,
  kClassStatic = 0x82,
  kClassListBox = 0x83,
  kClassScrollBar = 0x84,
  kClassComboBox = 0x85,
};

struct DialogControl {
  uint32_t id = 0;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  uint32_t helpId = 0;                          // extended templates only
  int16_t x = 0, y = 0, width = 0, height = 0;  // dialog units
  // The class: an atom (classAtom != 0, className the class's usual name, e.g. "BUTTON") or a
  // name as stored (the resource compiler upper-cases it: "NUI SLIDER TYPE").
  uint16_t classAtom = 0;
  std::string className;  // UTF-8
  // The text, or a resource id instead of one (a picture's bitmap): textResource is set then.
  std::string text;      // ANSI
  std::string textUtf8;  // UTF-8
  std::optional<uint16_t> textResource;
  std::vector<uint8_t> creationData;

  // The class compared ignoring ASCII case: IsClass("NUI Slider Type"), IsClass("Button").
  bool IsClass(std::string_view name) const { return EqualsIgnoringAsciiCase(className, name); }
};

struct DialogTemplate {
  bool isExtended = false;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  uint32_t helpId = 0;
  int16_t x = 0, y = 0, width = 0, height = 0;  // dialog units
  ResourceName menu;                            // number 0 and no text: none
  ResourceName windowClass;                     // number 0 and no text: the standard dialog class
  std::string title;                            // ANSI
  std::string titleUtf8;
  // The font, when the template has one (the style has the set-font bit).
  bool hasFont = false;
  uint16_t pointSize = 0;
  uint16_t weight = 0;   // extended templates only
  bool italic = false;   // extended templates only
  uint8_t charset = 1;   // extended templates only; 1 when not given
  std::string typeface;  // UTF-8
  std::vector<DialogControl> controls;

  // The first control with this id, or null.
  const DialogControl* FindControl(uint32_t id) const;
};

// Parses template bytes. Fails with Damaged (naming what) when they are cut short or malformed.
ModuleStatus ParseDialogTemplate(std::span<const uint8_t> bytes, const std::string& what,
                                 DialogTemplate* dialog);

}  // namespace host

#endif  // VITRINE_HOST_MODULE_DIALOGTEMPLATE_H
