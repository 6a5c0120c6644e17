// The module's binary resources, described by named fields and laid out byte by byte: the plug-in
// property list (PIPL 16000), the scripting dictionary (AETE 128) and the About layout (EXVW
// 16000). The defaults of each record are the module's own values.
#ifndef VITRINE_RESOURCES_GENERATOR_BINARYRESOURCES_H
#define VITRINE_RESOURCES_GENERATOR_BINARYRESOURCES_H

#include <cstdint>
#include <string>
#include <vector>

namespace resgen {

// ---- Plug-in property list -------------------------------------------------------------------
struct PluginPropertyList {
  std::string vendor = "LUMR";  // the host's vendor code, on every property
  std::string kind = "8LIZ";    // automation plug-in
  std::string menuName = "Vitrine...";
  std::string localizedMenuName = "$$$/QuentaPlugin/PIPLInfo/PluginName/Vitrine=Vitrine...";
  uint32_t version = 0x00010000;  // 1.0
  std::string entryPoint = "HTML_VITRINE";
  // Terminology: where the scripting dictionary is and which event it describes.
  uint32_t terminologyVersion = 0;
  std::string terminologyClass = "Fltr";
  std::string terminologyEvent = "null";
  uint16_t terminologyId = 128;
  std::string uniqueId = "4C1ABF41-DD82-11d2-B20F-0008C75B322C";
};

// Header (version 1, list kind 0, property count), then each property: vendor, key, id 0, data
// length rounded up to four, data padded with zeros.
std::vector<uint8_t> BuildPluginProperties(const PluginPropertyList& list);

// ---- Scripting dictionary --------------------------------------------------------------------
struct TerminologyParameter {
  std::string keyPart;  // the name is kNamePrefix + keyPart + "=" + englishName
  std::string englishName;
  std::string code;
  std::string type;  // a value type, or the code of an enumeration
  uint16_t flags;    // 0x8000 optional, 0x2000 enumerated
};

struct TerminologyValue {
  std::string keyPart;
  std::string englishName;
  std::string code;
};

struct TerminologyEnumeration {
  std::string code;
  std::vector<TerminologyValue> values;
};

struct Terminology {
  static constexpr const char* kNamePrefix = "$$$/QuentaPlugin/Vitrine/";
  uint16_t resourceHeader = 1;
  uint8_t majorVersion = 1;
  uint8_t minorVersion = 0;
  uint16_t language = 0;
  uint16_t script = 0;
  std::string suiteName = "$$$/AETE/Common/Lumora=Lumora";
  std::string suiteCode = "LMRA";
  uint16_t suiteLevel = 0;
  uint16_t suiteVersion = 0;
  std::string eventName = "$$$/QuentaPlugin/Vitrine/Name=Vitrine";
  std::string eventClass = "Fltr";
  std::string eventId = "null";
  std::string replyType = "null";
  uint16_t replyFlags = 0;
  std::string directType = "#ImR";
  uint16_t directFlags = 0xB000;
  std::vector<TerminologyParameter> parameters;
  std::vector<TerminologyEnumeration> enumerations;
};

// The module's dictionary: its 31 parameters and 6 enumerations.
Terminology VitrineTerminology();

// The dictionary in the host's terminology layout: 16-bit counts and flags little-endian, codes
// as little-endian 32-bit values, Pascal strings unpadded, every description empty.
std::vector<uint8_t> BuildTerminology(const Terminology& terminology);

// ---- About layout ----------------------------------------------------------------------------
struct AboutLayout {
  std::string dialogName = "$$$/Vitrine/DialogName/AboutVitrine=About Vitrine";
  std::string dialogKind = "standard_plugin_about";
  std::vector<std::string> staticTexts = {
      "$$$/Vitrine/Static/Line1=Vitrine 6.0.0",
      "$$$/Vitrine/Static/Line4=Generates a thumbnail HTML page from images in a directory."};
};

// The marker bytes 0xFD 0xFF, then the layout as single-byte text (no terminating NUL): a column
// dialog with centred children holding one centred column user item with the static texts.
std::vector<uint8_t> BuildAboutLayout(const AboutLayout& layout);

}  // namespace resgen

#endif  // VITRINE_RESOURCES_GENERATOR_BINARYRESOURCES_H
