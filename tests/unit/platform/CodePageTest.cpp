#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/Platform.h"
#include "platform/Utf8.h"
#include "support/ScopedCodePage.h"

namespace {

using platform::AnsiToUtf8;
using platform::Utf8ToAnsi;

// Read before any test can change it.
const int kCodePageAtStart = platform::AnsiCodePage();

// Encodes one code point as UTF-8 without help from the functions under test. Shifts bind tighter
// than & and |, so 0xC0 | c >> 6 means 0xC0 | (c >> 6): U+00E9 gives 0xC0 | 3 = C3 and 0x80 | 0x29
// = A9. Surrogates are not refused here, so callers must leave them out.
std::string Utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // Four, six and six bits: U+4E2D gives E4, B8, AD.
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // Three, six, six and six bits: U+1F600 gives F0, 9F, 98, 80.
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

TEST(CodePageTest, DefaultIsUtf8AndOnlyKnownPagesAreAccepted) {
  EXPECT_EQ(65001, kCodePageAtStart);
  testing_support::ScopedCodePage scoped(936);
  for (int refused : {0, 437, 932, 65000, -1}) {
    EXPECT_FALSE(platform::SetAnsiCodePage(refused)) << refused;
    EXPECT_EQ(936, platform::AnsiCodePage()) << "a refused page must not change the setting";
  }
  // Each page differs from the one in force before it, so a call that returned true without
  // changing anything would be caught.
  for (int accepted : {1252, 65001, 936}) {
    EXPECT_TRUE(platform::SetAnsiCodePage(accepted));
    EXPECT_EQ(accepted, platform::AnsiCodePage());
  }
}

TEST(CodePageTest, LeadBytesFollowTheCodePage) {
  {
    testing_support::ScopedCodePage scoped(936);
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int b = 0; b < 256; ++b) {
      EXPECT_EQ(b >= 0x81 && b <= 0xFE, platform::IsLeadByte(static_cast<unsigned char>(b)))
          << "byte " << b;
    }
  }
  // UTF-8 has multi-byte characters but reports no lead bytes, so code that steps through text by
  // IsLeadByte alone would split them; CharacterLength gives 3 for E4 B8 AD.
  for (int codePage : {1252, 65001}) {
    testing_support::ScopedCodePage scoped(codePage);
    for (int b = 0; b < 256; ++b) {
      EXPECT_FALSE(platform::IsLeadByte(static_cast<unsigned char>(b)))
          << "code page " << codePage << ", byte " << b;
    }
  }
}

TEST(CodePageTest, CharacterLengthFollowsTheCodePage) {
  using namespace std::string_view_literals;
  struct Case {
    int codePage;
    std::string_view text;
    size_t want;
  };
  // The length wanted is that of the first character only: D6 D0 followed by x gives 2. Broken
  // input still gives at least 1, so a loop that advances by the result keeps moving, and only
  // empty text gives 0.
  const Case kCases[] = {
      {936, ""sv, 0},
      {936, "ab"sv, 1},
      {936, "\xD6\xD0x"sv, 2},
      {936, "\x81\x30\x81\x30"sv, 4},
      {936, "\x81\x30"sv, 2},  // a four-byte character cut short: never past the end
      {936, "\xD6"sv, 1},
      {1252, "\xE9\xE9"sv, 1},
      {65001, "\xE4\xB8\xADx"sv, 3},
      {65001, "\xF0\x9F\x98\x80"sv, 4},
      {65001, "\xC3\xA9"sv, 2},
      {65001, "\xE4\xB8"sv, 1},  // cut short: a byte on its own
      {65001, "\xB8\xAD"sv, 1},  // a continuation byte without its lead
      {65001, "\xC0\x80"sv, 1},  // overlong
  };
  for (const Case& c : kCases) {
    testing_support::ScopedCodePage scoped(c.codePage);
    EXPECT_EQ(c.want, platform::CharacterLength(c.text))
        << "code page " << c.codePage << ", " << c.text.size() << " bytes";
  }
}

TEST(CodePageTest, Utf8PassesWellFormedTextAndReplacesTheRest) {
  testing_support::ScopedCodePage scoped(65001);
  for (const char* text : {"photo", "中文 café", "😀", "\xF4\x8F\xBF\xBF"}) {
    bool lossless = false;
    // Under 65001 both sides use the same bytes, so well-formed text must come back unchanged in
    // either direction.
    EXPECT_EQ(text, Utf8ToAnsi(text, &lossless));
    EXPECT_TRUE(lossless) << text;
    EXPECT_EQ(text, AnsiToUtf8(text, &lossless));
    EXPECT_TRUE(lossless) << text;
  }
  bool lossless = true;
  // The literal is split because a b directly after \xFF would be read as another hex digit of the
  // escape.
  EXPECT_EQ("a?b", AnsiToUtf8("a\xFF"
                              "b",
                              &lossless));
  EXPECT_FALSE(lossless) << "a byte that is no UTF-8 cannot name a file";
  lossless = true;
  // Two bytes that form no character cost one question mark each.
  EXPECT_EQ("??", Utf8ToAnsi("\xED\xA0", &lossless)) << "a cut surrogate";
  EXPECT_FALSE(lossless);
}

