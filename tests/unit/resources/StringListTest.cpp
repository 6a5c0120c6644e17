// Every string of lists 16000 and 17000 read back through the host's reader, as stored (UTF-16,
// shown here as UTF-8) and as the module receives it in code page 936 (GB18030 bytes).
#include <gtest/gtest.h>

#include <set>

#include "BuiltResources.h"
#include "platform/Platform.h"

namespace {

using resources_test::Source;

// One expected entry of the lists. A row may leave gb18030 null only if its text is pure ASCII,
// since the UTF-8 bytes then serve as the code page 936 bytes too.
struct StringCase {
  uint32_t id;
  const char* utf8;
  const char* gb18030;  // null: the same bytes as utf8 (ASCII)
};

// Both string tests walk this table, so a string added to either list needs a row here, or
// ListsHoldNoOtherEntries fails on its id. The Chinese characters and full-width marks take two
// bytes each in code page 936: the two characters of 17009 are D6 F7 and D2 B3. A hex escape
// swallows any hex digit that follows it, so text beginning with 0 to 9 or A to F must not stand
// directly after one; start a new literal there. Adjacent literals are joined, so the "%" and "s"
// split in row 16024 still make one %s.
constexpr StringCase kStrings[] = {
    {16000, "Dummy", nullptr},
    {16001, "选择图像目录：", "\xD1\xA1\xD4\xF1\xCD\xBC\xCF\xF1\xC4\xBF\xC2\xBC\xA3\xBA"},
    {16005, "必须首先选择一个源目录。",
     "\xB1\xD8\xD0\xEB\xCA\xD7\xCF\xC8\xD1\xA1\xD4\xF1\xD2\xBB\xB8\xF6\xD4\xB4\xC4\xBF\xC2\xBC"
     "\xA1\xA3"},
    {16009,
     "选择一个目的位置:", "\xD1\xA1\xD4\xF1\xD2\xBB\xB8\xF6\xC4\xBF\xB5\xC4\xCE\xBB\xD6\xC3:"},
    {16010, "必须首先选择一个目标目录。",
     "\xB1\xD8\xD0\xEB\xCA\xD7\xCF\xC8\xD1\xA1\xD4\xF1\xD2\xBB\xB8\xF6\xC4\xBF\xB1\xEA\xC4\xBF"
     "\xC2\xBC\xA1\xA3"},
    {16016, "没有要处理的图像文件。",
     "\xC3\xBB\xD3\xD0\xD2\xAA\xB4\xA6\xC0\xED\xB5\xC4\xCD\xBC\xCF\xF1\xCE\xC4\xBC\xFE\xA1\xA3"},
    {16017, "请为源与目的选择不同的目录。",
     "\xC7\xEB\xCE\xAA\xD4\xB4\xD3\xEB\xC4\xBF\xB5\xC4\xD1\xA1\xD4\xF1\xB2\xBB\xCD\xAC\xB5\xC4"
     "\xC4\xBF\xC2\xBC\xA1\xA3"},
    {16018, "Lumora 无法打开文件夹中的任何文件。",
     "Lumora \xCE\xDE\xB7\xA8\xB4\xF2\xBF\xAA\xCE\xC4\xBC\xFE\xBC\xD0\xD6\xD0\xB5\xC4\xC8\xCE"
     "\xBA\xCE\xCE\xC4\xBC\xFE\xA1\xA3"},
    {16019, "Lumora 无法打开部分文件。",
     "Lumora \xCE\xDE\xB7\xA8\xB4\xF2\xBF\xAA\xB2\xBF\xB7\xD6\xCE\xC4\xBC\xFE\xA1\xA3"},
    {16020, "正在生成 META 标记：发现未知字体命令语言！",
     "\xD5\xFD\xD4\xDA\xC9\xFA\xB3\xC9 META \xB1\xEA\xBC\xC7\xA3\xBA\xB7\xA2\xCF\xD6\xCE\xB4"
     "\xD6\xAA\xD7\xD6\xCC\xE5\xC3\xFC\xC1\xEE\xD3\xEF\xD1\xD4\xA3\xA1"},
    {16021, "请在源目录之外选择一个目标目录。",
     "\xC7\xEB\xD4\xDA\xD4\xB4\xC4\xBF\xC2\xBC\xD6\xAE\xCD\xE2\xD1\xA1\xD4\xF1\xD2\xBB\xB8\xF6"
     "\xC4\xBF\xB1\xEA\xC4\xBF\xC2\xBC\xA1\xA3"},
    {16022, "无法生成画廊：%s为 %d，必须至少为 1。请更正此设置后重试。",
     "\xCE\xDE\xB7\xA8\xC9\xFA\xB3\xC9\xBB\xAD\xC0\xC8\xA3\xBA%s\xCE\xAA "
     "%d\xA3\xAC\xB1\xD8\xD0\xEB\xD6\xC1\xC9\xD9\xCE\xAA "
     "1\xA1\xA3\xC7\xEB\xB8\xFC\xD5\xFD\xB4\xCB\xC9\xE8\xD6\xC3\xBA\xF3\xD6\xD8\xCA\xD4\xA1\xA3"},
    {16023, "无法生成画廊：列数为 %d，最多为 %d。请更正此设置后重试。",
     "\xCE\xDE\xB7\xA8\xC9\xFA\xB3\xC9\xBB\xAD\xC0\xC8\xA3\xBA\xC1\xD0\xCA\xFD\xCE\xAA "
     "%d\xA3\xAC\xD7\xEE\xB6\xE0\xCE\xAA "
     "%d\xA1\xA3\xC7\xEB\xB8\xFC\xD5\xFD\xB4\xCB\xC9\xE8\xD6\xC3\xBA\xF3\xD6\xD8\xCA\xD4\xA1\xA3"},
    {16024,
     "无法生成画廊：源目录的路径超过 254 "
     "个字节，主机无法列出其中的文件：%s。请选择路径较短的源目录。",
     "\xCE\xDE\xB7\xA8\xC9\xFA\xB3\xC9\xBB\xAD\xC0\xC8\xA3\xBA\xD4\xB4\xC4\xBF\xC2\xBC\xB5\xC4\xC2"
     "\xB7\xBE\xB6\xB3\xAC\xB9\xFD 254 "
     "\xB8\xF6\xD7\xD6\xBD\xDA\xA3\xAC\xD6\xF7\xBB\xFA\xCE\xDE\xB7\xA8\xC1\xD0\xB3\xF6\xC6\xE4\xD6"
     "\xD0\xB5\xC4\xCE\xC4\xBC\xFE\xA3\xBA%"
     "s\xA1\xA3\xC7\xEB\xD1\xA1\xD4\xF1\xC2\xB7\xBE\xB6\xBD\xCF\xB6\xCC\xB5\xC4\xD4\xB4\xC4\xBF\xC2"
     "\xBC\xA1\xA3"},
    {16025, "无法生成画廊：源目录中的文件太多（%d 个）。请分成几个较小的画廊。",
     "\xCE\xDE\xB7\xA8\xC9\xFA\xB3\xC9\xBB\xAD\xC0\xC8\xA3\xBA\xD4\xB4\xC4\xBF\xC2\xBC\xD6\xD0\xB5"
     "\xC4\xCE\xC4\xBC\xFE\xCC\xAB\xB6\xE0\xA3\xA8%d "
     "\xB8\xF6\xA3\xA9\xA1\xA3\xC7\xEB\xB7\xD6\xB3\xC9\xBC\xB8\xB8\xF6\xBD\xCF\xD0\xA1\xB5\xC4\xBB"
     "\xAD\xC0\xC8\xA1\xA3"},
    {16026,
     "无法读取样式模板 %s：它大于 %d 字节的上限。请把较大的内容（如图像）放入样式的 images "
     "文件夹。",
     "\xCE\xDE\xB7\xA8\xB6\xC1\xC8\xA1\xD1\xF9\xCA\xBD\xC4\xA3\xB0\xE5 "
     "%s\xA3\xBA\xCB\xFC\xB4\xF3\xD3\xDA %d "
     "\xD7\xD6\xBD\xDA\xB5\xC4\xC9\xCF\xCF\xDE\xA1\xA3\xC7\xEB\xB0\xD1\xBD\xCF\xB4\xF3\xB5\xC4\xC4"
     "\xDA\xC8\xDD"
     "\xA3\xA8\xC8\xE7\xCD\xBC\xCF\xF1\xA3\xA9\xB7\xC5\xC8\xEB\xD1\xF9\xCA\xBD\xB5\xC4 images "
     "\xCE\xC4\xBC\xFE\xBC\xD0\xA1\xA3"},
    {17000, "Dummy", nullptr},
    {17001, "UserSelections.txt", nullptr},
    {17002, "images", nullptr},
    {17003, "thumbnails", nullptr},
    {17004, "pages", nullptr},
    {17006, "file:///", nullptr},
    {17007, ".htm", nullptr},
    {17008, ".jpg", nullptr},
    {17009, "主页", "\xD6\xF7\xD2\xB3"},
    {17010, "上一个", "\xC9\xCF\xD2\xBB\xB8\xF6"},
    {17011, "下一个", "\xCF\xC2\xD2\xBB\xB8\xF6"},
    {17014, "Quenta Lumora^R 6.0 Vitrine", nullptr},
    {17015, "复位", "\xB8\xB4\xCE\xBB"},
    {17016, "取消", "\xC8\xA1\xCF\xFB"},
    {17019, "Quenta Lumora", nullptr},
    {17020, ".JPGL", nullptr},
    {17021, ".JPGR", nullptr},
    {17022, "previous.gif", nullptr},
    {17023, "home.gif", nullptr},
    {17024, "next.gif", nullptr},
    {17025, "Quenta Lumora 6.0 Vitrine", nullptr},
    {17026, "index", nullptr},
    {17027, "第 %d 页（共 %d 页）", "\xB5\xDA %d \xD2\xB3\xA3\xA8\xB9\xB2 %d \xD2\xB3\xA3\xA9"},
    {17028, "没有模板文件夹以运行 Vitrine。",
     "\xC3\xBB\xD3\xD0\xC4\xA3\xB0\xE5\xCE\xC4\xBC\xFE\xBC\xD0\xD2\xD4\xD4\xCB\xD0\xD0 "
     "Vitrine\xA1\xA3"},
    {17029, "拾取颜色", "\xCA\xB0\xC8\xA1\xD1\xD5\xC9\xAB"},
    {17030, "生成 %s 时错误。可能丢失了一些必需的模板文件。是否要生成默认的 HTML 页面？",
     "\xC9\xFA\xB3\xC9 %s \xCA\xB1\xB4\xED\xCE\xF3\xA1\xA3\xBF\xC9\xC4\xDC\xB6\xAA\xCA\xA7\xC1"
     "\xCB\xD2\xBB\xD0\xA9\xB1\xD8\xD0\xE8\xB5\xC4\xC4\xA3\xB0\xE5\xCE\xC4\xBC\xFE\xA1\xA3\xCA"
     "\xC7\xB7\xF1\xD2\xAA\xC9\xFA\xB3\xC9\xC4\xAC\xC8\xCF\xB5\xC4 HTML \xD2\xB3\xC3\xE6\xA3"
     "\xBF"},
    {17031, "简单", "\xBC\xF2\xB5\xA5"},
    {17032, "表格", "\xB1\xED\xB8\xF1"},
    {17033, "FrameSet.htm", nullptr},
    {17034, "垂直画框", "\xB4\xB9\xD6\xB1\xBB\xAD\xBF\xF2"},
    {17035, "水平画框", "\xCB\xAE\xC6\xBD\xBB\xAD\xBF\xF2"},
    {17036, "列数", "\xC1\xD0\xCA\xFD"},
    {17037, "行数", "\xD0\xD0\xCA\xFD"},
    {17038, "缩略图大小", "\xCB\xF5\xC2\xD4\xCD\xBC\xB4\xF3\xD0\xA1"},
    {17039, "图像大小", "\xCD\xBC\xCF\xF1\xB4\xF3\xD0\xA1"},
    {17040, "图像缩放百分比", "\xCD\xBC\xCF\xF1\xCB\xF5\xB7\xC5\xB0\xD9\xB7\xD6\xB1\xC8"},
};

// Runs each test once per Source, with the code page set to 936 for the length of the test,
// because the result of String() depends on it.
class StringListTest : public testing::TestWithParam<Source> {
 protected:
  void SetUp() override {
    // Comes before the code page is touched: if the test is skipped here, savedCodePage_ is still
    // 0 and TearDown has nothing to undo.
    SKIP_WITHOUT_SOURCE(GetParam());
    // Must be read before the switch to 936, or TearDown would restore 936 itself.
    savedCodePage_ = platform::AnsiCodePage();
    // Fatal on failure, because the gb18030 column of the table holds only for this code page.
    ASSERT_TRUE(platform::SetAnsiCodePage(936));
    resources_ = resources_test::Load(GetParam());
    ASSERT_NE(resources_, nullptr);
  }
  void TearDown() override {
    // TearDown also runs after a skip or a fatal failure in SetUp, so it has to cope with a code
    // page that was not saved.
    if (savedCodePage_) platform::SetAnsiCodePage(savedCodePage_);
  }

