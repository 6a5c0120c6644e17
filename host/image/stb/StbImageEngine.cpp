/*
 * Opens a file as a StbDocument under the engine's pixel limit; *out is set only on success.
 */
#include "image/stb/StbImageEngine.h"

#include "image/stb/StbDocument.h"

namespace host::image {

Status StbImageEngine::OpenFile(const std::string& path, std::unique_ptr<ImageDocument>* out) {
  std::unique_ptr<StbDocument> document;
  Status status = StbDocument::Open(path, pixelLimit_, &document);
  if (status.IsOk()) *out = std::move(document);
  return status;
}

}  // namespace host::image
