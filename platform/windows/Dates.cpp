// Today's date as the user's short date, from the system's date formatter.

#include <windows.h>

#include <string>

#include "platform/Platform.h"

namespace platform {

std::string TodayShortDate() {
  char text[64];
  const int length =
      GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, text, sizeof text);
  if (length <= 0) return std::string();
  return std::string(text, static_cast<size_t>(length - 1));
}

}  // namespace platform
