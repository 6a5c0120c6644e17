// The module's resources as the build made them, read once per test program.
#ifndef VITRINE_TESTS_UNIT_RESOURCES_BUILTRESOURCES_H
#define VITRINE_TESTS_UNIT_RESOURCES_BUILTRESOURCES_H

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "module/ResourceFile.h"

namespace resources_test {

// Where the resources come from: the .res, a shared object carrying it, the module itself.
enum class Source { kResFile, kElfCopy, kModule };

inline const char* SourcePath(Source source) {
  switch (source) {
    case Source::kResFile:
      return VITRINE_TEST_RES_FILE;
    case Source::kElfCopy:
      return VITRINE_TEST_RES_ELF;
    case Source::kModule:
      return VITRINE_TEST_MODULE;
  }
  return "";
}

inline std::string SourceName(const testing::TestParamInfo<Source>& info) {
  switch (info.param) {
    case Source::kResFile:
      return "ResFile";
    case Source::kElfCopy:
      return "ElfCopy";
    case Source::kModule:
      return "Module";
  }
  return "";
}

// Null when the source cannot be read; the failure is recorded then.
inline const host::ResourceFile* Load(Source source) {
  static std::map<Source, host::ResourceFile> cache;
  auto found = cache.find(source);
  if (found != cache.end()) return &found->second;
  host::ResourceFile file;
  host::ModuleStatus s = host::ResourceFile::Open(SourcePath(source), &file);
  if (!s.IsOk()) {
    ADD_FAILURE() << s.Message();
    return nullptr;
  }
  return &cache.emplace(source, std::move(file)).first->second;
}

// The .res file, which every build makes.
inline const host::ResourceFile& Built() {
  static const host::ResourceFile* file = Load(Source::kResFile);
  static const host::ResourceFile empty;
  return file ? *file : empty;
}

}  // namespace resources_test

#endif  // VITRINE_TESTS_UNIT_RESOURCES_BUILTRESOURCES_H
