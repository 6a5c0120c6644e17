// Recorded actions through the command: record, play, and what play does with actions that
// cannot be played silently.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "CommandFixture.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Runs the command again and again and judges each run by its exit status, its output text and the
// files it leaves. The usual path is a build that records its settings in a JSON action file, a
// change to the gallery, the photos or the action itself, and then a play that has only the action
// to go by. Because the gallery is emptied or stamped between the two runs, what play did can be
// told from what the build left. Refused actions must give status 1 and a message that names the
// cause. The closing tests cover the dialog, about and demo commands, which need no action.
bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class ActionTest : public CommandTest {
 protected:
  // Builds with settings other than the defaults and records them.
  void Record() {
    // The image size of 300 and the small thumbnails come back as the 300 and 50 that
    // ExpectGallery is given, so a play that fell back to default sizes would be noticed.
    const CommandResult result =
        Run({"build", photos.string(), gallery.string(), "--record", action.string(), "--style",
             "表格", "--site-name", "海边的假期", "--thumb-size", "small", "--image-size", "300",
             "--columns", "3", "--rows", "2", "--link-color", "#336699"});
    // A failed ASSERT leaves only this helper, not the test that called it, so the first failure
    // reported is the one to read.
    ASSERT_EQ(0, result.status) << result.Describe();
  }

  fs::path action = temp.Path() / "假期.json";
};

TEST_F(ActionTest, PlayingARecordedActionMakesTheSameGallery) {
  Record();
  // Readable JSON in UTF-8 with the run's settings.
  const nlohmann::json json = nlohmann::json::parse(FileBytes(action));
  EXPECT_EQ("vitrine action", json.at("format"));
  // 2 is kLmDialogSilent: the action plays without showing the dialog.
  EXPECT_EQ(2, json.at("playOption"));
  EXPECT_TRUE(Has(FileBytes(action), "海边的假期"));

  ExpectGallery(gallery, photoList, 300, 50);
  // Keyed by the path inside the gallery, so comparing the two maps catches a missing, an added
  // and a changed page alike.
  std::map<std::string, std::string> pages;
  for (const fs::path& page : CheckLinks(gallery).pages) {
    pages[fs::relative(page, gallery).string()] = FileBytes(page);
  }
  // Emptied, not removed: an action whose folder is gone needs the dialog.
  for (const auto& entry : fs::directory_iterator(gallery)) fs::remove_all(entry.path());

  const CommandResult played = Run({"play", action.string()});
  ASSERT_EQ(0, played.status) << played.Describe();
  ExpectGallery(gallery, photoList, 300, 50);
  std::map<std::string, std::string> again;
  for (const fs::path& page : CheckLinks(gallery).pages) {
    again[fs::relative(page, gallery).string()] = FileBytes(page);
  }
  EXPECT_EQ(pages, again);
  // Silent runs leave the last used settings alone; the config folder holds only what the
  // build remembers of its galleries.
  for (const auto& entry : fs::directory_iterator(config)) {
    EXPECT_EQ("galleries", entry.path().filename()) << "the registry was written";
  }
}

// The files of gallery and its albums by their path in it, each with its bytes if it is a page.
std::map<std::string, std::string> FilesUnder(const fs::path& gallery) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(gallery)) {
    if (!entry.is_regular_file()) continue;
    const bool isPage = entry.path().extension() == ".htm";
    // Files other than pages get an empty string, so for images the comparison covers their
    // presence and path, not their bytes.
    files[fs::relative(entry.path(), gallery).string()] = isPage ? FileBytes(entry.path()) : "";
  }
  return files;
}

TEST_F(ActionTest, AnActionOfAlbumsPlaysAsTheAlbumBuild) {
  WritePhotos(photos / "trip");
  const CommandResult built = Run({"build", photos.string(), gallery.string(), "--albums",
                                   "--columns", "2", "--record", action.string()});
  ASSERT_EQ(0, built.status) << built.Describe();
  const std::map<std::string, std::string> files = FilesUnder(gallery);
  // Without this check, two galleries that both lack the album would compare as equal below.
  ASSERT_EQ(1u, files.count("trip/index.htm"));
  const std::string below = "albums below the top";
  const size_t albums = built.err.find(below);
  ASSERT_NE(std::string::npos, albums) << built.err;
  // Cuts the album clause out of the build's summary without knowing the number in it. With the
  // ';' at 40 and the 20-character phrase at 44, substr(40, 44 + 20 - 40) takes 24 characters,
  // from the ';' through "top".
  const size_t count = built.err.rfind(';', albums);
  for (const auto& entry : fs::directory_iterator(gallery)) fs::remove_all(entry.path());

  // The same albums, pages and images again, from the action alone.
  const CommandResult played = Run({"play", action.string()});
  ASSERT_EQ(0, played.status) << played.Describe();
  EXPECT_TRUE(Has(played.err, built.err.substr(count, albums + below.size() - count)))
      << played.err;
  EXPECT_TRUE(Has(played.err, ", the action's settings")) << played.err;
  EXPECT_EQ(files, FilesUnder(gallery));
}

