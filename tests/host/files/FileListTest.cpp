// The file list suite: folder listings, style folders and the host's settings it reports.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/HostObjects.h"
#include "core/Suites.h"
#include "files/FileList.h"
#include "files/FileListSuite.h"
#include "platform/Platform.h"
#include "sdk/LmCodes.h"
#include "support/ScopedCodePage.h"
#include "support/TestHost.h"

namespace {

namespace fs = std::filesystem;
using Paths = std::vector<std::string>;

class FileListTest : public testing_support::HostTest {
 protected:
  // Builds seven files over three subfolders; the expected lists in the tests below start from
  // this set.
  FileListTest() {
    // Made out of order: the listing's order must not depend on how the disk hands it out.
    for (const char* f :
         {"z.txt", "sub/deeper/d.jpg", "b.jpg", "sub2/e.jpg", "A.jpg", "sub/c.jpg", "a.jpg"}) {
      photos.Write(f, "x");
    }
  }
  // Runs while testHost still exists, so a list, path handle or answer that a test forgets to free
  // is reported.
  ~FileListTest() override { EXPECT_TRUE(testHost.NothingLeaked()); }

  testing_support::ScopedCodePage codePage{936};

  // The listing through the suite, as paths relative to the folder (UTF-8); "error N" when
  // the suite refuses.
  Paths List(const std::string& ansiFolder, bool recurse, bool folders = false) {
    // Asks through the suite's function table and unpacks the answer as a module would: folder
    // record in, descriptor out, then its list, then one handle per path.
    LmFolderSpec folderRecord;
    EXPECT_TRUE(host::MakeFolderSpec(ansiFolder, &folderRecord).IsOk());
    LmDescriptor answer = nullptr;
    auto call = folders ? suite.ListFolders : suite.ListFiles;
    LmErr err = call(&answer, &folderRecord, recurse ? 1 : 0);
    // A refusal becomes a one-element list, so tests can compare success and failure in the same
    // way.
    if (err != kLmNoError) return {"error " + std::to_string(err)};
    LmList list = nullptr;
    // The same key holds the list whether files or folders were asked for.
    EXPECT_EQ(kLmNoError, host::DescriptorSuite().GetList(answer, kLmKeySourceFolder, &list));
    uint32_t count = 0;
    host::ListSuite().GetCount(list, &count);
    Paths out;
    for (uint32_t i = 0; i < count; ++i) {
      LmHandle path = nullptr;
      EXPECT_EQ(kLmNoError, host::ListSuite().GetPath(list, i, &path));
      std::string ansi = host::HandleText(path).value_or("");
      // GetPath hands over a new handle for each path, which the caller has to dispose of.
      host::HandleSuite2().DisposeReceived(path);
      // rfind with position 0 matches only at the start, so this is a prefix test. The substr
      // below relies on it to cut off the right part.
      EXPECT_EQ(0u, ansi.rfind(ansiFolder, 0)) << ansi << " is not under " << ansiFolder;
      out.push_back(platform::AnsiToUtf8(ansi.substr(ansiFolder.size())));
    }
    // The list taken from the descriptor is a handle of its own, so both it and the answer must be
    // freed.
    host::ListSuite().Free(list);
    host::DescriptorSuite().Free(answer);
    return out;
  }

