#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Platform.h"
#include "support/ScopedCodePage.h"

namespace {

using platform::CompareText;
using platform::CompareTextIgnoringCase;

int Sign(int v) { return (v > 0) - (v < 0); }

// Names in ascending order, written in UTF-8. Punctuation, then digits (character by
// character, not by number), then letters by base letter whatever the case or accent; then the
// plain letter before the accented one, then lower case before upper case; other scripts after
// Latin, CJK ideographs by code point.
const char* const kAscending[] = {
    "",     " ",        "!",      "-x",     "_x",     "0",      "1",    "10",
    "2",    "9",        "a",      "A",      "á",      "Á",      "a_b",  "a1",
    "ab",   "Ab",       "apple",  "Apple",  "banana", "Banana", "cafe", "Cafe",
    "café", "Café",     "cafes",  "eclair", "éclair", "Éclair", "nino", "niño",
    "Niño", "photo10a", "photo2", "Photo3", "Zebra",  "zèbre",  "α",    "ω",
    "Ω",    "я",        "Я",      "一",     "中",     "文",
};

class TextCompareTest : public ::testing::TestWithParam<int> {};

TEST_P(TextCompareTest, SortsNamesAsAUserExpects) {
  testing_support::ScopedCodePage scoped(GetParam());
  // Each page orders the names it can hold.
  std::vector<std::string> names;
  for (const char* utf8 : kAscending) {
    bool lossless = false;
    std::string ansi = platform::Utf8ToAnsi(utf8, &lossless);
    if (lossless) names.push_back(ansi);
  }
  ASSERT_GT(names.size(), 30u);
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(0, CompareText(names[i].c_str(), names[i].c_str())) << platform::AnsiToUtf8(names[i]);
    for (size_t j = i + 1; j < names.size(); ++j) {
      const std::string a = platform::AnsiToUtf8(names[i]);
      const std::string b = platform::AnsiToUtf8(names[j]);
      EXPECT_LT(CompareText(names[i].c_str(), names[j].c_str()), 0) << a << " < " << b;
      EXPECT_GT(CompareText(names[j].c_str(), names[i].c_str()), 0) << b << " > " << a;
    }
  }
}

struct Pair {
  const char* a;
  const char* b;
  int ignoringCase;  // sign of CompareTextIgnoringCase(a, b)
};

TEST_P(TextCompareTest, IgnoringCaseEqualsOnlyTextsThatDifferInCase) {
  testing_support::ScopedCodePage scoped(GetParam());
  const Pair kPairs[] = {
      {"photo", "PHOTO", 0}, {"Café", "CAFÉ", 0}, {"Ÿ", "ÿ", 0},  {"cafe", "café", -1},
      {"a", "B", -1},        {"B", "a", 1},       {"ab", "A", 1}, {"x-1", "X1", -1},
  };
  for (const Pair& p : kPairs) {
    const std::string a = platform::Utf8ToAnsi(p.a), b = platform::Utf8ToAnsi(p.b);
    EXPECT_EQ(p.ignoringCase, Sign(CompareTextIgnoringCase(a.c_str(), b.c_str())))
        << p.a << " vs " << p.b;
    EXPECT_EQ(-p.ignoringCase, Sign(CompareTextIgnoringCase(b.c_str(), a.c_str())))
        << p.b << " vs " << p.a;
    // Where case is all that differs, the full comparison still tells them apart.
    if (p.ignoringCase == 0) {
      EXPECT_NE(0, CompareText(a.c_str(), b.c_str())) << p.a;
    }
  }
}

TEST_P(TextCompareTest, OnlyIdenticalBytesCompareEqual) {
  testing_support::ScopedCodePage scoped(GetParam());
  // Under 936 both read as a replacement character; they must still differ.
  EXPECT_NE(0, CompareText("\x81", "\x82"));
  EXPECT_EQ(-Sign(CompareText("\x81", "\x82")), Sign(CompareText("\x82", "\x81")));
  EXPECT_NE(0, CompareTextIgnoringCase("a\xFF", "a\x80"));
}

TEST(TextCompareCodePage936Test, ADoubleByteCharacterIsComparedWhole) {
  testing_support::ScopedCodePage scoped(936);
  // 誠 (D5 5C) comes after 誂 (D5 41), though their second bytes alone would read as a
  // backslash before an "A"; a common start of ASCII text changes nothing.
  for (const std::string start : {"", "photo-"}) {
    const std::string later = start + "\xD5\x5C", earlier = start + "\xD5\x41";
    EXPECT_GT(CompareText(later.c_str(), earlier.c_str()), 0) << start;
    EXPECT_LT(CompareText(earlier.c_str(), later.c_str()), 0) << start;
    EXPECT_GT(CompareTextIgnoringCase(later.c_str(), earlier.c_str()), 0) << start;
  }
}

INSTANTIATE_TEST_SUITE_P(BothCodePages, TextCompareTest, ::testing::Values(936, 1252));

}  // namespace
