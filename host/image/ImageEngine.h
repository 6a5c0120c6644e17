// The host's image engine: the image events (ImageEvents.h) over libvips documents (Document.h).
//
// Install it with Host::SetEventPlayer(&engine); the engine must outlive the installation.
// Not thread-safe: events arrive on the host's thread. With jobs above 1 the engine runs worker
// threads of its own, which the module never sees: every event gives what it gives without.
#ifndef VITRINE_HOST_IMAGE_IMAGEENGINE_H
#define VITRINE_HOST_IMAGE_IMAGEENGINE_H

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "image/Document.h"
#include "image/ExportExpectation.h"
#include "image/ImageEvents.h"
#include "image/WorkAhead.h"

namespace host::image {

struct EngineSettings {
  // Opening: the pixel limit.
  OpenOptions open;
  // Worker threads that work ahead of the module (WorkAhead.h); 1: none, every event is done
  // when it is played.
  int jobs = 1;
  // The decoded bytes the work ahead may hold at once.
  uint64_t workAheadBytes = uint64_t(384) << 20;
};

class ImageEngine : public ImageEvents {
 public:
  explicit ImageEngine(EngineSettings settings = {});
  ~ImageEngine() override;

  const EngineSettings& Settings() const { return settings_; }

  // The files the module listed (UTF-8 paths, in its order), for the work ahead.
  void SetListing(std::vector<std::string> paths);
  // Saves that wrote bytes prepared ahead, for tests and the debug log.
  int PreparedSaves() const { return preparedSaves_; }

 private:
  Status OpenFile(const std::string& path, std::unique_ptr<ImageDocument>* out) override;
  // Every operation through RunReported (VipsSupport.h).
  Status Run(const std::function<Status()>& operation) override;
  // Writes the bytes a worker prepared for the traced document when they fit its save.
  Status SaveFile(ImageDocument& document, const std::string& path, int quality) override;
  void Closing(ImageDocument& document) override;
  void Resizing(ImageDocument& document, double width, double height) override;
  void SizeAsked(ImageDocument& document) override;

  // The trace of the document opened last, while it is open.
  void EndTrace();
  // Lets the work ahead start from the traced document's first save, before anything is learned.
  void LearnFromFirstSave();

  EngineSettings settings_;
  std::unique_ptr<WorkAhead> workAhead_;
  std::optional<ExportTrace> trace_;
  Document* traced_ = nullptr;
  std::optional<Expectation> expectation_;
  int preparedSaves_ = 0;
};

}  // namespace host::image

#endif  // VITRINE_HOST_IMAGE_IMAGEENGINE_H
