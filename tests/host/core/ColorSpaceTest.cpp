// Colour conversions of the colour space suite and the colour picker seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "core/ColorSpace.h"
#include "core/HostObjects.h"
#include "core/Suites.h"
#include "support/TestHost.h"

namespace {

using host::Components;
using host::Rgb8;

// Checks colour conversion at two levels: the plain functions host::FromRgb and host::ToRgb, and
// the suite's function table that works on a colour handle. The first tests run a table of known
// colours and a grid through both directions. The fixture then makes one red colour per test, lets
// the test change it through the suite, reads it back as RGB, and frees it before checking for
// leaks. ScriptedPicker takes the place of a user, so PickColor can be answered or cancelled.
struct Case {
  Rgb8 rgb;
  Components hsb;
  uint8_t gray;
};
// Hue is 256 steps per turn: 120 degrees is 85.3, 240 degrees 170.7.
constexpr Case kCases[] = {
    {{255, 0, 0}, {0, 255, 255, 0}, 76},    {{0, 255, 0}, {85, 255, 255, 0}, 150},
    {{0, 0, 255}, {171, 255, 255, 0}, 29},  {{255, 255, 0}, {43, 255, 255, 0}, 226},
    {{255, 255, 255}, {0, 0, 255, 0}, 255}, {{0, 0, 0}, {0, 0, 0, 0}, 0},
    {{128, 128, 128}, {0, 0, 128, 0}, 128}, {{255, 0, 128}, {235, 255, 255, 0}, 91},
};

TEST(ColorConversionTest, KnownColoursConvertBothWays) {
  for (const Case& c : kCases) {
    std::string name = std::to_string(c.rgb.red) + "," + std::to_string(c.rgb.green) + "," +
                       std::to_string(c.rgb.blue);
    // Hue rounds to the nearest step: {255, 0, 128} lies at about 329.9 degrees, 234.6 steps, so
    // 235 is expected.
    EXPECT_EQ(c.hsb, host::FromRgb(kLmColorSpaceHSB, c.rgb)) << name;
    EXPECT_EQ(c.gray, host::FromRgb(kLmColorSpaceGray, c.rgb)[0]) << name;
    // Starts from the table's rounded hue, so small errors are normal: yellow's 43 steps are about
    // 60.5 degrees, which takes red to about 253. The limit of 3 is for the three channels
    // together.
    Rgb8 back = host::ToRgb(kLmColorSpaceHSB, c.hsb);
    EXPECT_LE(std::abs(back.red - c.rgb.red) + std::abs(back.green - c.rgb.green) +
                  std::abs(back.blue - c.rgb.blue),
              3)
        << name;
  }
  // Gray takes its level from the first component; the 1, 2, 3 behind it must not show.
  EXPECT_EQ((Rgb8{9, 9, 9}), host::ToRgb(kLmColorSpaceGray, Components{9, 1, 2, 3}));
}

// 8-bit HSB holds a colour to within the rounding of its hue steps.
TEST(ColorConversionTest, HsbRoundTripStaysClose) {
  int worst = 0;
  // Steps of 15 reach both ends, since 17 * 15 is 255: 18 values per channel, 5832 colours.
  for (int r = 0; r < 256; r += 15) {
    for (int g = 0; g < 256; g += 15) {
      for (int b = 0; b < 256; b += 15) {
        Rgb8 rgb{uint8_t(r), uint8_t(g), uint8_t(b)};
        Rgb8 back = host::ToRgb(kLmColorSpaceHSB, host::FromRgb(kLmColorSpaceHSB, rgb));
        worst = std::max(
            {worst, std::abs(back.red - r), std::abs(back.green - g), std::abs(back.blue - b)});
      }
    }
  }
  EXPECT_LE(worst, 3);
}

class ColorSpaceSuiteTest : public testing_support::HostTest {
 protected:
  // This body runs before the base fixture is torn down, so testHost still exists. The colour goes
  // first, or the check would run while it is still held.
  ~ColorSpaceSuiteTest() override {
    suite.Free(color);
    EXPECT_TRUE(testHost.NothingLeaked());
  }
  void SetUp() override {
    ASSERT_EQ(kLmNoError, suite.Make(&color));
    ASSERT_EQ(kLmNoError, suite.StuffComponents(color, kLmColorSpaceRGB, 255, 0, 0, 0));
  }
  // Reads as RGB whatever space the colour is in now. The fourth component is not wanted, hence
  // the null.
  Rgb8 Rgb() {
    Rgb8 out;
    EXPECT_EQ(kLmNoError, suite.ExtractComponents(color, kLmColorSpaceRGB, &out.red, &out.green,
                                                  &out.blue, nullptr));
    return out;
  }
  const LmColorSpaceSuite& suite = host::ColorSpaceSuite();
  LmColor color = nullptr;
};

TEST_F(ColorSpaceSuiteTest, ReadsInAnySpaceAndConvertsInPlace) {
  uint8_t c[4] = {};
  ASSERT_EQ(kLmNoError,
            suite.ExtractComponents(color, kLmColorSpaceHSB, &c[0], &c[1], &c[2], &c[3]));
  EXPECT_EQ((Components{0, 255, 255, 0}), (Components{c[0], c[1], c[2], c[3]}));
  ASSERT_EQ(kLmNoError, suite.Convert(color, kLmColorSpaceGray));
  // Red's gray level is 76, and the hue is gone: reading as RGB gives three equal channels.
  EXPECT_EQ((Rgb8{76, 76, 76}), Rgb());
  EXPECT_EQ(kLmErrParam, suite.Convert(color, 3));
  EXPECT_EQ(kLmErrParam, suite.StuffComponents(color, 7, 1, 2, 3, 4));
  EXPECT_EQ((Rgb8{76, 76, 76}), Rgb()) << "a refused call changes nothing";
  EXPECT_EQ(kLmErrParam, suite.Convert(nullptr, kLmColorSpaceRGB));
}

class ScriptedPicker : public host::ColorPicker {
 public:
  std::optional<Rgb8> Pick(const Rgb8& initial, const std::string& ansiPrompt) override {
    seenInitial = initial;
    seenPrompt = ansiPrompt;
    return answer;
  }
  // Empty until a test sets it, which makes Pick report a cancel.
  std::optional<Rgb8> answer;
  Rgb8 seenInitial;
  std::string seenPrompt = "(not asked)";
};

TEST_F(ColorSpaceSuiteTest, PickerAnswersOrCancels) {
  LmZString prompt = nullptr;
  host::ZStringSuite().MakeFromText("Pick", 4, &prompt);
  // A missing picker gives the same result as a user who cancels.
  EXPECT_EQ(kLmPickerCanceled, suite.PickColor(color, prompt)) << "no picker installed";

  ScriptedPicker picker;
  // The host gets the address of a local, so calls that ask the picker belong inside this body.
  testHost.Host().SetColorPicker(&picker);
  EXPECT_EQ(kLmPickerCanceled, suite.PickColor(color, prompt));
  EXPECT_EQ("Pick", picker.seenPrompt);
  EXPECT_EQ((Rgb8{255, 0, 0}), picker.seenInitial);
  EXPECT_EQ((Rgb8{255, 0, 0}), Rgb()) << "cancelling keeps the colour";

  picker.answer = Rgb8{1, 2, 3};
  EXPECT_EQ(kLmNoError, suite.PickColor(color, prompt));
  EXPECT_EQ((Rgb8{1, 2, 3}), Rgb());
  EXPECT_EQ(kLmNoError, suite.PickColor(color, nullptr)) << "the prompt may be left out";
  host::ZStringSuite().Release(prompt);
}

}  // namespace
