/*
 * Reduces a gallery folder to a plain value and tells where two such values differ. SnapshotOf
 * walks the folder, reads the record and the remembered settings, and passes page texts and
 * settings through WithRoot; DifferenceOf then works on the values alone, without touching the
 * disk. A file or folder that is not there gives an empty part, not a failure, so it shows when
 * compared with a snapshot that has it.
 */
#include "support/GallerySnapshot.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace testing_support {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string WithRoot(std::string text, const std::string& root) {
  // The search resumes after the four letters just written, so a root that itself occurs in "ROOT"
  // cannot match its own replacement and loop for ever. An empty root would match everywhere, so
  // it changes nothing.
  for (size_t at = text.find(root); !root.empty() && at != std::string::npos;
       at = text.find(root, at + 4)) {
    text.replace(at, root.size(), "ROOT");
  }
  return text;
}

template <class Container>
std::string Listed(const Container& names) {
  std::string text;
  for (const std::string& name : names) text += "  " + name + "\n";
  return text;
}

}  // namespace

GallerySnapshot SnapshotOf(const fs::path& gallery, const fs::path& config, const fs::path& root) {
  GallerySnapshot snapshot;
  const std::string rootText = root.lexically_normal().string();
  std::error_code ec;
  // Errors land in ec and end the walk, leaving what was gathered so far.
  for (auto it = fs::recursive_directory_iterator(gallery, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    const std::string relative = it->path().lexically_relative(gallery).string();
    snapshot.files.insert(relative);
    if (it->path().extension() == ".htm" || relative == "UserSelections.txt") {
      snapshot.texts[relative] = WithRoot(Contents(it->path()), rootText);
    }
  }
  // Each line after the header: size, time, path.
  std::istringstream record(Contents(gallery / "GalleryFiles.txt"));
  std::string line;
  std::getline(record, line);
  while (std::getline(record, line)) {
    // The path starts after the second space and may hold spaces itself: in "1234 1780272000
    // images/a b.jpg" that space is at 15, so "images/a b.jpg" is kept. A line with fewer than two
    // spaces is skipped.
    const size_t second = line.find(' ', line.find(' ') + 1);
    if (second != std::string::npos) snapshot.recorded.insert(line.substr(second + 1));
  }
  // The remembered action without its play option, which says how the run was started.
  for (const fs::directory_entry& file : fs::directory_iterator(config / "galleries", ec)) {
    const std::string text = Contents(file.path());
    const size_t descriptor = text.find("\"descriptor\"");
    snapshot.remembered +=
        WithRoot(descriptor == std::string::npos ? text : text.substr(descriptor), rootText);
  }
  return snapshot;
}

std::string DifferenceOf(const GallerySnapshot& expected, const GallerySnapshot& actual) {
  std::string difference;
  auto compareSets = [&](const char* what, const std::set<std::string>& a,
                         const std::set<std::string>& b) {
    std::set<std::string> missing, extra;
    for (const std::string& name : a) {
      if (!b.count(name)) missing.insert(name);
    }
    for (const std::string& name : b) {
      if (!a.count(name)) extra.insert(name);
    }
    if (!missing.empty()) difference += std::string(what) + " missing:\n" + Listed(missing);
    if (!extra.empty()) difference += std::string(what) + " not expected:\n" + Listed(extra);
  };
  compareSets("files", expected.files, actual.files);
  compareSets("recorded", expected.recorded, actual.recorded);
  // A page that only one side has is already named by the comparison of files, so only texts
  // present in both are compared here.
  for (const auto& [name, text] : expected.texts) {
    auto other = actual.texts.find(name);
    if (other != actual.texts.end() && other->second != text) {
      difference += "the text of " + name + " differs:\n--- expected\n" + text + "\n--- actual\n" +
                    other->second + "\n";
    }
  }
  if (expected.remembered != actual.remembered) {
    difference += "the remembered settings differ:\n--- expected\n" + expected.remembered +
                  "\n--- actual\n" + actual.remembered + "\n";
  }
  return difference;
}

}  // namespace testing_support
