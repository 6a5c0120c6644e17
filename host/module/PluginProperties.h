// A module's plug-in property list (resource type "PIPL"): what the host reads to register a
// module before loading it — its kind, menu name, entry point and scripting terminology.
#ifndef VITRINE_HOST_MODULE_PLUGINPROPERTIES_H
#define VITRINE_HOST_MODULE_PLUGINPROPERTIES_H

#include <cstdint>
#include <span>
#include <string>

#include "module/ModuleStatus.h"
#include "sdk/LmCodes.h"

namespace host {

struct PluginProperties {
  LmCode vendor = 0;          // of the first property
  LmCode kind = 0;            // "kind"
  std::string name;           // "name": the menu name, e.g. "Vitrine..."
  std::string localizedName;  // "znam": a localisation key and the default name
  uint32_t version = 0;       // "vers": 0x00010000 is 1.0
  std::string entryPoint;     // "wx86": the exported function the host calls
  // "hstm": the scripting terminology.
  bool hasTerminology = false;
  uint32_t terminologyVersion = 0;
  LmCode terminologyClass = 0;
  LmCode terminologyEvent = 0;
  uint16_t terminologyId = 0;  // the id of the dictionary resource (type "AETE")
  std::string uniqueId;        // also the key of the module's last used settings

  // The kind of module this host runs.
  bool isAutomation() const { return kind == kLmKindAutomation; }
};

// Parses the bytes of a property list. Unknown properties are skipped. Fails with Damaged when
// the list is cut short or malformed, or lacks its kind or entry point.
ModuleStatus ParsePluginProperties(std::span<const uint8_t> bytes, const std::string& what,
                                   PluginProperties* properties);

}  // namespace host

#endif  // VITRINE_HOST_MODULE_PLUGINPROPERTIES_H
