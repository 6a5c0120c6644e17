// Cheap structural checks of image files, made before any pixel is decoded. Thread-safe.
#ifndef VITRINE_HOST_IMAGE_FILECHECKS_H
#define VITRINE_HOST_IMAGE_FILECHECKS_H

#include <cstddef>
#include <string>

namespace host::image {

// Walks a JPEG file's markers to the end of its image data. "" when the file holds a whole
// image; otherwise the reason it does not ("the file ends before its image data does"). Data
// after the image's end marker (some cameras append their own) is allowed. The file is read
// once, front to back, bufferSize bytes at a time (tests pass tiny sizes so that markers fall
// across reads).
std::string FindJpegDamage(const std::string& path, size_t bufferSize = 64 * 1024);

// True for a PNG file that stores one bit per pixel of gray: a bitmap.
bool IsBilevelPng(const std::string& path);

}  // namespace host::image

#endif  // VITRINE_HOST_IMAGE_FILECHECKS_H
