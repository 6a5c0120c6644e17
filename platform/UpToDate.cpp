/*
 * Turns gallery settings into a row of numbers and back, and decides from them and from file times
 * whether an output must be made again. ParseSelections fills slots that the matching functions
 * read by position, in the order SelectionsText writes them, so a change to one order has to be
 * made in all of them. The match result and the times from RuleTimeOf or RuleTimeOfSeconds meet in
 * IsOutputStale. Nothing is kept between calls.
 */
#include "platform/UpToDate.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace platform {
namespace {

constexpr int64_t kEpochDifference = 11644473600;  // seconds from 1601 to 1970
constexpr int64_t kTicksPerSecond = 10000000;

}  // namespace

RecordedSelections ParseSelections(const char* text, size_t size) {
  RecordedSelections recorded;
  recorded.isPresent = true;
  for (int& value : recorded.values) value = -1;
  // The copy ends in the null that strtol needs. Empty text still gives a present record, with
  // every value -1.
  const std::string head(text, std::min(size, kSelectionsReadLimit));
  const char* cursor = head.c_str();
  for (int& value : recorded.values) {
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(cursor, &end, 10);
    // Stopping at the first bad value keeps later numbers out of the wrong slots: "160 1 x 85"
    // gives 160, 1 and then only -1.
    if (end == cursor || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) break;
    value = static_cast<int>(parsed);
    cursor = end;
  }
  return recorded;
}

std::string SelectionsText(const ImageSelections& current) {
  std::string text =
      std::to_string(current.thumbnailDimension) + " " + (current.resizeImages ? "1 " : "0 ") +
      std::to_string(current.resizeDimension) + " " + std::to_string(current.jpegQuality) + " ";
  const bool hasMore = current.imageCopies || current.thumbnailCopies || current.noEnlarge;
  if (current.percentMode) {
    text += "1 " + std::to_string(current.resizePercent) + " ";
  } else if (hasMore) {
    text += "0 0 ";
  }
  // The percent pair is filled in even when unused, so the flags stay in slots 6 to 8: "160 1 800
  // 85 0 0 0 0 1 " has only noEnlarge set.
  if (hasMore) {
    text += std::string(current.imageCopies ? "1 " : "0 ") +
            (current.thumbnailCopies ? "1 " : "0 ") + (current.noEnlarge ? "1 " : "0 ");
  }
  return text;
}

bool CopiesRecorded(const RecordedSelections& recorded, int kind) {
  // Both thumbnail copy kinds share slot 7. A missing flag is -1 and so counts as not made.
  return recorded.isPresent && recorded.values[BaseKindOf(kind) == kImageOutput ? 6 : 7] == 1;
}

bool SelectionsMatch(const RecordedSelections& recorded, const ImageSelections& current,
                     OutputKind kind) {
  if (!recorded.isPresent) return false;
  const int* values = recorded.values;
  // A file without the later values records photos that were enlarged.
  if ((values[8] == 1) != current.noEnlarge) return false;
  if (kind != BaseKindOf(kind) && !CopiesRecorded(recorded, kind)) return false;
  if (BaseKindOf(kind) == kThumbnailOutput) return values[0] == current.thumbnailDimension;
  // Percent mode is recorded as a 1 and the percentage after the four values.
  return values[1] == (current.resizeImages ? 1 : 0) && values[2] == current.resizeDimension &&
         values[3] == current.jpegQuality && (values[4] == 1) == current.percentMode &&
         (!current.percentMode || values[5] == current.resizePercent);
}

std::string WorkingSelectionsText(const RecordedSelections& recorded,
                                  const ImageSelections& current) {
  const bool thumbnails = SelectionsMatch(recorded, current, kThumbnailOutput);
  const bool images = SelectionsMatch(recorded, current, kImageOutput);
  if (thumbnails && images) return "";
  // The kinds that match hold current's values; a value of -1 ends what a reader parses.
  std::string text = thumbnails ? std::to_string(current.thumbnailDimension) + " " : "-1 ";
  const std::string all = SelectionsText(current);
  if (!images) {
    if (!thumbnails) return text + "-1 ";
    // The values after the image's keep the thumbnails matching (photos not enlarged).
    size_t rest = 0;
    // Finds the fourth space, stepping past the previous one from the second round on. In "160 1
    // 800 85 1 50 " the tail is then "1 50 ".
    for (int i = 0; i < 4 && rest != std::string::npos; ++i) rest = all.find(' ', rest + (i > 0));
    const std::string tail = rest == std::string::npos ? "" : all.substr(rest + 1);
    return text + "-1 -1 -1 " + tail;
  }
  // Only the images match here, so current's first number gives way to the -1 already in text.
  return text + all.substr(all.find(' ') + 1);
}

bool RecordHoldsKind(const RecordedSelections& working, OutputKind kind) {
  if (!working.isPresent) return false;
  const int* values = working.values;
  if (kind == kThumbnailOutput) return values[0] != -1;
  // No setting is -1, and the flags are 0 or 1.
  return (values[1] == 0 || values[1] == 1) && values[2] != -1 && values[3] != -1 &&
         (values[4] != 1 || values[5] != -1);
}

RuleTime RuleTimeOf(FileTimeValue lastWrite) {
  uint16_t dosDate = 0;
  uint16_t dosTime = 0;
  if (!ToLocalDosDateTime(lastWrite, &dosDate, &dosTime)) return std::nullopt;
  return static_cast<uint32_t>(dosDate) << 16 | dosTime;
}

RuleTime RuleTimeOfSeconds(int64_t seconds) {
  // The bounds keep the sum from falling below zero and the product within int64_t; second 0
  // becomes 116444736000000000 ticks.
  if (seconds < -kEpochDifference || seconds > INT64_MAX / kTicksPerSecond - kEpochDifference) {
    return std::nullopt;
  }
  return RuleTimeOf(FileTimeValue{(seconds + kEpochDifference) * kTicksPerSecond});
}

bool IsOutputStale(bool settingsMatch, RuleTime source, const OutputState& output) {
  if (!settingsMatch || !output.exists || !output.lastWrite) return true;
  // Equal times keep the output, and an unknown source time skips this test, whereas an unknown
  // output time has already made it stale.
  if (source && *source > *output.lastWrite) return true;
  return output.isEmpty;
}

}  // namespace platform