  const LmGetFileListSuite& suite = host::GetFileListSuite();
  testing_support::TempFolder photos;
};

TEST_F(FileListTest, ListsFilesInByteOrderWalkingSubfoldersInPlace) {
  // Byte order puts capitals first: "A" is 65 and "a" is 97.
  EXPECT_EQ((Paths{"A.jpg", "a.jpg", "b.jpg", "z.txt"}), List(photos.Ansi(), false));
  // A subfolder's content stands where the folder's name sorts, so the files under sub come after
  // b.jpg and before z.txt, not at the end.
  const Paths all{"A.jpg",      "a.jpg", "b.jpg", "sub/c.jpg", "sub/deeper/d.jpg",
                  "sub2/e.jpg", "z.txt"};
  EXPECT_EQ(all, List(photos.Ansi(), true));
  // The folder may come without its separator.
  std::string bare = photos.Ansi();
  bare.pop_back();
  Paths underBare;
  // With the bare folder as the prefix, the separator is left at the front of each relative path.
  for (const std::string& p : all) underBare.push_back("/" + p);
  EXPECT_EQ(underBare, List(bare, true));
  // A folder comes before the folders inside it, and its path ends in a separator.
  EXPECT_EQ((Paths{"sub/", "sub/deeper/", "sub2/"}), List(photos.Ansi(), true, true));
  EXPECT_EQ((Paths{"sub/", "sub2/"}), List(photos.Ansi(), false, true));
}

TEST_F(FileListTest, HiddenNamesAndSystemLeftoversAreLeftOutAtEveryDepth) {
  // Some of these differ only in case, such as "sub/thumbs.DB" and "sub/Desktop.ini", so leftovers
  // must be recognised in any case. Others are ordinary photos inside an unwanted folder and must
  // vanish along with it.
  for (const char* f : {".hidden.jpg", ".thumbnails/b.jpg", ".DS_Store", "._a.jpg", "Thumbs.db",
                        "sub/thumbs.DB", "sub/desktop.ini", "sub/Desktop.ini", "@eaDir/c.jpg",
                        "sub/__MACOSX/._c.jpg", "sub/.git/d.jpg"}) {
    photos.Write(f, "x");
  }
  EXPECT_EQ(
      (Paths{"A.jpg", "a.jpg", "b.jpg", "sub/c.jpg", "sub/deeper/d.jpg", "sub2/e.jpg", "z.txt"}),
      List(photos.Ansi(), true));
  EXPECT_EQ((Paths{"sub/", "sub/deeper/", "sub2/"}), List(photos.Ansi(), true, true));
  // Only what the folder holds is judged: a source that is itself hidden is listed.
  EXPECT_EQ((Paths{"b.jpg"}), List(photos.Ansi(".thumbnails/"), false));
  // Names that merely contain a leftover's name are photos.
  for (const char* f : {"sub2/my.Thumbs.db.jpg", "sub2/x.hidden"}) photos.Write(f, "x");
  // The dot in "x.hidden" is not the first character, so the name is not a hidden one.
  EXPECT_EQ((Paths{"e.jpg", "my.Thumbs.db.jpg", "x.hidden"}), List(photos.Ansi("sub2/"), false));
}

TEST_F(FileListTest, LinksAreFollowedButLoopsAndRepeatsAreNot) {
  // This link leads back to the folder being listed. Following it would go round without end.
  fs::create_directory_symlink(photos.Path(), photos.Native("sub/deeper/loop"));
  // Two links lead to the same folder. "again" sorts first and is followed, while "twice" is
  // skipped as a repeat. The real sub2 is still listed in its own place afterwards.
  fs::create_directory_symlink(photos.Native("sub2"), photos.Native("sub/again"));
  fs::create_directory_symlink(photos.Native("sub2"), photos.Native("sub/twice"));
  fs::create_symlink(photos.Native("b.jpg"), photos.Native("linked.jpg"));
  // The target does not exist. Such a link is left out without making the listing fail.
  fs::create_symlink(photos.Native("gone.jpg"), photos.Native("dangling.jpg"));
  EXPECT_EQ((Paths{"A.jpg", "a.jpg", "b.jpg", "linked.jpg", "sub/again/e.jpg", "sub/c.jpg",
                   "sub/deeper/d.jpg", "sub2/e.jpg", "z.txt"}),
            List(photos.Ansi(), true));
}

// Fails to read one folder, as a folder without permission does.
class FailingReader : public host::FolderReader {
 public:
  explicit FailingReader(std::string failing) : failing_(std::move(failing)) {}
  bool Read(const std::string& nativeFolder, std::vector<host::FolderEntry>* entries,
            int* error) const override {
    // The comparison is exact, so the folder must be given as the listing passes it, with the
    // separator at the end.
    if (nativeFolder == failing_) {
      *error = EACCES;
      return false;
    }
    // Other folders go to the base class and are really read from the disk.
    return FolderReader::Read(nativeFolder, entries, error);
  }

 private:
  std::string failing_;
};

TEST_F(FileListTest, UnreadableFoldersAreSkippedWithAWarning) {
  Paths paths;
  testing::internal::CaptureStderr();
  // Calls ListFolder directly, because the suite's functions have no parameter for a reader.
  host::Status s = host::ListFolder(photos.Ansi(), host::ListKind::kFiles, true, &paths,
                                    FailingReader(photos.Native("sub").string() + "/"));
  std::string warning = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(s.IsOk()) << s.ToString();
  // Of the seven files, the two below sub are lost: sub/c.jpg and sub/deeper/d.jpg.
  EXPECT_EQ(5u, paths.size());
  EXPECT_NE(std::string::npos, warning.find("sub/: cannot read the folder")) << warning;

  // The folder asked for itself cannot be read: that is a failure, not an empty list.
  s = host::ListFolder(photos.Ansi(), host::ListKind::kFiles, true, &paths,
                       FailingReader(photos.Path().string() + "/"));
  // This time the failing folder is the root itself, so there is nothing left to list and the call
  // fails.
  EXPECT_EQ(kLmErrIO, s.Code());
}

TEST_F(FileListTest, FolderWithoutPermissionIsSkipped) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
  ::chmod(photos.Native("sub").c_str(), 0);
  // The skipped folder causes a warning. It is captured to keep it out of the test output and is
  // not checked here.
  testing::internal::CaptureStderr();
  Paths paths = List(photos.Ansi(), true);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ((Paths{"A.jpg", "a.jpg", "b.jpg", "sub2/e.jpg", "z.txt"}), paths);
}

