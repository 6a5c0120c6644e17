/*
 * Gives a new host its default folders and keeps the process-wide pointer through which the C
 * suite functions reach it.
 */
#include "core/Host.h"

#include <cstdio>

#include "core/AnsiText.h"
#include "platform/Platform.h"

namespace host {
namespace {
Host* gCurrent = nullptr;
}  // namespace

Host::Host() {
  settings_.configFolder = DefaultConfigFolder();
  // When the code page cannot hold the path, presetsFolder stays empty, which means no presets
  // folder.
  if (std::optional<std::string> presets = NativeToAnsi(settings_.configFolder / "presets")) {
    settings_.presetsFolder = WithTrailingSeparator(*presets);
  }
  plugin_.name = "Vitrine";
}

Host::~Host() {
  // Another host may have become current since, and destroying this one must not unset it.
  if (gCurrent == this) gCurrent = nullptr;
}

int16_t ScriptOfCodePage(int codePage) {
  if (codePage == platform::kCodePageUtf8) return kUnicodeScript;
  return codePage == platform::kCodePageChinese ? 25 : 0;
}

Host* Host::Current() { return gCurrent; }

void Host::MakeCurrent() { gCurrent = this; }

LmErr Host::OpenInBrowser(const std::string& ansiAddress) {
  openedAddresses_.push_back(ansiAddress);
  if (browserOpener_) return browserOpener_(ansiAddress);
  std::printf("%s\n", platform::AnsiToUtf8(ansiAddress).c_str());
  std::fflush(stdout);
  return kLmNoError;
}

}  // namespace host
