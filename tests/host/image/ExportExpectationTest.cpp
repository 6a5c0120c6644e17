// What the host learns from one photo's exchanges: which save is the image and which the
// thumbnail, and by which of the module's rules each is sized.
#include <gtest/gtest.h>

#include "image/ExportExpectation.h"

namespace host::image {
namespace {

struct LoneSaveCase {
  const char* what;
  std::pair<int, int> size;
  std::pair<double, double> resize;
  const char* folder;
  bool isThumbnail;
  SizeRule::Kind kind;
  int n;
};

// The first photo's first save, before any expectation exists (what the workers start from).
TEST(ExportTraceTest, LoneFirstSaveIsTheImageUnlessOnlyTheSquareRuleGivesItsSize) {
  const LoneSaveCase cases[] = {
      {"longer side, fractional height",
       {1340, 940},
       {350, 350 / (1340.0 / 940)},
       "/g/images/",
       false,
       SizeRule::Kind::kLongerSide,
       350},
      // 350 x 225 is what both rules give: the image, saved first.
      {"whole height",
       {1400, 900},
       {350, 225},
       "/g/images/",
       false,
       SizeRule::Kind::kLongerSide,
       350},
      {"square photo",
       {1000, 1000},
       {350, 350},
       "/g/images/",
       false,
       SizeRule::Kind::kLongerSide,
       350},
      // 75 / (1340 / 940) = 52.6, cut to 52: only the square rule cuts.
      {"square rule, cut",
       {1340, 940},
       {75, 52},
       "/g/thumbnails/",
       true,
       SizeRule::Kind::kSquare,
       75},
  };
  for (const LoneSaveCase& c : cases) {
    ExportTrace trace("photo.jpg");
    trace.OnSize(c.size.first, c.size.second);
    trace.OnResize(c.resize.first, c.resize.second);
    trace.OnSave(std::string(c.folder) + "photo.jpg", 7);
    std::pair<bool, bool> saved;
    const std::optional<Expectation> learned = trace.Learn(std::nullopt, &saved);
    ASSERT_TRUE(learned) << c.what;
    const std::optional<ExpectedOutput>& output =
        c.isThumbnail ? learned->thumbnail : learned->image;
    ASSERT_TRUE(output) << c.what;
    EXPECT_FALSE(c.isThumbnail ? learned->image : learned->thumbnail) << c.what;
    EXPECT_EQ(c.folder, output->folder) << c.what;
    EXPECT_EQ(c.kind, output->size.kind) << c.what;
    EXPECT_EQ(c.n, output->size.n) << c.what;
    EXPECT_EQ(std::make_pair(!c.isThumbnail, c.isThumbnail), saved) << c.what;
  }
}

TEST(ExportTraceTest, BothSavesGiveTheImageThenTheThumbnail) {
  ExportTrace trace("photo.jpg");
  trace.OnSize(1400, 900);
  trace.OnResize(350, 225);
  trace.OnSave("/g/images/photo.jpg", 7);
  trace.OnResize(75, 48);
  trace.OnSave("/g/thumbnails/photo.jpg", 5);
  std::pair<bool, bool> saved;
  const std::optional<Expectation> learned = trace.Learn(std::nullopt, &saved);
  ASSERT_TRUE(learned && learned->image && learned->thumbnail);
  EXPECT_EQ(SizeRule::Kind::kLongerSide, learned->image->size.kind);
  EXPECT_EQ(7, learned->image->quality);
  // 75 / (1400 / 900) = 48.2, cut to 48: the square rule.
  EXPECT_EQ(SizeRule::Kind::kSquare, learned->thumbnail->size.kind);
  EXPECT_EQ(75, learned->thumbnail->size.n);
  EXPECT_EQ("/g/thumbnails/photo.jpg", learned->thumbnail->PathFor("photo.jpg"));
}

}  // namespace
}  // namespace host::image
