// What the fuzz targets that run plug-in code stand on: one test host for the process, with
// the module's compiled strings, the dialog manager, the suites acquired into the plug-in's
// slots, and a working settings record. Made on first use, kept until the process ends. Not
// thread-safe: libFuzzer gives one input at a time.
#ifndef VITRINE_TESTS_FUZZ_SUPPORT_FUZZ_PLUGIN_H
#define VITRINE_TESTS_FUZZ_SUPPORT_FUZZ_PLUGIN_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "settings/GallerySettings.h"
#include "support/TestHost.h"

namespace fuzz {

// The host, ready for the plug-in.
testing_support::TestHost& PluginHost();

// The code pages the platform takes (of 936, 1252 and UTF-8).
const std::vector<int>& CodePages();
// Sets the code page and the host's script that goes with it (936: 25, else 0).
void UseCodePage(int codePage);

// The working record, at its defaults.
GallerySettings& FreshSettings();

// Splits the bytes at each NUL into count texts (missing ones are empty), so that one input
// can fill several fields; the last text keeps the rest, NULs included.
std::vector<std::string> SplitFields(const uint8_t* data, size_t size, size_t count);

}  // namespace fuzz

#endif  // VITRINE_TESTS_FUZZ_SUPPORT_FUZZ_PLUGIN_H
