// Paths held as UTF-8 text, the host's form everywhere inside. A std::filesystem::path made from
// a narrow string reads it in the system's narrow encoding, which is UTF-8 on Linux but the ANSI
// code page on Windows; these two go through char8_t, which is UTF-8 on both.
#ifndef VITRINE_HOST_BASE_UTF8_PATH_H
#define VITRINE_HOST_BASE_UTF8_PATH_H

#include <filesystem>
#include <string>
#include <string_view>

namespace host {

inline std::filesystem::path Utf8Path(std::string_view utf8) {
  return std::filesystem::path(
      std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

inline std::string PathUtf8(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

}  // namespace host

#endif  // VITRINE_HOST_BASE_UTF8_PATH_H
