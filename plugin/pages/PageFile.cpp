#include "pages/PageFile.h"

#include <cstring>

#include "hostlink/HostLink.h"
#include "hostlink/OutputWrites.h"
#include "pages/HtmlEncoding.h"
#include "pages/PageWriting.h"
#include "platform/Platform.h"
#include "sdk/LmTypes.h"

PageFile::PageFile(const std::string& path)
    : path_(path), file_(platform::OpenFile(path.c_str(), "w")) {
  if (file_ == nullptr) outputs::Note(false, path_);
}

PageFile::~PageFile() {
  if (file_ != nullptr) outputs::Close(file_, path_);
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
