// The host's failure messages when workers use libvips at the same time: libvips keeps one error
// buffer for the process, and a worker's line must never stand for the host's own failure.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "image/VipsSupport.h"

namespace host::image {
namespace {

// A worker thread that, when asked, fails inside libvips as a worker's open of a damaged file
// would, adding its line to the shared buffer.
class FailingWorker {
 public:
  FailingWorker() : thread_([this] { Run(); }) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return isStarted_; });
  }
  ~FailingWorker() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      isStopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  // Returns once the worker has failed.
  void FailNow() {
    std::unique_lock<std::mutex> lock(mutex_);
    ++asked_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return done_ == asked_; });
  }

 private:
  void Run() {
    const VipsWorkerThread worker;
    std::unique_lock<std::mutex> lock(mutex_);
    isStarted_ = true;
    changed_.notify_all();
    for (;;) {
      changed_.wait(lock, [&] { return isStopping_ || done_ < asked_; });
      if (isStopping_) return;
      {
        const VipsWorkerSpan span;
        vips_error("worker", "%s", "a worker's own failure");
      }
      ++done_;
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  bool isStarted_ = false, isStopping_ = false;
  int asked_ = 0, done_ = 0;
  std::thread thread_;
};

// The host's operation: a file libvips cannot read, with the worker failing between the host's
// clearing of the buffer and its own failure on the first run.
Status OpenMissing(FailingWorker* worker, int* runs) {
  ClearVipsErrors();
  if (++*runs == 1 && worker != nullptr) worker->FailNow();
  try {
    vips::VImage::new_from_file("/nonexistent/photo.jpg");
  } catch (const vips::VError& error) {
    return Status::NotImage(VipsReason(error));
  }
  return Status::Ok();
}

TEST(RunReportedTest, TheHostsMessageIsItsOwnWhileAWorkerFails) {
  StartVips();
  int runs = 0;
  const Status alone = RunReported([&] { return OpenMissing(nullptr, &runs); });
  ASSERT_FALSE(alone.IsOk());
  EXPECT_EQ(1, runs) << "no workers: run once";
  EXPECT_EQ(std::string::npos, alone.Message().find("worker")) << alone.Message();

  FailingWorker worker;
  runs = 0;
  const Status beside = RunReported([&] { return OpenMissing(&worker, &runs); });
  EXPECT_EQ(2, runs);
  EXPECT_EQ(alone.Message(), beside.Message());

  // An operation that succeeds is run once, workers or not.
  runs = 0;
  EXPECT_TRUE(RunReported([&] {
                ++runs;
                return Status::Ok();
              }).IsOk());
  EXPECT_EQ(1, runs);
}

}  // namespace
}  // namespace host::image
