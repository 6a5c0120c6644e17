// Flattening ("FltI", and "CnvM" with "Fltt"): accepts every document; composes transparency
// onto white and drops the alpha band. A document without alpha is left untouched.
#include "image/Document.h"
#include "image/VipsSupport.h"

namespace host::image {

Status Document::Flatten() {
  if (!hasAlpha()) return Status::Ok();
  std::vector<double> white = WhiteFor(preview_);
  const double maxAlpha = white.back();
  white.pop_back();
  Step step;
  step.key = "flatten";
  step.apply = [white, maxAlpha](const vips::VImage& in) {
    vips::VImage flat =
        in.flatten(vips::VImage::option()->set("background", white)->set("max_alpha", maxAlpha));
    // flatten computes in floating point for some formats; keep the document's depth.
    return flat.format() == in.format() ? flat : flat.cast(in.format());
  };
  return AddStep("flatten", std::move(step));
}

}  // namespace host::image
