// The image engine with work ahead on worker threads, driven with the events of a gallery build:
// every event gives what it gives on one thread, the outputs are the same bytes, and a photo
// that changes after a worker read it is made again from the new file.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "core/DescriptorJson.h"
#include "image/ImageEngine.h"
#include "image/WorkAhead.h"
#include "sdk/LmCodes.h"
#include "support/ImageFixtures.h"
#include "support/TempFolder.h"

namespace host::image {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class WorkAheadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::StartImages();
    for (int i = 0; i < 8; ++i) {
      photos.push_back(fixtures::WriteJpeg(temp.Native("photo" + std::to_string(i) + ".jpg"),
                                           1400 - 60 * i, 900 + 40 * i));
    }
    photos.push_back(temp.Native("clear.png").string());
    fixtures::WriteRgbaPng(photos.back(), 600, 500, 90);
    photos.push_back(temp.Native("turned.JPGR").string());
    fixtures::WriteJpeg(photos.back(), 800, 600, {.orientation = 6});
    photos.push_back(temp.Native("cut.jpg").string());
    fixtures::WriteTruncatedJpeg(photos.back(), 800, 600, 0.5);
  }

  // Plays one event, noting its result and the descriptor it gave.
  LmErr Play(ImageEngine& engine, const char (&event)[5], const Descriptor& in, std::string* log,
             bool wantsResult = false) {
    std::optional<Descriptor> result;
    const LmErr err = engine.Play(LmFourCC(event), &in, 2, wantsResult ? &result : nullptr);
    *log += std::string(event) + " " + std::to_string(err) + " " +
            (result ? EncodeDescriptor(*result) : "") + "\n";
    return err;
  }

  // The module's export of one photo into gallery, as its build plays it.
  void Export(ImageEngine& engine, const std::string& photo, const fs::path& gallery,
              std::string* log) {
    Descriptor open;
    open.PutPath(kLmKeyNull, photo);
    if (Play(engine, "Opn ", open, log, true) != kLmNoError) return;
    const Descriptor none;
    const double turn = fs::path(photo).extension() == ".JPGR" ? 90 : 0;
    if (turn != 0) {
      Descriptor rotate;
      rotate.PutUnitFloat(kLmKeyAngle, kLmUnitAngle, turn);
      Play(engine, "Rtte", rotate, log);
    }
    std::optional<Descriptor> size;
    ASSERT_EQ(kLmNoError, engine.Play(kLmEventGet, &none, 2, &size));
    const int width = *size->GetInteger(kLmKeyWidth);
    const int height = *size->GetInteger(kLmKeyHeight);
    Play(engine, "FltI", none, log);
    Descriptor rgb;
    rgb.PutClass(kLmKeyTo, kLmClassRgbMode);
    rgb.PutBoolean(kLmKeyFlatten, true);
    Play(engine, "CnvM", rgb, log);
    const double aspect = double(width) / height;
    auto save = [&](double w, double h, const std::string& folder, int quality) {
      Descriptor resize;
      resize.PutUnitFloat(kLmKeyWidth, kLmUnitDistance, w);
      resize.PutUnitFloat(kLmKeyHeight, kLmUnitDistance, h);
      resize.PutInteger(kLmKeyResolution, 72);
      Play(engine, "ImgS", resize, log);
      Descriptor options;
      options.PutInteger(kLmKeyJpegQuality, quality);
      Descriptor saving;
      saving.PutObject(kLmKeyAs, kLmClassJpeg, options);
      saving.PutPath(kLmKeyIn,
                     (gallery / folder / (fs::path(photo).stem().string() + ".jpg")).string());
      Play(engine, "save", saving, log);
    };
    if (width > height) {
      save(350, 350 / aspect, "images", 7);
    } else {
      save(aspect * 350, 350, "images", 7);
    }
    const int thumbHeight = int(75 / aspect);
    if (thumbHeight > 75) {
      save(int(aspect * 75), 75, "thumbnails", 5);
    } else {
      save(75, thumbHeight, "thumbnails", 5);
    }
    Play(engine, "Cls ", none, log);
  }

  // A build of every photo into gallery with jobs threads; the third photo is replaced after the
  // second is exported, while the workers have it in hand. Gives the log of the exchanges.
  std::string Build(int jobs, const fs::path& gallery, int* prepared) {
    fs::create_directories(gallery / "images");
    fs::create_directories(gallery / "thumbnails");
    const std::string replaced = temp.Native("photo2.jpg").string();
    fixtures::WriteJpeg(replaced, 1280, 980);
    EngineSettings settings;
    settings.jobs = jobs;
    ImageEngine engine(settings);
    engine.SetListing(photos);
    std::string log;
    for (const std::string& photo : photos) {
      Export(engine, photo, gallery, &log);
      if (photo == photos[1]) {
        fixtures::WriteJpeg(replaced, 900, 1200, {.quality = 70});
        fs::last_write_time(replaced, fs::file_time_type::clock::now() + std::chrono::seconds(5));
      }
    }
    *prepared = engine.PreparedSaves();
    return log;
  }

  testing_support::TempFolder temp;
  std::vector<std::string> photos;
};

