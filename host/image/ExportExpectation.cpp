#include "image/ExportExpectation.h"

#include <strings.h>

#include <cstdint>
#include <filesystem>

namespace host::image {

namespace {

constexpr int kLargestPercent = 1000;

// Only the last extension goes: "a.b.jpg" gives "a.b".
std::string StemOf(const std::string& title) { return std::filesystem::path(title).stem(); }

// The module's turn for ".JPGL" and ".JPGR" photos, by the file name's extension.
double TurnOf(const std::string& title) {
  const std::string extension = std::filesystem::path(title).extension();
  if (strcasecmp(extension.c_str(), ".jpgl") == 0) return -90;
  if (strcasecmp(extension.c_str(), ".jpgr") == 0) return 90;
  return 0;
}

// The range is checked before the cast, since converting a double that int cannot hold is
// undefined; NaN fails the first comparison.
bool IsWhole(double value) { return value >= 1 && value <= 1e6 && value == double(int(value)); }

// The rule that gives asked from size, trying the kinds in order.
std::optional<SizeRule> FindRule(std::pair<int, int> size, std::pair<double, double> asked,
                                 bool isThumbnail) {
  // The comparison is exact, with no tolerance, so Apply must do its arithmetic in the same order
  // and cut at the same places as the sizes it is matched against.
  auto fits = [&](SizeRule rule) {
    double width = 0, height = 0;
    rule.Apply(size.first, size.second, &width, &height);
    // asked is in pixels as the resize event converts the module's sizes, at 72 per inch.
    return width * 72.0 / 72 == asked.first && height * 72.0 / 72 == asked.second;
  };
  const double longer = size.first > size.second ? asked.first : asked.second;
  const double larger = std::max(asked.first, asked.second);
  std::vector<SizeRule> candidates;
  // The order settles ties. From 3000 x 2000, a request for 600 x 400 fits both the longer side
  // and the square with n = 600; a thumbnail takes the square, an image the longer side. From 3000
  // x 2001 they differ: the longer side gives a height of about 400.2, the square 400.
  if (isThumbnail && IsWhole(larger)) candidates.push_back({SizeRule::Kind::kSquare, int(larger)});
  if (IsWhole(longer)) candidates.push_back({SizeRule::Kind::kLongerSide, int(longer)});
  if (!isThumbnail && IsWhole(larger)) candidates.push_back({SizeRule::Kind::kSquare, int(larger)});
  for (const SizeRule& rule : candidates) {
    if (fits(rule)) return rule;
  }
  // Percentages come last and the smallest that fits wins; on small images the cut to whole pixels
  // can make several of them give one size.
  for (int n = 1; n <= kLargestPercent; ++n) {
    if (fits({SizeRule::Kind::kPercent, n})) return SizeRule{SizeRule::Kind::kPercent, n};
  }
  return std::nullopt;
}

}  // namespace

// Both sides must be positive, as the aspect divides by the height. Results under one pixel are
// raised to 1.
void SizeRule::Apply(int width, int height, double* outWidth, double* outHeight) const {
  const double aspect = double(width) / double(height);
  double w = width, h = height;
  switch (kind) {
    case Kind::kNone:
      break;
    case Kind::kLongerSide:
      if (width > height) {
        w = n;
        h = n / aspect;
      } else {
        h = n;
        w = aspect * n;
      }
      break;
    case Kind::kPercent:
      // The product is taken in 64 bits so that it cannot overflow, and the division cuts: 33
      // percent of 1001 is 330.
      w = double(int64_t(n) * width / 100);
      h = double(int64_t(n) * height / 100);
      break;
    case Kind::kSquare: {
      int32_t sw = n;
      int32_t sh = int32_t(n / aspect);
      // The width is tried at n first; a portrait image is then too high and is fitted by height
      // instead. For 1000 x 2000 and n = 150, the height would be 300, so the result is 75 x 150.
      if (sh > n) {
        sw = int32_t(aspect * n);
        sh = n;
      }
      w = sw;
      h = sh;
      break;
    }
  }
  *outWidth = w < 1 ? 1 : w;
  *outHeight = h < 1 ? 1 : h;
}

std::string ExpectedOutput::PathFor(const std::string& title) const {
  return folder + StemOf(title) + extension;
}

void ExportTrace::OnSize(int width, int height) {
  // Sizes read after a resize or a save are ignored, because the rules are measured from the size
  // before them.
  if (saves_.empty() && !pendingResize_) size_ = {width, height};
}

void ExportTrace::OnResize(double width, double height) {
  if (pendingResize_) isUnexpected_ = true;  // two resizes before one save: not the module's
  pendingResize_ = {width, height};
}

void ExportTrace::OnSave(const std::string& path, int quality) {
  // The save takes the pending resize with it, so a following save without its own resize records
  // none.
  saves_.push_back({path, quality, pendingResize_});
  pendingResize_.reset();
}

std::optional<Expectation> ExportTrace::Learn(const std::optional<Expectation>& earlier,
                                              std::pair<bool, bool>* saved) const {
  if (isUnexpected_ || saves_.empty() || saves_.size() > 2 || !size_) return std::nullopt;
  Expectation learned;
  for (size_t i = 0; i < saves_.size(); ++i) {
    const Save& save = saves_[i];
    const std::filesystem::path path(save.path);
    const std::string file = path.filename();
    const std::string stem = StemOf(title_);
    if (file.compare(0, stem.size(), stem) != 0) return std::nullopt;
    ExpectedOutput output;
    output.folder = path.parent_path().string() + "/";
    output.extension = file.substr(stem.size());
    output.quality = save.quality;
    bool isThumbnail = i == 1;
    if (saves_.size() == 1) {
      // A lone save: the thumbnail when it lands where the thumbnails did, or is sized by the
      // square rule that only thumbnails follow.
      if (earlier && earlier->thumbnail) {
        isThumbnail = earlier->thumbnail->folder == output.folder;
      } else if (earlier && earlier->image) {
        isThumbnail = earlier->image->folder != output.folder;
      } else if (save.resize) {
        // A size that both rules give (a whole height, a square photo) is taken for the image:
        // the module saves the image first when a photo needs both, as a new gallery's first
        // photo does.
        auto kindOf = [&](bool asThumbnail) {
          return FindRule(*size_, *save.resize, asThumbnail).value_or(SizeRule{}).kind;
        };
        isThumbnail =
            kindOf(true) == SizeRule::Kind::kSquare && kindOf(false) != SizeRule::Kind::kLongerSide;
      } else {
        isThumbnail = false;
      }
    }
    if (save.resize) {
      std::optional<SizeRule> rule = FindRule(*size_, *save.resize, isThumbnail);
      if (!rule) return std::nullopt;
      output.size = *rule;
    } else if (isThumbnail) {
      return std::nullopt;
    }
    (isThumbnail ? learned.thumbnail : learned.image) = output;
    (isThumbnail ? saved->second : saved->first) = true;
  }
  // What this photo did not need, the next may: keep the earlier expectation of it.
  if (earlier) {
    if (!learned.image) learned.image = earlier->image;
    if (!learned.thumbnail) learned.thumbnail = earlier->thumbnail;
  }
  return learned;
}

bool PlayOutput(Document& document, const ExpectedOutput& output, std::pair<int, int> moduleSize,
                std::vector<PreparedOutput>* outputs) {
  if (output.size.kind != SizeRule::Kind::kNone) {
    double w = 0, h = 0;
    output.size.Apply(moduleSize.first, moduleSize.second, &w, &h);
    // The resize event's conversion of the module's sizes, at 72 pixels per inch.
    if (!document.Resize(w * 72.0 / 72, h * 72.0 / 72).IsOk()) return false;
  }
  PreparedOutput prepared;
  prepared.path = output.PathFor(document.title());
  prepared.quality = output.quality;
  prepared.stepsKey = document.stepsKey();
  if (!document.EncodeJpeg(output.quality, &prepared.bytes).IsOk()) return false;
  outputs->push_back(std::move(prepared));
  return true;
}

bool PlayExpectation(Document& document, const Expectation& expectation, bool wantImage,
                     bool wantThumbnail, bool keepRendered, std::vector<PreparedOutput>* outputs,
                     std::pair<int, int>* moduleSize) {
  // The module's build steps, as the image engine's events run them.
  if (const double turn = TurnOf(document.title()); turn != 0) (void)document.Rotate(turn);
  // The size as the module reads it: pixels at 72 pixels per inch.
  const int width = int(double(document.width()) * 72 * (1.0 / 72.0));
  const int height = int(double(document.height()) * 72 * (1.0 / 72.0));
  if (width < 1 || height < 1) return false;
  *moduleSize = {width, height};
  if (document.depth() == 16 && !document.ConvertToEightBits().IsOk()) return false;
  if (!document.Flatten().IsOk()) return false;
  const ColorMode mode = document.mode();
  if (mode == ColorMode::kBitmap && !document.ConvertToGrayscale().IsOk()) return false;
  if (!document.ConvertToRGB(true).IsOk() && mode == ColorMode::kMultichannel) {
    if (!document.ConvertToGrayscale().IsOk() || !document.ConvertToRGB(true).IsOk()) {
      return false;
    }
  }
  if (wantImage && expectation.image &&
      !PlayOutput(document, *expectation.image, *moduleSize, outputs)) {
    return false;
  }
  if (wantThumbnail && expectation.thumbnail &&
      !PlayOutput(document, *expectation.thumbnail, *moduleSize, outputs)) {
    return false;
  }
  if (keepRendered && !outputs->empty()) outputs->back().rendered = document.kept();
  return true;
}

}  // namespace host::image
