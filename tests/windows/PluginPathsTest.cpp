// The plug-in's folder test on Windows, where a drive root keeps its separator and a 0x5C that
// ends a double-byte character is part of the folder's name, not its closing separator.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "pages/FolderSpec.h"
#include "platform/Platform.h"
#include "support/ScopedCodePage.h"

namespace {

using testing_support::ScopedCodePage;

TEST(WindowsFolderExistsTest, DriveRootsAndTrailBytesKeepTheirLastByte) {
  ScopedCodePage scoped(936);
  wchar_t base[MAX_PATH];
  ASSERT_NE(0u, GetTempPathW(MAX_PATH, base));
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  // The temporary folder's path is ASCII; the names below are 936 bytes.
  std::string root;
  for (const wchar_t* c = base; *c != L'\0'; ++c) root += static_cast<char>(*c);
  root += "vitrine-folders-" + std::to_string(now.QuadPart) + "\\";
  ASSERT_TRUE(platform::CreateFolder(root.c_str()));
  const std::string sincere = root + "\xD5\x5C";  // 誠
  const std::string vehicle = root + "\x81\x5C";  // 乗, a lead byte below 0xA1
  const std::string plain = root + "photos";
  for (const std::string& folder : {sincere, vehicle, plain}) {
    ASSERT_TRUE(platform::CreateFolder(folder.c_str())) << platform::AnsiToUtf8(folder);
  }
  std::FILE* file = platform::OpenFile((root + "page.htm").c_str(), "w");
  ASSERT_NE(nullptr, file);
  ASSERT_EQ(0, platform::CloseFile(file));

  const struct {
    std::string path;
    bool exists;
  } kCases[] = {
      {"C:\\", true},
      {"C:/", true},
      {sincere, true},
      {sincere + "\\", true},
      {vehicle, true},
      {vehicle + "\\", true},
      {plain, true},
      {plain + "\\", true},
      {plain + "/", true},
      {root + "page.htm", false},
      {root + "page.htm\\", false},
      {root + "missing\\", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.exists, FolderExists(c.path.c_str(), false)) << platform::AnsiToUtf8(c.path);
  }
  // Were the 0x5C taken for a closing separator, the test would ask for a name ending in a
  // lone lead byte, which names nothing.
  EXPECT_TRUE(platform::RemoveFile((root + "page.htm").c_str()));
  const std::wstring wideRoot(root.begin(), root.end());
  for (const wchar_t* name : {L"\u8AA0", L"\u4E57", L"photos"}) {
    EXPECT_TRUE(RemoveDirectoryW((wideRoot + name).c_str())) << "the folder of the name asked for";
  }
  EXPECT_TRUE(RemoveDirectoryW(wideRoot.c_str()));
}

}  // namespace
