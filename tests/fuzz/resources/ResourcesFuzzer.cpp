// The module's resource reader: a compiled resource file, or a module file whose ".rsrc"
// section holds one, is read or refused with a message, never past its bytes; and every entry
// that is read goes through the parser of its kind (strings, dialogs, menus, bitmaps and their
// pixels, property lists), as the host and the dialog manager use them.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "module/ElfSection.h"
#include "module/PluginProperties.h"
#include "module/ResourceFile.h"

namespace {

void ReadEveryEntry(const host::ResourceFile& resources) {
  for (const host::ResourceEntry& entry : resources.entries()) {
    if (!entry.type.isNumber()) {
      host::PluginProperties properties;
      if (entry.type.Matches(host::ResourceName::Text("PIPL"))) {
        (void)host::ParsePluginProperties(entry.data, "PIPL", &properties);
      }
      continue;
    }
    if (!entry.name.isNumber()) continue;
    const uint16_t id = entry.name.number();
    switch (entry.type.number()) {
      case host::kResourceString:
        // Block id holds the strings 16 * (id - 1) to 16 * id - 1.
        for (uint32_t i = 0; id > 0 && i < 16; ++i) {
          bool lossless = true;
          (void)resources.String(16 * (uint32_t(id) - 1) + i, &lossless);
        }
        break;
      case host::kResourceDialog: {
        host::DialogTemplate dialog;
        (void)resources.Dialog(id, &dialog);
        break;
      }
      case host::kResourceMenu: {
        host::MenuResource menu;
        if (resources.Menu(id, &menu).IsOk()) (void)menu.EntryTexts();
        break;
      }
      case host::kResourceBitmap: {
        host::BitmapResource bitmap;
        std::vector<uint8_t> rgb;
        if (resources.Bitmap(id, &bitmap).IsOk()) (void)bitmap.ToRgb(&rgb);
        break;
      }
      default:
        break;
    }
  }
}

// A module file is read from a path: the bytes go into a file in memory that has one.
host::ModuleStatus OpenModuleBytes(const uint8_t* data, size_t size,
                                   host::ResourceFile* resources) {
  const int fd = memfd_create("module", MFD_CLOEXEC);
  if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  const host::ModuleStatus status =
      host::ResourceFile::Open("/proc/self/fd/" + std::to_string(fd), resources);
  close(fd);
  return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  host::ResourceFile resources;
  const host::ModuleStatus status =
      host::LooksLikeElf(data, size) ? OpenModuleBytes(data, size, &resources)
                                     : host::ResourceFile::Parse({data, size}, "fuzz", &resources);
  if (!status.IsOk()) {
    if (status.Message().empty()) std::abort();  // a refusal always says why
    return 0;
  }
  ReadEveryEntry(resources);
  return 0;
}