TEST_F(ActionTest, PlayCanRecordWhatItPlayed) {
  Record();
  const fs::path second = temp.Path() / "again.json";
  const CommandResult played = Run({"play", action.string(), "--record", second.string()});
  ASSERT_EQ(0, played.status) << played.Describe();
  // Only the settings are compared; the other members of the two files may differ.
  EXPECT_EQ(nlohmann::json::parse(FileBytes(action)).at("descriptor"),
            nlohmann::json::parse(FileBytes(second)).at("descriptor"));
}

TEST_F(ActionTest, AStyleThatIsGoneGivesWayToTheDefault) {
  Record();
  std::string text = FileBytes(action);
  // Matches the file's exact spacing, one blank after the colon. The ASSERT below stops the test
  // if that layout changes, before replace is given a position that does not exist.
  const std::string recorded = "\"value\": \"表格\"";
  ASSERT_NE(std::string::npos, text.find(recorded)) << text;
  text.replace(text.find(recorded), recorded.size(), "\"value\": \"旧样式\"");
  // The temporary stream is closed at the end of this statement, so the whole text is on disk
  // before play reads it.
  std::ofstream(action, std::ios::binary) << text;
  const CommandResult played = Run({"play", action.string()});
  EXPECT_EQ(0, played.status) << played.Describe();
  EXPECT_TRUE(Has(played.err, "\"旧样式\" is not installed; the style \"简单\" is used"))
      << played.Describe();
}

TEST_F(ActionTest, AMissingFolderIsNamedWithoutADisplay) {
  Record();
  fs::rename(photos, temp.Path() / "moved");
  // The stamps show that a play refused for its missing source leaves the existing gallery as it
  // was.
  const auto galleryBefore = Stamps(gallery);
  const CommandResult played = Run({"play", action.string()});
  EXPECT_EQ(1, played.status) << played.Describe();
  EXPECT_TRUE(Has(played.err, "source folder " + photos.string())) << played.Describe();
  EXPECT_TRUE(Has(played.err, "no longer exists")) << played.Describe();
  EXPECT_TRUE(Has(played.err, "Put the folder back")) << played.Describe();
  EXPECT_EQ(galleryBefore, Stamps(gallery));

  const CommandResult dialog = Run({"play", action.string(), "--dialog"});
  EXPECT_EQ(1, dialog.status) << dialog.Describe();
  EXPECT_TRUE(Has(dialog.err, "display")) << dialog.Describe();
}

TEST_F(ActionTest, DamagedOrForeignActionsGiveAClearMessage) {
  Record();
  const std::string good = FileBytes(action);
  nlohmann::json noDestination = nlohmann::json::parse(good);
  // A reference into noDestination, so the erase below changes the document that is dumped later.
  nlohmann::json& entries = noDestination["descriptor"];
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if ((*it)["key"] == "OutD") {
      entries.erase(it);
      // The erase invalidates the iterator, so the loop must end here.
      break;
    }
  }
  struct Case {
    std::string text;
    std::string message;
  };
  // The cases fail at different stages: text that does not parse, valid JSON of another kind, and
  // a proper action that lacks one key it needs.
  const Case cases[] = {
      {good.substr(0, good.size() / 3), "not valid JSON"},
      {"{\"actions\": []}", "not a vitrine action"},
      {"\xff\xfe\x00\x01", "not valid JSON"},
      {noDestination.dump(), "\"OutD\""},
  };
  for (const Case& c : cases) {
    const fs::path file = temp.Path() / "bad.json";
    std::ofstream(file, std::ios::binary) << c.text;
    const CommandResult played = Run({"play", file.string()});
    EXPECT_EQ(1, played.status) << c.message << "\n" << played.Describe();
    EXPECT_TRUE(Has(played.err, "bad.json")) << played.Describe();
    EXPECT_TRUE(Has(played.err, c.message)) << played.Describe();
  }
}

