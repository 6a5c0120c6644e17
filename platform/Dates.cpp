// Today's date as the user's short date.

#include <ctime>
#include <string>

#include "platform/Platform.h"

namespace platform {

// The short date of each code page's locale: year/month/day for Chinese (and for UTF-8, as this
// build speaks Chinese), month/day/year for English (United States); neither pads month or day
// with a zero.
std::string TodayShortDate() {
  const std::time_t now = std::time(nullptr);
  struct tm local;
  if (localtime_r(&now, &local) == nullptr) return std::string();
  const int year = local.tm_year + 1900;
  const int month = local.tm_mon + 1;
  const int day = local.tm_mday;
  char text[32];
  if (AnsiCodePage() != kCodePageWestern) {
    std::snprintf(text, sizeof text, "%d/%d/%d", year, month, day);
  } else {
    std::snprintf(text, sizeof text, "%d/%d/%d", month, day, year);
  }
  return text;
}

}  // namespace platform
