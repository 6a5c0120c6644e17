// Colour conversions of the colour space suite and the seam of the host's colour picker.
// Components are 8-bit: RGB red, green, blue; HSB hue (0-255 for 0-360 degrees), saturation and
// brightness (0-255); gray one level, 0 black to 255 white (Rec. 601 luma of the RGB colour).
// The fourth component is unused by these spaces and kept as given.
#ifndef VITRINE_HOST_CORE_COLOR_SPACE_H
#define VITRINE_HOST_CORE_COLOR_SPACE_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "sdk/LmHostSuites.h"

namespace host {

struct Rgb8 {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const Rgb8&) const = default;
};

using Components = std::array<uint8_t, 4>;

// True for kLmColorSpaceRGB, kLmColorSpaceHSB and kLmColorSpaceGray.
bool IsKnownColorSpace(int32_t space);
// REQUIRES: IsKnownColorSpace(space).
Rgb8 ToRgb(int32_t space, const Components& components);
// REQUIRES: IsKnownColorSpace(space). Component 3 is 0.
Components FromRgb(int32_t space, const Rgb8& rgb);

// The host's colour picker. The host does not own it.
class ColorPicker {
 public:
  virtual ~ColorPicker() = default;
  // The colour the user picked, starting from initial; nullopt when the user cancelled.
  // ansiPrompt is the module's prompt in the ANSI code page.
  virtual std::optional<Rgb8> Pick(const Rgb8& initial, const std::string& ansiPrompt) = 0;
};

}  // namespace host

#endif  // VITRINE_HOST_CORE_COLOR_SPACE_H
