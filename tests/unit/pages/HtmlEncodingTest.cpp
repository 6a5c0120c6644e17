#include <gtest/gtest.h>

#include <string>

#include "PagesFixture.h"
#include "pages/HtmlEncoding.h"

namespace pages_test {
namespace {

struct Case {
  const char* in;
  const char* want;
};

class HtmlEncodingTest : public PagesTest {};

TEST_F(HtmlEncodingTest, SingleByteTextsGetEveryEntity) {
  UseCodePage(kWestern);
  constexpr Case kCases[] = {
      {"Tom & Jerry", "Tom &amp; Jerry"},
      {"a<b>", "a&lt;b&gt;"},
      {"\"", "&quot;"},
      {"it's", "it's"},
      {"caf\xE9", "caf&eacute;"},
      {"\xA9", "&COPY;"},
      {"\xAE", "&REG;"},
      {"\xAD", "&SHY;"},
      {"\xA0", "&nbsp;"},
      {"\xAF", "&hibar;"},
      {"\xFF", "&yuml;"},
      // The bytes below 160 are the characters they stand for in the code page, not controls.
      {"\x80 \x93x\x94", "&#8364; &#8220;x&#8221;"},
      {"\x9F\xC6\xE6\xD7", "&#376;&AElig;&aelig;&times;"},
      {"\x81\x8D", "&#129;&#141;"},  // left undefined: the controls of their value
      {"", ""},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.want, HtmlEscapeInto(c.in)) << "input: " << c.in;
  EXPECT_EQ("", HtmlEscapeInto(nullptr));
}

TEST_F(HtmlEncodingTest, EntityNamesCoverEveryHighByteAndOnlyFourLowOnes) {
  UseCodePage(kWestern);
  for (int byte = 0; byte < 128; ++byte) {
    const bool markup = byte == '"' || byte == '&' || byte == '<' || byte == '>';
    EXPECT_EQ(markup, EntityNameOf(static_cast<unsigned char>(byte)) != nullptr) << byte;
  }
  for (int byte = 128; byte < 256; ++byte) {
    EXPECT_NE(nullptr, EntityNameOf(static_cast<unsigned char>(byte))) << byte;
  }
  // Codes with two names give the one that comes first in the table; the low bytes and 160
  // have fixed lower-case names.
  EXPECT_STREQ("quot", EntityNameOf('"'));
  EXPECT_STREQ("amp", EntityNameOf('&'));
  EXPECT_STREQ("lt", EntityNameOf('<'));
  EXPECT_STREQ("gt", EntityNameOf('>'));
  EXPECT_STREQ("nbsp", EntityNameOf(160));
  EXPECT_STREQ("COPY", EntityNameOf(169));
  EXPECT_STREQ("frac34", EntityNameOf(190));
  EXPECT_STREQ("thorn", EntityNameOf(254));

  // Each numeric name from 128 to 159 is the character the platform reads the byte as.
  for (int byte = 0x80; byte <= 0x9F; ++byte) {
    const std::u32string character = [&] {
      const std::string utf8 = platform::AnsiToUtf8(std::string(1, static_cast<char>(byte)));
      std::u32string decoded;
      // Two or three UTF-8 bytes: U+0081 to U+2122.
      const auto* b = reinterpret_cast<const unsigned char*>(utf8.data());
      if (utf8.size() == 2) decoded.push_back(char32_t((b[0] & 0x1F) << 6 | (b[1] & 0x3F)));
      if (utf8.size() == 3) {
        decoded.push_back(char32_t((b[0] & 0x0F) << 12 | (b[1] & 0x3F) << 6 | (b[2] & 0x3F)));
      }
      return decoded;
    }();
    ASSERT_EQ(1u, character.size()) << byte;
    EXPECT_EQ("#" + std::to_string(character[0]), EntityNameOf(static_cast<unsigned char>(byte)))
        << byte;
  }
  // Elsewhere the byte's own value.
  UseCodePage(kChinese);
  EXPECT_STREQ("#128", EntityNameOf(0x80));
}

TEST_F(HtmlEncodingTest, DoubleByteTextsKeepTheirBytesButNotMarkup) {
  UseCodePage(kChinese);
  constexpr Case kCases[] = {
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"Tom & Jerry's", "Tom &amp; Jerry's"},
      // Second bytes '@' and '\\' belong to their characters and stay.
      {"\x81\x40\x95\x5C", "\x81\x40\x95\x5C"},
      {"\xB1\xED\"\xB1\xED\"", "\xB1\xED&quot;\xB1\xED&quot;"},
      // A lead byte before a quote is broken text: the quote is still escaped.
      {"\xB1\"", "\xB1&quot;"},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.want, HtmlEscapeInto(c.in)) << "input: " << c.in;