TEST_F(FileListTest, NamesArriveInTheAnsiCodePage) {
  photos.Write("照片.jpg");
  photos.Write("旅行/海滩.jpg");
  // UTF-8 byte order: 旅 (E6 97 85) before 照 (E7 85 A7).
  EXPECT_EQ((Paths{"A.jpg", "a.jpg", "b.jpg", "sub/c.jpg", "sub/deeper/d.jpg", "sub2/e.jpg",
                   "z.txt", "旅行/海滩.jpg", "照片.jpg"}),
            List(photos.Ansi(), true));

  // A single-byte code page cannot hold the Chinese names: they are left out, with a warning.
  ASSERT_TRUE(platform::SetAnsiCodePage(1252));
  // Written after the switch to 1252, a code page that does have the "é".
  photos.Write("café.jpg");
  testing::internal::CaptureStderr();
  // Without recursion, 照片.jpg is the one file here whose name cannot be converted, and the warning
  // has to name it.
  Paths paths = List(photos.Ansi(), false);
  std::string warning = testing::internal::GetCapturedStderr();
  EXPECT_EQ((Paths{"A.jpg", "a.jpg", "b.jpg", "café.jpg", "z.txt"}), paths);
  EXPECT_NE(std::string::npos, warning.find("照片.jpg")) << warning;
}

TEST_F(FileListTest, RefusesMissingFoldersAndBadRecords) {
  const Paths missing{"error " + std::to_string(kLmErrFileNotFound)};
  EXPECT_EQ(missing, List(photos.Ansi("nothere/"), true));
  EXPECT_EQ(missing, List(photos.Ansi("a.jpg"), true)) << "a file is no folder";

  LmFolderSpec folderRecord;
  // 255 bytes are one too many for the record; the next line shows that 254 still fit.
  EXPECT_EQ(kLmErrPathTooLong, host::MakeFolderSpec(std::string(255, 'a'), &folderRecord).Code());
  ASSERT_TRUE(host::MakeFolderSpec("/" + std::string(253, 'a'), &folderRecord).IsOk());
  // The first byte of the record holds the length: the slash and 253 letters make 254.
  EXPECT_EQ(254, folderRecord.path[0]);
  // Fills the whole record with letters, so there is no NUL to end the path. The suite must notice
  // this instead of reading on past the record.
  std::memset(folderRecord.path, 'a', sizeof folderRecord.path);
  LmDescriptor answer = nullptr;
  EXPECT_EQ(kLmErrParam, suite.ListFiles(&answer, &folderRecord, 0)) << "a path without an end";
  EXPECT_EQ(kLmErrParam, suite.ListFiles(&answer, nullptr, 0));
  EXPECT_EQ(nullptr, answer);
}

TEST_F(FileListTest, StylesAreTheSortedVisibleSubfoldersOfTheStyleRoot) {
  testing_support::TempFolder styles;
  // ".git" is hidden and the readme below is a file, so three of the entries count as styles.
  for (const char* name : {"表格", "简单", ".git", "Zeta"}) styles.MakeFolder(name);
  styles.Write("readme.txt");
  testHost.SetStyleRoot(styles.Path());
  LmDescriptor answer = nullptr;
  ASSERT_EQ(kLmNoError, suite.ListStyles(&answer, 0));
  // Looks into the answer directly instead of through the list suite. No list handle is made, so
  // freeing the answer is enough.
  const host::List* list = host::ToDescriptor(answer)->GetList(kLmKeyStylesLocation);
  ASSERT_NE(nullptr, list);
  Paths names;
  for (const host::Value& v : list->Items()) {
    ASSERT_NE(nullptr, v.If<host::TextValue>()) << host::DebugString(v);
    names.push_back(platform::AnsiToUtf8(v.If<host::TextValue>()->ansi));
  }
  // The order is that of the UTF-8 bytes: "Z" first, then 简 (E7 AE 80) before 表 (E8 A1 A8).
  EXPECT_EQ((Paths{"Zeta", "简单", "表格"}), names);
  host::DescriptorSuite().Free(answer);

  answer = nullptr;
  // A style root that is not set and one that does not exist give the same error.
  testHost.Host().Settings().styleRoot.clear();
  EXPECT_EQ(kLmErrFileNotFound, suite.ListStyles(&answer, 0));
  testHost.SetStyleRoot(styles.Native("nothere"));
  EXPECT_EQ(kLmErrFileNotFound, suite.ListStyles(&answer, 0));
  EXPECT_EQ(nullptr, answer);
}

