/*
 * Checks a table that describes command line options once and serves parsing, help texts and range
 * checks alike. Each row ties a flag to a member of a record through a member pointer. Parse binds
 * the table to a caller's record and runs CLI11 over the arguments, so the tests look at the
 * record on success and at the error text on failure. The last test is separate and checks the
 * suggestion for a mistyped option.
 */
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/OptionBinding.h"
#include "cli/OptionTable.h"

namespace {

// The optional members stay empty when their option is not given, so a caller can tell that from a
// value equal to the default.
struct Record {
  bool flag = false;
  std::optional<int> number;
  std::optional<std::string> word;
  std::string folder;
};

// A check returns the complaint, or an empty text to accept: "xy" passes, "long" with its four
// characters does not.
std::string MustBeShort(const std::string& text) {
  return text.size() <= 3 ? std::string() : "must be short";
}

// The help test picks rows by index, so the order matters. A defaultValue shows up in the help but
// is not stored by a parse: number stays empty when --number is not given, despite its default of
// 4.
const app::OptionRow<Record> kTable[] = {
    {.flag = "--flag", .field = &Record::flag, .help = "A flag", .excludes = {"--number"}},
    {.flag = "--number",
     .field = &Record::number,
     .help = "A number",
     .valueName = "N",
     .range = app::IntRange{1, 9},
     .defaultValue = 4},
    {.flag = "--word",
     .field = &Record::word,
     .help = "A word",
     .defaultValue = "abc",
     .check = MustBeShort},
    {.flag = "--folder", .field = &Record::folder, .help = "A folder"},
};

// The parse of arguments on a command that carries kTable: the error text, empty on success.
std::string Parse(std::vector<std::string> arguments, Record* record) {
  CLI::App command;
  app::AddOptions(&command, std::span<const app::OptionRow<Record>>(kTable), *record);
  // CLI11 takes a vector of arguments in reverse order, last one first. The vector is a copy, so
  // the caller's stays as it was.
  std::reverse(arguments.begin(), arguments.end());
  try {
    command.parse(arguments);
  } catch (const CLI::ParseError& e) {
    return e.what();
  }
  return "";
}

TEST(OptionTableTest, EachRowFillsItsField) {
  Record record;
  ASSERT_EQ("", Parse({"--flag", "--word", "xy", "--folder", "/a b/"}, &record));
  EXPECT_TRUE(record.flag);
  EXPECT_EQ(std::nullopt, record.number);
  EXPECT_EQ("xy", record.word);
  EXPECT_EQ("/a b/", record.folder);
  // A record and parse of its own, since --flag excludes --number.
  Record numbered;
  ASSERT_EQ("", Parse({"--number", "9"}, &numbered));
  EXPECT_EQ(9, numbered.number);
}

TEST(OptionTableTest, RangesChecksAndExclusionsRefuse) {
  const struct {
    std::vector<std::string> arguments;
    const char* said;
  } cases[] = {// Out of range on the command line is said as a recorded action's check says it.
               {{"--number", "10"}, "--number: 10 is outside 1 to 9"},
               {{"--number", "0"}, "--number: 0 is outside 1 to 9"},
               {{"--word", "long"}, "must be short"},
               {{"--flag", "--number", "2"}, "excludes"}};
  for (const auto& c : cases) {
    Record record;
    const std::string error = Parse(c.arguments, &record);
    // Looks for a part of the message, because CLI11 may put words of its own around it.
    EXPECT_NE(std::string::npos, error.find(c.said)) << c.arguments[0] << ": " << error;
  }
}

TEST(OptionTableTest, HelpShowsRangeAndDefault) {
  EXPECT_EQ("A flag", app::HelpText(kTable[0]));
  EXPECT_EQ("A number (1-9, default 4)", app::HelpText(kTable[1]));
  EXPECT_EQ("A word (default abc)", app::HelpText(kTable[2]));
}

TEST(OptionTableTest, OutOfRangeNamesTheFlag) {
  const std::span<const app::OptionRow<Record>> table(kTable);
  Record record;
  // An empty optional has nothing to check, so a fresh record is within range.
  EXPECT_EQ(std::nullopt, app::OutOfRange(table, record));
  record.number = 12;
  EXPECT_EQ("--number: 12 is outside 1 to 9", app::OutOfRange(table, record));
  EXPECT_STREQ("--word", app::RowOf(table, &Record::word).flag);
}

// An exact name wins over its neighbours, as --quiet does beside --quality, and a text that is
// close to none gives an empty answer.
TEST(OptionTableTest, AMistypedOptionFindsTheNearestOne) {
  const std::vector<std::string> known = {"--columns", "--rows", "--thumb-size", "--quality",
                                          "--quiet"};
  const struct {
    const char* typed;
    const char* nearest;
  } cases[] = {
      {"--colums", "--columns"}, {"--column", "--columns"},
      {"--clumns", "--columns"}, {"--thumbsize", "--thumb-size"},
      {"--qualty", "--quality"}, {"--quiet", "--quiet"},
      {"--frobnicate", ""},      {"--x", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.nearest, app::NearestOption(c.typed, known)) << c.typed;
}

}  // namespace
