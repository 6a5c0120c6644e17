// Rotating ("Rtte"): accepts every document and any finite angle in degrees, clockwise.
// Multiples of 90 turn the pixels exactly; other angles resample bicubically onto a canvas
// that holds the whole rotated image, with white corners.
#include <cmath>

#include "image/Document.h"
#include "image/VipsSupport.h"

namespace host::image {

Status Document::Rotate(double degrees) {
  if (!std::isfinite(degrees)) {
    return Status::InvalidArgument(Describe("rotate") + "the angle is not a number");
  }
  double angle = std::fmod(degrees, 360.0);
  if (angle < 0) angle += 360.0;
  Step step;
  step.needsRandomAccess = true;
  step.key = "rotate " + std::to_string(angle);
  constexpr double kTolerance = 1e-9;
  auto near = [&](double a) { return std::fabs(angle - a) < kTolerance; };
  if (near(0) || near(360)) return Status::Ok();
  if (near(90) || near(180) || near(270)) {
    const VipsAngle turn = near(90)    ? VIPS_ANGLE_D90
                           : near(180) ? VIPS_ANGLE_D180
                                       : VIPS_ANGLE_D270;
    step.apply = [turn](const vips::VImage& in) { return in.rot(turn); };
  } else {
    std::vector<double> white = WhiteFor(preview_);
    step.apply = [angle, white](const vips::VImage& in) {
      return in.rotate(angle,
                       vips::VImage::option()
                           ->set("background", white)
                           ->set("interpolate", vips::VInterpolate::new_from_name("bicubic")));
    };
  }
  return AddStep("rotate", std::move(step));
}

}  // namespace host::image
