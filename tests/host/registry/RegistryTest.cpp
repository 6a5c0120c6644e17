// The descriptor registry: entries survive the process, files are replaced whole, damaged files
// count as no entry, and the suite gives the codes a module relies on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "base/FileContents.h"
#include "core/DescriptorJson.h"
#include "core/HostObjects.h"
#include "platform/Platform.h"
#include "registry/DescriptorRegistry.h"
#include "sdk/LmCodes.h"
#include "support/ScopedCodePage.h"
#include "support/TestHost.h"

namespace {

namespace fs = std::filesystem;
using host::Descriptor;
using host::DescriptorRegistry;

// Holds only letters, digits and hyphens, so it can go to the shell without quotes and becomes a
// file name without escapes.
constexpr char kKey[] = "4C1ABF41-DD82-11d2-B20F-0008C75B322C";

// Runs the probe process; gives what it printed.
std::string RunProbe(const std::string& arguments) {
  // The command runs through the shell, so callers must quote arguments that hold spaces or other
  // special characters.
  std::string command = std::string(VITRINE_REGISTRY_PROBE) + " " + arguments;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return "(could not start the probe)";
  std::string out;
  char buffer[256];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  // pclose waits for the probe to end. A failure is added to the text, so it cannot pass for the
  // expected output. The number is the raw wait status and not the plain exit code.
  int status = ::pclose(pipe);
  if (status != 0) out += "(exit status " + std::to_string(status) + ")";
  return out;
}

// Quotes for the shell; the path must not hold a single quote itself.
std::string Quote(const fs::path& path) {
  return std::string("'").append(path.string()).append("'");
}

std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  // Directory order is unspecified, so the names are sorted to be comparable with a fixed list.
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The order of the members matters, as they are initialised from top to bottom: settings is
// converted with Utf8ToAnsi and needs code page 936 in force, and folder is built from config.
class RegistryTest : public ::testing::Test {
 protected:
  testing_support::ScopedCodePage codePage{936};
  testing_support::TempFolder config;
  fs::path folder = config.Native("vitrine");  // made by the first write
  Descriptor settings = Descriptor()
                            .PutText(kLmKeyStyleName, platform::Utf8ToAnsi("简单"))
                            .PutBoolean(kLmKeyIncludeSubfolders, true)
                            .PutPath(kLmKeySourceFolder, platform::Utf8ToAnsi("/照片/"));
};

TEST_F(RegistryTest, PersistentEntriesSurviveTheProcess) {
  {
    DescriptorRegistry registry(folder);
    ASSERT_TRUE(registry.Register(kKey, settings, true).IsOk());
    ASSERT_TRUE(registry.Register("scratch", settings, false).IsOk());
    EXPECT_TRUE(registry.Get("scratch").has_value());
  }
  // The probe decodes the file and encodes the entry again, so equal text shows that the settings
  // came through the round trip in another process.
  EXPECT_EQ(host::EncodeDescriptor(settings), RunProbe(Quote(folder) + " get " + kKey));
  EXPECT_EQ("missing\n", RunProbe(Quote(folder) + " get scratch")) << "kept in memory only";

  // And back: another process writes, this one reads.
  ASSERT_EQ("", RunProbe(Quote(folder) + " put 设置 '网站 名'"));
  DescriptorRegistry later(folder);
  std::optional<Descriptor> got = later.Get(platform::Utf8ToAnsi("设置"));
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(platform::Utf8ToAnsi("网站 名"), got->GetText(kLmKeySiteName).value_or(""));
  EXPECT_EQ(350, got->GetInteger(kLmKeyImageSize).value_or(0));
  // The other process wrote into the same folder, yet the entry stored earlier is still there:
  // each key has a file of its own.
  EXPECT_EQ(settings, later.Get(kKey).value_or(Descriptor()));
}

TEST_F(RegistryTest, WritesReplaceTheWholeFileAndLeaveNoTemporaries) {
  DescriptorRegistry registry(folder);
  ASSERT_TRUE(registry.Register(kKey, settings, true).IsOk());
  // Its text is shorter than the first one, so writing over the old file without truncating it
  // would leave a tail behind.
  Descriptor smaller = Descriptor().PutInteger(kLmKeyColumns, 4);
  ASSERT_TRUE(registry.Register(kKey, smaller, true).IsOk());
  EXPECT_EQ((std::vector<std::string>{std::string(kKey) + ".json"}), FilesIn(folder));
  std::string text;
  ASSERT_TRUE(host::ReadWholeFile(registry.FileOf(kKey), &text).IsOk());
  EXPECT_EQ(host::EncodeDescriptor(smaller), text);

  // Keys become plain file names, whatever they hold.
  EXPECT_EQ(folder / "a%2Fb..json", registry.FileOf("a/b."));
  // The first dot is escaped and the second kept, and then ".json" follows. Without the escape the
  // key would start like a hidden file or a parent folder.
  EXPECT_EQ(folder / "%2E..json", registry.FileOf(".."));
}

TEST_F(RegistryTest, AFailedWriteKeepsTheOldFile) {
  fs::path target = config.Write("entry.json", "old");
  // A folder where the temporary file would go cannot be written: nothing changes.
  EXPECT_EQ(kLmErrFileNotFound,
            host::WriteFileAtomically(config.Native("missing/entry.json"), "new").Code());
  // The rename cannot replace a folder: the temporary file is removed again.
  config.MakeFolder("busy.json");
  host::Status s = host::WriteFileAtomically(config.Native("busy.json"), "new");
  EXPECT_FALSE(s.IsOk());
  EXPECT_NE(std::string::npos, s.Message().find("busy.json")) << s.Message();
  // The listing is exact, so a temporary file left behind by either failed write would show up
  // here.
  EXPECT_EQ((std::vector<std::string>{"busy.json", "entry.json"}), FilesIn(config.Path()));
  std::string text;
  ASSERT_TRUE(host::ReadWholeFile(target, &text).IsOk());
  EXPECT_EQ("old", text);
}

TEST_F(RegistryTest, DamagedFilesCountAsNoEntryAndAreReplaced) {
  DescriptorRegistry registry(folder);
  ASSERT_TRUE(registry.Register(kKey, settings, true).IsOk());
  // In turn: an empty file, JSON cut off in the middle, sound JSON of the wrong shape, and a sound
  // entry whose value does not fit its type.
  for (const char* damage : {"", "[{\"key\": \"Stln\", \"type\"", "{\"not\": \"entries\"}",
                             "[{\"key\": \"Stln\", \"type\": \"text\", \"value\": 5}]"}) {
    { std::ofstream(registry.FileOf(kKey), std::ios::trunc) << damage; }
    testing::internal::CaptureStderr();
    // A new registry object has nothing in memory, so the answer has to come from the damaged
    // file.
    std::optional<Descriptor> got = DescriptorRegistry(folder).Get(kKey);
    std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(got.has_value()) << damage;
    EXPECT_NE(std::string::npos, warning.find(registry.FileOf(kKey).string())) << warning;
  }
  DescriptorRegistry fresh(folder);
  ASSERT_TRUE(fresh.Register(kKey, settings, true).IsOk());
  EXPECT_EQ(settings, DescriptorRegistry(folder).Get(kKey).value_or(Descriptor()));
}

TEST_F(RegistryTest, SettingsThatAreNoFileOrPastTheBoundsAreIgnoredAtOnce) {
  DescriptorRegistry registry(folder);
  ASSERT_TRUE(registry.Register(kKey, settings, true).IsOk());
  const fs::path file = registry.FileOf(kKey);
  // Each case puts something at the entry's path and names the words the warning must hold, which
  // shows that it was refused for the intended reason.
  const struct {
    const char* what;
    std::function<void()> make;
    const char* reason;
  } kCases[] = {
      {"a FIFO", [&] { ASSERT_EQ(0, mkfifo(file.c_str(), 0600)); }, "it is a FIFO"},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); }, "it is a device"},
      {"a sparse file past the size bound",
       [&] {
         // The temporary stream is closed at the end of this statement, before the resize. The
         // file then grows to one byte past the bound without its content being written.
         std::ofstream(file) << "[";
         fs::resize_file(file, host::kMaxDescriptorFileBytes + 1);
       },
       "larger than"},
      {"lists nested 100,000 deep",
       [&] {
         // The stream closes when the lambda returns, so all the brackets are on disk before the
         // registry reads them.
         std::ofstream out(file);
         for (int i = 0; i < 100000; ++i) out << "[";
       },
       "nests deeper than"},
  };
  for (const auto& c : kCases) {
    // The path must be free, since mkfifo and create_symlink fail on an existing name. For a link,
    // remove takes away the link and not its target.
    fs::remove(file);
    c.make();
    testing::internal::CaptureStderr();
    // Opening a FIFO without a writer can block, and /dev/zero has no end, so a plain read here
    // would hang the test instead of failing it.
    std::optional<Descriptor> got = DescriptorRegistry(folder).Get(kKey);
    std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(got.has_value()) << c.what;
    EXPECT_NE(std::string::npos, warning.find(c.reason)) << c.what << ": " << warning;
    // The next save puts a file in its place, never writing through it.
    ASSERT_TRUE(DescriptorRegistry(folder).Register(kKey, settings, true).IsOk()) << c.what;
    // symlink_status looks at the path itself. Following a link would judge its target, and a link
    // left in place could go unnoticed.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file))) << c.what;
    EXPECT_EQ(settings, DescriptorRegistry(folder).Get(kKey).value_or(Descriptor())) << c.what;
  }
}

