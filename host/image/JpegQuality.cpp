#include "image/JpegQuality.h"

#include <algorithm>

namespace host::image {

namespace {

// The one table of the mapping. Steps 0-4 are the low qualities, 5-7 medium, 8-9 high and 10-12
// maximum; the steps are finer near the top, where a change of libjpeg quality shows most in
// the file size and least in the picture. Step 5, the module's thumbnail quality, is 60.
//                              0   1   2   3   4   5   6   7   8   9  10  11   12
constexpr int kLibjpegQuality[] = {10, 20, 30, 40, 50, 60, 68, 75, 82, 88, 92, 96, 100};
static_assert(sizeof(kLibjpegQuality) / sizeof(kLibjpegQuality[0]) ==
              kHighestJpegQuality - kLowestJpegQuality + 1);

}  // namespace

int LibjpegQuality(int hostQuality) {
  return kLibjpegQuality[std::clamp(hostQuality, kLowestJpegQuality, kHighestJpegQuality)];
}

}  // namespace host::image
