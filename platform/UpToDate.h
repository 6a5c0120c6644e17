// The rule by which an output of a photo is up to date, written once for the two that apply it:
// the module's build, which skips the outputs the rule keeps, and the host's work ahead, which
// prepares only the outputs the build will make. Where the two disagreed, the host prepared
// photos the module then skipped, or left undone photos the module then waited for.
//
// An output (a gallery image or a thumbnail) is stale when the gallery's settings file
// ("UserSelections.txt") records other settings for its kind, when it is missing or empty, or
// when its source was written later, to the two seconds of an MS-DOS file time in local time.
#ifndef VITRINE_PLATFORM_UPTODATE_H
#define VITRINE_PLATFORM_UPTODATE_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Platform.h"

namespace platform {

// The kinds of output of an image: the two of every gallery, and the larger copies that a style
// may ask for, each in a folder of its own. A copy goes with its image or thumbnail: it is
// stale whenever that would be, and also when the settings file does not note that copies of
// its kind were made.
enum OutputKind {
  kImageOutput = 0,
  kThumbnailOutput = 1,
  kImageCopyOutput = 2,           // the image at up to twice its size
  kThumbnailCopyOutput = 3,       // the thumbnail at up to twice its size
  kThumbnailLargeCopyOutput = 4,  // the thumbnail at up to three times its size
  kOutputKindCount
};

// The kind a copy goes with (the kind itself for an image or thumbnail).
inline OutputKind BaseKindOf(int kind) {
  return kind == kImageOutput || kind == kImageCopyOutput ? kImageOutput : kThumbnailOutput;
}

// The settings that shape the outputs, as the settings file records them.
struct ImageSelections {
  int thumbnailDimension = 0;
  bool resizeImages = false;
  int resizeDimension = 0;
  int jpegQuality = 0;
  bool percentMode = false;  // images resized by resizePercent
  int resizePercent = 0;
  bool noEnlarge = false;  // photos smaller than the asked size keep their own size
  // The copies this build makes; recorded, never compared (a copy's kind asks the file).
  bool imageCopies = false;
  bool thumbnailCopies = false;
};

// The values of a settings file as a build found them when it started.
struct RecordedSelections {
  static constexpr int kValueCount = 9;
  bool isPresent = false;        // the file was there and could be read
  int values[kValueCount] = {};  // -1 from the first value that does not parse
};

// Only this many first bytes of a settings file are read.
inline constexpr size_t kSelectionsReadLimit = 80;

// Parses the first kSelectionsReadLimit bytes of text.
VITRINE_PLATFORM_API RecordedSelections ParseSelections(const char* text, size_t size);

// "thumbnailDimension resizeImages resizeDimension jpegQuality " (each "%d "), followed in
// percent mode by "1 resizePercent ". When copies are made or photos are not enlarged, the
// percent values ("0 0 " outside percent mode) are followed by "imageCopies thumbnailCopies
// noEnlarge ", each 1 or 0. A reader of the first four values is unaffected.
VITRINE_PLATFORM_API std::string SelectionsText(const ImageSelections& current);

// Whether the file notes that copies of kind's kind (images or thumbnails) were made.
VITRINE_PLATFORM_API bool CopiesRecorded(const RecordedSelections& recorded, int kind);

// True when the recorded values for outputs of kind equal current's; for a copy, also when the
// file notes that copies of its kind were made.
VITRINE_PLATFORM_API bool SelectionsMatch(const RecordedSelections& recorded,
                                          const ImageSelections& current, OutputKind kind);

// What a build writes into the settings file before its first output when recorded is not
// current: the values of the kinds that match stay, a kind that differs is written as -1,
// which matches no setting. Outputs made under the new settings then never pass as up to date
// under the old ones if the build stops before it records its own, and the outputs of the kind
// that did not change keep passing. Empty when both kinds match (the file stays as it is).
VITRINE_PLATFORM_API std::string WorkingSelectionsText(const RecordedSelections& recorded,
                                                       const ImageSelections& current);

// Whether a settings file that a build under way has brought into line with its settings
// (WorkingSelectionsText) holds values for kind. For such a file this equals SelectionsMatch of
// what the build found against its settings: the host, which does not know the settings,
// reads the file while the build runs and so compares as the build does.
VITRINE_PLATFORM_API bool RecordHoldsKind(const RecordedSelections& working, OutputKind kind);

// A last-write time as the rule compares it: the local MS-DOS date and time, date << 16 | time,
// which orders as the times do; none for a time before 1980.
using RuleTime = std::optional<uint32_t>;
VITRINE_PLATFORM_API RuleTime RuleTimeOf(FileTimeValue lastWrite);
// The same for seconds since 1970-01-01 UTC.
VITRINE_PLATFORM_API RuleTime RuleTimeOfSeconds(int64_t seconds);

// What a look at an output found.
struct OutputState {
  bool exists = false;
  RuleTime lastWrite;    // none when it could not be had
  bool isEmpty = false;  // a file of no bytes: what an interrupted or failed save leaves
};

// The rule itself. settingsMatch: SelectionsMatch (or RecordHoldsKind) for the output's kind;
// source: the source's time, none when it could not be had (it then makes nothing stale).
VITRINE_PLATFORM_API bool IsOutputStale(bool settingsMatch, RuleTime source,
                                        const OutputState& output);

}  // namespace platform

#endif  // VITRINE_PLATFORM_UPTODATE_H
