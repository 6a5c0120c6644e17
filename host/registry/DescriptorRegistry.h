// The descriptor registry: descriptors kept under key texts, in memory for the process and, when
// registered as persistent, as one JSON file per key in a config folder (core/DescriptorJson.h),
// so they survive the process. Files are written atomically; a damaged file is treated as no
// entry, with a warning on standard error naming the file. Not thread-safe.
#ifndef VITRINE_HOST_REGISTRY_DESCRIPTOR_REGISTRY_H
#define VITRINE_HOST_REGISTRY_DESCRIPTOR_REGISTRY_H

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "base/Status.h"
#include "core/BasicSuite.h"
#include "core/Host.h"
#include "core/Value.h"
#include "sdk/LmActionSuites.h"

namespace host {

class DescriptorRegistry {
 public:
  // folder need not exist yet; it is made (with its parents) on the first persistent write.
  explicit DescriptorRegistry(std::filesystem::path folder);

  const std::filesystem::path& Folder() const { return folder_; }

  // Keeps a copy of descriptor under key (ANSI). persistent also writes the key's file; a
  // failed write is returned and the entry is still kept for this process.
  Status Register(const std::string& ansiKey, const Descriptor& descriptor, bool persistent);
  // The entry of this process, else the key's file; nullopt when there is neither (or the file
  // is damaged).
  std::optional<Descriptor> Get(const std::string& ansiKey);
  // Forgets the entry and deletes its file. kLmErrKeyMissing when there was neither.
  Status Erase(const std::string& ansiKey);

  // The file that holds key's persistent entry.
  std::filesystem::path FileOf(const std::string& ansiKey) const;

 private:
  std::filesystem::path folder_;
  std::map<std::string, Descriptor> entries_;
};

// The registry suite (kLmRegistrySuite, version 1) over the current host's DescriptorRegistry
// service (kLmErrNotHandled when the host has none).
const LmRegistrySuite& RegistrySuite();

// Gives host a DescriptorRegistry over its settings' configFolder (DefaultConfigFolder() when
// that is empty) and registers the suite.
void InstallRegistry(Host& host);

}  // namespace host

#endif  // VITRINE_HOST_REGISTRY_DESCRIPTOR_REGISTRY_H
