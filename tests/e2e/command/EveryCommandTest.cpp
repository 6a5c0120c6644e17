// One gallery, whichever command builds it: the same source change (a photo taken out, the
// style changed) made once and then carried into the gallery by `build` and by `play` of the
// action recorded with it gives the same pages, the same record of the gallery's files and the
// same remembered settings; what no photo needs any more is removed by each (kept by each with
// --keep-removed), and the summary says so on each. The dialog's rows are in the gui layer.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "CommandFixture.h"
#include "support/GallerySnapshot.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

enum class Change { kPhotoRemoved, kStyleChanged };
enum class Command { kBuild, kPlay };

// A gallery of its own under root: four photos, built with the table style and recorded.
struct OwnGallery {
  fs::path root, photos, gallery, config, action;
};

class EveryCommandTest : public CommandTest {
 protected:
  OwnGallery MakeGallery(const std::string& name) {
    OwnGallery s;
    s.root = temp.Path() / name;
    s.photos = s.root / "photos";
    s.gallery = s.root / "gallery";
    s.config = s.root / "config";
    s.action = s.root / "action.json";
    fs::create_directories(s.photos);
    for (const char* photo : {"harbour", "market", "tower", "bridge"}) {
      fixtures::WriteJpeg((s.photos / (std::string(photo) + ".jpg")).string(), 320, 240);
    }
    const CommandResult built =
        RunIn(s, {"build", s.photos.string(), s.gallery.string(), "--style", "表格", "--columns",
                  "3", "--site-name", "One gallery", "--record", s.action.string()});
    EXPECT_EQ(0, built.status) << built.Describe();
    return s;
  }

  // The command with the setup's own --config folder.
  CommandResult RunIn(const OwnGallery& s, std::vector<std::string> arguments) {
    arguments.push_back("--config");
    arguments.push_back(s.config.string());
    return RunVitrine(arguments, configHome);
  }

  // The files at the top of the config folder, the dialog's last used settings, with their texts.
  static std::map<std::string, std::string> TopFiles(const fs::path& config) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(config, ec)) {
      if (e.is_regular_file()) files[e.path().filename().string()] = Contents(e.path());
    }
    return files;
  }
};

TEST_F(EveryCommandTest, BuildAndPlayCarryAChangeIntoTheSameGallery) {
  const struct {
    Change change;
    bool keepRemoved;
  } kChanges[] = {
      {Change::kPhotoRemoved, false},
      {Change::kPhotoRemoved, true},
      {Change::kStyleChanged, false},
  };
  int row = 0;
  for (const auto& c : kChanges) {
    std::optional<testing_support::GallerySnapshot> byBuild;
    for (Command command : {Command::kBuild, Command::kPlay}) {
      const std::string shown =
          std::string(command == Command::kBuild ? "build" : "play") +
          (c.change == Change::kPhotoRemoved ? ", a photo removed" : ", the style changed") +
          (c.keepRemoved ? ", --keep-removed" : "");
      SCOPED_TRACE(shown);
      const OwnGallery s = MakeGallery("row" + std::to_string(row++));
      std::vector<std::string> arguments;
      if (command == Command::kBuild) {
        arguments = {"build", s.photos.string(), s.gallery.string()};
      } else {
        arguments = {"play", s.action.string()};
      }
      if (c.change == Change::kPhotoRemoved) {
        fs::remove(s.photos / "bridge.jpg");
      } else if (command == Command::kBuild) {
        arguments.insert(arguments.end(), {"--style", "简单"});
      } else {
        std::string action = Contents(s.action);
        const std::string recorded = "\"value\": \"表格\"";
        ASSERT_NE(std::string::npos, action.find(recorded));
        action.replace(action.find(recorded), recorded.size(), "\"value\": \"简单\"");
        std::ofstream(s.action, std::ios::binary | std::ios::trunc) << action;
      }
      if (c.keepRemoved) arguments.push_back("--keep-removed");
      const std::map<std::string, std::string> lastUsedBefore = TopFiles(s.config);

      const CommandResult result = RunIn(s, arguments);
      ASSERT_EQ(0, result.status) << result.Describe();
      const testing_support::GallerySnapshot snapshot =
          testing_support::SnapshotOf(s.gallery, s.config, s.root);

      // What each command must do by itself.
      const bool removesSomething = c.change == Change::kPhotoRemoved;
      const bool bridgeStays = c.change == Change::kStyleChanged || c.keepRemoved;
      EXPECT_EQ(bridgeStays, snapshot.files.count("pages/bridge.htm") == 1) << result.Describe();
      EXPECT_EQ(bridgeStays, snapshot.files.count("images/bridge.jpg") == 1) << result.Describe();
      const auto index = snapshot.texts.find("index.htm");
      ASSERT_NE(snapshot.texts.end(), index) << result.Describe();
      EXPECT_EQ(c.change == Change::kStyleChanged, Has(index->second, "bridge"))
          << result.Describe();
      if (removesSomething) {
        EXPECT_TRUE(
            Has(result.err, c.keepRemoved ? " of no photo kept (--keep-removed)" : " removed"))
            << result.Describe();
      }
      EXPECT_TRUE(
          Has(snapshot.remembered, c.change == Change::kStyleChanged ? "\"简单\"" : "\"表格\""))
          << snapshot.remembered;
      for (const std::string& file : snapshot.recorded) {
        EXPECT_TRUE(snapshot.files.count(file)) << "the record lists " << file << ", which is gone";
      }
      // The last used settings (the dialog's) are the dialog's alone.
      EXPECT_EQ(lastUsedBefore, TopFiles(s.config));

      if (!byBuild) {
        byBuild = snapshot;
      } else {
        EXPECT_TRUE(*byBuild == snapshot) << testing_support::DifferenceOf(*byBuild, snapshot);
      }
    }
  }
}

}  // namespace
}  // namespace e2e
