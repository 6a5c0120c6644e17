#include "registry/DescriptorRegistry.h"

#include <cstdio>
#include <system_error>

#include "base/FileContents.h"
#include "base/Utf8Path.h"
#include "core/DescriptorJson.h"
#include "core/HostObjects.h"
#include "core/SuiteGuard.h"
#include "core/UserReport.h"
#include "platform/Platform.h"

namespace host {
namespace {

// A key as a file name: letters, digits, '-', '_' and '.' stay, every other byte is %XX, so
// any key text maps to one plain name and back.
std::string FileNameOf(const std::string& ansiKey) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string name;
  for (unsigned char c : ansiKey) {
    // A dot is plain except in first place, so ".a" becomes "%2Ea.json" and no key can yield "..".
    // '%' is not plain either and turns into "%25", which keeps the mapping reversible.
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '_' || (c == '.' && !name.empty());
    if (plain) {
      name += static_cast<char>(c);
    } else {
      name += '%';
      // High half first: '/' is 0x2F and gives "%2F". The loop variable is unsigned so that bytes
      // from 0x80 up index the table within 0 to 15.
      name += kDigits[c >> 4];
      name += kDigits[c & 0xF];
    }
  }
  return name + ".json";
}

}  // namespace

DescriptorRegistry::DescriptorRegistry(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path DescriptorRegistry::FileOf(const std::string& ansiKey) const {
  return folder_ / FileNameOf(ansiKey);
}

Status DescriptorRegistry::Register(const std::string& ansiKey, const Descriptor& descriptor,
                                    bool persistent) {
  entries_[ansiKey] = descriptor;
  if (!persistent) return Status::Ok();
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec) return Status::IoError("make the settings folder", PathUtf8(folder_), ec.value());
  return WriteFileAtomically(FileOf(ansiKey), EncodeDescriptor(descriptor));
}

std::optional<Descriptor> DescriptorRegistry::Get(const std::string& ansiKey) {
  auto it = entries_.find(ansiKey);
  if (it != entries_.end()) return it->second;
  std::filesystem::path file = FileOf(ansiKey);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  std::string text;
  Descriptor descriptor;
  Status s = ReadWholeFile(file, &text, kMaxDescriptorFileBytes);
  if (s.IsOk()) s = DecodeDescriptor(text, &descriptor);
  if (!s.IsOk()) {
    ReportToUser(ReportKind::kWarning, "ignored the saved settings in " + PathUtf8(file) + " (" +
                                           s.Message() +
                                           "); they will be replaced the next time settings "
                                           "are saved");
    return std::nullopt;
  }
  return descriptor;
}

Status DescriptorRegistry::Erase(const std::string& ansiKey) {
  bool hadEntry = entries_.erase(ansiKey) > 0;
  std::filesystem::path file = FileOf(ansiKey);
  std::error_code ec;
  bool hadFile = std::filesystem::remove(file, ec);
  if (ec) return Status::IoError("delete", PathUtf8(file), ec.value());
  if (!hadEntry && !hadFile) {
    return Status::Error(kLmErrKeyMissing, "no settings are kept under " + ansiKey);
  }
  return Status::Ok();
}

namespace {

// Looked up on every call, so the suite itself holds no state and follows whichever host is
// current.
DescriptorRegistry* CurrentRegistry() {
  Host* host = Host::Current();
  return host ? host->GetService<DescriptorRegistry>() : nullptr;
}

LmErr Register(const char* key, LmDescriptor descriptor, LmBool persistent) {
  return GuardSuiteCall("Registry.Register", [&]() -> LmErr {
    const Descriptor* d = ToDescriptor(descriptor);
    if (!key || !d) return kLmErrParam;
    DescriptorRegistry* registry = CurrentRegistry();
    if (!registry) return kLmErrNotHandled;
    Status s = registry->Register(key, *d, persistent != 0);
    if (!s.IsOk()) ReportToUser(ReportKind::kError, s.ToString());
    return s.Code();
  });
}

LmErr Erase(const char* key) {
  return GuardSuiteCall("Registry.Erase", [&]() -> LmErr {
    if (!key) return kLmErrParam;
    DescriptorRegistry* registry = CurrentRegistry();
    if (!registry) return kLmErrNotHandled;
    return registry->Erase(key).Code();
  });
}

LmErr Get(const char* key, LmDescriptor* out) {
  return GuardSuiteCall("Registry.Get", [&]() -> LmErr {
    if (!key || !out) return kLmErrParam;
    DescriptorRegistry* registry = CurrentRegistry();
    if (!registry) return kLmErrNotHandled;
    std::optional<Descriptor> d = registry->Get(key);
    if (!d) {
      *out = nullptr;
      return kLmErrKeyMissing;
    }
    *out = MakeDescriptorHandle(std::move(*d));
    return kLmNoError;
  });
}

const LmRegistrySuite kSuite = {Register, Erase, Get};

}  // namespace

const LmRegistrySuite& RegistrySuite() { return kSuite; }

void InstallRegistry(Host& host) {
  std::filesystem::path folder = host.Settings().configFolder;
  if (folder.empty()) folder = DefaultConfigFolder();
  host.SetService(std::make_shared<DescriptorRegistry>(folder));
  host.Suites().Register(kLmRegistrySuite, kLmRegistrySuiteVersion, &kSuite);
}

}  // namespace host
