#include "core/HeadlessDialogs.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "core/AnsiText.h"
#include "core/Host.h"
#include "core/MessageCatalog.h"
#include "core/SuiteGuard.h"
#include "platform/Platform.h"

namespace host {
namespace {

// The id of the string that the last fetch could not give because the ANSI code page cannot
// hold one of its characters, or 0. The module fetches an alert's text into a cleared buffer
// just before it shows it, so an alert with no text right after such a fetch is that string.
std::atomic<int32_t> gUnheldString{0};
// A translation of the catalog was given since the last alert: the alert may name placeholders.
std::atomic<bool> gGaveTranslation{false};

// The catalog's translation of string id in the ANSI code page, when the current host has one
// that the code page can hold.
std::optional<std::string> Translation(int32_t id) {
  Host* host = Host::Current();
  const MessageCatalog* catalog = host ? host->Messages() : nullptr;
  const MessageCatalog::Entry* entry = catalog ? catalog->Find(id) : nullptr;
  if (entry == nullptr) return std::nullopt;
  bool lossless = false;
  std::string ansi = platform::Utf8ToAnsi(entry->translation, &lossless);
  if (!lossless) return std::nullopt;
  return ansi;
}

LmErr GetIndexedString(LmPluginRef self, int32_t list, int32_t index, char* buffer, uint32_t size) {
  return GuardSuiteCall("NuiBasic.GetIndexedString", [&]() -> LmErr {
    gUnheldString = 0;
    if (!self || !buffer || size == 0) return kLmErrParam;
    if (!self->resources) return kLmErrKeyMissing;
    const int32_t id = list + index;
    if (std::optional<std::string> translated = Translation(id)) {
      gGaveTranslation = true;
      CopyAnsiText(*translated, buffer, size);
      return kLmNoError;
    }
    std::optional<std::string> text = self->resources->String(id);
    if (!text) {
      if (self->resources->HasString(id)) gUnheldString = id;
      return kLmErrKeyMissing;
    }
    CopyAnsiText(*text, buffer, size);
    return kLmNoError;
  });
}

// The alerts go to the current host's sink; without a host there is nobody to tell but
// standard error.
AlertSink* Sink() {
  // Host::Alerts() falls back to the host's own standard error sink, so a null result here means
  // only that no host is current.
  Host* host = Host::Current();
  return host ? &host->Alerts() : nullptr;
}

// The text of an alert as the user is to see it. An alert left empty because its string could
// not be given in the code page says so instead of showing nothing; a translated alert names
// the folders its placeholders stand for.
std::string AlertText(const char* text) {
  const int32_t unheld = gUnheldString.exchange(0);
  if (gGaveTranslation.exchange(false) && text != nullptr && *text != '\0') {
    Host* host = Host::Current();
    if (host != nullptr && host->Messages() != nullptr) {
      const std::string filled =
          host->Messages()->Fill(platform::AnsiToUtf8(text), host->MessageValues());
      return platform::Utf8ToAnsi(filled);
    }
  }
  if ((text != nullptr && *text != '\0') || unheld == 0) return text ? text : "";
  return "(the plug-in's message, its string " + std::to_string(unheld) +
         ", cannot be shown in code page " + std::to_string(platform::AnsiCodePage()) +
         "; run with --code-page utf-8 to read it)";
}

void ErrorAlert(const char* text) {
  GuardSuiteValue<bool>("NuiBasic.ErrorAlert", false, [&] {
    std::string t = AlertText(text);
    if (AlertSink* sink = Sink())
      sink->ErrorAlert(t);
    else
      StderrAlertSink().ErrorAlert(t);
    return true;
  });
}

void MessageAlert(const char* text) {
  GuardSuiteValue<bool>("NuiBasic.MessageAlert", false, [&] {
    std::string t = AlertText(text);
    if (AlertSink* sink = Sink())
      sink->MessageAlert(t);
    else
      StderrAlertSink().MessageAlert(t);
    return true;
  });
}

int32_t YesNoAlert(const char* text) {
  return GuardSuiteValue<int32_t>("NuiBasic.YesNoAlert", 0, [&] {
    std::string t = AlertText(text);
    AlertSink* sink = Sink();
    bool yes = sink ? sink->AskYesNo(t) : StderrAlertSink().AskYesNo(t);
    return yes ? 1 : 0;
  });
}

LmBool ChooseFolder(const char* prompt, int32_t flags, char* path, uint32_t size) {
  return GuardSuiteValue<LmBool>("NuiBasic.ChooseFolder", 0, [&]() -> LmBool {
    if (!path || size == 0) return 0;
    // The buffer is input as well as output: what it holds on entry goes to the sink as the
    // current folder. strnlen keeps the read inside the buffer when it has no NUL, and the copy is
    // taken before the result overwrites it.
    std::string current(path, ::strnlen(path, size));
    std::string promptText = prompt ? prompt : "";
    AlertSink* sink = Sink();
    std::optional<std::string> chosen = sink ? sink->ChooseFolder(promptText, current)
                                             : StderrAlertSink().ChooseFolder(promptText, current);
    if (!chosen) return 0;
    // A folder is never cut short: one that does not fit is refused.
    if (!CopyWholeText(*chosen, path, size)) {
      // One byte is kept for the NUL, so a buffer of 260 is reported as 259 bytes. Size 0 was
      // refused above, so the subtraction cannot wrap.
      std::fprintf(stderr,
                   "%s: the chosen folder's path is longer than %u bytes; choose a "
                   "folder with a shorter path\n",
                   platform::AnsiToUtf8(*chosen).c_str(), size - 1);
      return 0;
    }
    return 1;
  });
}

const LmNuiBasicSuite kBasic = {GetIndexedString, ErrorAlert, MessageAlert, YesNoAlert,
                                ChooseFolder};

void SetHostName(const char* name) {
  GuardSuiteValue<bool>("NuiHost.SetHostName", false, [&] {
    // Without a current host the name is dropped, since there is nowhere to keep it.
    if (Host* host = Host::Current()) host->SetHostName(name ? name : "");
    return true;
  });
}

const LmNuiHostSuite kHost = {SetHostName};

}  // namespace

const LmNuiBasicSuite& HeadlessNuiBasicSuite() { return kBasic; }
const LmNuiHostSuite& HeadlessNuiHostSuite() { return kHost; }

void RegisterHeadlessDialogSuites(BasicSuite& suites) {
  suites.Register(kLmNuiBasicSuite, kLmNuiBasicSuiteVersion, &kBasic);
  suites.Register(kLmNuiHostSuite, kLmNuiHostSuiteVersion, &kHost);
}

}  // namespace host
