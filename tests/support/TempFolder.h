// A fresh folder under the system's temporary folder, removed with everything in it when the
// owner goes (permissions are restored first, so tests may make parts of it unreadable).
#ifndef VITRINE_TESTS_SUPPORT_TEMP_FOLDER_H
#define VITRINE_TESTS_SUPPORT_TEMP_FOLDER_H

#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder, native.
  const std::filesystem::path& Path() const { return path_; }
  // The folder in the ANSI code page, ending with the separator (what the module sees).
  std::string Ansi() const;
  // relative (UTF-8) under the folder, native / in ANSI (a folder path keeps a trailing '/').
  std::filesystem::path Native(std::string_view relative) const;
  std::string Ansi(std::string_view relative) const;

  // Writes a file (making its folders), gives its native path.
  std::filesystem::path Write(std::string_view relative, std::string_view contents = {}) const;
  // Makes a folder with its parents, gives its native path.
  std::filesystem::path MakeFolder(std::string_view relative) const;

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support

#endif  // VITRINE_TESTS_SUPPORT_TEMP_FOLDER_H
