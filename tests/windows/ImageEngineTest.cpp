// The Windows test host's image engine on stb: what the gallery comparison cannot show. Files
// that are no images, the sizes and pixels of the operations, saving under a Chinese name, and
// the events of a user's open document (select, duplicate) and of a refused request.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/FileContents.h"
#include "base/Utf8Path.h"
#include "image/stb/StbDocument.h"
#include "image/stb/StbImageEngine.h"
#include "platform/Platform.h"
#include "sdk/LmCodes.h"

namespace {

namespace fs = std::filesystem;
using host::Descriptor;
using host::image::StbDocument;
using host::image::StbImageEngine;

void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

class StbEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temporary[MAX_PATH];
    ASSERT_NE(0u, GetTempPathW(MAX_PATH, temporary));
    folder_ = fs::path(temporary) / (L"stb-engine-" + std::to_wstring(GetCurrentProcessId()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // A UTF-8 path in the test's folder.
  std::string PathOf(const std::string& utf8Name) const {
    return host::PathUtf8(folder_ / host::Utf8Path(utf8Name));
  }
  // Writes a PNG of channels x width x height pixels.
  std::string WritePng(const std::string& name, int width, int height, int channels,
                       const std::vector<uint8_t>& pixels) {
    std::string bytes;
    EXPECT_TRUE(stbi_write_png_to_func(AppendBytes, &bytes, width, height, channels, pixels.data(),
                                       width * channels));
    EXPECT_TRUE(host::WriteFileAtomically(host::Utf8Path(PathOf(name)), bytes).IsOk());
    return PathOf(name);
  }
  std::unique_ptr<StbDocument> Open(const std::string& path) {
    std::unique_ptr<StbDocument> document;
    host::Status status = StbDocument::Open(path, 1'000'000, &document);
    EXPECT_TRUE(status.IsOk()) << status.Message();
    return document;
  }
  // The pixels of a saved JPEG, as RGB.
  std::vector<uint8_t> ReadJpeg(const std::string& path, int* width, int* height) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(host::ReadWholeFile(host::Utf8Path(path), &bytes).IsOk());
    int channels = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(bytes.data(), int(bytes.size()), width, height, &channels, 3);
    EXPECT_NE(nullptr, pixels);
    std::vector<uint8_t> rgb(pixels, pixels + size_t(*width) * size_t(*height) * 3);
    stbi_image_free(pixels);
    return rgb;
  }

  fs::path folder_;
};

TEST_F(StbEngineTest, FilesThatAreNoImagesFailWithTheirOwnResults) {
  std::string png;
  std::vector<uint8_t> pixels(40 * 30 * 3, 128);
  stbi_write_png_to_func(AppendBytes, &png, 40, 30, 3, pixels.data(), 40 * 3);
  struct Case {
    const char* name;
    std::string bytes;
    uint64_t pixelLimit;
    LmErr expected;
  } cases[] = {
      {"notes.jpg", "just some text, no image", 1'000'000, kLmErrNotImage},
      {"cut.png", png.substr(0, png.size() / 2), 1'000'000, kLmErrNotImage},
      {"big.png", png, 40 * 30 - 1, kLmErrImageTooLarge},
      {"whole.png", png, 40 * 30, kLmNoError},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(host::WriteFileAtomically(host::Utf8Path(PathOf(c.name)), c.bytes).IsOk());
    std::unique_ptr<StbDocument> document;
    EXPECT_EQ(c.expected, StbDocument::Open(PathOf(c.name), c.pixelLimit, &document).Code())
        << c.name;
  }
  std::unique_ptr<StbDocument> document;
  EXPECT_EQ(kLmErrFileNotFound,
            StbDocument::Open(PathOf("missing.jpg"), 1'000'000, &document).Code());
}

TEST_F(StbEngineTest, OperationsGiveTheSizesAndPixelsAsked) {
  // Left pixel red, right pixel blue, fully opaque, and one transparent row below.
  const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0};
  std::unique_ptr<StbDocument> document = Open(WritePng("two.png", 2, 2, 4, rgba));
  ASSERT_TRUE(document);
  EXPECT_TRUE(document->hasAlpha());
  EXPECT_EQ("two.png", document->title());

  // A quarter turn clockwise puts the left column on top: red top right, blue bottom right.
  ASSERT_TRUE(document->Rotate(90).IsOk());
  const std::string turned = PathOf("turned.jpg");
  ASSERT_TRUE(document->SaveJpeg(turned, 12).IsOk());
  int width = 0, height = 0;
  std::vector<uint8_t> pixels = ReadJpeg(turned, &width, &height);
  ASSERT_EQ(2, width);
  ASSERT_EQ(2, height);
  auto at = [&](int x, int y, int c) { return int(pixels[size_t((y * width + x) * 3 + c)]); };
  EXPECT_GT(at(1, 0, 0), 150);  // red
  EXPECT_GT(at(1, 1, 2), 150);  // blue
  // The transparent pixels were flattened onto white.
  EXPECT_GT(at(0, 0, 0), 200);
  EXPECT_GT(at(0, 1, 1), 200);
  EXPECT_EQ(kLmErrNotHandled, document->Rotate(45).Code());

  // Sides are rounded to whole pixels, 262.5 up, never below one.
  std::unique_ptr<StbDocument> photo =
      Open(WritePng("photo.png", 320, 240, 3, std::vector<uint8_t>(320 * 240 * 3, 90)));
  ASSERT_TRUE(photo->Resize(350, 262.5).IsOk());
  EXPECT_EQ(350, photo->width());
  EXPECT_EQ(263, photo->height());
  ASSERT_TRUE(photo->Resize(0.2, 10).IsOk());
  EXPECT_EQ(1, photo->width());
  EXPECT_EQ(kLmErrParam, photo->Resize(-1, 10).Code());
  EXPECT_EQ(kLmErrImageTooLarge, photo->Resize(2000, 2000).Code());

