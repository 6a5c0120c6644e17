/*
 * Parses the bytes of a dialog template into a DialogTemplate with its controls.
 * ParseDialogTemplate tells the two layouts apart, reads the header and then calls ReadControl
 * once per control; both use ReadNameOrNumber for fields that may be empty, a number or a text.
 * One reader runs through it all, so fields must be read exactly in stored order, and truncation
 * shows up in its ok() state.
 */
#include "module/DialogTemplate.h"

#include "module/ByteReader.h"
#include "module/TextConversion.h"

namespace host {

namespace {

// The style bit that says a font follows the title (also part of the shell-font style).
constexpr uint32_t kSetFont = 0x40;

const char* AtomName(uint16_t atom) {
  switch (atom) {
    case kClassButton:
      return "BUTTON";
    case kClassEdit:
      return "EDIT";
    case kClassStatic:
      return "STATIC";
    case kClassListBox:
      return "LISTBOX";
    case kClassScrollBar:
      return "SCROLLBAR";
    case kClassComboBox:
      return "COMBOBOX";
    default:
      return nullptr;
  }
}

// A field that is empty (0x0000: nullopt), a number (0xFFFF, then the number) or a text.
std::optional<ResourceName> ReadNameOrNumber(resource::ByteReader& r) {
  // Remembered because the first unit may already be the text's first character; the Seek below
  // then goes back to it. At the end of the bytes U16 gives 0, so the field looks empty and the
  // caller finds the failure through ok().
  const size_t at = r.offset();
  const uint16_t first = r.U16();
  if (first == 0x0000) return std::nullopt;
  if (first == 0xFFFF) return ResourceName::Number(r.U16());
  r.Seek(at);
  return ResourceName::Text(r.Utf16z());
}

bool ReadControl(resource::ByteReader& r, bool isExtended, DialogControl* c) {
  // Each control starts at a multiple of four from the start of the template: after one that ends
  // at 58, the next begins at 60.
  r.AlignTo4();
  if (isExtended) {
    c->helpId = r.U32();
    c->exStyle = r.U32();
    c->style = r.U32();
  } else {
    c->style = r.U32();
    c->exStyle = r.U32();
  }
  c->x = r.I16();
  c->y = r.I16();
  c->width = r.I16();
  c->height = r.I16();
  // The id takes four bytes in the extended layout and two in the classic one; a wrong width would
  // shift every field after it.
  c->id = isExtended ? r.U32() : r.U16();

  // Every control has a class: a known atom or a name.
  std::optional<ResourceName> windowClass = ReadNameOrNumber(r);
  // A control cut short here also ends up in this case, as failed reads give zeros.
  if (!windowClass) return false;
  if (windowClass->isNumber()) {
    const char* name = AtomName(windowClass->number());
    if (!name) return false;
    c->classAtom = windowClass->number();
    c->className = name;
  } else {
    c->className = windowClass->ToString();
  }

  // No text, a text, or a number that stands for a resource (a picture's bitmap).
  std::optional<ResourceName> text = ReadNameOrNumber(r);
  if (text && text->isNumber()) {
    c->textResource = text->number();
  } else if (text) {
    resource::ConvertedText converted = resource::Convert(text->text());
    c->text = std::move(converted.ansi);
    c->textUtf8 = std::move(converted.utf8);
  }

  const uint16_t extra = r.U16();
  std::span<const uint8_t> data = r.Take(extra);
  c->creationData.assign(data.begin(), data.end());
  // One test covers every read above, since a failed reader stays failed.
  return r.ok();
}

}  // namespace

// Ids may repeat within a template; the earliest control in stored order wins.
const DialogControl* DialogTemplate::FindControl(uint32_t id) const {
  for (const DialogControl& c : controls)
    if (c.id == id) return &c;
  return nullptr;
}

ModuleStatus ParseDialogTemplate(std::span<const uint8_t> bytes, const std::string& what,
                                 DialogTemplate* dialog) {
  DialogTemplate d;
  resource::ByteReader r(bytes);
  const uint16_t version = r.U16();
  const uint16_t signature = r.U16();
  // The classic layout has no version field: its first four bytes are the style, so they are read
  // again from offset 0 below.
  d.isExtended = version == 1 && signature == 0xFFFF;
  if (d.isExtended) {
    d.helpId = r.U32();
    d.exStyle = r.U32();
    d.style = r.U32();
  } else {
    r.Seek(0);
    d.style = r.U32();
    d.exStyle = r.U32();
  }
  const uint16_t count = r.U16();
  d.x = r.I16();
  d.y = r.I16();
  d.width = r.I16();
  d.height = r.I16();
  // An empty field becomes a default ResourceName, which stands for none.
  d.menu = ReadNameOrNumber(r).value_or(ResourceName());
  d.windowClass = ReadNameOrNumber(r).value_or(ResourceName());
  resource::ConvertedText title = resource::Convert(r.Utf16z());
  d.title = std::move(title.ansi);
  d.titleUtf8 = std::move(title.utf8);
  if ((d.style & kSetFont) != 0) {
    d.hasFont = true;
    d.pointSize = r.U16();
    if (d.isExtended) {
      d.weight = r.U16();
      d.italic = r.U8() != 0;
      d.charset = r.U8();
    }
    d.typeface = resource::Utf16ToUtf8(r.Utf16z());
  }
  // Tested before the controls are allocated, so count comes from a complete header; being 16
  // bits, it is at most 65535.
  if (!r.ok()) return ModuleError::Damaged(what, "template header is cut short");

  d.controls.resize(count);
  for (uint16_t i = 0; i < count; ++i) {
    // Numbered from 1 in the message: a failure at i = 1 of 5 reads "control 2 of 5". The caller's
    // dialog is left untouched.
    if (!ReadControl(r, d.isExtended, &d.controls[i]))
      return ModuleError::Damaged(what, "control " + std::to_string(i + 1) + " of " +
                                            std::to_string(count) + " is malformed");
  }
  *dialog = std::move(d);
  return ModuleStatus::Ok();
}

}  // namespace host
