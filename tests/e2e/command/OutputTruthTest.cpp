// Galleries that hold what their settings say, through the command: outputs that are never
// wrongly up to date, settings that survive the gallery's record and the action, and pages
// whose tokens and links hold with large templates and frame sets.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <map>

#include "CommandFixture.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Truncation matters when the new text is shorter: "no photo" has to replace a whole JPEG with no
// tail of the old bytes left behind it.
void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// From the bytes: libvips keeps loads of a file name in its cache, and the cases make the same
// names again.
int WidthOf(const fs::path& image) {
  const std::string bytes = FileBytes(image);
  // libvips does not copy the buffer, so bytes has to outlive the image; here the width is read
  // before either goes.
  return vips::VImage::new_from_buffer(bytes.data(), bytes.size(), "").width();
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class OutputTruthTest : public CommandTest {
 protected:
  // The members below are initialised before this body runs, so few and styles already hold their
  // paths. The cases measure a.jpg, whose 800 pixels of width give the expected numbers.
  OutputTruthTest() {
    fs::create_directories(styles);
    fs::create_directories(few);
    fixtures::WriteJpeg((few / "a.jpg").string(), 800, 600);
    fixtures::WriteJpeg((few / "b.jpg").string(), 600, 800);
    fixtures::WriteJpeg((few / "c.jpg").string(), 400, 300);
  }

  // One run of the command; before, when given, changes files first. says, when given, is a
  // text its standard error holds.
  struct Step {
    std::function<void()> before;
    std::vector<std::string> arguments;
    int status = 0;
    RunOptions options = {};
    std::string says = {};
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    // Gets the result of the last step only, so what earlier steps did has to be read from the
    // gallery.
    std::function<void(const CommandResult& last)> check;
  };

  // Only puts the arguments together and runs nothing; an empty source stands for few. The loop in
  // the test adds --config.
  std::vector<std::string> Build(std::vector<std::string> options, const fs::path& source = {}) {
    std::vector<std::string> arguments = {"build", (source.empty() ? few : source).string(),
                                          gallery.string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return arguments;
  }
  // A copy of an installed style under name, with edit applied to one of its files; the
  // options that choose it.
  std::vector<std::string> StyleCopy(const char* name, const char* style, const char* file,
                                     std::function<std::string(std::string)> edit) {
    // The copy does not overwrite, so a name can serve only once within a test.
    const fs::path copy = styles / name;
    fs::copy(InstalledStyles() / style, copy, fs::copy_options::recursive);
    WriteAll(copy / file, edit(FileBytes(copy / file)));
    return {"--styles", styles.string(), "--style", name};
  }
  // Keeps the folder itself. Whatever a later play leaves here was made by that play, from the
  // settings in the action.
  void EmptyGallery() {
    for (const auto& entry : fs::directory_iterator(gallery)) fs::remove_all(entry.path());
  }

  fs::path few = temp.Path() / "few";
  // Holds the style copies of the cases.
  fs::path styles = temp.Path() / "styles";
  fs::path action = temp.Path() / "action.json";
};

TEST_F(OutputTruthTest, EachCase) {
  // A photo that cannot be opened keeps its time: only its content is swapped.
  std::string photoBytes;
  fs::file_time_type photoTime;
  const fs::path photo = few / "a.jpg";
  const auto spoil = [&] {
    photoBytes = FileBytes(photo);
    photoTime = fs::last_write_time(photo);
    WriteAll(photo, "no photo");
    fs::last_write_time(photo, photoTime);
  };
  const auto mend = [&] {
    WriteAll(photo, photoBytes);
    fs::last_write_time(photo, photoTime);
  };
  // Enough photos that a build is still busy when it is killed.
  const fs::path many = temp.Path() / "many";
  fs::create_directories(many);
  for (int i = 0; i < 20; ++i) {
    const std::string name = std::string("p").append(std::to_string(100 + i)).append(".jpg");
    fixtures::WriteJpeg((many / name).string(), 1000, 750);
  }
  // The write times of the gallery images; safe while a build renames files into place.
  const auto imageTimes = [&] {
    std::map<std::string, fs::file_time_type> times;
    std::error_code ec;
    for (fs::directory_iterator it(gallery / "images", ec), end; !ec && it != end;
         it.increment(ec)) {
      if (it->path().extension() != ".jpg") continue;
      const fs::file_time_type time = fs::last_write_time(it->path(), ec);
      if (!ec) times[it->path().filename().string()] = time;
    }
    return times;
  };
  std::map<std::string, fs::file_time_type> firstImages;
  const RunOptions killAtFirstNewImage = {
      .interruptWhen =
          [&] {
            for (const auto& [name, time] : imageTimes()) {
              if (firstImages.count(name) != 0 && firstImages[name] != time) return true;
            }
            return false;
          },
      .interruptSignal = SIGKILL};
  std::vector<std::string> manyBuild = Build({}, many);
  std::vector<std::string> manyAt11 = Build({"--quality", "11"}, many);

  // A photo whose name, 255 bytes, is the longest the file system holds: its outputs cannot have
  // ".jpg" added to it.
  const fs::path named = temp.Path() / "named";
  const std::string longName = std::string(253, 'z') + ".t";
  fs::copy(few, named, fs::copy_options::recursive);
  fs::copy_file(few / "a.jpg", named / longName);

  std::vector<std::string> bigCell =
      StyleCopy("大格", "简单", "Thumbnail.htm", [](std::string cell) {
        std::string drawing = "<svg viewBox=\"0 0 64 64\">";
        while (drawing.size() < 70 * 1024) drawing += "<path d=\"M0 0h1v1z\"/>\n";
        return cell + drawing + "</svg>";
      });
  bigCell.insert(bigCell.end(), {"--columns", "3"});
  std::vector<std::string> frames =
      StyleCopy("画框", "垂直画框", "SubPage.htm", [](std::string page) {
        const size_t body = page.rfind("</body>");
        return page.insert(body == std::string::npos ? page.size() : body,
                           "<a href=%CURRENTINDEX%>i</a>\n<a href=%NEXTINDEX%>n</a>\n");
      });
  frames.insert(frames.end(), {"--columns", "1", "--rows", "1"});
  const std::vector<Case> cases = {
      {"a stale output of a photo that cannot be opened goes",
       {{{}, Build({})},
        {spoil, Build({"--image-size", "200"})},
        {mend, Build({"--image-size", "200"})}},
       [&](const CommandResult& last) {
         EXPECT_EQ(200, WidthOf(gallery / "images" / "a.jpg"));
         EXPECT_TRUE(Has(last.err, "1 exported, 2 up to date")) << last.Describe();
       }},
      {"a killed build leaves no image that passes for up to date",
       {{{}, manyBuild},
        {[&] { firstImages = imageTimes(); }, manyAt11, -1, killAtFirstNewImage},
        {{}, manyBuild}},
       [&](const CommandResult& last) {
         EXPECT_TRUE(Has(last.err, "20 exported, 0 up to date")) << last.Describe();
       }},
      {"percent mode is recorded after the four values",
       {{{}, Build({"--image-percent", "40", "--plugin-defaults"})}},
       [&](const CommandResult&) {
         // The shipped style asks for copies, which are noted after the percent pair.
         EXPECT_EQ("75 1 350 5 1 40 1 1 0 ", FileBytes(gallery / "UserSelections.txt"));
         EXPECT_EQ(320, WidthOf(gallery / "images" / "a.jpg"));
       }},
      {"leaving percent mode makes the images again",
       {{{}, Build({"--image-percent", "40"})}, {{}, Build({"--image-size", "350"})}},
       [&](const CommandResult&) {
         // A new gallery's settings, which keep photos at their own size, with the copies the
         // shipped style asks for.
         EXPECT_EQ("200 1 350 7 0 0 1 1 1 ", FileBytes(gallery / "UserSelections.txt"));
         EXPECT_EQ(350, WidthOf(gallery / "images" / "a.jpg"));
       }},
      {"percent mode travels with the action",
       {{{}, Build({"--image-percent", "40", "--record", action.string()})},
        {[&] { EmptyGallery(); }, {"play", action.string()}}},
       [&](const CommandResult&) { EXPECT_EQ(320, WidthOf(gallery / "images" / "a.jpg")); }},
      {"a thumbnail preset plays as its own size",
       {{{}, Build({"--record", action.string(), "--plugin-defaults"})},
        {[&] {
           std::string text = FileBytes(action);
           const size_t at = text.find("\"ThMd\"");
           ASSERT_NE(std::string::npos, at) << text;
           WriteAll(action, text.replace(at, 6, "\"ThSm\""));
           EmptyGallery();
         },
         {"play", action.string()}}},
       [&](const CommandResult&) { EXPECT_EQ(50, WidthOf(gallery / "thumbnails" / "a.jpg")); }},
      {"a photo whose outputs cannot be named is named, counted as failed, and the rest built",
       {{{}, Build({}, named), 0, {}, "3 images, 3 exported, 0 up to date, 1 failed"},
        {{}, Build({}, named), 0, {}, "3 images, 0 exported, 3 up to date, 1 failed"}},
       [&](const CommandResult& last) {
         EXPECT_TRUE(Has(last.err, "skipped: could not export " + longName +
                                       ": the name of its output in images would be 257 bytes"))
             << last.Describe();
         for (const char* kept : {"images/a.jpg", "thumbnails/b.jpg", "pages/c.htm"}) {
           EXPECT_TRUE(fs::is_regular_file(gallery / kept)) << kept;
         }
       }},
      {"a thumbnail cell of 70 KB has every token replaced",
       {{{}, Build(bigCell)}},
       [&](const CommandResult&) {
         const std::string index = FileBytes(gallery / "index.htm");
         EXPECT_FALSE(Has(index, "%THUMBNAILSRC%") || Has(index, "%IMAGEPAGE%"));
         EXPECT_TRUE(Has(index, "thumbnails/a.jpg"));
       }},
      {"a frame-set style with more photos than an index page holds links its one index page",
       {{{}, Build(frames)}},
       [&](const CommandResult&) {
         EXPECT_FALSE(fs::exists(gallery / "index_2.htm"));
         EXPECT_TRUE(Has(FileBytes(gallery / "pages" / "c.htm"), "\"../index.htm\""));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(temp.Path() / "out");
    CommandResult last;
    for (Step step : c.steps) {
      if (step.before) step.before();
      step.arguments.push_back("--config");
      step.arguments.push_back(config.string());
      last = RunVitrine(step.arguments, configHome, step.options);
      ASSERT_EQ(step.status, last.status) << last.Describe();
      EXPECT_TRUE(Has(last.err, step.says)) << last.Describe();
    }
    c.check(last);
    for (const std::string& broken : CheckLinks(gallery).broken) ADD_FAILURE() << broken;
  }
}

}  // namespace
}  // namespace e2e
