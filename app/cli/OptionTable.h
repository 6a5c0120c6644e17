// The command's options as tables: one row per option says its flag, the field of a record it
// fills, the values it takes, its default and its help. The command line, the help and the
// checks of a record all read the same rows, so a flag, a range or a default is written once.
//
// To add an option: add its field to the record and one row to the record's table. Rows are
// written with designated initializers, so a row names only what it needs, in the order of
// the members below.
#ifndef VITRINE_APP_OPTION_TABLE_H
#define VITRINE_APP_OPTION_TABLE_H

#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace app {

// The closed range of an integer option.
struct IntRange {
  int minimum;
  int maximum;
};

// Checks one value as the user typed it: an empty text when it is good, otherwise what is
// wrong with it ("must be ...").
using ValueCheck = std::string (*)(const std::string& text);

// The default an option's help shows: none, a number or a text.
struct OptionDefault {
  OptionDefault() = default;
  OptionDefault(int value) : number(value) {}
  OptionDefault(const char* value) : text(value) {}

  std::optional<int> number;
  std::optional<std::string> text;
};

template <typename Record>
struct OptionRow {
  // A flag sets a bool; the others take a value. A std::string field takes a value that
  // stays empty when the option is not given.
  using Field = std::variant<bool Record::*, std::optional<int> Record::*,
                             std::optional<std::string> Record::*, std::string Record::*>;

  const char* flag;  // "--image-size"
  Field field;
  std::string help;                              // what it does; the range and default are appended
  const char* valueName = nullptr;               // "PX" in the help; nullptr: the value's type
  std::optional<IntRange> range = std::nullopt;  // integer options only
  OptionDefault defaultValue = {};               // shown in the help
  ValueCheck check = nullptr;                    // for values a range cannot describe
  std::vector<const char*> excludes = {};  // flags of the same table that may not come with it
  const char* group = nullptr;             // the help's section; nullptr: "OPTIONS"
};

// The help of a row: its text and then, in parentheses, its range and default.
template <typename Record>
std::string HelpText(const OptionRow<Record>& row) {
  std::string extra;
  if (row.range) {
    extra = std::to_string(row.range->minimum) + "-" + std::to_string(row.range->maximum);
  }
  if (row.defaultValue.number) {
    extra += (extra.empty() ? "default " : ", default ") + std::to_string(*row.defaultValue.number);
  } else if (row.defaultValue.text) {
    extra += (extra.empty() ? "default " : ", default ") + *row.defaultValue.text;
  }
  return extra.empty() ? row.help : row.help + " (" + extra + ")";
}

// The row that fills field. REQUIRES: the table has one.
template <typename Record, typename Field>
const OptionRow<Record>& RowOf(std::span<const OptionRow<Record>> table, Field Record::*field) {
  for (const OptionRow<Record>& row : table) {
    const auto* held = std::get_if<Field Record::*>(&row.field);
    if (held != nullptr && *held == field) return row;
  }
  std::abort();
}

// The one wording of a value outside its option's range, on the command line and in a recorded
// action alike, after the flag and ": " ("--columns: 0 is outside 1 to 50").
inline std::string OutsideRange(const std::string& value, IntRange range) {
  return value + " is outside " + std::to_string(range.minimum) + " to " +
         std::to_string(range.maximum);
}

// The option of known nearest to typed, a flag the user mistyped ("--colums"): the one fewest
// edits away, when that is few enough to be a slip (at most 2, or a third of its length);
// empty when none is.
std::string NearestOption(const std::string& typed, const std::vector<std::string>& known);

// The first integer of record outside its row's range, as a message naming the flag; nullopt
// when every set integer is in range.
template <typename Record>
std::optional<std::string> OutOfRange(std::span<const OptionRow<Record>> table,
                                      const Record& record) {
  for (const OptionRow<Record>& row : table) {
    const auto* field = std::get_if<std::optional<int> Record::*>(&row.field);
    if (field == nullptr || !row.range) continue;
    const std::optional<int>& value = record.*(*field);
    if (!value || (*value >= row.range->minimum && *value <= row.range->maximum)) continue;
    return std::string(row.flag) + ": " + OutsideRange(std::to_string(*value), *row.range);
  }
  return std::nullopt;
}

// Whether the user gave any option of the table: a flag set, a value given.
template <typename Record>
bool AnyGiven(std::span<const OptionRow<Record>> table, const Record& record) {
  for (const OptionRow<Record>& row : table) {
    const bool given = std::visit(
        [&](auto field) {
          const auto& value = record.*field;
          if constexpr (std::is_same_v<std::decay_t<decltype(value)>, bool>) {
            return value;
          } else if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
            return !value.empty();
          } else {
            return value.has_value();
          }
        },
        row.field);
    if (given) return true;
  }
  return false;
}

}  // namespace app

#endif  // VITRINE_APP_OPTION_TABLE_H
