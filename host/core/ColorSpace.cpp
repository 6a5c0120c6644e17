/*
 * Converts 8-bit colours with RGB as the common form: ToRgb and FromRgb choose the formula by
 * space, so going between two other spaces takes both. The arithmetic is in double and rounded at
 * the end, so a round trip may not give back the same bytes.
 */
#include "core/ColorSpace.h"

#include <algorithm>
#include <cmath>

namespace host {
namespace {

uint8_t ToByte(double value) {
  // Clamping comes before the narrowing cast, which would turn 256 into 0.
  return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

Rgb8 HsbToRgb(const Components& c) {
  double hue = c[0] * 360.0 / 256.0;  // 256 steps, so 255 stays just below a full turn
  double saturation = c[1] / 255.0;
  double brightness = c[2] / 255.0;
  double chroma = brightness * saturation;
  double sector = hue / 60.0;
  // x rises from 0 to chroma in even sectors and falls back in odd ones. Components 43, 255, 255
  // give sector 1.008 and x 0.992, hence RGB 253, 255, 0.
  double x = chroma * (1 - std::fabs(std::fmod(sector, 2.0) - 1));
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(sector) % 6) {
    case 0:
      r = chroma, g = x;
      break;
    case 1:
      r = x, g = chroma;
      break;
    case 2:
      g = chroma, b = x;
      break;
    case 3:
      g = x, b = chroma;
      break;
    case 4:
      r = x, b = chroma;
      break;
    default:
      r = chroma, b = x;
      break;
  }
  double m = brightness - chroma;
  return Rgb8{ToByte((r + m) * 255), ToByte((g + m) * 255), ToByte((b + m) * 255)};
}

Components RgbToHsb(const Rgb8& rgb) {
  int maxValue = std::max({rgb.red, rgb.green, rgb.blue});
  int minValue = std::min({rgb.red, rgb.green, rgb.blue});
  int delta = maxValue - minValue;
  double hue = 0;
  // A gray has no hue and would divide by zero below, so its hue stays 0.
  if (delta != 0) {
    // Adding 6 keeps the hue of bluish reds from going negative: 255, 0, 128 gives -0.502, then
    // 5.498, about 330 degrees, stored as 235.
    if (maxValue == rgb.red)
      hue = std::fmod((rgb.green - rgb.blue) / double(delta) + 6.0, 6.0);
    else if (maxValue == rgb.green)
      hue = (rgb.blue - rgb.red) / double(delta) + 2.0;
    else
      hue = (rgb.red - rgb.green) / double(delta) + 4.0;
    hue *= 60.0;
  }
  double saturation = maxValue == 0 ? 0 : delta * 255.0 / maxValue;
  // Hue wraps: a value that rounds to 256 is 0 degrees again.
  long hueStep = std::lround(hue * 256.0 / 360.0) % 256;
  return Components{static_cast<uint8_t>(hueStep), ToByte(saturation),
                    static_cast<uint8_t>(maxValue), 0};
}

}  // namespace

bool IsKnownColorSpace(int32_t space) {
  return space == kLmColorSpaceRGB || space == kLmColorSpaceHSB || space == kLmColorSpaceGray;
}

Rgb8 ToRgb(int32_t space, const Components& c) {
  switch (space) {
    case kLmColorSpaceHSB:
      return HsbToRgb(c);
    case kLmColorSpaceGray:
      return Rgb8{c[0], c[0], c[0]};
    default:
      return Rgb8{c[0], c[1], c[2]};
  }
}

Components FromRgb(int32_t space, const Rgb8& rgb) {
  switch (space) {
    case kLmColorSpaceHSB:
      return RgbToHsb(rgb);
    case kLmColorSpaceGray:
      // The weights add up to 1, so white stays 255; pure red gives 76.
      return Components{ToByte(0.299 * rgb.red + 0.587 * rgb.green + 0.114 * rgb.blue), 0, 0, 0};
    default:
      return Components{rgb.red, rgb.green, rgb.blue, 0};
  }
}

}  // namespace host
