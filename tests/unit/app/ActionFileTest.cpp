/*
 * Checks how actions are turned into JSON text and back, stored in files, and examined before use.
 * The tests share one descriptor built from gallery options, so they work on what the command
 * itself would produce. Tables of cases then damage or change one thing at a time and compare both
 * the outcome and a piece of the message, because the reason given to the user is part of what is
 * tested.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "cli/GalleryOptions.h"
#include "platform/Platform.h"
#include "sdk/LmCodes.h"
#include "session/ActionFile.h"
#include "support/TempFolder.h"

namespace {

using app::Action;

// A descriptor as the command builds it, with texts outside ASCII.
host::Descriptor BuiltDescriptor() {
  // The values are picked for the tests below: Chinese text for the encoding, quotes in the site
  // name for JSON escaping, and a percentage that lets the descriptor pass without an image size.
  app::GalleryOptions options;
  options.style = "水平画框";
  options.siteName = "假期 \"2026\"";
  options.thumbSize = "small";
  options.imagePercent = 40;
  options.linkColor = "#00ff00";
  host::Descriptor d;
  const host::Status made =
      app::MakeActionDescriptor(options, {platform::Utf8ToAnsi("/照片/"), "/gallery/", "Site"}, &d);
  // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning a
  // descriptor cannot do.
  EXPECT_TRUE(made.IsOk()) << made.Message();
  return d;
}

TEST(ActionFileTest, RoundTripKeepsEveryValueAndReadsAsJson) {
  Action action;
  action.playOption = 3;
  action.descriptor = BuiltDescriptor();
  const std::string text = app::EncodeAction(action);
  // Readable: UTF-8 texts as they are, one entry per key.
  EXPECT_NE(std::string::npos, text.find("水平画框")) << text;
  // The folder went in as ANSI bytes, so finding it here in UTF-8 shows that paths are converted
  // when encoded.
  EXPECT_NE(std::string::npos, text.find("\"/照片/\"")) << text;
  EXPECT_NE(std::string::npos, text.find("\"format\": \"vitrine action\"")) << text;

  Action back;
  const host::Status decoded = app::DecodeAction(text, &back);
  // Fatal, since comparing the action makes no sense once decoding has failed.
  ASSERT_TRUE(decoded.IsOk()) << decoded.Message();
  EXPECT_EQ(3, back.playOption);
  EXPECT_EQ(action.descriptor, back.descriptor);
  EXPECT_EQ(action.descriptor.Keys(), back.descriptor.Keys());
}

TEST(ActionFileTest, DamagedOrForeignTextIsRefusedWithAReason) {
  const std::string good = app::EncodeAction(Action{2, BuiltDescriptor()});
  struct Case {
    std::string text;
    const char* reason;
  };
  // The cases go deeper step by step: text that does not parse, JSON of another kind, a missing or
  // too high version, a play option of the wrong type or out of range, then faults in the
  // descriptor. Those last ones carry no playOption and still expect the descriptor to be named,
  // so its absence must not be what is reported.
  const Case cases[] = {
      {"", "not valid JSON"},
      {good.substr(0, good.size() / 2), "not valid JSON"},
      {"\x89PNG\r\n\x1a\n\0\0", "not valid JSON"},
      {"[1, 2]", "not a vitrine action"},
      {R"({"name": "a preset", "version": 1})", "not a vitrine action"},
      {R"({"format": "vitrine action"})", "\"version\""},
      {R"({"format": "vitrine action", "version": 9, "descriptor": []})", "newer"},
      {R"({"format": "vitrine action", "version": 1, "playOption": "2", "descriptor": []})",
       "playOption"},
      {R"({"format": "vitrine action", "version": 1, "playOption": 7, "descriptor": []})",
       "playOption"},
      {R"({"format": "vitrine action", "version": 1})", "no \"descriptor\""},
      {R"({"format": "vitrine action", "version": 1, "descriptor": 5})", "descriptor"},
      {R"({"format": "vitrine action", "version": 1, "descriptor": [{"key": "Stln"}]})",
       "descriptor"},
      {R"({"format": "vitrine action", "version": 1,
           "descriptor": [{"key": "Stln", "type": "colour", "value": 1}]})",
       "descriptor"},
      {R"({"format": "vitrine action", "version": 1,
           "descriptor": [{"key": "ImDm", "type": "integer", "value": "big"}]})",
       "descriptor"},
  };
  for (const Case& c : cases) {
    Action out;
    // A marker that no case text contains: if decoding stored a play option before it failed, the
    // 1 would be gone. A refused text must leave the caller's action as it was.
    out.playOption = 1;
    const host::Status decoded = app::DecodeAction(c.text, &out);
    EXPECT_FALSE(decoded.IsOk()) << c.text;
    EXPECT_NE(std::string::npos, decoded.Message().find(c.reason))
        << c.text << "\n -> " << decoded.Message();
    EXPECT_EQ(1, out.playOption) << "the action was touched: " << c.text;
    EXPECT_TRUE(out.descriptor.IsEmpty()) << c.text;
  }
}

// The file name is outside ASCII on purpose, so the path handling is tested along with the
// contents.
TEST(ActionFileTest, FilesAreWrittenWholeAndReadBack) {
  testing_support::TempFolder temp;
  const std::filesystem::path path = temp.Path() / "动作.json";
  Action action{2, BuiltDescriptor()};
  host::Status s = app::WriteActionFile(path, action);
  ASSERT_TRUE(s.IsOk()) << s.Message();
  // The second write differs only in the play option, so reading back 3 proves that the existing
  // file was replaced.
  action.playOption = 3;
  s = app::WriteActionFile(path, action);
  ASSERT_TRUE(s.IsOk()) << s.Message();
  // Replaced in place: no temporary file left beside it.
  EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(temp.Path()),
                             std::filesystem::directory_iterator()));
  Action back;
  s = app::ReadActionFile(path, &back);
  ASSERT_TRUE(s.IsOk()) << s.Message();
  EXPECT_EQ(3, back.playOption);
  EXPECT_EQ(action.descriptor, back.descriptor);

  s = app::ReadActionFile(temp.Path() / "missing.json", &back);
  EXPECT_EQ(kLmErrFileNotFound, s.Code()) << s.Message();
  EXPECT_NE(std::string::npos, s.Message().find("missing.json")) << s.Message();
  // The folder "no" does not exist, and writing must fail and name the file instead of creating
  // the folder.
  s = app::WriteActionFile(temp.Path() / "no" / "folder.json", action);
  EXPECT_FALSE(s.IsOk());
  EXPECT_NE(std::string::npos, s.Message().find("folder.json")) << s.Message();
}

// An existing file may be overwritten only if it is empty or already an action, which keeps a
// mistyped path from destroying a photo or another program's JSON.
TEST(ActionFileTest, RecordingReplacesOnlyActions) {
  testing_support::TempFolder temp;
  ASSERT_TRUE(app::WriteActionFile(temp.Path() / "old.json", {2, BuiltDescriptor()}).IsOk());
  // Written with no contents: an empty file holds nothing to lose, so it counts as free to use.
  temp.Write("empty.json");
  temp.Write("photo.jpg", "\xFF\xD8\xFF\xE0 pixels");
  temp.Write("other.json", R"({"format": "something else"})");
  temp.Write("list.json", "[1, 2]");
  temp.MakeFolder("folder");
  struct Case {
    const char* name;
    const char* refusal;  // nullptr: may be written
  };
  const Case cases[] = {
      {"new.json", nullptr},
      {"old.json", nullptr},
      {"empty.json", nullptr},
      {"photo.jpg", "is not a vitrine action"},
      {"other.json", "is not a vitrine action"},
      {"list.json", "is not a vitrine action"},
      {"folder", "is a folder"},
      {"missing/new.json", "does not exist"},
  };
  for (const Case& c : cases) {
    // This only asks whether the target may be written. Nothing is stored, so the cases do not
    // affect each other.
    const host::Status target = app::CheckActionTarget(temp.Path() / c.name);
    EXPECT_EQ(c.refusal == nullptr, target.IsOk()) << c.name << ": " << target.Message();
    if (c.refusal) {
      EXPECT_NE(std::string::npos, target.Message().find(c.refusal))
          << c.name << ": " << target.Message();
    }
  }
}

TEST(ActionFileTest, CheckFindsWhatASilentRunWouldMiss) {
  const host::Descriptor built = BuiltDescriptor();
  // The unchanged descriptor must pass first; otherwise a failure in the table could come from
  // something other than the change made there.
  const host::Status complete = app::CheckActionDescriptor(built);
  EXPECT_TRUE(complete.IsOk()) << complete.Message();

  struct Case {
    const char* change;
    std::function<void(host::Descriptor&)> apply;
    const char* key;  // named in the message; nullptr: still fine
    LmErr code;
  };
  // An absent key and a value of the wrong type have separate error codes. Some keys are needed
  // only in company: erasing the thumbnail pixels fails for the size as built, but passes once the
  // size is the large preset. The image size may go because the percentage remains, and the
  // subfolder flag may be absent but not an integer.
  const Case cases[] = {
      {"no destination", [](host::Descriptor& d) { d.Erase(kLmKeyDestinationFolder); }, "OutD",
       kLmErrKeyMissing},
      {"source as text", [](host::Descriptor& d) { d.PutText(kLmKeySourceFolder, "/p/"); }, "InpD",
       kLmErrWrongType},
      {"no site name", [](host::Descriptor& d) { d.Erase(kLmKeySiteName); }, "Stnm",
       kLmErrKeyMissing},
      {"custom size without pixels", [](host::Descriptor& d) { d.Erase(kLmKeyThumbnailPixels); },
       "ThDm", kLmErrKeyMissing},
      {"quality as text", [](host::Descriptor& d) { d.PutText(kLmKeyImageQuality, "5"); }, "QEdt",
       kLmErrWrongType},
      {"subfolders as integer",
       [](host::Descriptor& d) { d.PutInteger(kLmKeyIncludeSubfolders, 1); }, "InSd",
       kLmErrWrongType},
      {"no image size but a percentage", [](host::Descriptor& d) { d.Erase(kLmKeyImageSize); },
       nullptr, kLmNoError},
      {"no subfolder flag", [](host::Descriptor& d) { d.Erase(kLmKeyIncludeSubfolders); }, nullptr,
       kLmNoError},
      {"a preset thumbnail without pixels",
       [](host::Descriptor& d) {
         d.PutEnumerated(kLmKeyThumbnailSize, kLmEnumThumbnailSize, kLmEnumThumbnailLarge);
         d.Erase(kLmKeyThumbnailPixels);
       },
       nullptr, kLmNoError},
  };
  for (const Case& c : cases) {
    // Each change works on a fresh copy, so no case inherits the damage of the one before.
    host::Descriptor d = built;
    c.apply(d);
    const host::Status checked = app::CheckActionDescriptor(d);
    EXPECT_EQ(c.code, checked.Code()) << c.change << ": " << checked.Message();
    // The message must contain the four-letter code of the key at fault, so a user can find the
    // entry in the file.
    if (c.key) {
      EXPECT_NE(std::string::npos, checked.Message().find(c.key))
          << c.change << ": " << checked.Message();
    }
  }
}

}  // namespace
