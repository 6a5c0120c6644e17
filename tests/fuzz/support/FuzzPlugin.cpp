/*
 * Builds one plug-in environment on the first call of Get() and keeps it for later calls. The
 * Surroundings constructor points HostLink() and WorkingSettings() at members of that single
 * static object, or aborts the process. PluginHost, UseCodePage and FreshSettings all go through
 * Get(), so whichever runs first does the setup; CodePages and SplitFields need no host.
 */
#include "support/FuzzPlugin.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "hostlink/HostLink.h"
#include "platform/Platform.h"
#include "support/PluginFixture.h"

namespace fuzz {
namespace {

struct Surroundings {
  Surroundings() {
    if (!plugin.resourceError.empty()) Abort(plugin.resourceError);
    MakeSuiteTable(table);
    HostLink().pluginRef = plugin.testHost.Host().PluginRef();
    HostLink().basic = plugin.testHost.Host().BasicSuiteTable();
    // Reads the basic suite table just stored in HostLink() and the table MakeSuiteTable filled,
    // so both steps come first.
    if (AcquireSuites(HostLink().basic, table, kSuiteCount) != 0) Abort("a suite is missing");
    WorkingSettings() = &settings;
  }

  [[noreturn]] static void Abort(const std::string& why) {
    std::fprintf(stderr, "fuzz: the plug-in's test host cannot start: %s\n", why.c_str());
    std::abort();
  }

  testing_support::PluginHost plugin;
  SuiteRequest table[kSuiteCount];
  GallerySettings settings;
};

Surroundings& Get() {
  static Surroundings surroundings;
  return surroundings;
}

}  // namespace

testing_support::TestHost& PluginHost() { return Get().plugin.testHost; }

const std::vector<int>& CodePages() {
  static const std::vector<int> pages = [] {
    std::vector<int> taken;
    const int old = platform::AnsiCodePage();
    for (int page : {936, 1252, 65001}) {
      if (platform::SetAnsiCodePage(page)) taken.push_back(page);
    }
    // A page that was taken stays set, so the one in force before the trial is put back.
    platform::SetAnsiCodePage(old);
    return taken;
  }();
  return pages;
}

void UseCodePage(int codePage) {
  platform::SetAnsiCodePage(codePage);
  PluginHost().Host().Settings().scriptCode = codePage == 936 ? 25 : 0;
}

GallerySettings& FreshSettings() {
  GallerySettings& settings = Get().settings;
  settings.SetDefaults();
  WorkingSettings() = &settings;
  return settings;
}

std::vector<std::string> SplitFields(const uint8_t* data, size_t size, size_t count) {
  std::vector<std::string> fields;
  const char* text = reinterpret_cast<const char*>(data);
  size_t start = 0;
  // Stops one field short of count, leaving the rest whole: the bytes a NUL b NUL c with count 2
  // give "a" and "b NUL c".
  for (size_t i = 0; i < size && fields.size() + 1 < count; ++i) {
    if (text[i] != '\0') continue;
    fields.emplace_back(text + start, i - start);
    start = i + 1;
  }
  fields.emplace_back(text + start, size - start);
  // Only ever grows the list: count 0 still gives one field.
  fields.resize(std::max(fields.size(), count));
  return fields;
}

}  // namespace fuzz
