#include "pages/FolderSpec.h"

#include <cstring>

#include "hostlink/HostLink.h"
#include "pages/HtmlEncoding.h"
#include "platform/Platform.h"

namespace {

// UTF-8 needs no walk: its continuation bytes are told apart from every other byte.
int Utf8ByteType(unsigned char byte) {
  if ((byte & 0xC0) == 0x80) return 1;
  return byte >= 0xC0 ? -1 : 0;
}

bool IsScriptLeadByte(unsigned char byte, int16_t script) {
  switch (script) {
    case 1:
      return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 2:
    case 25:
      return byte >= 0xA1 && byte <= 0xFE;
    case 3:
      return byte >= 0x81 && byte <= 0xFE;
    default:
      return false;
  }
}

}  // namespace

bool FillFolderSpec(LmFolderSpec* folderRecord, const char* path) {
  if (folderRecord == nullptr || path == nullptr) return false;
  const size_t length = std::strlen(path);
  if (length > kFolderSpecPathLimit) return false;
  folderRecord->volume = 0;
  folderRecord->parentId = 0;
  folderRecord->path[0] = static_cast<unsigned char>(length & 0xFF);
  std::memcpy(folderRecord->path + 1, path, length + 1);
  return true;
}

int ByteTypeAt(const char* text, int32_t index, int16_t script) {
  if (script == -2) {
    script = 0;
    HostScriptCode(&script);
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  if (script == kUnicodeScript) return Utf8ByteType(bytes[index]);
  int32_t position = 0;
  while (position < index) {
    position += IsScriptLeadByte(bytes[position], script) ? 2 : 1;
  }
  if (position > index) return 1;
  return IsScriptLeadByte(bytes[index], script) ? -1 : 0;
}

bool FolderExists(const char* path, bool mustBeWritable) {
  if (path == nullptr || path[0] == '\0') return false;
  std::string folder = path;
  // The folder itself is tested, without its closing separator, except for a root: the root
  // alone, and a drive root ("C:\\"), which without it would name the drive's current folder.
  // A 0x5C that ends a double-byte character is part of the name and stays.
  if (folder.size() > 1 && platform::EndsWithSeparator(folder) &&
      folder[folder.size() - 2] != ':') {
    folder.pop_back();
  }
  platform::FileAttributes attributes;
  if (!platform::ReadFileAttributes(folder.c_str(), &attributes)) return false;
  if (!attributes.isDirectory) return false;
  return !(mustBeWritable && attributes.isReadOnly);
}

std::string FileNameOf(const char* path) {
  std::string name, extension;
  platform::SplitPath(path, nullptr, nullptr, &name, &extension);
  return name + extension;
}
