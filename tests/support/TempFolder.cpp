/*
 * Makes a uniquely named directory, hands out native and ANSI paths below it, and deletes the tree
 * on destruction. The constructor fixes path_; the other calls build on it, and those that write
 * create missing parent folders first.
 */
#include "support/TempFolder.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>
#include <system_error>

#include "core/AnsiText.h"

namespace testing_support {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "vitrine-test-XXXXXX").string();
  // mkdtemp writes the name it chose over the X's, so pattern must be a writable buffer and holds
  // the real path afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

namespace {

// Gives every folder under path back its owner's permissions, each before it is read.
void MakeRemovable(const fs::path& path) {
  std::error_code ec;
  // symlink_status does not follow links, so a link to a folder outside the tree is neither
  // entered nor has its permissions changed.
  if (!fs::is_directory(fs::symlink_status(path, ec))) return;
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
  for (const fs::directory_entry& entry : fs::directory_iterator(path, ec)) {
    MakeRemovable(entry.path());
  }
}

}  // namespace

TempFolder::~TempFolder() {
  // Tests may leave folders unreadable.
  MakeRemovable(path_);
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, ec);
}

std::string TempFolder::Ansi() const {
  return host::WithTrailingSeparator(host::NativeToAnsi(path_).value_or(path_.string()));
}

fs::path TempFolder::Native(std::string_view relative) const {
  // relative must not start with '/': the operator would then drop path_ and give the absolute
  // path.
  return path_ / fs::path(std::string(relative));
}

std::string TempFolder::Ansi(std::string_view relative) const {
  return Ansi() + host::NativeToAnsi(fs::path(std::string(relative))).value_or("");
}

fs::path TempFolder::Write(std::string_view relative, std::string_view contents) const {
  fs::path file = Native(relative);
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
  return file;
}

fs::path TempFolder::MakeFolder(std::string_view relative) const {
  fs::path folder = Native(relative);
  fs::create_directories(folder);
  return folder;
}

}  // namespace testing_support
