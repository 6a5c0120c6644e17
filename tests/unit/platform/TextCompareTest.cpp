#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "support/ScopedCodePage.h"

namespace {

using platform::CompareText;
using platform::CompareTextIgnoringCase;

int Sign(int v) { return (v > 0) - (v < 0); }

// The user's collation setting for the time of a test: LC_ALL, which overrides LC_COLLATE and
// LANG; "C" leaves the order to the code page's language.
class ScopedCollation {
 public:
  explicit ScopedCollation(const char* locale) {
    const char* old = std::getenv("LC_ALL");
    hadOld_ = old != nullptr;
    if (hadOld_) old_ = old;
    setenv("LC_ALL", locale, 1);
  }
  ~ScopedCollation() {
    if (hadOld_) {
      setenv("LC_ALL", old_.c_str(), 1);
    } else {
      unsetenv("LC_ALL");
    }
  }
  ScopedCollation(const ScopedCollation&) = delete;
  ScopedCollation& operator=(const ScopedCollation&) = delete;

 private:
  bool hadOld_ = false;
  std::string old_;
};

// Names in ascending order in English (the root order too), written in UTF-8: space and
// punctuation, digits character by character, then letters by base letter whatever the case or
// accent; the plain letter before the accented one, lower case before upper case; Latin before
// Greek, Cyrillic and then the ideographs, which go by code point.
const std::vector<const char*> kEnglish = {
    "",       " ",      "_x",     "-x",     "!",    "0",    "1",        "10",     "2",
    "9",      "a",      "A",      "á",      "Á",    "a_b",  "a1",       "ab",     "Ab",
    "apple",  "Apple",  "banana", "Banana", "cafe", "Cafe", "café",     "Café",   "cafes",
    "eclair", "éclair", "Éclair", "nino",   "niño", "Niño", "photo10a", "photo2", "Photo3",
    "Zebra",  "zèbre",  "α",      "ω",      "Ω",    "я",    "Я",        "一",     "上海",
    "中",     "北京",   "山景",   "文",     "海边", "誂",   "誠",       "阿",
};
// The same names in Chinese order: the ideographs in pinyin order (a, bei, cheng, hai, shan,
// shang, tiao, wen, yi, zhong) before the Latin letters, and a letter's tone marks before it.
const std::vector<const char*> kChinese = {
    "",       " ",      "_x",     "-x",     "!",      "0",    "1",    "10",       "2",
    "9",      "阿",     "北京",   "誠",     "海边",   "山景", "上海", "誂",       "文",
    "一",     "中",     "á",      "Á",      "a",      "A",    "a_b",  "a1",       "ab",
    "Ab",     "apple",  "Apple",  "banana", "Banana", "café", "Café", "cafe",     "Cafe",
    "cafes",  "éclair", "Éclair", "eclair", "nino",   "niño", "Niño", "photo10a", "photo2",
    "Photo3", "Zebra",  "zèbre",  "α",      "ω",      "Ω",    "я",    "Я",
};

TEST(TextCompareOrderTest, NamesSortAsTheUsersLocaleOrdersThem) {
  const struct {
    int codePage;
    const char* collation;
    const std::vector<const char*>* ascending;
  } cases[] = {
      // Without a collation setting, the code page's language.
      {1252, "C", &kEnglish},
      {936, "C", &kChinese},
      {65001, "POSIX", &kEnglish},
      // The user's setting decides over the code page.
      {65001, "zh_CN.UTF-8", &kChinese},
      {936, "en_US.UTF-8", &kEnglish},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.codePage) + " " + c.collation);
    testing_support::ScopedCodePage scoped(c.codePage);
    ScopedCollation collation(c.collation);
    // Each page orders the names it can hold.
    std::vector<std::string> names;
    for (const char* utf8 : *c.ascending) {
      bool lossless = false;
      std::string ansi = platform::Utf8ToAnsi(utf8, &lossless);
      if (lossless) names.push_back(ansi);
    }
    ASSERT_GT(names.size(), 30u);
    for (size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(0, CompareText(names[i].c_str(), names[i].c_str()))
          << platform::AnsiToUtf8(names[i]);
      for (size_t j = i + 1; j < names.size(); ++j) {
        const std::string a = platform::AnsiToUtf8(names[i]);
        const std::string b = platform::AnsiToUtf8(names[j]);
        EXPECT_LT(CompareText(names[i].c_str(), names[j].c_str()), 0) << a << " < " << b;
        EXPECT_GT(CompareText(names[j].c_str(), names[i].c_str()), 0) << b << " > " << a;
      }
    }
  }
}

class TextCompareTest : public ::testing::TestWithParam<int> {
 protected:
  ScopedCollation collation{"C"};
};

struct Pair {
  const char* a;
  const char* b;
  int ignoringCase;  // sign of CompareTextIgnoringCase(a, b)
};

TEST_P(TextCompareTest, IgnoringCaseEqualsOnlyTextsThatDifferInCase) {
  testing_support::ScopedCodePage scoped(GetParam());
  const Pair kPairs[] = {
      {"photo", "PHOTO", 0}, {"Café", "CAFÉ", 0}, {"Ÿ", "ÿ", 0},  {"cafe", "cafés", -1},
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
  ScopedCollation collation("C");
  // 誠 (D5 5C, cheng) comes before 誂 (D5 41, tiao), though their second bytes alone would read
  // as a backslash after an "A"; a common start of ASCII text changes nothing.
  for (const std::string start : {"", "photo-"}) {
    const std::string earlier = start + "\xD5\x5C", later = start + "\xD5\x41";
    EXPECT_GT(CompareText(later.c_str(), earlier.c_str()), 0) << start;
    EXPECT_LT(CompareText(earlier.c_str(), later.c_str()), 0) << start;
    EXPECT_GT(CompareTextIgnoringCase(later.c_str(), earlier.c_str()), 0) << start;
  }
}

INSTANTIATE_TEST_SUITE_P(BothCodePages, TextCompareTest, ::testing::Values(936, 1252));

}  // namespace