// The one UTF-8 reader serves the resource files, the metadata and the options too: what it
// calls valid must be what an encoder can write, and a bad byte must not swallow the next
// character.
TEST(CodePageTest, Utf8ReaderRefusesWhatNoEncoderWritesAndKeepsItsPlace) {
  struct Case {
    std::string_view bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"photo", true},
      {"中文 café", true},
      {"\xF0\x9F\x98\x80", true},
      {"\xC0\x80", false},          // an overlong NUL
      {"\xE0\x80\xAF", false},      // an overlong slash
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\xE4\xB8", false},          // cut short
      {"a\x80", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.valid, platform::IsValidUtf8(c.bytes)) << testing::PrintToString(c.bytes);
  }
  EXPECT_EQ(U"a\uFFFD\uFFFD中", platform::DecodeUtf8("a\xE4\xB8"
                                                     "中"));
  std::string written;
  for (char32_t c : {U'a', U'é', U'中', U'😀'}) platform::AppendUtf8(c, &written);
  EXPECT_EQ(Utf8Of(U'a') + Utf8Of(U'é') + Utf8Of(U'中') + Utf8Of(U'😀'), written);
}

struct Encoding {
  const char* utf8;
  std::string_view ansi;
};

TEST(CodePageTest, Gb18030EncodesKnownCharacters) {
  using namespace std::string_view_literals;
  // Two-byte and four-byte forms, and a NUL inside the text.
  const Encoding kCases[] = {
      {"photo", "photo"sv},
      {"中文", "\xD6\xD0\xCE\xC4"sv},
      {"€", "\xA2\xE3"sv},
      {"é", "\xA8\xA6"sv},
      {"\xC2\x80", "\x81\x30\x81\x30"sv},
      {"😀", "\x94\x39\xFC\x36"sv},
      {"\xF4\x8F\xBF\xBF", "\xE3\x32\x9A\x35"sv},
      {"乗\\", "\x81\x5C\\"sv},
      // Private use: its two-byte code now belongs to U+FE10, so it takes a free four-byte one.
      {"\uE78D", "\x84\x31\x82\x36"sv},
      {"\uFE10", "\xA6\xD9"sv},
  };
  testing_support::ScopedCodePage scoped(936);
  for (const Encoding& c : kCases) {
    // The flag starts at the opposite of the expected value, so a conversion that failed to set it
    // would be noticed.
    bool lossless = false;
    EXPECT_EQ(c.ansi, Utf8ToAnsi(c.utf8, &lossless)) << c.utf8;
    EXPECT_TRUE(lossless) << c.utf8;
    lossless = false;
    EXPECT_EQ(c.utf8, AnsiToUtf8(c.ansi, &lossless)) << c.utf8;
    EXPECT_TRUE(lossless) << c.utf8;
  }
  // The length is given because a constructor taking only the pointer would stop at the NUL. The
  // Chinese character takes three bytes in UTF-8 and two in page 936, hence 1 + 1 + 3 = 5 here and
  // 1 + 1 + 2 = 4 below.
  const std::string withNul("a\0中", 5);
  EXPECT_EQ(std::string("a\0\xD6\xD0", 4), Utf8ToAnsi(withNul));
}

// Private-use code points whose codes went to supplementary characters; no code is left for them.
constexpr char32_t kUnencodable[] = {0xE816, 0xE817, 0xE818, 0xE831, 0xE83B, 0xE855};

bool IsUnencodable(char32_t c) {
  for (char32_t u : kUnencodable) {
    if (c == u) return true;
  }
  return false;
}