TEST_F(RegistryTest, EraseForgetsBothCopies) {
  DescriptorRegistry registry(folder);
  ASSERT_TRUE(registry.Register(kKey, settings, true).IsOk());
  ASSERT_TRUE(registry.Erase(kKey).IsOk());
  // The first check covers what Get can still find, the second the file on disk.
  EXPECT_FALSE(registry.Get(kKey).has_value());
  EXPECT_FALSE(fs::exists(registry.FileOf(kKey)));
  EXPECT_EQ(kLmErrKeyMissing, registry.Erase(kKey).Code());
}

// The C suite on the test host, whose registry lives in a temporary config folder.
TEST_F(RegistryTest, SuiteStoresCopiesAndAnswersMissingKeys) {
  testing_support::TestHost testHost;
  const LmRegistrySuite& suite = host::RegistrySuite();
  LmDescriptor out = host::MakeDescriptorHandle();
  // Get must set out to null when the key is missing and does not free the handle it overwrites,
  // so a second copy is kept for that.
  LmDescriptor kept = out;
  EXPECT_EQ(kLmErrKeyMissing, suite.Get(kKey, &out));
  EXPECT_EQ(nullptr, out);
  host::FreeDescriptorHandle(kept);

  LmDescriptor mine = host::MakeDescriptorHandle(settings);
  ASSERT_EQ(kLmNoError, suite.Register(kKey, mine, 1));
  host::ToDescriptor(mine)->Clear();  // the registry kept its own copy
  ASSERT_EQ(kLmNoError, suite.Get(kKey, &out));
  EXPECT_EQ(settings, *host::ToDescriptor(out));
  // The last argument of 1 asked for a persistent entry, so the file must exist in the test host's
  // own folder, not in the fixture's.
  EXPECT_TRUE(fs::exists(testHost.ConfigFolder() / (std::string(kKey) + ".json")));
  EXPECT_EQ(kLmNoError, suite.Erase(kKey));
  EXPECT_EQ(kLmErrKeyMissing, suite.Erase(kKey));
  EXPECT_EQ(kLmErrParam, suite.Register(nullptr, mine, 1));
  // Get hands the caller a handle of its own, so both mine and out have to be freed before the
  // leak check.
  host::FreeDescriptorHandle(mine);
  host::FreeDescriptorHandle(out);
  EXPECT_TRUE(testHost.NothingLeaked());
}

}  // namespace