TEST_F(WorkAheadTest, EveryExchangeAndOutputIsThatOfOneThread) {
  int preparedByOne = 0;
  const fs::path one = temp.Native("one");
  const std::string logOne = Build(1, one, &preparedByOne);
  EXPECT_EQ(0, preparedByOne);
  // The host waits for a photo that is queued or under way, so both outputs of every photo but
  // the first, the replaced and the damaged one are always prepared (eight of each), whatever
  // the scheduling: a photo begun before the first photo's thumbnail was known goes on with it
  // from its image once it is.
  for (const auto& [jobs, atLeast] : {std::pair{2, 2 * 8}, std::pair{4, 2 * 8}}) {
    int prepared = 0;
    const fs::path gallery = temp.Native("jobs" + std::to_string(jobs));
    EXPECT_EQ(logOne, Build(jobs, gallery, &prepared)) << jobs << " jobs";
    EXPECT_LE(atLeast, prepared) << jobs << " jobs";
    for (const char* folder : {"images", "thumbnails"}) {
      for (const std::string& photo : photos) {
        const std::string name = fs::path(photo).stem().string() + ".jpg";
        EXPECT_EQ(fs::exists(one / folder / name), fs::exists(gallery / folder / name)) << name;
        EXPECT_TRUE(Bytes(one / folder / name) == Bytes(gallery / folder / name))
            << jobs << " jobs: " << folder << "/" << name;
      }
    }
  }
  // The replaced photo is exported as it is now: portrait.
  EXPECT_EQ(350, vips::VImage::new_from_file((one / "images" / "photo2.jpg").c_str()).height());
}

// The host drops a job (by opening a photo after it) while the job's worker is held at one of
// its steps: the worker lets the job go and the work goes on; a step that throws fails only its
// own job, which the host then does itself.
TEST(WorkAheadDropTest, AJobDroppedOrFailingAtAnyStepEndsOnlyThatJob) {
  fixtures::StartImages();
  testing_support::TempFolder temp;
  std::vector<std::string> photos;
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) {
    photos.push_back(fixtures::WriteJpeg(temp.Native(name).string(), 64, 48));
  }
  fs::create_directories(temp.Native("gallery/images"));
  fs::create_directories(temp.Native("gallery/thumbnails"));
  Expectation expectation;
  expectation.image = ExpectedOutput{
      temp.Native("gallery/images").string() + "/", ".jpg", {SizeRule::Kind::kLongerSide, 32}, 7};
  expectation.thumbnail = ExpectedOutput{
      temp.Native("gallery/thumbnails").string() + "/", ".jpg", {SizeRule::Kind::kSquare, 16}, 5};
  using Step = WorkAhead::WorkerStep;
  for (const Step held : {Step::kTaken, Step::kEstimated, Step::kPrepared}) {
    for (const bool throws : {false, true}) {
      SCOPED_TRACE(std::to_string(int(held)) + (throws ? " throws" : " held"));
      std::mutex mutex;
      std::condition_variable changed;
      bool arrived = false, released = false;
      std::vector<Step> steps;  // those the worker of the second photo reached
      auto hook = [&](Step step, size_t index) {
        if (index != 1) return;
        std::unique_lock<std::mutex> lock(mutex);
        steps.push_back(step);
        if (step != held) return;
        if (throws) throw std::runtime_error("a step that fails");
        arrived = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
      };
      {
        WorkAhead work(2, {}, uint64_t(64) << 20, hook);
        work.SetListing(photos);
        EXPECT_EQ(nullptr, work.OnOpen(photos[0], IdentityOf(photos[0])));
        work.Learn(expectation, true, true);
        if (throws) {
          // The failed preparation is the host's to do; the work ahead goes on.
          EXPECT_EQ(nullptr, work.OnOpen(photos[1], IdentityOf(photos[1])));
        } else {
          {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return arrived; });
          }
          // Drops the held job; the other worker prepares the third photo meanwhile.
          EXPECT_NE(nullptr, work.OnOpen(photos[2], IdentityOf(photos[2])));
          {
            std::lock_guard<std::mutex> lock(mutex);
            released = true;
          }
          changed.notify_all();
        }
        // The budget the dropped job held is free again: the last photo is prepared.
        EXPECT_NE(nullptr, work.OnOpen(photos[3], IdentityOf(photos[3])));
      }
      // Nothing of a job is done after the step at which it was dropped or failed.
      EXPECT_EQ(held, steps.back());
      EXPECT_EQ(size_t(int(held)) + 1, steps.size());
    }
  }
}

}  // namespace
}  // namespace host::image
