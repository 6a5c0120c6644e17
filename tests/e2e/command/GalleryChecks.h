// Checks of a gallery on disk, as a visitor's browser would see it.
#ifndef VITRINE_TESTS_E2E_GALLERY_CHECKS_H
#define VITRINE_TESTS_E2E_GALLERY_CHECKS_H

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace e2e {

struct LinkReport {
  std::vector<std::filesystem::path> pages;  // every .htm/.html file of the gallery
  int links = 0;                             // href and src values checked
  std::vector<std::string> broken;           // "page: value (why)"
};

// Resolves every href and src of every page as a browser resolves a relative URL against the
// page's file URL (page text decoded from its charset, entities decoded, percent escapes taken
// as UTF-8 bytes of the file name). A link is broken when it leads outside the gallery or to no
// file. Links with a scheme other than file: and bare fragments are not followed.
LinkReport CheckLinks(const std::filesystem::path& gallery);

// A file's identity and last write, to tell untouched outputs from rewritten ones.
struct FileStamp {
  uintmax_t size = 0;
  std::filesystem::file_time_type written;
  unsigned long inode = 0;
  bool operator==(const FileStamp&) const = default;
};
// Every regular file under folder, by its path relative to folder.
std::map<std::string, FileStamp> Stamps(const std::filesystem::path& folder);

// Names of the regular files in folder (not recursive), sorted.
std::vector<std::string> FileNames(const std::filesystem::path& folder);

// Every entry under folder by relative path: a file's bytes, a link's target, or "folder". The
// record of the gallery's files holds their times, which no two builds share, so only its
// presence counts.
std::map<std::string, std::string> Contents(const std::filesystem::path& folder);

// The bytes of a file; empty when it cannot be read.
std::string FileBytes(const std::filesystem::path& file);

}  // namespace e2e

#endif  // VITRINE_TESTS_E2E_GALLERY_CHECKS_H
