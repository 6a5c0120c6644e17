// Finding, inspecting, loading and calling modules through their property lists: the fixture
// modules, and the real module once the build has made it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "ResBytes.h"
#include "module/Module.h"

namespace {

using module_test::Fixture;

// Loaded modules stay loaded, so a test that must see a module before its first load uses a
// copy of its own, at a path no run has loaded yet (a repeated test would otherwise find its copy
// loaded, and overwrite a mapped file).
std::string FreshCopy(const std::string& from, const module_test::ScratchFolder& folder,
                      const std::string& name) {
  const std::string to = folder.path() + name;
  std::filesystem::copy_file(from, to);
  return to;
}

bool IsLoaded(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

TEST(ModuleTest, InspectsWithoutLoadingAndLoadsWhenAsked) {
  const module_test::ScratchFolder folder;
  ASSERT_FALSE(folder.path().empty()) << "no temporary folder";
  const std::string path =
      FreshCopy(Fixture("modules/fixture_sound.so"), folder, "inspect_then_load.so");
  host::ModuleInfo info;
  host::ModuleStatus s = host::InspectModule(path, &info);
  ASSERT_TRUE(s.IsOk()) << s.Message();
  EXPECT_EQ(info.properties.entryPoint, "FixtureEntry");
  EXPECT_EQ(info.resources.StringUtf8(16001), std::optional<std::string>("fixture string"));
  EXPECT_FALSE(IsLoaded(path));
  EXPECT_EQ(host::Module::Loaded(path), nullptr);

  const host::Module* module = nullptr;
  s = host::Module::Load(path, &module);
  ASSERT_TRUE(s.IsOk()) << s.Message();
  EXPECT_TRUE(IsLoaded(path));
  EXPECT_EQ(host::Module::Loaded(path), module);
  EXPECT_EQ(module->entryPoint(),
            dlsym(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), "FixtureEntry"));
}

TEST(ModuleTest, CallsTheEntryPointNamedInThePropertyList) {
  const host::Module* module = nullptr;
  host::ModuleStatus s = host::Module::Load(Fixture("modules/fixture_sound.so"), &module);
  ASSERT_TRUE(s.IsOk()) << s.Message();
  ASSERT_NE(module->entryPoint(), nullptr);
  EXPECT_EQ(module->properties().uniqueId, "fixture-unique-id");

  LmMessage message{};
  message.checkValue = 41;
  EXPECT_EQ(module->Call(kLmCallerHost, kLmSelectorDoIt, &message), kLmNoError);
  EXPECT_EQ(message.checkValue, 42);
  EXPECT_EQ(module->Call(kLmCallerInterface, kLmSelectorAbout, &message), kLmErrNotHandled);
  EXPECT_EQ(message.checkValue, 42);

  // The same file by another spelling of its path is the same module, still loaded.
  const host::Module* again = nullptr;
  ASSERT_TRUE(host::Module::Load(Fixture("modules/../modules/fixture_sound.so"), &again).IsOk());
  EXPECT_EQ(again, module);
  // The module knows itself by an address inside it; the host finds it from that.
  EXPECT_EQ(host::Module::Containing(module->instance()), module);
  EXPECT_EQ(host::Module::Containing(reinterpret_cast<const void*>(&IsLoaded)), nullptr);
  EXPECT_EQ(host::Module::Containing(nullptr), nullptr);
}

TEST(ModuleTest, RefusesFilesThatAreNoUsableModules) {
  struct Case {
    const char* file;
    LmErr code;
    const char* reason;
  };
  const Case kCases[] = {
      {"modules/absent.so", kLmErrFileNotFound, "no such file"},
      {"modules/plain.so", kLmErrKeyMissing, ".rsrc"},
      {"modules/broken.so", kLmErrKeyMissing, "property list"},
      {"modules/notes.txt", kLmErrIO, ""},
      {"modules/fixture_filter.so", kLmErrNotHandled, "not an automation module"},
      {"modules/fixture_missing_entry.so", kLmErrNotHandled, "NoSuchEntry"},
  };
  for (const Case& c : kCases) {
    const host::Module* module = nullptr;
    host::ModuleStatus s = host::Module::Load(Fixture(c.file), &module);
    EXPECT_EQ(s.Code(), c.code) << c.file << ": " << s.Message();
    EXPECT_NE(s.Message().find(c.reason), std::string::npos) << c.file << ": " << s.Message();
    EXPECT_EQ(module, nullptr) << c.file;
    EXPECT_EQ(host::Module::Loaded(Fixture(c.file)), nullptr) << c.file;
  }
}

TEST(ModuleTest, FindsAutomationModulesInAFolder) {
  const std::string folder = Fixture("modules");
  std::vector<host::ModuleInfo> modules;
  ASSERT_TRUE(host::FindModules(folder, &modules).IsOk());
  std::vector<std::string> names;
  for (const auto& m : modules) names.push_back(std::filesystem::path(m.path).filename().string());
  // Sorted; the filter module, the plain and broken files and the text file are passed over.
  EXPECT_EQ(names, (std::vector<std::string>{"fixture_missing_entry.so", "fixture_sound.so"}));

  host::ModuleInfo found;
  ASSERT_TRUE(host::FindModule(folder, "FIXTURE_SOUND", &found).IsOk());
  EXPECT_EQ(std::filesystem::path(found.path).filename(), "fixture_sound.so");
  EXPECT_EQ(host::FindModule(folder, "fixture_filter", &found).Code(), kLmErrKeyMissing);
  EXPECT_EQ(host::FindModules(folder + "/absent", &modules).Code(), kLmErrFileNotFound);
}

// The real module: found by its menu name, its property list read from the file, and its entry
// point resolved.
TEST(VitrineModuleTest, LoadsAndResolvesItsEntryPoint) {
  const std::string path = VITRINE_TEST_MODULE;
  ASSERT_TRUE(std::filesystem::exists(path)) << "the module is a dependency of this test: " << path;
  host::ModuleInfo info;
  host::ModuleStatus s =
      host::FindModule(std::filesystem::path(path).parent_path(), "Vitrine", &info);
  ASSERT_TRUE(s.IsOk()) << s.Message();
  EXPECT_EQ(info.properties.name, "Vitrine...");
  EXPECT_EQ(info.properties.entryPoint, "HTML_VITRINE");
  EXPECT_EQ(info.properties.uniqueId, "4C1ABF41-DD82-11d2-B20F-0008C75B322C");
  EXPECT_EQ(info.resources.StringUtf8(17019), std::optional<std::string>("Quenta Lumora"));

  const host::Module* module = nullptr;
  s = host::Module::Load(path, &module);
  ASSERT_TRUE(s.IsOk()) << s.Message();
  EXPECT_NE(module->entryPoint(), nullptr);
  EXPECT_EQ(host::Module::Containing(module->instance()), module);
}

}  // namespace
