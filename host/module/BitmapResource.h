// A bitmap resource: the device-independent bitmap as stored (info header, colour table, rows),
// its size, and its pixels as RGB for a view.
#ifndef VITRINE_HOST_MODULE_BITMAPRESOURCE_H
#define VITRINE_HOST_MODULE_BITMAPRESOURCE_H

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "module/ModuleStatus.h"

namespace host {

struct BitmapResource {
  int32_t width = 0;
  int32_t height = 0;  // always positive; see isTopDown
  uint16_t bitCount = 0;
  bool isTopDown = false;
  std::vector<uint8_t> dib;  // the resource bytes unchanged

  // The pixels, top row first, three bytes (R, G, B) each. Uncompressed bitmaps of 1, 4, 8, 24
  // and 32 bits per pixel; others fail with Damaged.
  ModuleStatus ToRgb(std::vector<uint8_t>* rgb) const;
};

ModuleStatus ParseBitmap(std::span<const uint8_t> bytes, const std::string& what,
                         BitmapResource* bitmap);

}  // namespace host

#endif  // VITRINE_HOST_MODULE_BITMAPRESOURCE_H
