#include "image/FileChecks.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace host::image {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

bool ReadWhole(const std::string& path, std::vector<uint8_t>* bytes) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return false;
  long size = std::ftell(file.get());
  if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return false;
  bytes->resize(size_t(size));
  return std::fread(bytes->data(), 1, bytes->size(), file.get()) == bytes->size();
}

constexpr uint8_t kMarker = 0xFF;
constexpr uint8_t kStartOfImage = 0xD8;
constexpr uint8_t kEndOfImage = 0xD9;
constexpr uint8_t kStartOfScan = 0xDA;

// Markers that stand alone, without a length: TEM and the restart markers.
bool HasNoLength(uint8_t code) { return code == 0x01 || (code >= 0xD0 && code <= 0xD7); }

}  // namespace

std::string FindJpegDamage(const std::string& path) {
  std::vector<uint8_t> data;
  if (!ReadWhole(path, &data)) return "the file cannot be read";
  const size_t size = data.size();
  if (size < 4 || data[0] != kMarker || data[1] != kStartOfImage) return "it is no JPEG file";

  size_t at = 2;
  bool inScan = false;
  while (at < size) {
    if (inScan) {
      // Entropy-coded data: 0xFF is followed by 0x00 (a stuffed byte) or a restart marker
      // within the scan; anything else ends the scan.
      const void* marker = std::memchr(&data[at], kMarker, size - at);
      if (marker == nullptr) break;
      at = size_t(static_cast<const uint8_t*>(marker) - data.data());
      if (at + 1 >= size) break;
      uint8_t next = data[at + 1];
      if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == kMarker) {
        at += next == kMarker ? 1 : 2;
        continue;
      }
      inScan = false;
    }
    if (data[at] != kMarker) return "its markers are damaged";
    while (at < size && data[at] == kMarker) ++at;  // fill bytes
    if (at >= size) break;
    uint8_t code = data[at++];
    if (code == kEndOfImage) return "";
    if (HasNoLength(code)) continue;
    if (at + 2 > size) break;
    size_t length = (size_t(data[at]) << 8) | data[at + 1];
    if (length < 2) return "its markers are damaged";
    at += length;
    if (code == kStartOfScan) inScan = true;
  }
  return "the file ends before its image data does";
}

bool IsBilevelPng(const std::string& path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  // Signature (8), IHDR length and type (8), width and height (8), bit depth, colour type.
  uint8_t header[26];
  if (std::fread(header, 1, sizeof header, file.get()) != sizeof header) return false;
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (int i = 0; i < 8; ++i) {
    if (header[i] != kSignature[i]) return false;
  }
  const bool isHeaderChunk =
      header[12] == 'I' && header[13] == 'H' && header[14] == 'D' && header[15] == 'R';
  return isHeaderChunk && header[24] == 1 && header[25] == 0;
}

}  // namespace host::image