  // A double-byte host script keeps high bytes even in the single-byte code page.
  UseCodePage({1252, 25});
  EXPECT_EQ("caf\xE9 &amp; more", HtmlEscapeInto("caf\xE9 & more"));
}

TEST_F(HtmlEncodingTest, UrlEscapeKeepsOnlyTheAddressSafeBytes) {
  UseCodePage(kWestern);
  constexpr Case kCases[] = {
      {"My Photo(1).jpg", "My%20Photo(1).jpg"},
      {"a&b=c", "a%26b%3Dc"},
      // Named by the UTF-8 bytes of the file's name on disk.
      {"caf\xE9", "caf%C3%A9"},
      {"\x80\xFF", "%E2%82%AC%C3%BF"},
      {"()*+-.@_~AZaz09", "()*+-.@_~AZaz09"},
      // A name that begins a link is never read as an address's scheme.
      {"javascript:alert(1).jpg", "javascript%3Aalert(1).jpg"},
      {"a:b:c", "a%3Ab%3Ac"},
      {"/\\#%?\"'\x01\x7F", "%2F%5C%23%25%3F%22%27%01%7F"},
      {"", ""},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.want, UrlEscape(c.in)) << "input: " << c.in;
  EXPECT_EQ("", UrlEscape(nullptr));
}

TEST_F(HtmlEncodingTest, UrlEscapeKeepsDoubleByteCharactersWholeAndEscapesTheRest) {
  UseCodePage(kChinese);
  EXPECT_EQ(Ansi("我的%20%22照片%22%20%231"), UrlEscape(Ansi("我的 \"照片\" #1").c_str()));
  // A lead byte stays raw only together with bytes that can follow it. B1 before a quote is
  // escaped alone as %B1 and the quote then gets its own %22, so a broken character cannot swallow
  // it.
  constexpr Case kCases[] = {
      {"\x95\x5C\x81\x7C", "\x95\x5C\x81\x7C"},  // '\\' and '|' as second bytes stay
      {"\x81\x30\x81\x30", "\x81\x30\x81\x30"},  // a four-byte character stays whole
      {"a\xB1", "a%B1"},                         // a lead byte at the end
      {"\xB1\" x", "%B1%22%20x"},                // a lead byte before a byte that cannot follow
      {"a b", "a%20b"},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.want, UrlEscape(c.in)) << "input: " << c.in;
}

// A web server takes an address in UTF-8 percent form; so does a browser reading the page.
TEST_F(HtmlEncodingTest, Utf8TextsKeepTheirBytesAndAddressesEscapeEveryHighByte) {
  UseCodePage(kUnicode);
  EXPECT_TRUE(IsDoubleByteScript());
  char name[16] = "untouched";
  EXPECT_EQ(0, CharsetName(name));
  EXPECT_STREQ("utf-8", name);
  EXPECT_TRUE(driver.errors.empty()) << "no alert for the Unicode script";

  // This answer differs from IsDoubleByteScript, which is true here: E6 B5 B7 is one three-byte
  // UTF-8 character, not a pair opened by a double-byte lead.
  EXPECT_FALSE(HasDoubleByteLead("\xE6\xB5\xB7"));
  EXPECT_EQ("Tom &amp; 杰瑞 &lt;café&gt; &quot;x&quot;", HtmlEscapeInto("Tom & 杰瑞 <café> \"x\""));
  constexpr Case kCases[] = {
      {"海滩 1.jpg", "%E6%B5%B7%E6%BB%A9%201.jpg"},
      {"café", "caf%C3%A9"},
      {"\xE6\xB5", "%E6%B5"},  // a character cut short is escaped like the rest
  };
  for (const Case& c : kCases) EXPECT_EQ(c.want, UrlEscape(c.in)) << "input: " << c.in;
  EXPECT_EQ("/%E7%85%A7%E7%89%87/x%20y.htm", UrlEscapePath("/照片/x y.htm", '/'));
}

TEST_F(HtmlEncodingTest, UrlEscapePathEscapesEachPieceAndKeepsTheSeparators) {
  UseCodePage(kWestern);
  constexpr Case kCases[] = {
      {"C:/My Pictures/x y.htm", "C:/My%20Pictures/x%20y.htm"},
      {"c:", "c:"},
      {"javascript:alert(1)/x:y.htm", "javascript%3Aalert(1)/x%3Ay.htm"},
      {"CD:/x", "CD%3A/x"},
      {"/C:/x", "/C%3A/x"},
      {"/a//b/", "/a//b/"},
      {"no separator", "no%20separator"},
      {"", ""},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.want, UrlEscapePath(c.in, '/')) << "input: " << c.in;
  }
  EXPECT_EQ("", UrlEscapePath(nullptr, '/'));

