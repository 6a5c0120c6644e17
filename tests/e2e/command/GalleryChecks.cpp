/*
 * Reads a gallery from disk for the tests, either by following its pages' links or by recording
 * what its folders hold. The link check collects the pages, turns each into UTF-8, blanks out
 * scripts, styles and comments, and passes the href and src values it finds to a resolver that
 * adds to one shared report. The other functions share no state and serve comparisons: stamps show
 * whether a file was rewritten, contents whether two galleries are equal.
 */
#include "GalleryChecks.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "platform/Platform.h"
#include "support/ScopedCodePage.h"

namespace e2e {
namespace fs = std::filesystem;
namespace {

// The cast to unsigned char matters because tolower is undefined for negative values, which bytes
// above 127 can be where char is signed.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The page as UTF-8: pages declare gb2312 (read as GB18030, as browsers do) or UTF-8.
std::string PageText(const std::string& bytes) {
  // Only the first 2048 bytes are searched for the charset, so a page that declares UTF-8 later is
  // converted as Chinese.
  const std::string head = Lower(bytes.substr(0, 2048));
  if (head.find("charset=utf-8") != std::string::npos ||
      head.find("charset=\"utf-8\"") != std::string::npos) {
    return bytes;
  }
  testing_support::ScopedCodePage chinese(936);
  return platform::AnsiToUtf8(bytes);
}

// Picks the sequence length by the size of the code: 0x4E2D falls in the three-byte range and
// gives E4 B8 AD.
void AppendUtf8(uint32_t code, std::string* out) {
  if (code < 0x80) {
    *out += char(code);
  } else if (code < 0x800) {
    *out += char(0xC0 | (code >> 6));
    *out += char(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out += char(0xE0 | (code >> 12));
    *out += char(0x80 | ((code >> 6) & 0x3F));
    *out += char(0x80 | (code & 0x3F));
  } else {
    *out += char(0xF0 | (code >> 18));
    *out += char(0x80 | ((code >> 12) & 0x3F));
    *out += char(0x80 | ((code >> 6) & 0x3F));
    *out += char(0x80 | (code & 0x3F));
  }
}

// Makes a single pass, so decoded text is never decoded again: "&amp;lt;" becomes "&lt;", not "<".
std::string DecodeEntities(const std::string& text) {
  static const std::map<std::string, std::string> kNamed = {
      {"amp", "&"}, {"quot", "\""}, {"apos", "'"}, {"lt", "<"}, {"gt", ">"}, {"nbsp", "\xC2\xA0"}};
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    size_t end = text[i] == '&' ? text.find(';', i) : std::string::npos;
    // With no semicolon at most 10 characters on, the ampersand is plain text, as in a query
    // string.
    if (end == std::string::npos || end - i > 10) {
      out += text[i];
      continue;
    }
    const std::string name = text.substr(i + 1, end - i - 1);
    if (!name.empty() && name[0] == '#') {
      const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
      AppendUtf8(uint32_t(std::stoul(name.substr(hex ? 2 : 1), nullptr, hex ? 16 : 10)), &out);
    } else if (auto it = kNamed.find(name); it != kNamed.end()) {
      out += it->second;
    } else {
      // For an unknown name only the ampersand is copied, so an entity starting before that
      // semicolon is still found.
      out += text[i];
      continue;
    }
    i = end;
  }
  return out;
}

std::string PercentDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A percent sign without two hex digits after it stays as it is.
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(uint8_t(text[i + 1])) &&
        std::isxdigit(uint8_t(text[i + 2]))) {
      out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Compares whole path components, so /t/gallery2 is not inside /t/gallery, as a string prefix test
// would claim. Both paths must already be normalized, since ".." is not resolved here.
bool IsInside(const fs::path& root, const fs::path& path) {
  auto r = root.begin(), p = path.begin();
  for (; r != root.end(); ++r, ++p) {
    if (p == path.end() || *r != *p) return false;
  }
  return true;
}

void CheckLink(const std::smatch& m, const fs::path& page, const fs::path& root,
               const std::string& pageName, LinkReport* report) {
  // Exactly one of the three groups matches: double-quoted, single-quoted or bare value. The raw
  // text is kept for the report.
  const std::string raw = m[2].matched ? m[2].str() : m[3].matched ? m[3].str() : m[4].str();
  std::string url = DecodeEntities(raw);
  const std::string lower = Lower(url);
  if (url.empty() || url[0] == '#') return;
  const size_t colon = lower.find(':');
  // A colon counts as a scheme's only before the first slash: "mailto:x" has one, "a/b:c.htm" does
  // not.
  const bool hasScheme = colon != std::string::npos && colon < lower.find('/');
  if (hasScheme && lower.rfind("file:", 0) != 0) return;
  ++report->links;
  // The cut comes after entity decoding, because "&#38;" itself contains a "#", and before percent
  // decoding, so that "a%23b.htm#top" leads to the file "a#b.htm".
  url = url.substr(0, url.find_first_of("#?"));
  fs::path target = lower.rfind("file://", 0) == 0 ? fs::path(PercentDecode(url.substr(7)))
                                                   : page.parent_path() / PercentDecode(url);
  target = target.lexically_normal();
  if (!IsInside(root, target)) {
    report->broken.push_back(pageName + ": " + raw + " (outside the gallery)");
  } else if (!fs::is_regular_file(target)) {
    report->broken.push_back(pageName + ": " + raw + " (no file " + target.string() + ")");
  }
}

}  // namespace

LinkReport CheckLinks(const fs::path& gallery) {
  LinkReport report;
  // Page paths are built from this resolved root, so targets derived from them can be compared
  // with it component by component.
  const fs::path root = fs::weakly_canonical(gallery);
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string extension = Lower(entry.path().extension().string());
    if (entry.is_regular_file() && (extension == ".htm" || extension == ".html")) {
      report.pages.push_back(entry.path());
    }
  }
  // Directory order is unspecified; sorting keeps the report stable between runs.
  std::sort(report.pages.begin(), report.pages.end());
  // Attributes of tags only: scripts, style sheets and comments hold no links a browser follows.
  static const std::regex kHidden(
      R"re(<script\b[\s\S]*?</script\s*>|<style\b[\s\S]*?</style\s*>|<!--[\s\S]*?-->)re",
      std::regex::icase);
  static const std::regex kTag(R"re(<[a-zA-Z][^>]*>)re");
  // The leading whitespace keeps names such as data-src from matching as src.
  static const std::regex kAttribute(
      R"re(\s(href|src)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>"']+)))re", std::regex::icase);
  for (const fs::path& page : report.pages) {
    const std::string text = std::regex_replace(PageText(FileBytes(page)), kHidden, " ");
    const std::string pageName = fs::relative(page, root).string();
    for (std::sregex_iterator tag(text.begin(), text.end(), kTag), tagEnd; tag != tagEnd; ++tag) {
      // Needs a named string, as the matches hold iterators into it.
      const std::string tagText = tag->str();
      for (std::sregex_iterator it(tagText.begin(), tagText.end(), kAttribute), end; it != end;
           ++it) {
        CheckLink(*it, page, root, pageName, &report);
      }
    }
  }
  return report;
}

std::map<std::string, FileStamp> Stamps(const fs::path& folder) {
  std::map<std::string, FileStamp> stamps;
  if (!fs::exists(folder)) return stamps;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    struct stat st {};
    // The inode exposes a file replaced by a rename even when size and time agree.
    stat(entry.path().c_str(), &st);
    stamps[fs::relative(entry.path(), folder).string()] = FileStamp{
        entry.file_size(), entry.last_write_time(), static_cast<unsigned long>(st.st_ino)};
  }
  return stamps;
}

std::vector<std::string> FileNames(const fs::path& folder) {
  std::vector<std::string> names;
  if (!fs::is_directory(folder)) return names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A missing file and an empty one both give an empty string.
std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every entry under folder by relative path: a file's bytes, a link's target, or "folder". The
// record of the gallery's files holds their times, which no two builds share, so only its
// presence counts.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  // Linked folders are not entered by default, so what lies behind a link stays out of the result.
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string relative = fs::relative(it->path(), folder).string();
    // Must come before the folder test, which follows links and would report a linked folder as a
    // real one.
    if (it->is_symlink()) {
      entries[relative] = "link to " + fs::read_symlink(it->path()).string();
    } else if (it->is_directory()) {
      entries[relative] = "folder";
    } else if (relative == "GalleryFiles.txt") {
      entries[relative] = "record";
    } else {
      std::ifstream in(it->path(), std::ios::binary);
      entries[relative] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return entries;
}

}  // namespace e2e
