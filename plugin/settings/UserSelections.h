// The saved selections file "UserSelections.txt" of a gallery: the image settings that shaped its
// JPEG files. The up-to-date test built on it is in gallery/UpToDate.h.
#ifndef VITRINE_PLUGIN_SETTINGS_USERSELECTIONS_H
#define VITRINE_PLUGIN_SETTINGS_USERSELECTIONS_H

#include <cstdio>
#include <string>

#include "platform/UpToDate.h"

using platform::BaseKindOf;
using platform::CopiesRecorded;
using platform::kImageCopyOutput;
using platform::kImageOutput;
using platform::kOutputKindCount;
using platform::kThumbnailCopyOutput;
using platform::kThumbnailLargeCopyOutput;
using platform::kThumbnailOutput;
using platform::OutputKind;

// Which copies a build makes; none unless the style asks for them.
struct OutputCopies {
  bool images = false;
  bool thumbnails = false;
  bool Any() const { return images || thumbnails; }
};
// The values of a settings file as a build found them when it started: the whole build tests
// its outputs against them, whatever it does to the file meanwhile.
using platform::RecordedSelections;
// Parses the first 80 bytes of text.
using platform::ParseSelections;

// The settings file of the working record's destination folder.
std::string UserSelectionsPath();

// The working record's values as the settings file records them.
platform::ImageSelections CurrentSelections();
// What the settings file records for the working record: "thumbnailDimension resizeImages
// resizeDimension jpegQuality " (each "%d "), followed in percent mode (images resized by
// resizePercent) by "1 resizePercent ", and when copies are made or photos not enlarged by
// the values that say so (platform::SelectionsText). A reader of the first four values is
// unaffected.
std::string SelectionsText(const OutputCopies& copies = {});
// Writes SelectionsText(copies) into the settings file, replacing it. A file that cannot be
// written is noted as the build's failed write (hostlink/OutputWrites.h).
void WriteUserSelections(const OutputCopies& copies = {});

// The settings file of the working record's destination; only a regular file is read.
RecordedSelections ReadRecordedSelections();

// True when the recorded values for outputs of kind equal the working record's.
bool SelectionsMatch(const RecordedSelections& recorded, int kind);
// The same for a settings file open for reading.
bool SelectionsMatch(std::FILE* file, int kind);

// After a build that failed to write one of its files: the settings file is emptied (or made
// empty), so that the next build takes none of the outputs for up to date and makes them all
// again, while the destination still counts as a gallery. Silent: the build reports the first
// failure.
void ForgetUserSelections();

// Before a build writes its first output: when the recorded values are not the working
// record's, the kind that differs is marked in the settings file as matching nothing
// (platform::WorkingSelectionsText), so that outputs made with the new settings never pass as
// up to date under the old ones if the build stops before it records them.
void InvalidateUserSelections(const RecordedSelections& recorded);

#endif  // VITRINE_PLUGIN_SETTINGS_USERSELECTIONS_H
