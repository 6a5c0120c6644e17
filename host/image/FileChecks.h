// Cheap structural checks of image files, made before any pixel is decoded. Thread-safe.
#ifndef VITRINE_HOST_IMAGE_FILECHECKS_H
#define VITRINE_HOST_IMAGE_FILECHECKS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host::image {

// Walks a JPEG file's markers to the end of its image data. "" when the file holds a whole
// image; otherwise the reason it does not ("the file ends before its image data does"). Data
// after the image's end marker (some cameras append their own) is allowed. The file is read
// once, front to back, bufferSize bytes at a time (tests pass tiny sizes so that markers fall
// across reads).
std::string FindJpegDamage(const std::string& path, size_t bufferSize = 64 * 1024);

// What a JPEG file's frame header and scans ask of a decoder.
struct JpegLayout {
  int width = 0;
  int height = 0;
  // Per component, its sampling factors.
  struct Component {
    int horizontal = 1;
    int vertical = 1;
  };
  std::vector<Component> components;
  bool isProgressive = false;  // a progressive frame (SOF2, SOF6, SOF10, SOF14)
  int scans = 0;               // start-of-scan markers up to the end of the image
};

// FindJpegDamage, and the layout read on the same walk (left as it was when the file holds no
// frame header).
std::string InspectJpeg(const std::string& path, JpegLayout* layout, size_t bufferSize = 64 * 1024);
// The same of the file open at descriptor, read from its start whatever the descriptor's
// position (which it leaves as it is).
std::string InspectJpeg(int descriptor, JpegLayout* layout, size_t bufferSize = 64 * 1024);

// The memory libjpeg holds for the whole frame while it decodes the file: a progressive or
// multi-scan file keeps every DCT coefficient of the image (two bytes each, in blocks padded to
// whole MCUs) until its last scan, whatever the load-time shrink; a one-scan sequential file
// decodes in strips and holds none.
uint64_t JpegCoefficientBytes(const JpegLayout& layout);

// Walks the chunks of the PNG file open at descriptor, from its start, to its end chunk: "" when
// every chunk up to it is whole and matches its checksum; otherwise the reason ("the file ends
// before its image data does", "its chunks are damaged"). Reads the file once, front to back,
// without decoding it: a tenth of a decode's CPU.
std::string FindPngDamage(int descriptor, size_t bufferSize = 64 * 1024);

// True for the PNG file open at descriptor when it stores one bit per pixel of gray: a bitmap.
bool IsBilevelPng(int descriptor);

}  // namespace host::image

#endif  // VITRINE_HOST_IMAGE_FILECHECKS_H
