// Puts the rows of an option table onto a command of the command line: each option fills its
// field of one record when the command line is parsed, is checked against its range and check,
// and shows its help with the range and default.
#ifndef VITRINE_APP_OPTION_BINDING_H
#define VITRINE_APP_OPTION_BINDING_H

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <type_traits>
#include <variant>

#include "cli/OptionTable.h"

namespace app {

// Adds every row of table to command, filling record. record must outlive the parse.
// REQUIRES: the flags a row excludes are rows of the same table.
template <typename Record>
void AddOptions(CLI::App* command, std::span<const OptionRow<Record>> table, Record& record) {
  std::map<std::string, CLI::Option*> added;
  for (const OptionRow<Record>& row : table) {
    const std::string help = HelpText(row);
    CLI::Option* option = std::visit(
        [&](auto field) -> CLI::Option* {
          auto& target = record.*field;
          if constexpr (std::is_same_v<std::remove_reference_t<decltype(target)>, bool>) {
            return command->add_flag(row.flag, target, help);
          } else {
            return command->add_option(row.flag, target, help);
          }
        },
        row.field);
    if (row.valueName != nullptr) option->type_name(row.valueName);
    // The help text tells the range already; an error says it as the action checks do.
    if (row.range) {
      const IntRange range = *row.range;
      option->check(CLI::Validator(
          [range](const std::string& text) -> std::string {
            char* end = nullptr;
            const long value = std::strtol(text.c_str(), &end, 10);
            if (end == text.c_str() || *end != '\0') return "";  // the type check says it
            if (value >= range.minimum && value <= range.maximum) return "";
            return OutsideRange(text, range);
          },
          ""));
    }
    if (row.check != nullptr) {
      option->check(std::function<std::string(const std::string&)>(row.check));
    }
    if (row.group != nullptr) option->group(row.group);
    added[row.flag] = option;
  }
  for (const OptionRow<Record>& row : table) {
    for (const char* other : row.excludes) added.at(row.flag)->excludes(added.at(other));
  }
}

}  // namespace app

#endif  // VITRINE_APP_OPTION_BINDING_H
