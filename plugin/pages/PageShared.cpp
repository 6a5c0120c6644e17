#include "pages/PageShared.h"

#include <cstring>

#include "hostlink/HostLink.h"
#include "pages/HtmlEncoding.h"
#include "platform/Platform.h"
#include "sdk/LmTypes.h"
#include "settings/GallerySettings.h"

PageFile::PageFile(const std::string& path) : file_(platform::OpenFile(path.c_str(), "w")) {}

PageFile::~PageFile() {
  if (file_ != nullptr) platform::CloseFile(file_);
}

std::string PageString(StringRef ref) {
  char buffer[kStringBufferSize] = {};
  GetIndexedString(ref, buffer, sizeof buffer);
  buffer[sizeof buffer - 1] = '\0';
  return buffer;
}

std::string IndexPageFileName(int32_t pageNumber) {
  std::string name = PageString(strings::kIndexStem);
  if (pageNumber != 1) name.append("_").append(std::to_string(pageNumber));
  return name + PageString(strings::kPageExtension);
}

int32_t PageOfImage(int32_t imageIndex, int32_t pageCount) {
  const GallerySettings& settings = *WorkingSettings();
  const int64_t perPage = static_cast<int64_t>(settings.rows) * settings.columns;
  for (int32_t page = 1; page <= pageCount; ++page) {
    if (imageIndex < page * perPage) return page;
  }
  return 0;
}

std::string CaptionOf(const char* imageName) {
  std::string caption =
      std::string(imageName != nullptr ? imageName : "") + PageString(strings::kImageExtension);
  if (caption.size() < 20) return caption;
  // Walk the characters so that the cut lands between two of them.
  size_t cut = 0;
  while (cut < 16) {
    const size_t width = platform::CharacterLength(std::string_view(caption).substr(cut));
    if (cut + width > 16) break;
    cut += width;
  }
  return caption.substr(0, cut) + "...";
}

void WriteHtmlEscaped(std::FILE* file, const char* text) {
  WriteText(file, HtmlEscapeInto(text).c_str());
}

void WriteCharsetMeta(std::FILE* file) {
  char name[16] = {};
  if (CharsetName(name) != 0) return;
  WriteText(file, "\t\t<META http-equiv=\"Content-Type\" content=\"text/html; charset=");
  WriteText(file, name);
  WriteText(file, "\">\n");
}

void WriteBanner(std::FILE* file, const char* extraText) {
  const GallerySettings& settings = *WorkingSettings();
  const bool hasSite = settings.siteName[0] != '\0';
  const bool hasPhotographer = settings.photographer[0] != '\0';
  const bool hasDate = settings.date[0] != '\0';
  if (!hasSite && !hasPhotographer && !hasDate && extraText == nullptr) return;
  WriteText(file, "<TABLE border=\"0\" cellpadding=\"5\" cellspacing=\"2\" ");
  WriteText(file, "width=\"100%\" bgcolor=\"#f0f0f0\">\n<TR>\n");
  WriteText(file, "\t<TD>");
  if (hasSite || extraText != nullptr) {
    WriteText(file, "<H2>");
    if (hasSite) {
      WriteHtmlEscaped(file, settings.siteName);
      if (extraText != nullptr) {
        WriteText(file, " / ");
        WriteHtmlEscaped(file, extraText);
      }
    } else {
      WriteHtmlEscaped(file, extraText);
    }
    WriteText(file, "</H2>");
  }
  if (hasPhotographer && hasDate) {
    WriteHtmlEscaped(file, settings.photographer);
    WriteText(file, "<BR>");
    WriteHtmlEscaped(file, settings.date);
  } else if (hasPhotographer) {
    WriteHtmlEscaped(file, settings.photographer);
  } else if (hasDate) {
    WriteHtmlEscaped(file, settings.date);
  }
  WriteText(file, "</TD>\n");
  WriteText(file, "</TR>\n</TABLE>\n");
}

void OpenInBrowser(const char* pagePath) {
  if (pagePath == nullptr || pagePath[0] == '\0') return;
  // The host's form of the path; the path as it stands when the host cannot give it (a form
  // that does not fit the buffer is refused by the host, never cut).
  char hostForm[kStringBufferSize] = {};
  std::string path = pagePath;
  if (HostPathText(pagePath, hostForm, sizeof hostForm) == 0 && hostForm[0] != '\0') {
    hostForm[sizeof hostForm - 1] = '\0';
    path = hostForm;
  }
  // An address separates with "/" only. A 0x5C that ends a double-byte character is no
  // separator and stays, and where "\\" is no separator at all it is escaped as a name byte.
  std::string address = UrlEscapePath(platform::WithForwardSlashes(path).c_str(), '/');
  if (address.empty()) return;
  // The address prefix ends with "/", which stands for the absolute path's leading separator.
  if (address[0] == '/') address.erase(0, 1);
  address = PageString(strings::kFileAddressPrefix) + address;
  BrowseHostAddress(address.c_str());
}

int16_t MakeOutputFolder(const char* parent, const char* name, char* out) {
  const std::string path = std::string(parent != nullptr ? parent : "") +
                           (name != nullptr ? name : "") + platform::kSeparator;
  if (path.size() + 1 > kOutputFolderSize) {
    out[0] = '\0';
    return static_cast<int16_t>(kLmErrPathTooLong);
  }
  std::memcpy(out, path.c_str(), path.size() + 1);
  // An existing folder is fine; any other failure shows when the pages are written into it.
  platform::CreateFolder(out);
  return 0;
}
