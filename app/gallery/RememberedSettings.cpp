/*
 * Keeps one action file per destination folder, so that a later build can start from an earlier
 * one's settings. Remember and Recall both find the file through FileFor, which hashes the
 * destination's exact text, so callers must spell a destination alike in both. The file holds an
 * encoded Action, but only its descriptor is handed back, and only when the destination it names
 * is the one asked for.
 */
#include "gallery/RememberedSettings.h"

#include <cstdint>
#include <cstdio>
#include <system_error>

#include "base/FileContents.h"
#include "core/AnsiText.h"
#include "sdk/LmCodes.h"
#include "sdk/LmTypes.h"
#include "session/ActionFile.h"

namespace app {
namespace fs = std::filesystem;
namespace {

constexpr LmCode kSourceKey = kLmKeySourceFolder;
constexpr LmCode kDestinationKey = kLmKeyDestinationFolder;

// FNV-1a: short, stable across machines and versions, and plenty for a handful of galleries;
// the file also names its destination, so a collision is told apart.
std::string HashName(const std::string& text) {
  uint64_t hash = 14695981039346656037ull;
  // Bytes are taken unsigned: a sign-extended byte above 127 would change the upper hash bits and
  // so the file name. The text "a" gives af63dc4c8601ec8c.json.
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.json", static_cast<unsigned long long>(hash));
  return name;
}

// A missing and an empty path both give nullopt. Trailing separators go, so that paths compare
// equal: /a/b/ becomes /a/b, while a lone / stays.
std::optional<fs::path> FolderOf(const host::Descriptor& settings, LmCode key) {
  std::optional<std::string> ansi = settings.GetPath(key);
  if (!ansi || ansi->empty()) return std::nullopt;
  std::string native = host::AnsiToNative(*ansi).string();
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  return fs::path(native);
}

}  // namespace

RememberedSettings::RememberedSettings(fs::path configFolder) : folder_(std::move(configFolder)) {}

fs::path RememberedSettings::FileFor(const fs::path& destination) const {
  return folder_ / "galleries" / HashName(destination.string());
}

std::optional<host::Descriptor> RememberedSettings::Recall(const fs::path& destination,
                                                           std::string* warning) const {
  const fs::path file = FileFor(destination);
  std::error_code ec;
  if (!fs::exists(file, ec)) return std::nullopt;
  Action action;
  if (host::Status read = ReadActionFile(file, &action); !read.IsOk()) {
    *warning = "the settings of the last build into " + destination.string() + " cannot be read (" +
               read.Message() + "); the plug-in's defaults are used";
    return std::nullopt;
  }
  // A descriptor without a destination gives nullopt, which also differs, so it is passed over
  // without a warning.
  if (FolderOf(action.descriptor, kDestinationKey) != destination) return std::nullopt;
  return action.descriptor;
}

host::Status RememberedSettings::Remember(const fs::path& destination,
                                          const host::Descriptor& settings) const {
  const fs::path file = FileFor(destination);
  std::error_code ec;
  // WriteActionFile needs the folder to exist; one already there is no error.
  fs::create_directories(file.parent_path(), ec);
  if (ec) {
    return host::Status::IoError(
        "make", file.parent_path().string() + " to keep the gallery's settings", ec.value());
  }
  Action action;
  action.descriptor = settings;
  // The same settings again leave the file as it is: no flush, no rename.
  const std::string text = EncodeAction(action);
  std::string held;
  if (host::ReadWholeFile(file, &held, text.size()).IsOk() && held == text) {
    return host::Status::Ok();
  }
  return WriteActionFile(file, action);
}

std::optional<fs::path> SourceOf(const host::Descriptor& settings) {
  return FolderOf(settings, kSourceKey);
}

}  // namespace app
