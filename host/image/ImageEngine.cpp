#include "image/ImageEngine.h"

#include "image/VipsSupport.h"

namespace host::image {

// The body reads settings_, not settings, which has been moved from by then. With one job or fewer
// workAhead_ stays null, so no trace is ever started and saves encode from the document itself.
ImageEngine::ImageEngine(EngineSettings settings) : settings_(std::move(settings)) {
  if (settings_.jobs > 1) {
    workAhead_ =
        std::make_unique<WorkAhead>(settings_.jobs, settings_.open, settings_.workAheadBytes);
  }
}

ImageEngine::~ImageEngine() = default;

// Without work ahead the listing is simply dropped.
void ImageEngine::SetListing(std::vector<std::string> paths) {
  if (workAhead_) workAhead_->SetListing(std::move(paths));
}

// Finishes the running trace. If Learn yields an expectation, it replaces the former one, is the
// base for the next trace, and goes to workAhead_ with the two flags Learn was given to fill;
// otherwise the former expectation stays. Calling it with no trace running just clears the two
// members again.
void ImageEngine::EndTrace() {
  if (trace_ && workAhead_) {
    std::pair<bool, bool> saved;
    if (std::optional<Expectation> learned = trace_->Learn(expectation_, &saved)) {
      expectation_ = learned;
      workAhead_->Learn(*learned, saved.first, saved.second);
    }
  }
  trace_.reset();
  traced_ = nullptr;
}

void ImageEngine::LearnFromFirstSave() {
  // The first photo's first output is known before its decode: the workers start on the next
  // photos now rather than after the whole first photo. The thumbnail comes with the next Learn.
  std::pair<bool, bool> saved;
  if (std::optional<Expectation> learned = trace_->Learn(std::nullopt, &saved)) {
    workAhead_->Learn(*learned, saved.first, saved.second, true);
  }
}

Status ImageEngine::OpenFile(const std::string& path, std::unique_ptr<ImageDocument>* out) {
  // The work ahead may have opened this very file with every check a moment ago: its document
  // is the one this open would give.
  std::unique_ptr<Document> document =
      workAhead_ ? workAhead_->OnOpen(path, IdentityOf(path)) : nullptr;
  if (!document) {
    Status status = RunReported([&] { return Document::Open(path, settings_.open, &document); });
    if (!status.IsOk()) return status;
  }
  if (workAhead_) {
    EndTrace();
    trace_.emplace(document->title());
    traced_ = document.get();
  }
  *out = std::move(document);
  return Status::Ok();
}

Status ImageEngine::Run(const std::function<Status()>& operation) { return RunReported(operation); }

void ImageEngine::Closing(ImageDocument& document) {
  if (&document == traced_) EndTrace();
}

void ImageEngine::Resizing(ImageDocument& document, double width, double height) {
  if (&document == traced_) trace_->OnResize(width, height);
}

void ImageEngine::SizeAsked(ImageDocument& document) {
  if (&document == traced_) trace_->OnSize(document.width(), document.height());
}

Status ImageEngine::SaveFile(ImageDocument& document, const std::string& path, int quality) {
  if (&document != traced_) return Run([&] { return document.SaveJpeg(path, quality); });
  // The traced document is the libvips Document this engine opened.
  Document& traced = *traced_;
  std::optional<PreparedOutput> prepared;
  trace_->OnSave(path, quality);
  if (!expectation_ && trace_->SaveCount() == 1) LearnFromFirstSave();
  // Checked again at use: the photo may have changed since the worker read it.
  if (IdentityOf(traced.path()) == traced.identity()) {
    prepared = workAhead_->Take(traced.path(), traced.identity(), traced.stepsKey(), quality, path);
  }
  if (!prepared) return Run([&] { return traced.SaveJpeg(path, quality); });
  Status status = traced.SaveEncoded(path, prepared->bytes, &prepared->rendered);
  if (status.IsOk()) {
    ++preparedSaves_;
    // Shown with G_MESSAGES_DEBUG=vitrine.
    g_log("vitrine", G_LOG_LEVEL_INFO, "%s: written as prepared ahead", path.c_str());
  }
  return status;
}

}  // namespace host::image
