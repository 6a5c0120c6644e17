// A second process for the registry tests: stores or reads one entry of a registry folder.
//   vitrine_registry_probe FOLDER put KEY TEXT   stores {"Stnm": TEXT (UTF-8), "ImDm": 350}
//   vitrine_registry_probe FOLDER get KEY        prints the entry as JSON, or "missing"
#include <cstdio>
#include <cstring>

#include "core/DescriptorJson.h"
#include "platform/Platform.h"
#include "registry/DescriptorRegistry.h"
#include "sdk/LmCodes.h"

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  // The code page of the tests that run it.
  platform::SetAnsiCodePage(platform::kCodePageChinese);
  host::DescriptorRegistry registry(argv[1]);
  std::string key = platform::Utf8ToAnsi(argv[3]);
  if (std::strcmp(argv[2], "put") == 0 && argc == 5) {
    host::Descriptor d;
    d.PutText(kLmKeySiteName, platform::Utf8ToAnsi(argv[4])).PutInteger(kLmKeyImageSize, 350);
    host::Status s = registry.Register(key, d, true);
    if (!s.IsOk()) std::fprintf(stderr, "%s\n", s.ToString().c_str());
    return s.IsOk() ? 0 : 1;
  }
  if (std::strcmp(argv[2], "get") == 0) {
    std::optional<host::Descriptor> d = registry.Get(key);
    std::fputs(d ? host::EncodeDescriptor(*d).c_str() : "missing\n", stdout);
    return 0;
  }
  return 2;
}
