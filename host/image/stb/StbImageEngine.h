// The Windows test host's image engine: an event player over StbDocuments that plays the events
// of a gallery build ("Opn ", "slct", "Dplc", "Cls ", "CnvM", "FltI", "ImgS", "Rtte", "save",
// "getd") with the same keys and results as the Linux host's engine, so that the module makes
// the same exchanges and the same pages. What it cannot do is said in StbDocument.h; anything
// else is refused with kLmErrNotHandled and a message.
//
// Texts and paths in descriptors are ANSI; the engine converts them at its edge. Not
// thread-safe.
#ifndef VITRINE_HOST_IMAGE_STB_STBIMAGEENGINE_H
#define VITRINE_HOST_IMAGE_STB_STBIMAGEENGINE_H

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/EventPlayer.h"
#include "core/Value.h"
#include "image/stb/StbDocument.h"

namespace host::image {

class StbImageEngine : public EventPlayer {
 public:
  explicit StbImageEngine(uint64_t pixelLimit = 200'000'000) : pixelLimit_(pixelLimit) {}

  LmErr Play(LmCode event, const Descriptor* descriptor, int32_t dialogOption,
             std::optional<Descriptor>* result) override;

  // The reason of the last refused event ("" after a success).
  const std::string& LastError() const { return lastError_; }
  int OpenCount() const { return opened_; }
  int SaveCount() const { return saved_; }
  // The files that failed to open or to save, with the reason (UTF-8).
  const std::vector<std::string>& Failures() const { return failures_; }

 private:
  struct Entry {
    std::unique_ptr<StbDocument> document;
    std::string fromFile;  // UTF-8, lexically normal; empty for a duplicate
  };

  LmErr Dispatch(LmCode event, const Descriptor& in, std::optional<Descriptor>* result);
  LmErr Open(const Descriptor& in, std::optional<Descriptor>* result);
  LmErr Duplicate(const Descriptor& in);
  LmErr Close(const Descriptor& in);
  LmErr ConvertMode(const Descriptor& in);
  LmErr Resize(const Descriptor& in);
  LmErr Rotate(const Descriptor& in);
  LmErr Save(const Descriptor& in);
  LmErr Get(const Descriptor& in, std::optional<Descriptor>* result);

  LmErr CheckKeys(const Descriptor& in, std::initializer_list<LmCode> known);
  // The document that "null" names (the frontmost without a reference); a name brings it to
  // the front.
  LmErr Target(const Descriptor& in, StbDocument** out);
  StbDocument* Front() const;
  LmErr Refuse(LmErr code, std::string message);
  LmErr Fail(const Status& status, const std::string& path = "");

  uint64_t pixelLimit_;
  std::vector<Entry> documents_;  // frontmost last
  std::string lastError_;
  LmCode event_ = 0;
  int opened_ = 0;
  int saved_ = 0;
  std::vector<std::string> failures_;
};

}  // namespace host::image

#endif  // VITRINE_HOST_IMAGE_STB_STBIMAGEENGINE_H
