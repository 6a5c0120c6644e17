/*
 * Tests how a gallery action travels between descriptor, JSON text and file, and what is refused
 * on the way. BuiltDescriptor supplies a valid descriptor that the tests encode, store or damage.
 * The tables pair an input with a piece of text that the error must contain, so a refusal for the
 * wrong reason fails as well.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "ActionFile.h"
#include "GalleryOptions.h"
#include "platform/Platform.h"
#include "sdk/LmCodes.h"
#include "support/TempFolder.h"

namespace {

using app::Action;

// A descriptor as the command builds it, with texts outside ASCII.
host::Descriptor BuiltDescriptor() {
  app::GalleryOptions options;
  options.style = "水平画框";
  options.siteName = "假期 \"2026\"";
  options.thumbSize = "small";
  options.imagePercent = 40;
  options.linkColor = "#00ff00";
  host::Descriptor d;
  std::string error;
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this function
  // has to return a descriptor. The source folder goes in as ANSI, which the round trip below has
  // to turn back into UTF-8 text.
  EXPECT_TRUE(app::MakeActionDescriptor(
      options, {platform::Utf8ToAnsi("/照片/"), "/gallery/", "Site"}, &d, &error))
      << error;
  return d;
}

TEST(ActionFileTest, RoundTripKeepsEveryValueAndReadsAsJson) {
  Action action;
  action.playOption = 3;
  action.descriptor = BuiltDescriptor();
  const std::string text = app::EncodeAction(action);
  // Readable: UTF-8 texts as they are, one entry per key.
  EXPECT_NE(std::string::npos, text.find("水平画框")) << text;
  // The quotes are part of the search: the folder must stand as a complete JSON string, with both
  // slashes kept.
  EXPECT_NE(std::string::npos, text.find("\"/照片/\"")) << text;
  EXPECT_NE(std::string::npos, text.find("\"format\": \"vitrine action\"")) << text;

  Action back;
  std::string error;
  ASSERT_TRUE(app::DecodeAction(text, &back, &error)) << error;
  EXPECT_EQ(3, back.playOption);
  EXPECT_EQ(action.descriptor, back.descriptor);
  // Pins the list of keys separately from the comparison of the descriptors.
  EXPECT_EQ(action.descriptor.Keys(), back.descriptor.Keys());
}

TEST(ActionFileTest, DamagedOrForeignTextIsRefusedWithAReason) {
  const std::string good = app::EncodeAction(Action{2, BuiltDescriptor()});
  struct Case {
    std::string text;
    const char* reason;
  };
  // The rows go from text that is not JSON, through JSON of another kind, to actions with one
  // faulty part. Version 9 is refused as newer although its descriptor is a well-formed list, and
  // playOption fails both as the text "2" and as the number 7. The last rows reach into a
  // descriptor entry: one without type and value, one of an unknown type, one whose value does not
  // fit its type.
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
    // No row carries a playOption of 1, so a decoder that copied a row's value into the action
    // before finding the fault would show up in the check below.
    out.playOption = 1;
    std::string error;
    EXPECT_FALSE(app::DecodeAction(c.text, &out, &error)) << c.text;
    EXPECT_NE(std::string::npos, error.find(c.reason)) << c.text << "\n -> " << error;
    EXPECT_EQ(1, out.playOption) << "the action was touched: " << c.text;
    EXPECT_TRUE(out.descriptor.IsEmpty()) << c.text;
  }
}

TEST(ActionFileTest, FilesAreWrittenWholeAndReadBack) {
  testing_support::TempFolder temp;
  const std::filesystem::path path = temp.Path() / "动作.json";
  Action action{2, BuiltDescriptor()};
  std::string error;
  ASSERT_TRUE(app::WriteActionFile(path, action, &error)) << error;
  // The two writes to one path differ in playOption, 2 and then 3, so reading back 3 at the end
  // proves that the second write replaced the first.
  action.playOption = 3;
  ASSERT_TRUE(app::WriteActionFile(path, action, &error)) << error;
  // Replaced in place: no temporary file left beside it.
  EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(temp.Path()),
                             std::filesystem::directory_iterator()));
  Action back;
  ASSERT_TRUE(app::ReadActionFile(path, &back, &error)) << error;
  EXPECT_EQ(3, back.playOption);
  EXPECT_EQ(action.descriptor, back.descriptor);

  EXPECT_FALSE(app::ReadActionFile(temp.Path() / "missing.json", &back, &error));
  EXPECT_NE(std::string::npos, error.find("missing.json")) << error;
  // The folder "no" does not exist: writing an action does not make missing parents, and the error
  // has to name the file.
  EXPECT_FALSE(app::WriteActionFile(temp.Path() / "no" / "folder.json", action, &error));
  EXPECT_NE(std::string::npos, error.find("folder.json")) << error;
}

TEST(ActionFileTest, RecordingReplacesOnlyActions) {
  testing_support::TempFolder temp;
  std::string error;
  ASSERT_TRUE(app::WriteActionFile(temp.Path() / "old.json", {2, BuiltDescriptor()}, &error));
  // An empty file may be replaced although it is not an action. The files with foreign contents
  // below may not, even where they are valid JSON or have a "format" entry of their own.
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
    // error is shared by the rows; without clearing it, a message left from an earlier row could
    // satisfy the search below.
    error.clear();
    EXPECT_EQ(c.refusal == nullptr, app::CheckActionTarget(temp.Path() / c.name, &error))
        << c.name << ": " << error;
    if (c.refusal) {
      EXPECT_NE(std::string::npos, error.find(c.refusal)) << c.name << ": " << error;
    }
  }
}

TEST(ActionFileTest, CheckFindsWhatASilentRunWouldMiss) {
  std::string error;
  const host::Descriptor built = BuiltDescriptor();
  // The unchanged descriptor has to pass first, otherwise the refusals below would not show that a
  // row's change caused them.
  EXPECT_TRUE(app::CheckActionDescriptor(built, &error)) << error;

  struct Case {
    const char* change;
    std::function<void(host::Descriptor&)> apply;
    const char* key;  // named in the message; nullptr: still fine
  };
  // A required key is refused when it is missing and also when it has the wrong type, as with the
  // source folder put as text. The image size may go because BuiltDescriptor sets imagePercent to
  // 40, and a missing subfolder flag is accepted too.
  const Case cases[] = {
      {"no destination", [](host::Descriptor& d) { d.Erase(kLmKeyDestinationFolder); }, "OutD"},
      {"source as text", [](host::Descriptor& d) { d.PutText(kLmKeySourceFolder, "/p/"); }, "InpD"},
      {"no site name", [](host::Descriptor& d) { d.Erase(kLmKeySiteName); }, "Stnm"},
      {"custom size without pixels", [](host::Descriptor& d) { d.Erase(kLmKeyThumbnailPixels); },
       "ThDm"},
      {"quality as text", [](host::Descriptor& d) { d.PutText(kLmKeyImageQuality, "5"); }, "QEdt"},
      {"subfolders as integer",
       [](host::Descriptor& d) { d.PutInteger(kLmKeyIncludeSubfolders, 1); }, "InSd"},
      {"no image size but a percentage", [](host::Descriptor& d) { d.Erase(kLmKeyImageSize); },
       nullptr},
      {"no subfolder flag", [](host::Descriptor& d) { d.Erase(kLmKeyIncludeSubfolders); }, nullptr},
      {"a preset thumbnail without pixels",
       [](host::Descriptor& d) {
         // The size that BuiltDescriptor stores needs its pixels, as the "ThDm" row shows. This
         // row therefore switches to the large preset before erasing them, and the same missing
         // key is then accepted.
         d.PutEnumerated(kLmKeyThumbnailSize, kLmEnumThumbnailSize, kLmEnumThumbnailLarge);
         d.Erase(kLmKeyThumbnailPixels);
       },
       nullptr},
  };
  for (const Case& c : cases) {
    // Starts from a fresh copy, so the damage done by one row does not carry over into the next.
    host::Descriptor d = built;
    c.apply(d);
    error.clear();
    EXPECT_EQ(c.key == nullptr, app::CheckActionDescriptor(d, &error)) << c.change;
    if (c.key) {
      EXPECT_NE(std::string::npos, error.find(c.key)) << c.change << ": " << error;
    }
  }
}

}  // namespace