TEST_F(ActionTest, ActionsThatAreNoFilesOrNestTooDeepAreRefusedAtOnce) {
  const fs::path fifo = temp.Path() / "fifo.json";
  // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here.
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  const fs::path zero = temp.Path() / "zero.json";
  // /dev/zero never reaches an end of file. The link has to be followed for the message to speak
  // of a device.
  fs::create_symlink("/dev/zero", zero);
  // Once a crash: the reader followed every level down.
  const fs::path deep = temp.Path() / "deep.json";
  {
    std::ofstream out(deep, std::ios::binary);
    out << R"({"format": "vitrine action", "version": 1, "descriptor": [{"key": "Lctn", )";
    // Each round opens a list and an object, so 100000 rounds add 200000 levels to the 3 already
    // open. The second loop closes them all again, which keeps the text well-formed: depth is the
    // only ground for refusing it.
    for (int i = 0; i < 100000; ++i) out << R"("type": "list", "value": [{)";
    out << R"("type": "list", "value": [])";
    for (int i = 0; i < 100000; ++i) out << "}]";
    out << "}]}";
  }
  const struct {
    fs::path file;
    const char* message;
  } kCases[] = {
      {fifo, "it is a FIFO, not a regular file"},
      {zero, "it is a device, not a regular file"},
      {deep, "nests deeper than"},
  };
  for (const auto& c : kCases) {
    const CommandResult played = Run({"play", c.file.string()}, kRefusesQuickly);
    EXPECT_EQ(1, played.status) << played.Describe();
    EXPECT_TRUE(Has(played.err, c.file.filename().string())) << played.Describe();
    EXPECT_TRUE(Has(played.err, c.message)) << played.Describe();
  }
}

TEST_F(ActionTest, ASettingsFileThatIsNoFileStopsTheRunBeforeItWaitsOnIt) {
  Record();
  const fs::path selections = gallery / "UserSelections.txt";
  // mkfifo fails on a path that exists, so the file left by the recorded build has to go first.
  fs::remove(selections);
  ASSERT_EQ(0, mkfifo(selections.c_str(), 0600));
  // Taken once the FIFO is in place, so that swap does not count as a change made by the runs.
  const auto before = Stamps(gallery);
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"build", photos.string(), gallery.string()},
        std::vector<std::string>{"play", action.string()}}) {
    const CommandResult result = Run(command, kRefusesQuickly);
    EXPECT_EQ(1, result.status) << result.Describe();
    EXPECT_TRUE(Has(result.err, selections.string() + " is a FIFO")) << result.Describe();
    EXPECT_TRUE(Has(result.err, "Remove it")) << result.Describe();
  }
  EXPECT_EQ(before, Stamps(gallery));
}

TEST_F(CommandTest, DialogNeedsADisplay) {
  const CommandResult result = Run({"dialog"});
  EXPECT_EQ(1, result.status) << result.Describe();
  EXPECT_TRUE(Has(result.err, "display")) << result.Describe();
}

TEST_F(CommandTest, AboutPrintsItsTextsWithoutADisplay) {
  const CommandResult result = Run({"about"});
  EXPECT_EQ(0, result.status) << result.Describe();
  EXPECT_TRUE(Has(result.out, "Vitrine")) << result.Describe();
  EXPECT_TRUE(Has(result.out, "版本 6.0")) << result.Describe();
}

TEST_F(CommandTest, DemoMakesPhotosAndAGallery) {
  const fs::path demo = temp.Path() / "demo";
  const CommandResult first = Run({"demo", demo.string()});
  ASSERT_EQ(0, first.status) << first.Describe();
  // rfind with position 0 can match only at the start, so this tests that the output begins with
  // the address.
  EXPECT_EQ(0u, first.out.rfind("file:///", 0)) << first.Describe();
  const std::vector<std::string> photoNames = FileNames(demo / "photos");
  EXPECT_GE(photoNames.size(), 8u);
  EXPECT_EQ(photoNames.size(), FileNames(demo / "gallery" / "thumbnails").size());
  const LinkReport links = CheckLinks(demo / "gallery");
  EXPECT_TRUE(links.broken.empty()) << ::testing::PrintToString(links.broken);

  const CommandResult second = Run({"demo", demo.string()});
  ASSERT_EQ(0, second.status) << second.Describe();
  // The leading blank keeps a count such as "10 exported" from matching.
  EXPECT_TRUE(Has(second.err, " 0 exported")) << second.Describe();
}

}  // namespace
}  // namespace e2e
