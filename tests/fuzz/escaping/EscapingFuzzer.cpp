// The escaping of file names and paths for addresses, and of texts for HTML, on every code
// page: an escaped name reads back as the name, keeps each double-byte character whole and
// holds nothing but address-safe bytes; an HTML text holds no markup byte of its own.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pages/HtmlEncoding.h"
#include "platform/Platform.h"
#include "support/FuzzPlugin.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& in, const std::string& out) {
  std::fprintf(stderr, "fuzz_escaping: %s\n  in:  \"%s\"\n  out: \"%s\"\n", what, in.c_str(),
               out.c_str());
  std::abort();
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes an escaped address stands for; false for a '%' not followed by two upper-case
// hexadecimal digits, or a byte that no address may hold bare.
bool Unescape(const std::string& escaped, std::string* bytes) {
  bytes->clear();
  for (size_t i = 0; i < escaped.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(escaped[i]);
    if (c == '%') {
      if (i + 2 >= escaped.size()) return false;
      const int high = HexValue(escaped[i + 1]), low = HexValue(escaped[i + 2]);
      if (high < 0 || low < 0) return false;
      bytes->push_back(static_cast<char>(high << 4 | low));
      i += 2;
    } else if (platform::IsLeadByte(c) && i + 1 < escaped.size()) {
      bytes->push_back(escaped[i]);
      bytes->push_back(escaped[++i]);
    } else if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
               (c != 0 && std::strchr("()*+-.:@_~", c) != nullptr)) {
      bytes->push_back(escaped[i]);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the code page; the rest, cut at the first NUL, is the text.
  const std::vector<int>& pages = fuzz::CodePages();
  fuzz::UseCodePage(pages[data[0] % pages.size()]);
  const std::string text(reinterpret_cast<const char*>(data) + 1,
                         strnlen(reinterpret_cast<const char*>(data) + 1, size - 1));

  // An address names the file by its name on disk: in the single-byte code page that name is
  // the text's UTF-8 form.
  const std::string onDisk = platform::AnsiCodePage() == platform::kCodePageWestern
                                 ? platform::AnsiToUtf8(text.c_str())
                                 : text;
  std::string back;
  const std::string escaped = UrlEscape(text.c_str());
  if (!Unescape(escaped, &back) || back != onDisk)
    Fail("UrlEscape does not read back", text, escaped);
  // Separators stay bare: the pieces between them read back.
  const std::string path = UrlEscapePath(text.c_str(), '/');
  std::string whole, piece;
  size_t start = 0;
  for (size_t at = 0; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '/') continue;
    if (!Unescape(path.substr(start, at - start), &piece)) Fail("UrlEscapePath", text, path);
    whole += piece;
    if (at < path.size()) whole += '/';
    start = at + 1;
  }
  if (whole != onDisk) Fail("UrlEscapePath does not read back", text, path);

  const std::string html = HtmlEscapeInto(text.c_str());
  if (html.find_first_of("<>\"") != std::string::npos) Fail("markup left in HTML", text, html);
  for (size_t at = html.find('&'); at != std::string::npos; at = html.find('&', at + 1)) {
    const size_t end = html.find(';', at);
    if (end == std::string::npos || end - at > 8) Fail("a bare ampersand in HTML", text, html);
  }
  return 0;
}