  // Grey and back: one channel, then three equal ones.
  std::unique_ptr<StbDocument> grey = Open(PathOf("photo.png"));
  grey->ConvertToGrayscale();
  EXPECT_TRUE(grey->isGrayscale());
  grey->ConvertToRGB(true);
  EXPECT_FALSE(grey->isGrayscale());
}

TEST_F(StbEngineTest, SavesUnderChineseNamesAndRefusesAMissingFolder) {
  std::unique_ptr<StbDocument> document =
      Open(WritePng("源 誠.png", 64, 48, 3, std::vector<uint8_t>(64 * 48 * 3, 200)));
  ASSERT_TRUE(document);
  EXPECT_EQ("源 誠.png", document->title());
  const std::string saved = PathOf("缩略图 誠.jpg");
  ASSERT_TRUE(document->SaveJpeg(saved, 5).IsOk());
  int width = 0, height = 0;
  ReadJpeg(saved, &width, &height);
  EXPECT_EQ(64, width);
  EXPECT_EQ(48, height);
  // Nothing but the file itself is left in the folder (no temporary file).
  int files = 0;
  for (const auto& entry : fs::directory_iterator(folder_)) files += entry.is_regular_file();
  EXPECT_EQ(2, files);
  EXPECT_EQ(kLmErrFileNotFound, document->SaveJpeg(PathOf("无此文件夹/a.jpg"), 5).Code());
}

// The events as the module plays them when the user has the photo open already: select it by
// its path, duplicate it under a title, work on the copy, close it; the original stays open.
TEST_F(StbEngineTest, EventsOfAnOpenDocumentAndRefusals) {
  platform::SetAnsiCodePage(platform::kCodePageChinese);
  const std::string path = WritePng("照片.png", 30, 20, 3, std::vector<uint8_t>(30 * 20 * 3, 10));
  const std::string ansiPath = platform::Utf8ToAnsi(path);
  StbImageEngine engine;

  Descriptor open;
  open.PutPath(kLmKeyNull, ansiPath);
  std::optional<Descriptor> opened;
  ASSERT_EQ(kLmNoError, engine.Play(kLmEventOpen, &open, 0, &opened)) << engine.LastError();
  ASSERT_TRUE(opened);
  EXPECT_EQ(platform::Utf8ToAnsi("照片.png"), opened->GetText(kLmKeyTitle));

  Descriptor select;
  select.PutReference(kLmKeyNull, host::Reference().PutName(kLmClassDocument, ansiPath));
  EXPECT_EQ(kLmNoError, engine.Play(kLmEventSelect, &select, 0, nullptr));
  Descriptor duplicate;
  duplicate.PutReference(
      kLmKeyNull, host::Reference().PutEnumerated(kLmClassDocument, kLmEnumOrdinal, kLmEnumFirst));
  duplicate.PutText(kLmKeyName, "copy.png");
  ASSERT_EQ(kLmNoError, engine.Play(kLmEventDuplicate, &duplicate, 0, nullptr));

  Descriptor resize;
  resize.PutUnitFloat(kLmKeyWidth, LmFourCC("#Prc"), 50);
  resize.PutInteger(kLmKeyConstrainProportions, 1);
  ASSERT_EQ(kLmNoError, engine.Play(kLmEventImageSize, &resize, 0, nullptr));
  Descriptor front;
  std::optional<Descriptor> properties;
  ASSERT_EQ(kLmNoError, engine.Play(kLmEventGet, &front, 0, &properties));
  EXPECT_EQ("copy.png", properties->GetText(kLmKeyTitle));
  EXPECT_EQ(15, properties->GetInteger(kLmKeyWidth));
  EXPECT_EQ(10, properties->GetInteger(kLmKeyHeight));

  Descriptor closeSaving;
  closeSaving.PutEnumerated(kLmKeySaving, kLmEnumYesNo, LmFourCC("Ys  "));
  EXPECT_EQ(kLmErrNotHandled, engine.Play(kLmEventClose, &closeSaving, 0, nullptr));
  Descriptor close;
  close.PutEnumerated(kLmKeySaving, kLmEnumYesNo, kLmEnumNo);
  ASSERT_EQ(kLmNoError, engine.Play(kLmEventClose, &close, 0, nullptr));
  properties.reset();
  ASSERT_EQ(kLmNoError, engine.Play(kLmEventGet, &front, 0, &properties));
  EXPECT_EQ(30, properties->GetInteger(kLmKeyWidth));

  // A key, an event or a format the engine does not know is refused, not ignored.
  Descriptor unknownKey;
  unknownKey.PutInteger(LmFourCC("Xtra"), 1);
  EXPECT_EQ(kLmErrNotHandled, engine.Play(kLmEventFlattenImage, &unknownKey, 0, nullptr));
  EXPECT_EQ(kLmErrNotHandled, engine.Play(LmFourCC("Blur"), nullptr, 0, nullptr));
  Descriptor savePng;
  savePng.PutObject(kLmKeyAs, LmFourCC("PNGF"), Descriptor());
  savePng.PutPath(kLmKeyIn, platform::Utf8ToAnsi(PathOf("out.png")));
  EXPECT_EQ(kLmErrNotHandled, engine.Play(kLmEventSave, &savePng, 0, nullptr));
  ASSERT_EQ(kLmNoError, engine.Play(kLmEventClose, &close, 0, nullptr));
  EXPECT_EQ(kLmErrNoDocument, engine.Play(kLmEventGet, &front, 0, &properties));
}

}  // namespace