  // Zero means that SetUp did not get as far as saving the code page.
  int savedCodePage_ = 0;
  // Borrowed from Load; the fixture does not delete it.
  const host::ResourceFile* resources_ = nullptr;
};

// Reads each string twice, once as stored and once converted, so a wrong text can be told from a
// wrong conversion: the first check fails for the former, only the second for the latter.
TEST_P(StringListTest, EveryStringReadsBackAsWritten) {
  for (const StringCase& c : kStrings) {
    // Comparing optionals makes a missing string a plain test failure instead of an access to an
    // empty value.
    EXPECT_EQ(resources_->StringUtf8(c.id), std::optional<std::string>(c.utf8))
        << "string " << c.id;
    // Starts as false in each pass, so String() has to set it to true itself; a call that left it
    // alone would fail the check below.
    bool lossless = false;
    EXPECT_EQ(resources_->String(c.id, &lossless),
              std::optional<std::string>(c.gb18030 ? c.gb18030 : c.utf8))
        << "string " << c.id << " in code page 936";
    EXPECT_TRUE(lossless) << "string " << c.id;
  }
}

// The lists hold exactly the listed entries: an unused id of either list gives nothing, so a
// stray or shifted entry shows up here.
TEST_P(StringListTest, ListsHoldNoOtherEntries) {
  // The set turns the table into a quick lookup of the ids that are allowed to exist.
  std::set<uint32_t> listed;
  for (const StringCase& c : kStrings) listed.insert(c.id);
  for (uint32_t list : {16000u, 17000u}) {
    // Covers 16000 to 16063 and 17000 to 17063. The highest listed ids, 16026 and 17040, lie well
    // inside; a list that grows past 64 ids needs a wider range here.
    for (uint32_t id = list; id < list + 64; ++id) {
      if (listed.count(id) == 0) {
        // For example 16002 has no row, so it must give no value at all; an entry that is present
        // but empty would fail too.
        EXPECT_FALSE(resources_->StringUtf16(id).has_value()) << "unexpected string " << id;
      }
    }
  }
}

// Looks at every entry of the file, whatever its type, not just at the strings. 0x0804 is the
// Windows language id of simplified Chinese.
TEST_P(StringListTest, StringsCarryTheBuildLanguage) {
  for (const host::ResourceEntry& entry : resources_->entries())
    EXPECT_EQ(entry.language, 0x0804) << entry.type.ToString() << "/" << entry.name.ToString();
}

// A Source added to this list gets all the tests of the fixture; SourceName supplies the suffix
// that tells the runs apart.
INSTANTIATE_TEST_SUITE_P(AllSources, StringListTest,
                         testing::Values(Source::kResFile, Source::kElfCopy, Source::kModule),
                         resources_test::SourceName);

}  // namespace