TEST(CodePageTest, EveryUnicodeScalarValueRoundTripsThroughGb18030) {
  testing_support::ScopedCodePage scoped(936);
  for (char32_t c : kUnencodable) {
    bool lossless = true;
    EXPECT_EQ("?", Utf8ToAnsi(Utf8Of(c), &lossless)) << std::hex << static_cast<uint32_t>(c);
    EXPECT_FALSE(lossless);
  }
  // In blocks, so that a failure names a small range.
  for (char32_t start = 0x80; start < 0x110000; start += 0x1000) {
    std::string utf8;
    // Blocks start at 0x80, so the last one starts at 0x10F080 and would run on to 0x11007F; the
    // second bound ends it at 0x10FFFF.
    for (char32_t c = start; c < start + 0x1000 && c < 0x110000; ++c) {
      // Surrogates are no scalar values and have no valid UTF-8 form. Either they or the
      // unencodable points would make the whole block lossy.
      if ((c < 0xD800 || c > 0xDFFF) && !IsUnencodable(c)) utf8 += Utf8Of(c);
    }
    bool toAnsi = false, back = false;
    const std::string ansi = Utf8ToAnsi(utf8, &toAnsi);
    // ASSERT ends the test at the first bad block instead of reporting every later one too.
    ASSERT_TRUE(toAnsi) << "block U+" << std::hex << static_cast<uint32_t>(start);
    ASSERT_EQ(utf8, AnsiToUtf8(ansi, &back))
        << "block U+" << std::hex << static_cast<uint32_t>(start);
    ASSERT_TRUE(back) << "block U+" << std::hex << static_cast<uint32_t>(start);
  }
}

TEST(CodePageTest, EveryByteRoundTripsThrough1252) {
  testing_support::ScopedCodePage scoped(1252);
  std::string all;
  // The string begins with a NUL byte, so the round trip also shows that the length, not a
  // terminator, bounds the conversion.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  bool toUtf8 = false, back = false;
  const std::string utf8 = AnsiToUtf8(all, &toUtf8);
  EXPECT_TRUE(toUtf8);
  EXPECT_EQ(all, Utf8ToAnsi(utf8, &back));
  EXPECT_TRUE(back);
  // Single bytes grow to different lengths: E9 becomes two bytes, 80 three and 8A two.
  EXPECT_EQ("caf\xC3\xA9 \xE2\x82\xAC \xC5\xA0", AnsiToUtf8("caf\xE9 \x80 \x8A"));
  // The bytes the code page leaves undefined pass through as C1 controls.
  EXPECT_EQ("\xC2\x81\xC2\x9D", AnsiToUtf8("\x81\x9D"));
}

// Used in both directions: in holds ANSI bytes in one test and UTF-8 in the other.
struct Lossy {
  int codePage;
  std::string_view in;
  const char* want;
};

TEST(CodePageTest, InvalidAnsiBecomesQuestionMarks) {
  using namespace std::string_view_literals;
  // After a byte that starts nothing valid, conversion resumes at the very next byte. In 81 30 81
  // the first byte gives '?', 30 stays the digit 0, and the last gives '?' again.
  const Lossy kCases[] = {
      {936, "a\x81"sv, "a?"},          // lead byte at the end
      {936, "\x81 b"sv, "? b"},        // a trail byte that is a character of its own is kept
      {936, "\xFF\xD6\xD0"sv, "?中"},  // never a lead byte; what follows still converts
      {936, "\x81\x30"sv, "?0"},       // four-byte form cut short
      {936, "\x81\x30\x81"sv, "?0?"},  // cut short after three bytes
  };
  for (const Lossy& c : kCases) {
    testing_support::ScopedCodePage scoped(c.codePage);
    bool lossless = true;
    EXPECT_EQ(c.want, AnsiToUtf8(c.in, &lossless)) << "input: " << c.in;
    EXPECT_FALSE(lossless) << "input: " << c.in;
  }
}

TEST(CodePageTest, InvalidOrUnmappableUtf8BecomesQuestionMarks) {
  using namespace std::string_view_literals;
  // Malformed UTF-8 costs one '?' per byte, so C0 AF gives two. A well-formed character without a
  // code costs a single '?', however many bytes it has.
  const Lossy kCases[] = {
      {936, "a\xC3"sv, "a?"},               // cut short
      {936, "\xC0\xAF"sv, "??"},            // overlong slash
      {936, "\xED\xA0\x80z"sv, "???z"},     // a surrogate
      {936, "\xF4\x90\x80\x80"sv, "????"},  // beyond U+10FFFF
      {936,
       "\xE4\xB8"sv
       "\xD6\xD0"sv,
       "????"},               // cut short, then stray bytes
      {1252, "中a"sv, "?a"},  // one '?' per unmappable character
      {1252, "😀é"sv, "?\xE9"},
      {1252, "\xC3\xA9\xC3"sv, "\xE9?"},
  };
  for (const Lossy& c : kCases) {
    testing_support::ScopedCodePage scoped(c.codePage);
    bool lossless = true;
    EXPECT_EQ(c.want, Utf8ToAnsi(c.in, &lossless)) << "code page " << c.codePage;
    EXPECT_FALSE(lossless) << "code page " << c.codePage;
  }
}

}  // namespace