TEST_F(FileListTest, SettingsAreGivenWholeOrRefused) {
  testHost.Host().Settings().styleRoot = "/styles";
  // Nine bytes are just enough for "/styles/" and its NUL, including the separator the suite adds.
  char buffer[9];
  std::strcpy(buffer, "keep");
  ASSERT_EQ(kLmNoError, suite.GetStyleRoot(buffer, sizeof buffer));
  EXPECT_STREQ("/styles/", buffer);
  testHost.Host().Settings().styleRoot = "/styles/x";
  std::strcpy(buffer, "keep");
  // "/styles/x/" would need 11 bytes with its NUL. The call is refused and the buffer keeps its
  // old text, since half a path would name another folder.
  EXPECT_EQ(kLmErrPathTooLong, suite.GetStyleRoot(buffer, sizeof buffer));
  EXPECT_STREQ("keep", buffer);
  testHost.Host().Settings().styleRoot.clear();
  EXPECT_EQ(kLmErrFileNotFound, suite.GetStyleRoot(buffer, sizeof buffer));
  EXPECT_EQ(kLmErrParam, suite.GetStyleRoot(nullptr, 300));

  testHost.Host().Settings().presetsFolder = "/p";
  ASSERT_EQ(kLmNoError, suite.GetPresetsFolder(buffer, sizeof buffer));
  EXPECT_STREQ("/p/", buffer);
  testHost.Host().Settings().browserName = "Firefly";
  ASSERT_EQ(kLmNoError, suite.GetBrowserName(buffer, sizeof buffer));
  EXPECT_STREQ("Firefly", buffer);
  // Nine characters and the NUL need 10 bytes, one more than there are. A browser name gets no
  // separator, so the length is simply that of the text.
  testHost.Host().Settings().browserName = "Firefly 2";
  EXPECT_EQ(kLmErrPathTooLong, suite.GetBrowserName(buffer, sizeof buffer));

  // The script follows the code page, as the pages' character set follows it.
  const struct {
    int codePage;
    int16_t script;
  } kScripts[] = {{936, 25}, {1252, 0}, {65001, 126}};
  for (const auto& c : kScripts) {
    ASSERT_TRUE(platform::SetAnsiCodePage(c.codePage));
    int16_t script = -1;
    ASSERT_EQ(kLmNoError, suite.GetScriptCode(&script));
    EXPECT_EQ(c.script, script) << c.codePage;
  }
  // A host in another script says so outside UTF-8.
  testHost.Host().Settings().scriptCode = 3;
  int16_t script = -1;
  suite.GetScriptCode(&script);
  EXPECT_EQ(126, script);
  ASSERT_TRUE(platform::SetAnsiCodePage(1252));
  suite.GetScriptCode(&script);
  EXPECT_EQ(3, script);
}

TEST_F(FileListTest, BrowseAddressGoesThroughTheOpener) {
  std::vector<std::string> opened;
  testHost.Host().SetBrowserOpener([&](const std::string& address) {
    opened.push_back(address);
    // Both constants are turned into one LmErr value, so the opener's result can be steered by the
    // address.
    return LmErr(address == "file:///fail" ? kLmErrIO : kLmNoError);
  });
  EXPECT_EQ(kLmNoError, suite.BrowseAddress("file:///tmp/g/index.htm"));
  EXPECT_EQ(kLmErrIO, suite.BrowseAddress("file:///fail"));
  EXPECT_EQ(kLmErrParam, suite.BrowseAddress(""));
  // The empty address was refused before the opener was called, so two entries are recorded.
  EXPECT_EQ((Paths{"file:///tmp/g/index.htm", "file:///fail"}), opened);
  // The host's own record includes the address whose opening failed.
  EXPECT_EQ(opened, testHost.Host().OpenedAddresses());
}

}  // namespace
