#include "gallery/JpegHeader.h"

#include <cstdio>

#include "platform/Platform.h"

namespace {

// Markers without a length: the start of the image, restart markers, and the lone 0x01.
bool StandsAlone(uint8_t marker) {
  return marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// Start-of-frame markers of every coding process (not DHT 0xC4, JPG 0xC8 or DAC 0xCC).
bool IsFrameHeader(uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The JPEG's segments, read from a source one piece at a time: the frame header of an output
// follows its few metadata segments, which are skipped without being read.
template <typename Source>
bool FindSize(Source& source, PixelSize* size) {
  uint8_t head[2];
  if (!source.Read(head, 2) || head[0] != 0xFF || head[1] != 0xD8) return false;
  while (true) {
    uint8_t byte = 0;
    if (!source.Read(&byte, 1)) return false;
    if (byte != 0xFF) return false;
    // Fill bytes may stand before a marker.
    do {
      if (!source.Read(&byte, 1)) return false;
    } while (byte == 0xFF);
    const uint8_t marker = byte;
    if (StandsAlone(marker)) continue;
    // The image data or its end comes before any frame header: there is none.
    if (marker == 0xDA || marker == 0xD9) return false;
    uint8_t lengthBytes[2];
    if (!source.Read(lengthBytes, 2)) return false;
    const size_t length = static_cast<size_t>(lengthBytes[0]) << 8 | lengthBytes[1];
    if (length < 2) return false;
    if (IsFrameHeader(marker)) {
      // Precision, then height and width.
      uint8_t frame[5];
      if (length < 2 + sizeof frame || !source.Read(frame, sizeof frame)) return false;
      const int32_t height = frame[1] << 8 | frame[2];
      const int32_t width = frame[3] << 8 | frame[4];
      // A height of 0 is given later in the data: not a size a page can use.
      if (width == 0 || height == 0) return false;
      *size = PixelSize{width, height};
      return true;
    }
    if (!source.Skip(length - 2)) return false;
  }
}

struct ByteSource {
  const uint8_t* bytes;
  size_t count;
  size_t at = 0;
  bool Read(uint8_t* out, size_t n) {
    if (count - at < n) return false;
    for (size_t i = 0; i < n; ++i) out[i] = bytes[at++];
    return true;
  }
  bool Skip(size_t n) {
    if (count - at < n) return false;
    at += n;
    return true;
  }
};

struct FileSource {
  std::FILE* file;
  bool Read(uint8_t* out, size_t n) { return std::fread(out, 1, n, file) == n; }
  bool Skip(size_t n) { return std::fseek(file, static_cast<long>(n), SEEK_CUR) == 0; }
};

}  // namespace

bool ParseJpegSize(const uint8_t* bytes, size_t count, PixelSize* size) {
  ByteSource source{bytes, count};
  return FindSize(source, size);
}

bool ReadJpegSize(const char* path, PixelSize* size) {
  std::FILE* file = platform::OpenFile(path, "rb");
  if (file == nullptr) return false;
  FileSource source{file};
  const bool found = FindSize(source, size);
  platform::CloseFile(file);
  return found;
}
