// What the host expects the module to do with its next photos, learned from what it did with
// the last one: which outputs it saves, into which folders, at which quality, and by which of the
// module's size rules it resizes for each. The work-ahead plays it on photos before the module
// asks (WorkAhead.h). A wrong expectation costs only time: a prepared output is used only when
// the module's own steps turn out equal.
//
// Paths and titles are UTF-8. Plain values; not thread-safe, copy them between threads.
#ifndef VITRINE_HOST_IMAGE_EXPORTEXPECTATION_H
#define VITRINE_HOST_IMAGE_EXPORTEXPECTATION_H

#include <optional>
#include <string>
#include <vector>

#include "image/Document.h"

namespace host::image {

// How the module sizes an output from the document's size (w x h): the longer side to n
// pixels (the other in proportion, unrounded), n percent of each side (cut to whole pixels), or
// the whole image inside an n-pixel square (cut to whole pixels).
struct SizeRule {
  enum class Kind { kNone, kLongerSide, kPercent, kSquare };
  Kind kind = Kind::kNone;
  int n = 0;
  // The size the module asks for; kNone keeps the size.
  void Apply(int width, int height, double* outWidth, double* outHeight) const;
  bool operator==(const SizeRule&) const = default;
};

struct ExpectedOutput {
  std::string folder;     // ends with '/'
  std::string extension;  // after the photo's name (".jpg")
  SizeRule size;
  int quality = 0;
  // The output file of the photo titled title (its file name).
  std::string PathFor(const std::string& title) const;
  bool operator==(const ExpectedOutput&) const = default;
};

struct Expectation {
  // The first output the module saved (the gallery image) and the second (the thumbnail),
  // each when the last photo needed it.
  std::optional<ExpectedOutput> image;
  std::optional<ExpectedOutput> thumbnail;
};

// The exchanges of one document, from its open to its close.
class ExportTrace {
 public:
  explicit ExportTrace(std::string title) : title_(std::move(title)) {}
  // The size the module read ("getd").
  void OnSize(int width, int height);
  void OnResize(double width, double height);
  void OnSave(const std::string& path, int quality);
  size_t SaveCount() const { return saves_.size(); }

  // The expectation this document shows, or nullopt when its steps fit none of the module's
  // rules. earlier tells a lone thumbnail from a lone image by its folder. saved says which of
  // the two this document saved.
  std::optional<Expectation> Learn(const std::optional<Expectation>& earlier,
                                   std::pair<bool, bool>* saved) const;

 private:
  struct Save {
    std::string path;
    int quality = 0;
    std::optional<std::pair<double, double>> resize;  // the last resize before it
  };
  std::string title_;
  std::optional<std::pair<int, int>> size_;
  std::optional<std::pair<double, double>> pendingResize_;
  std::vector<Save> saves_;
  bool isUnexpected_ = false;
};

// One encoded output of a photo, with what the save that may take it must match.
struct PreparedOutput {
  std::string path;
  int quality = 0;
  std::string stepsKey;
  std::string bytes;
  // What the document kept after this encode, when the next steps are not prepared: the
  // save that takes the bytes goes on from it instead of decoding the photo again.
  vips::VImage rendered;
};

// Plays expectation on document (just opened from a photo titled title, its file name) as the
// module plays its build steps, encoding the outputs that wantImage and wantThumbnail ask for
// instead of saving them. keepRendered keeps the pixels of the last output with it. *moduleSize
// is the size the module reads, for a PlayOutput that follows. False when a step fails: the
// module would meet the same failure.
bool PlayExpectation(Document& document, const Expectation& expectation, bool wantImage,
                     bool wantThumbnail, bool keepRendered, std::vector<PreparedOutput>* outputs,
                     std::pair<int, int>* moduleSize);
// Goes on with one more output on a document that PlayExpectation left, as the module's next
// resize and save: the thumbnail learned only after the image was prepared. False when a step
// fails.
bool PlayOutput(Document& document, const ExpectedOutput& output, std::pair<int, int> moduleSize,
                std::vector<PreparedOutput>* outputs);

}  // namespace host::image

#endif  // VITRINE_HOST_IMAGE_EXPORTEXPECTATION_H
