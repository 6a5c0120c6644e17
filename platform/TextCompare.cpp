// Ordering of names as the user's system orders them: ICU's collator for the user's collation
// locale (LC_ALL, LC_COLLATE or LANG). Where that says nothing ("C", "POSIX" or unset), the
// language of the ANSI code page decides: 936 Chinese (pinyin), 1252 English, UTF-8 the root
// order of the Unicode collation algorithm.
//
// Texts the collator finds equal (texts that differ only in characters it ignores, or in the
// normalisation of the same characters) are ordered by code point and then by their bytes, so
// that only identical texts compare equal and two names never tie.

#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/Platform.h"

namespace platform {
namespace {

enum class Depth { kIgnoringCase, kFull };

// The user's collation locale as ICU names it ("zh_CN" of "zh_CN.UTF-8"), or the code page's
// language when the user's setting names none.
std::string CollationLocaleFor(int codePage) {
  for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || value[0] == '\0') continue;
    std::string locale(value);
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale == "C" || locale == "POSIX") break;
    return locale;
  }
  if (codePage == kCodePageChinese) return "zh";
  if (codePage == kCodePageWestern) return "en";
  return "";  // the root order
}

// One collator per locale and depth, opened on first use and kept: opening one costs far more
// than a comparison. ICU's collators may be used by several threads at once for comparing.
UCollator* CollatorFor(const std::string& locale, Depth depth) {
  static std::mutex mutex;
  static std::map<std::pair<std::string, Depth>, UCollator*> collators;
  std::lock_guard<std::mutex> lock(mutex);
  auto found = collators.find({locale, depth});
  if (found != collators.end()) return found->second;
  UErrorCode status = U_ZERO_ERROR;
  UCollator* collator = ucol_open(locale.c_str(), &status);
  if (U_FAILURE(status)) {
    collator = nullptr;
  } else {
    // Case decides only where nothing else does (tertiary strength); ignoring it leaves the
    // accents (secondary strength). Normalisation makes composed and decomposed forms alike.
    ucol_setStrength(collator, depth == Depth::kFull ? UCOL_TERTIARY : UCOL_SECONDARY);
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
  }
  collators.emplace(std::make_pair(locale, depth), collator);
  return collator;
}

int Sign(int value) { return (value > 0) - (value < 0); }

// Code point order of two UTF-8 texts is their byte order.
int CompareCodePoints(const std::string& a, const std::string& b) { return Sign(a.compare(b)); }

int Compare(const char* a, const char* b, Depth depth) {
  if (a == nullptr || b == nullptr) return (a != nullptr) - (b != nullptr);
  bool exactA = true, exactB = true;
  const std::string ua = AnsiToUtf8(a, &exactA);
  const std::string ub = AnsiToUtf8(b, &exactB);
  if (UCollator* collator = CollatorFor(CollationLocaleFor(AnsiCodePage()), depth)) {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        ucol_strcollUTF8(collator, ua.data(), static_cast<int32_t>(ua.size()), ub.data(),
                         static_cast<int32_t>(ub.size()), &status);
    if (U_SUCCESS(status) && result != UCOL_EQUAL) return result == UCOL_LESS ? -1 : 1;
  }
  int result = 0;
  if (depth == Depth::kIgnoringCase) {
    // Only texts that differ in case alone are equal.
    UErrorCode status = U_ZERO_ERROR;
    std::u16string wa(ua.size(), u'\0'), wb(ub.size(), u'\0');
    int32_t la = 0, lb = 0;
    u_strFromUTF8(wa.data(), static_cast<int32_t>(wa.size()), &la, ua.data(),
                  static_cast<int32_t>(ua.size()), &status);
    u_strFromUTF8(wb.data(), static_cast<int32_t>(wb.size()), &lb, ub.data(),
                  static_cast<int32_t>(ub.size()), &status);
    if (U_SUCCESS(status)) {
      result =
          Sign(u_strCaseCompare(wa.data(), la, wb.data(), lb, U_COMPARE_CODE_POINT_ORDER, &status));
    }
    if (!U_SUCCESS(status)) result = CompareCodePoints(ua, ub);
    if (result != 0 || (exactA && exactB)) return result;
  } else {
    result = CompareCodePoints(ua, ub);
    if (result != 0) return result;
  }
  // Bytes that did not convert all read as '?'; keep them apart.
  return Sign(std::strcmp(a, b));
}

}  // namespace

int CompareText(const char* a, const char* b) { return Compare(a, b, Depth::kFull); }

int CompareTextIgnoringCase(const char* a, const char* b) {
  return Compare(a, b, Depth::kIgnoringCase);
}

}  // namespace platform
