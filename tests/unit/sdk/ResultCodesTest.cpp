/*
 * Checks that the codes listed in LM_RESULT_CODES have distinct values and distinct texts, and
 * that other codes give "unknown result".
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "sdk/LmTypes.h"

namespace {

struct Row {
  LmErr code;
  const char* name;
};
// Drops the value and meaning columns; a code added to the list is tested without a change here.
#define LM_RESULT_ROW(name, value, meaning) {name, #name},
constexpr Row kRows[] = {LM_RESULT_CODES(LM_RESULT_ROW)};
#undef LM_RESULT_ROW

TEST(ResultCodesTest, EveryCodeHasItsOwnText) {
  std::set<LmErr> codes;
  std::set<std::string> texts;
  for (const Row& row : kRows) {
    const std::string text = LmResultText(row.code);
    EXPECT_NE("unknown result", text) << row.name;
    EXPECT_FALSE(text.empty()) << row.name;
    EXPECT_TRUE(codes.insert(row.code).second) << row.name << ": its value is taken";
    EXPECT_TRUE(texts.insert(text).second) << row.name << ": its text is another code's";
  }
  // Checked apart from the rows: its text must differ from all those collected above.
  EXPECT_TRUE(texts.insert(LmResultText(kLmPickerCanceled)).second);
}

TEST(ResultCodesTest, UnlistedCodesAreUnknown) {
  for (LmErr code : {-2, 1, -20004, 1000}) EXPECT_STREQ("unknown result", LmResultText(code));
  EXPECT_EQ(-50, kLmErrHostLink);
  EXPECT_EQ(999, kLmAlreadyReported);
}

}  // namespace
