#include "module/MenuResource.h"

#include "module/ByteReader.h"
#include "module/TextConversion.h"

namespace host {

namespace {

// Item flags of classic menus.
constexpr uint16_t kPopup = 0x0010;
constexpr uint16_t kEnd = 0x0080;
// Extended menus: the end bit of the item's last word, the popup bit, and the separator type.
constexpr uint16_t kExtendedEnd = 0x80;
constexpr uint16_t kExtendedPopup = 0x01;
constexpr uint32_t kSeparatorType = 0x800;

// Nesting deeper than this is taken as malformed rather than followed.
constexpr int kMaxDepth = 16;

void SetText(std::u16string_view text, MenuItem* item) {
  resource::ConvertedText converted = resource::Convert(text);
  item->text = std::move(converted.ansi);
  item->textUtf8 = std::move(converted.utf8);
}

bool ReadClassic(resource::ByteReader& r, int depth, std::vector<MenuItem>* items) {
  if (depth > kMaxDepth) return false;
  for (;;) {
    MenuItem item;
    const uint16_t flags = r.U16();
    item.flags = flags;
    item.isPopup = (flags & kPopup) != 0;
    if (!item.isPopup) item.id = r.U16();
    SetText(r.Utf16z(), &item);
    if (!r.ok()) return false;
    // A separator is an item with no text and id 0.
    item.isSeparator = !item.isPopup && item.id == 0 && item.textUtf8.empty();
    if (item.isPopup && !ReadClassic(r, depth + 1, &item.children)) return false;
    items->push_back(std::move(item));
    if ((flags & kEnd) != 0) return true;
  }
}

bool ReadExtended(resource::ByteReader& r, int depth, std::vector<MenuItem>* items) {
  if (depth > kMaxDepth) return false;
  for (;;) {
    MenuItem item;
    item.type = r.U32();
    item.flags = r.U32();
    item.id = r.U32();
    const uint16_t resInfo = r.U16();
    SetText(r.Utf16z(), &item);
    r.AlignTo4();
    if (!r.ok()) return false;
    item.isSeparator = (item.type & kSeparatorType) != 0;
    item.isPopup = (resInfo & kExtendedPopup) != 0;
    if (item.isPopup) {
      r.U32();  // help id
      if (!ReadExtended(r, depth + 1, &item.children)) return false;
    }
    items->push_back(std::move(item));
    if ((resInfo & kExtendedEnd) != 0) return true;
  }
}

}  // namespace

const std::vector<MenuItem>& MenuResource::Entries() const {
  for (const MenuItem& item : items)
    if (item.isPopup) return item.children;
  return items;
}

std::vector<std::string> MenuResource::EntryTexts() const {
  std::vector<std::string> texts;
  for (const MenuItem& item : Entries())
    if (!item.isSeparator) texts.push_back(item.text);
  return texts;
}

ModuleStatus ParseMenu(std::span<const uint8_t> bytes, const std::string& what,
                       MenuResource* menu) {
  MenuResource m;
  resource::ByteReader r(bytes);
  const uint16_t version = r.U16();
  const uint16_t offset = r.U16();
  if (!r.ok()) return ModuleError::Damaged(what, "menu header is cut short");
  bool ok = false;
  if (version == 0) {
    r.Skip(offset);
    ok = ReadClassic(r, 0, &m.items);
  } else if (version == 1) {
    m.isExtended = true;
    // The offset counts from the end of the offset field; it skips the menu's help id.
    r.Seek(4 + size_t(offset));
    ok = ReadExtended(r, 0, &m.items);
  } else {
    return ModuleError::Damaged(what, "unknown menu version " + std::to_string(version));
  }
  if (!ok) return ModuleError::Damaged(what, "menu items are malformed or cut short");
  *menu = std::move(m);
  return ModuleStatus::Ok();
}

}  // namespace host
