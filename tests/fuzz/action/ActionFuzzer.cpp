// The action reader, whose descriptor decoder also reads the saved settings: any bytes are
// read or refused with a reason, in every code page, without a crash; and an action that is
// read comes back the same after a write and a second read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ActionFile.h"
#include "platform/Platform.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz_action: %s: %s\n", what, detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (int codePage : {936, 1252, 65001}) {
    if (!platform::SetAnsiCodePage(codePage)) continue;
    app::Action action;
    std::string error;
    if (!app::DecodeAction(text, &action, &error)) {
      if (error.empty()) Fail("a refusal without a reason", text);
      continue;
    }
    const std::string written = app::EncodeAction(action);
    app::Action again;
    if (!app::DecodeAction(written, &again, &error)) Fail("its own writing refused", error);
    if (app::EncodeAction(again) != written) Fail("changed by a round trip", written);
  }
  return 0;
}
