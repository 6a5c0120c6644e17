// The action reader, whose descriptor decoder also reads the saved settings: any bytes are
// read or refused with a reason, in every code page, without a crash; and an action that is
// read comes back the same after a write and a second read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Platform.h"
#include "session/ActionFile.h"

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
    if (const host::Status status = app::DecodeAction(text, &action); !status.IsOk()) {
      if (status.Message().empty()) Fail("a refusal without a reason", text);
      continue;
    }
    const std::string written = app::EncodeAction(action);
    app::Action again;
    if (const host::Status status = app::DecodeAction(written, &again); !status.IsOk()) {
      Fail("its own writing refused", status.Message());
    }
    if (app::EncodeAction(again) != written) Fail("changed by a round trip", written);
  }
  return 0;
}
