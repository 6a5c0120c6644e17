// The Windows test host's image engine: the host's image events (ImageEvents.h) over
// StbDocuments, so that the module makes the same exchanges and the same pages as on Linux. What
// the documents cannot do is said in StbDocument.h.
//
// Not thread-safe.
#ifndef VITRINE_HOST_IMAGE_STB_STBIMAGEENGINE_H
#define VITRINE_HOST_IMAGE_STB_STBIMAGEENGINE_H

#include <cstdint>
#include <memory>
#include <string>

#include "image/ImageEvents.h"

namespace host::image {

class StbImageEngine : public ImageEvents {
 public:
  explicit StbImageEngine(uint64_t pixelLimit = 200'000'000) : pixelLimit_(pixelLimit) {}

 private:
  Status OpenFile(const std::string& path, std::unique_ptr<ImageDocument>* out) override;

  uint64_t pixelLimit_;
};

}  // namespace host::image

#endif  // VITRINE_HOST_IMAGE_STB_STBIMAGEENGINE_H
