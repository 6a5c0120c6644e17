// The run sequence behind the module's single export: the common start and end of every call,
// the About request and the run request.
#ifndef VITRINE_PLUGIN_ENTRY_ENTRYPOINT_H
#define VITRINE_PLUGIN_ENTRY_ENTRYPOINT_H

#include <cstdint>

// The body of HTML_VITRINE: a 16-bit result code in 32 bits (0 success, -128 cancelled).
int32_t EntryMain(const char* caller, const char* selector, void* message);

// Fills the working record's style list and default style: 0, -108, or 999 after the alert
// that there is no template folder.
int16_t LoadStyleList();

// The dialog or silent run, the build, and the last used settings after OK.
int16_t RunGallery(bool silent);

// The plug-in's unique id: the key of the last used settings in the host's registry.
inline constexpr const char* kPluginUniqueId = "4C1ABF41-DD82-11d2-B20F-0008C75B322C";

#endif  // VITRINE_PLUGIN_ENTRY_ENTRYPOINT_H
