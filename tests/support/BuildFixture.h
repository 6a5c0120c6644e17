// The fixture of the tests of the plug-in's build and of what the build calls: the plug-in's
// suites acquired from a test host, the host proxy made, a recording event player answering the
// image events, the module's strings, and a working settings record whose source and
// destination are fresh folders.
#ifndef VITRINE_TESTS_SUPPORT_BUILD_FIXTURE_H
#define VITRINE_TESTS_SUPPORT_BUILD_FIXTURE_H

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "hostlink/HostLink.h"
#include "hostlink/LumoraProxy.h"
#include "platform/Platform.h"
#include "settings/GallerySettings.h"
#include "support/RecordingEventPlayer.h"
#include "support/TestHost.h"

namespace testing_support {

namespace fs = std::filesystem;

// The module's texts that the build, its checks and the built-in pages use.
inline void SetModuleStrings(testing_support::MapResourceSource& strings) {
  const std::pair<int32_t, const char*> texts[] = {
      {16005, "必须首先选择一个源目录。"},
      {16010, "必须首先选择一个目标目录。"},
      {16016, "没有要处理的图像文件。"},
      {16017, "请为源与目的选择不同的目录。"},
      {16018, "Lumora 无法打开文件夹中的任何文件。"},
      {16019, "Lumora 无法打开部分文件。"},
      {16021, "请在源目录之外选择一个目标目录。"},
      {16022, "无法生成画廊：%s为 %d，必须至少为 1。请更正此设置后重试。"},
      {16023, "无法生成画廊：列数为 %d，最多为 %d。请更正此设置后重试。"},
      {16024,
       "无法生成画廊：源目录的路径超过 254 "
       "个字节，主机无法列出其中的文件：%s。请选择路径较短的源目录。"},
      {16025, "无法生成画廊：源目录中的文件太多（%d 个）。请分成几个较小的画廊。"},
      {16027, "无法写入 %s：%s。画廊不完整：请解决此问题后再次生成画廊，它会补全所有文件。"},
      {17001, "UserSelections.txt"},
      {17002, "images"},
      {17003, "thumbnails"},
      {17004, "pages"},
      {17006, "file:///"},
      {17007, ".htm"},
      {17008, ".jpg"},
      {17009, "主页"},
      {17010, "上一个"},
      {17011, "下一个"},
      {17014, "Quenta Lumora^R 6.0 Vitrine"},
      {17019, "Quenta Lumora"},
      {17020, ".JPGL"},
      {17021, ".JPGR"},
      {17022, "previous.gif"},
      {17023, "home.gif"},
      {17024, "next.gif"},
      {17025, "Quenta Lumora 6.0 Vitrine"},
      {17026, "index"},
      {17027, "第 %d 页（共 %d 页）"},
      {17030, "生成 %s 时错误。可能丢失了一些必需的模板文件。是否要生成默认的 HTML 页面？"},
      {17031, "简单"},
      {17033, "FrameSet.htm"},
      {17036, "列数"},
      {17037, "行数"},
      {17038, "缩略图大小"},
      {17039, "图像大小"},
      {17040, "图像缩放百分比"},
      {17050, "%d 张照片"},
      {17051, "%d 个相册"},
      {17052, "%d 张照片，%d 个相册"},
  };
  for (const auto& [id, text] : texts) strings.SetString(id, text);
}

inline std::string Utf8(const std::string& ansi) { return platform::AnsiToUtf8(ansi); }

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Sets a file's modification time to a calendar time in seconds.
inline void SetFileTime(const fs::path& path, std::time_t seconds) {
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0)) << path;
}

// 2026-06-01 00:00:00 UTC: an even second, recent, far from daylight saving changes.
inline constexpr std::time_t kBaseTime = 1780272000;

// The module's suite slots filled from the test host as the entry point fills them. The build
// needs no dialog suites beyond the headless ones, so a suite the test host lacks stays clear.
class PluginSuitesTest : public ::testing::Test {
 protected:
  PluginSuitesTest() {
    MakeSuiteTable(table);
    HostLink().pluginRef = testHost.Host().PluginRef();
    HostLink().basic = testHost.Host().BasicSuiteTable();
    for (SuiteRequest& request : table) {
      *request.slot = nullptr;
      const void* suite = nullptr;
      if (HostLink().basic->AcquireSuite(request.name, request.version, &suite) == kLmNoError) {
        *request.slot = suite;
      }
    }
  }
  ~PluginSuitesTest() override {
    ReleaseSuites(HostLink().basic, table, kSuiteCount);
    HostLink().suites = HostSuites{};
  }

  testing_support::TestHost testHost;
  SuiteRequest table[kSuiteCount];
};

class BuildTest : public PluginSuitesTest {
 protected:
  BuildTest() {
    SetModuleStrings(testHost.Resources());
    testHost.Host().SetEventPlayer(&player);
    ProxyOwner().reset();
    ProxyOwner().reset(CLumoraProxy::Make(HostLink().basic));
    WorkingSettings() = &settings;
    source = testHost.Temp().MakeFolder("source");
    destination = testHost.Temp().MakeFolder("gallery");
    UseDefaults();
  }
  ~BuildTest() override {
    WorkingSettings() = nullptr;
    ProxyOwner().reset();
    testHost.Host().SetEventPlayer(nullptr);
  }

  // The default settings over the fixture's source and destination folders.
  void UseDefaults() {
    settings.SetDefaults();
    CopyText(settings.sourceFolder, testHost.Temp().Ansi("source/").c_str());
    CopyText(settings.destinationFolder, testHost.Temp().Ansi("gallery/").c_str());
    settings.hasSource = 1;
    settings.hasDestination = 1;
  }

  // A source file (its content does not matter to the player), as its ANSI path.
  std::string Source(const std::string& relative, const std::string& contents = "pixels") {
    testHost.Temp().Write("source/" + relative, contents);
    return testHost.Temp().Ansi("source/" + relative);
  }
  std::string Output(const std::string& relative) const {
    return testHost.Temp().Ansi("gallery/" + relative);
  }
  bool Exists(const std::string& relativeToGallery) const {
    return fs::exists(destination / relativeToGallery);
  }
  bool NoObjectsLeft() { return testHost.LiveObjects() == testHost.LiveAtStart(); }

  testing_support::RecordingEventPlayer player;
  GallerySettings settings;
  fs::path source;
  fs::path destination;
};

}  // namespace testing_support

#endif  // VITRINE_TESTS_SUPPORT_BUILD_FIXTURE_H
