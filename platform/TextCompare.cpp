// Ordering of names as a user expects it, computed from Unicode code points with our own tables
// so that the result is the same on every machine, whatever locales it has installed.
//
// Each character gets three weights, compared level by level over the whole text:
//   1. primary: its group (space and punctuation, then digits, then Latin letters, then other
//      letters) and within it the base letter, case and accents ignored; within the
//      punctuation group and the other letters, code point order (CJK ideographs thus sort by
//      code point);
//   2. accent: the plain letter before its accented forms;
//   3. case: lower case before upper case.
// Texts equal on all three levels are ordered by code point, then by their bytes, so that only
// identical texts compare equal.

#include <cstring>
#include <string>

#include "platform/Internal.h"
#include "platform/Platform.h"

namespace platform {
namespace {

// Base letters of U+00C0..U+00FF; 0 marks the two signs among them.
constexpr char kLatin1Base[] =
    "aaaaaaaceeeeiiiidnooooo\0ouuuuyts"
    "aaaaaaaceeeeiiiidnooooo\0ouuuuyty";
static_assert(sizeof kLatin1Base == 0x40 + 1);

// Base letters of Latin Extended-A, U+0100..U+017F.
constexpr char kLatinExtendedABase[] =
    "aaaaaa"
    "cccccccc"
    "dddd"
    "eeeeeeeeee"
    "gggggggg"
    "hhhh"
    "iiiiiiiiii"
    "ii"
    "jj"
    "kkk"
    "llllllllll"
    "nnnnnnnnn"
    "oooooooo"
    "rrrrrr"
    "ssssssss"
    "tttttt"
    "uuuuuuuuuuuu"
    "ww"
    "yyy"
    "zzzzzz"
    "s";
static_assert(sizeof kLatinExtendedABase == 0x80 + 1);

// Simple case folding of the scripts a name is likely to use: ASCII, Latin-1, Latin
// Extended-A, Greek, Cyrillic and the full-width Latin letters of CJK text.
char32_t FoldCase(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 0x20 : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x130) return 'i';   // capital I with dot above
    if (c == 0x178) return 0xFF;  // capital Y with diaeresis
    if (c == 0x17F || c == 0x138 || c == 0x149) return c;
    // Pairs start on an even code point except in U+0139..U+0148 and U+0179..U+017E.
    const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    const bool isUpper = oddPairs ? (c & 1) == 1 : (c & 1) == 0;
    return isUpper ? c + 1 : c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c >= 0xFF21 && c <= 0xFF3A) return c + 0x20;
  return c;
}

bool IsPunctuationOrSymbol(char32_t c) {
  if (c < 0x80)
    return !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
  if (c < 0xC0) return true;  // C1 controls, Latin-1 punctuation and signs
  if (c == 0xD7 || c == 0xF7) return true;
  return (c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF0F) ||
         (c >= 0xFF1A && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) ||
         (c >= 0xFF5B && c <= 0xFF65) || c == 0xFFFD;
}

struct Weights {
  uint32_t primary;
  uint32_t accent;
  uint32_t caseWeight;
};

constexpr uint32_t kPunctuationGroup = 0x1000000;
constexpr uint32_t kDigitGroup = 0x2000000;
constexpr uint32_t kLatinGroup = 0x3000000;
constexpr uint32_t kOtherGroup = 0x4000000;

Weights WeightsOf(char32_t c) {
  const char32_t folded = FoldCase(c);
  const uint32_t caseWeight = folded != c ? 1 : 0;
  if (c >= '0' && c <= '9') return {kDigitGroup + (c - '0'), 0, 0};
  if (c >= 0xFF10 && c <= 0xFF19) return {kDigitGroup + (c - 0xFF10), c, 0};  // full width
  if (IsPunctuationOrSymbol(c)) return {kPunctuationGroup + c, 0, 0};
  if (folded >= 'a' && folded <= 'z') return {kLatinGroup + (folded - 'a'), 0, caseWeight};
  char base = 0;
  if (folded >= 0xC0 && folded <= 0xFF) base = kLatin1Base[folded - 0xC0];
  if (folded >= 0x100 && folded <= 0x17F) base = kLatinExtendedABase[folded - 0x100];
  if (folded >= 0xFF41 && folded <= 0xFF5A) base = static_cast<char>('a' + (folded - 0xFF41));
  if (base != 0) return {kLatinGroup + static_cast<uint32_t>(base - 'a'), folded, caseWeight};
  return {kOtherGroup + folded, 0, caseWeight};
}

enum class Depth { kIgnoringCase, kFull };

// Compares two weight sequences on one level: the first difference decides, and a text that
// is a prefix of the other comes first.
template <typename Level>
int CompareLevel(const std::u32string& a, const std::u32string& b, Level level) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const uint32_t wa = level(a[i]);
    const uint32_t wb = level(b[i]);
    if (wa != wb) return wa < wb ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return 0;
}

int Compare(const char* a, const char* b, Depth depth) {
  if (a == nullptr || b == nullptr) return (a != nullptr) - (b != nullptr);
  // A common run of ASCII characters weighs the same on every level in every code page, so
  // only what follows decides (names of one folder often share a long start). No lead byte is
  // ASCII, so the run ends between two characters.
  while (*a != '\0' && *a == *b && static_cast<unsigned char>(*a) < 0x80) {
    ++a;
    ++b;
  }
  bool exactA = true, exactB = true;
  const std::u32string ca = internal::DecodeUtf8(AnsiToUtf8(a, &exactA));
  const std::u32string cb = internal::DecodeUtf8(AnsiToUtf8(b, &exactB));
  int result = CompareLevel(ca, cb, [](char32_t c) { return WeightsOf(c).primary; });
  if (result != 0) return result;
  result = CompareLevel(ca, cb, [](char32_t c) { return WeightsOf(c).accent; });
  if (result != 0) return result;
  if (depth == Depth::kIgnoringCase) {
    // Only texts that differ in case alone are equal.
    result = CompareLevel(ca, cb, [](char32_t c) { return static_cast<uint32_t>(FoldCase(c)); });
  } else {
    result = CompareLevel(ca, cb, [](char32_t c) { return WeightsOf(c).caseWeight; });
    if (result != 0) return result;
    result = CompareLevel(ca, cb, [](char32_t c) { return static_cast<uint32_t>(c); });
  }
  if (result != 0 || (depth == Depth::kIgnoringCase && exactA && exactB)) return result;
  // Bytes that did not convert all read as '?'; keep them apart.
  result = std::strcmp(a, b);
  return result < 0 ? -1 : result > 0 ? 1 : 0;
}

}  // namespace

int CompareText(const char* a, const char* b) { return Compare(a, b, Depth::kFull); }

int CompareTextIgnoringCase(const char* a, const char* b) {
  return Compare(a, b, Depth::kIgnoringCase);
}

}  // namespace platform