  UseCodePage(kChinese);
  EXPECT_EQ(Ansi("/照片/我的%20相册/x.htm"),
            UrlEscapePath(Ansi("/照片/我的 相册/x.htm").c_str(), '/'));
}

TEST_F(HtmlEncodingTest, LeadBytesFollowTheCodePage) {
  UseCodePage(kChinese);
  EXPECT_TRUE(HasDoubleByteLead("a\xB1\xED"));
  EXPECT_FALSE(HasDoubleByteLead("plain"));
  EXPECT_FALSE(HasDoubleByteLead(""));
  EXPECT_FALSE(HasDoubleByteLead(nullptr));
  // The bytes B1 ED form one character in code page 936 but two in 1252, so the same pair now has
  // no lead byte.
  UseCodePage(kWestern);
  EXPECT_FALSE(HasDoubleByteLead("caf\xE9\xB1\xED"));
}

TEST_F(HtmlEncodingTest, ScriptDecidesDoubleByteModeAndCharsetName) {
  UseCodePage(kChinese);
  const struct {
    int16_t script;
    bool doubleByte;
    const char* charset;
  } kScripts[] = {{0, false, "iso-8859-1"},
                  {1, true, "x-sjis"},
                  {2, true, "big5"},
                  {3, true, "euc-kr"},
                  {25, true, "gb2312"}};
  for (const auto& s : kScripts) {
    // Only the script changes while the code page stays at 936, so differing answers can come only
    // from the script.
    testHost.Host().Settings().scriptCode = s.script;
    EXPECT_EQ(s.doubleByte, IsDoubleByteScript()) << s.script;
    char name[16] = "untouched";
    EXPECT_EQ(0, CharsetName(name)) << s.script;
    EXPECT_STREQ(s.charset, name) << s.script;
  }
  // The known scripts must leave the list empty, or the count of one below would not prove that
  // script 7 raised a single alert.
  EXPECT_TRUE(driver.errors.empty());

  // An unknown script falls back to single-byte mode and iso-8859-1. CharsetName still returns 0,
  // so the alert is what tells this case from script 0.
  testHost.Host().Settings().scriptCode = 7;
  EXPECT_FALSE(IsDoubleByteScript());
  char name[16] = {};
  EXPECT_EQ(0, CharsetName(name));
  EXPECT_STREQ("iso-8859-1", name);
  ASSERT_EQ(1u, driver.errors.size());
  EXPECT_EQ(Ansi("正在生成 META 标记：发现未知字体命令语言！"), driver.errors[0]);
}

}  // namespace
}  // namespace pages_test
