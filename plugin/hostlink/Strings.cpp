/*
 * Fetches the module's strings and shows alerts through the host's basic dialog suite, read from
 * the shared link on each call. Without that suite or the needed function, fetching and alerts do
 * nothing.
 */
#include "hostlink/Strings.h"

#include <cstring>

#include "hostlink/HostLink.h"

void GetIndexedString(int32_t list, int32_t index, char* buffer, uint32_t size) {
  const LmNuiBasicSuite* basic = Suites().nuiBasic;
  // Returning here leaves buffer untouched, so callers should clear it first, as FetchForAlert
  // does.
  if (basic == nullptr || basic->GetIndexedString == nullptr) return;
  basic->GetIndexedString(HostLink().pluginRef, list, index, buffer, size);
}

namespace {
// Alerts fetch into a zeroed buffer with a limit of 255, so the text always ends.
void FetchForAlert(int32_t list, int32_t index, char (&text)[kStringBufferSize]) {
  std::memset(text, 0, sizeof text);
  GetIndexedString(list, index, text, kStringBufferSize - 1);
}
}  // namespace

void ShowErrorAlert(int32_t list, int32_t index) {
  char text[kStringBufferSize];
  FetchForAlert(list, index, text);
  ShowErrorText(text);
}

void ShowMessageAlert(int32_t list, int32_t index) {
  char text[kStringBufferSize];
  FetchForAlert(list, index, text);
  const LmNuiBasicSuite* basic = Suites().nuiBasic;
  if (basic != nullptr && basic->MessageAlert != nullptr) basic->MessageAlert(text);
}

void ShowErrorText(const char* text) {
  const LmNuiBasicSuite* basic = Suites().nuiBasic;
  if (basic != nullptr && basic->ErrorAlert != nullptr) basic->ErrorAlert(text);
}

bool AskYesNo(const char* text) {
  const LmNuiBasicSuite* basic = Suites().nuiBasic;
  // A question that cannot be asked counts as no, as does any answer other than 1, so callers go
  // ahead only on a clear yes.
  if (basic == nullptr || basic->YesNoAlert == nullptr) return false;
  return basic->YesNoAlert(text) == 1;
}
