#include "image/FileChecks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

namespace host::image {

namespace {

// A file opened for reading, closed when it goes out of scope.
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const std::string& path) {
    do {
      descriptor_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (descriptor_ < 0 && errno == EINTR);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  ~ReadOnlyFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  int descriptor() const { return descriptor_; }

 private:
  int descriptor_ = -1;
};

// Reads a file from its start to its end through one small buffer: the marker walk looks at
// each byte once, so the file is never held whole in memory.
class ForwardReader {
 public:
  ForwardReader(int descriptor, size_t bufferSize)
      : descriptor_(descriptor), buffer_(std::max<size_t>(bufferSize, 1)) {}

  // The next byte, or -1 at the end of the file or after a read error (see failed()).
  int Next() {
    if (at_ == end_ && !Fill()) return -1;
    return buffer_[at_++];
  }
  // The next byte without taking it, or -1.
  int Peek() {
    if (at_ == end_ && !Fill()) return -1;
    return buffer_[at_];
  }
  // Takes count bytes; false when the file ends first.
  bool Skip(size_t count) {
    while (count > 0) {
      if (at_ == end_ && !Fill()) return false;
      const size_t step = std::min(count, end_ - at_);
      at_ += step;
      count -= step;
    }
    return true;
  }
  // Moves up to the next byte equal to value, without taking it; false when the file ends first.
  bool SkipTo(uint8_t value) {
    for (;;) {
      if (at_ == end_ && !Fill()) return false;
      const void* found = std::memchr(&buffer_[at_], value, end_ - at_);
      if (found != nullptr) {
        at_ = size_t(static_cast<const uint8_t*>(found) - buffer_.data());
        return true;
      }
      at_ = end_;
    }
  }
  // Takes count bytes, handing them to see in the pieces the buffer holds; false when the file
  // ends first.
  template <typename See>
  bool Take(uint64_t count, See see) {
    while (count > 0) {
      if (at_ == end_ && !Fill()) return false;
      const size_t step = size_t(std::min<uint64_t>(count, end_ - at_));
      see(&buffer_[at_], step);
      at_ += step;
      count -= step;
    }
    return true;
  }
  bool failed() const { return failed_; }

 private:
  bool Fill() {
    at_ = end_ = 0;
    ssize_t got;
    do {
      got = ::pread(descriptor_, buffer_.data(), buffer_.size(), offset_);
    } while (got < 0 && errno == EINTR);
    if (got < 0) failed_ = true;
    if (got <= 0) return false;
    end_ = size_t(got);
    offset_ += got;
    return true;
  }

  int descriptor_;
  std::vector<uint8_t> buffer_;
  // Read at offsets of its own, so that the descriptor's position stays the other readers'.
  off_t offset_ = 0;
  size_t at_ = 0, end_ = 0;
  bool failed_ = false;
};

constexpr uint8_t kMarker = 0xFF;
constexpr uint8_t kStartOfImage = 0xD8;
constexpr uint8_t kEndOfImage = 0xD9;
constexpr uint8_t kStartOfScan = 0xDA;
constexpr const char* kCannotRead = "the file cannot be read";
constexpr const char* kCut = "the file ends before its image data does";
constexpr const char* kBadMarkers = "its markers are damaged";
constexpr const char* kBadChunks = "its chunks are damaged";

constexpr int kProgressiveFrames[] = {0xC2, 0xC6, 0xCA, 0xCE};

// Start-of-frame markers: C0-CF but DHT (C4), JPG (C8) and DAC (CC).
bool IsFrame(int code) {
  return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

bool IsRestart(int code) { return code >= 0xD0 && code <= 0xD7; }
// Markers that stand alone, without a length: TEM and the restart markers.
bool HasNoLength(int code) { return code == 0x01 || IsRestart(code); }

// Walks the markers that follow the start of the image: "" at the end-of-image marker,
// otherwise the reason the image is not whole.
const char* WalkMarkers(ForwardReader& in, JpegLayout* layout) {
  bool hasFrame = false;
  bool inScan = false;
  for (;;) {
    int code;
    if (inScan) {
      // Entropy-coded data: 0xFF is followed by 0x00 (a stuffed byte) or a restart marker
      // within the scan; anything else ends the scan.
      if (!in.SkipTo(kMarker)) return kCut;
      in.Next();
      const int next = in.Peek();
      if (next < 0) return kCut;
      if (next == kMarker) continue;  // a fill byte: the next 0xFF may start the marker
      in.Next();
      if (next == 0x00 || IsRestart(next)) continue;
      inScan = false;
      code = next;
    } else {
      int byte = in.Next();
      if (byte < 0) return kCut;
      if (byte != kMarker) return kBadMarkers;
      do {
        byte = in.Next();  // fill bytes
      } while (byte == kMarker);
      if (byte < 0) return kCut;
      code = byte;
    }
    if (code == kEndOfImage) return "";
    if (HasNoLength(code)) continue;
    const int high = in.Next();
    const int low = in.Next();
    if (low < 0) return kCut;
    const size_t length = (size_t(high) << 8) | size_t(low);
    if (length < 2) return kBadMarkers;
    size_t rest = length - 2;
    if (IsFrame(code) && !hasFrame) {
      // Precision, height, width, component count, then three bytes per component.
      if (rest < 6) return kBadMarkers;
      int bytes[6];
      for (int& byte : bytes) byte = in.Next();
      if (bytes[5] < 0) return kCut;
      rest -= 6;
      const int count = bytes[5];
      if (rest < size_t(3 * count)) return kBadMarkers;
      JpegLayout frame;
      frame.height = (bytes[1] << 8) | bytes[2];
      frame.width = (bytes[3] << 8) | bytes[4];
      for (int i = 0; i < count; ++i) {
        in.Next();
        const int sampling = in.Next();
        if (in.Next() < 0) return kCut;
        frame.components.push_back({std::max(1, sampling >> 4), std::max(1, sampling & 0x0F)});
      }
      rest -= size_t(3 * count);
      frame.isProgressive = std::find(std::begin(kProgressiveFrames), std::end(kProgressiveFrames),
                                      code) != std::end(kProgressiveFrames);
      frame.scans = layout->scans;
      *layout = frame;
      hasFrame = true;
    }
    if (!in.Skip(rest)) return kCut;
    if (code == kStartOfScan) {
      inScan = true;
      ++layout->scans;
    }
  }
}

}  // namespace

std::string FindJpegDamage(const std::string& path, size_t bufferSize) {
  JpegLayout layout;
  return InspectJpeg(path, &layout, bufferSize);
}

std::string InspectJpeg(const std::string& path, JpegLayout* layout, size_t bufferSize) {
  ReadOnlyFile file(path);
  if (file.descriptor() < 0) return kCannotRead;
  return InspectJpeg(file.descriptor(), layout, bufferSize);
}

std::string InspectJpeg(int descriptor, JpegLayout* layout, size_t bufferSize) {
  struct stat info;
  if (::fstat(descriptor, &info) != 0) return kCannotRead;

  ForwardReader in(descriptor, bufferSize);
  const bool isJpeg = info.st_size >= 4 && in.Next() == kMarker && in.Next() == kStartOfImage;
  const char* damage = isJpeg ? WalkMarkers(in, layout) : "it is no JPEG file";
  return in.failed() ? kCannotRead : damage;
}

uint64_t JpegCoefficientBytes(const JpegLayout& layout) {
  if (!layout.isProgressive && layout.scans <= 1) return 0;
  int horizontalMax = 1, verticalMax = 1;
  for (const JpegLayout::Component& c : layout.components) {
    horizontalMax = std::max(horizontalMax, c.horizontal);
    verticalMax = std::max(verticalMax, c.vertical);
  }
  auto ceilDiv = [](uint64_t a, uint64_t b) { return (a + b - 1) / b; };
  // A 64-coefficient block of two-byte values per 8 x 8 samples of each component.
  constexpr uint64_t kBlockBytes = 64 * 2;
  uint64_t bytes = 0;
  for (const JpegLayout::Component& c : layout.components) {
    const uint64_t blocksWide =
        ceilDiv(ceilDiv(uint64_t(layout.width) * c.horizontal, horizontalMax), 8);
    const uint64_t blocksHigh =
        ceilDiv(ceilDiv(uint64_t(layout.height) * c.vertical, verticalMax), 8);
    bytes += ceilDiv(blocksWide, c.horizontal) * c.horizontal * ceilDiv(blocksHigh, c.vertical) *
             c.vertical * kBlockBytes;
  }
  return bytes;
}

std::string FindPngDamage(int descriptor, size_t bufferSize) {
  ForwardReader in(descriptor, bufferSize);
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (uint8_t expected : kSignature) {
    if (in.Next() != expected) return in.failed() ? kCannotRead : "it is no PNG file";
  }
  const auto cut = [&] { return in.failed() ? kCannotRead : kCut; };
  for (;;) {
    // Each chunk: its data's length (31 bits), a name of four letters, the data, and the CRC-32
    // of name and data.
    uint8_t head[8];
    size_t headFilled = 0;
    if (!in.Take(8, [&](const uint8_t* bytes, size_t count) {
          std::memcpy(head + headFilled, bytes, count);
          headFilled += count;
        })) {
      return cut();
    }
    const uint32_t length = uint32_t(head[0]) << 24 | uint32_t(head[1]) << 16 |
                            uint32_t(head[2]) << 8 | uint32_t(head[3]);
    const bool isNamed = std::all_of(head + 4, head + 8, [](uint8_t c) {
      return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
    if (length > 0x7FFFFFFF || !isNamed) return kBadChunks;
    uLong crc = crc32(crc32(0, nullptr, 0), head + 4, 4);
    if (!in.Take(length, [&](const uint8_t* bytes, size_t count) {
          crc = crc32(crc, bytes, uInt(count));
        })) {
      return cut();
    }
    uint8_t stored[4];
    size_t filled = 0;
    if (!in.Take(4, [&](const uint8_t* bytes, size_t count) {
          std::memcpy(stored + filled, bytes, count);
          filled += count;
        })) {
      return cut();
    }
    const uint32_t expected = uint32_t(stored[0]) << 24 | uint32_t(stored[1]) << 16 |
                              uint32_t(stored[2]) << 8 | uint32_t(stored[3]);
    if (expected != uint32_t(crc)) return kBadChunks;
    if (std::memcmp(head + 4, "IEND", 4) == 0) return "";
  }
}

bool IsBilevelPng(int descriptor) {
  // Signature (8), IHDR length and type (8), width and height (8), bit depth, colour type.
  uint8_t header[26];
  ssize_t got;
  do {
    got = ::pread(descriptor, header, sizeof header, 0);
  } while (got < 0 && errno == EINTR);
  if (got != ssize_t(sizeof header)) return false;
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (int i = 0; i < 8; ++i) {
    if (header[i] != kSignature[i]) return false;
  }
  const bool isHeaderChunk =
      header[12] == 'I' && header[13] == 'H' && header[14] == 'D' && header[15] == 'R';
  return isHeaderChunk && header[24] == 1 && header[25] == 0;
}

}  // namespace host::image
