/*
 * Checks how the files of a source folder are listed through the host, and how an image path is
 * split into name, extension and rotation. The listing tests choose what settings.sourceFolder
 * holds or names, then call ListSourceFiles, directly or through Listed, which frees the list and
 * descriptor it received before the test asks NoObjectsLeft. The last test needs no host and runs
 * on fixed paths.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gallery/SourceList.h"
#include "hostlink/HostLink.h"
#include "support/BuildFixture.h"

namespace gallery_test {
using namespace testing_support;
namespace {

class SourceListTest : public BuildTest {
 protected:
  // The paths the host lists for the working record's source folder.
  std::vector<std::string> Listed(bool recurse) {
    char folder[kPathSize] = {};
    LmDescriptor answer = nullptr;
    LmList list = nullptr;
    EXPECT_EQ(0, ListSourceFiles(folder, &answer, &list, recurse));
    EXPECT_STREQ(settings.sourceFolder, folder);
    std::vector<std::string> paths;
    for (uint32_t i = 0; i < ListedFileCount(list); ++i) {
      LmHandle path = nullptr;
      char text[4096] = {};
      if (Suites().lists->GetPath(list, i, &path) == 0 && ReadPathHandle(path, text, sizeof text)) {
        paths.push_back(text);
      }
      // Disposed on each pass, also when GetPath or the read failed, since the tests end by
      // checking that no object is left.
      DisposeReceivedHandle(path);
    }
    if (list != nullptr) Suites().lists->Free(list);
    if (answer != nullptr) Suites().descriptors->Free(answer);
    return paths;
  }
};

TEST_F(SourceListTest, ListsTheFolderAloneOrWithAllItsSubfolders) {
  const std::string top = Source("top.jpg");
  const std::string inner = Source("trip/day1/inner.png");
  const std::vector<std::string> flat = Listed(false);
  EXPECT_EQ(std::vector<std::string>{top}, flat);
  const std::vector<std::string> deep = Listed(true);
  EXPECT_EQ(2u, deep.size());
  EXPECT_NE(std::find(deep.begin(), deep.end(), inner), deep.end());
  EXPECT_TRUE(NoObjectsLeft());
}

// The two parts alone give 200 + 1 + 60 + 1 = 262 bytes, past 254 whatever the temp folder is
// called. A refusal leaves both outputs null, so there is nothing to free.
TEST_F(SourceListTest, AFolderThatDoesNotFitTheHostsRecordIsNotListed) {
  const std::string longFolder =
      testHost.Temp().Ansi(std::string(200, 'a') + "/" + std::string(60, 'b') + "/");
  ASSERT_GT(longFolder.size(), 254u);
  CopyText(settings.sourceFolder, longFolder.c_str());
  char folder[kPathSize] = {};
  LmDescriptor answer = nullptr;
  LmList list = nullptr;
  EXPECT_EQ(kLmErrPathTooLong, ListSourceFiles(folder, &answer, &list, true));
  EXPECT_EQ(nullptr, answer);
  EXPECT_EQ(nullptr, list);
}

// Listed expects a result of 0 here too: a missing folder counts as success without files.
TEST_F(SourceListTest, AFailedListingIsAnEmptyOne) {
  CopyText(settings.sourceFolder, testHost.Temp().Ansi("missing/").c_str());
  EXPECT_TRUE(Listed(true).empty());
  EXPECT_TRUE(NoObjectsLeft());
}

// The whole extension must match, in either case, so JPGLX gives 0. The split is at the last dot
// of the last path part: a.b.JPGR is named a.b, and the dot in /p.JPGL/x starts no extension.
TEST_F(SourceListTest, ExtensionsTurnTheImage) {
  const struct {
    const char* path;
    const char* name;
    int32_t rotation;
  } cases[] = {
      {"/p/view.JPGL", "view", -90}, {"/p/view.jpgl", "view", -90}, {"/p/view.jpgr", "view", 90},
      {"/p/view.JpGr", "view", 90},  {"/p/view.jpg", "view", 0},    {"/p/view.JPGLX", "view", 0},
      {"/p/a.b.JPGR", "a.b", 90},    {"/p/noext", "noext", 0},      {"/p.JPGL/x", "x", 0},
  };
  for (const auto& c : cases) {
    std::string name;
    std::string extension;
    SplitImageName(c.path, &name, &extension);
    EXPECT_EQ(c.name, name) << c.path;
    EXPECT_EQ(c.rotation, RotationOfExtension(extension)) << c.path;
  }
}

}  // namespace
}  // namespace gallery_test
