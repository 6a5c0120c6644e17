/*
 * Suggests a known flag for a mistyped one by computing the edit distance to each candidate and
 * keeping the smallest within a limit.
 */
#include "cli/OptionTable.h"

#include <algorithm>

namespace app {
namespace {

// Edits (a character put in, taken out or changed) that make a into b.
size_t EditDistance(const std::string& a, const std::string& b) {
  // A single row of the distance table is kept: after pass i, row[j] is the distance from a's
  // first i characters to b's first j.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      // diagonal is the previous pass's row[j - 1], saved before it was overwritten.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::string NearestOption(const std::string& typed, const std::vector<std::string>& known) {
  std::string nearest;
  // One above the largest distance accepted: "--colums" has 8 characters, 8 / 3 is 2, so best
  // starts at 3 and 2 edits still pass. The strict comparison below keeps the earlier option on a
  // tie.
  size_t best = std::max<size_t>(2, typed.size() / 3) + 1;
  for (const std::string& option : known) {
    const size_t distance = EditDistance(typed, option);
    if (distance < best) {
      best = distance;
      nearest = option;
    }
  }
  return nearest;
}

}  // namespace app
