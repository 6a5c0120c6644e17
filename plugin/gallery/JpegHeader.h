// The pixel size of a JPEG file from its frame header, for outputs that a build finds up to
// date and does not make again: their pages still give each image its width and height. Reads
// the markers up to the frame header only; no pixel is decoded.
#ifndef VITRINE_PLUGIN_GALLERY_JPEGHEADER_H
#define VITRINE_PLUGIN_GALLERY_JPEGHEADER_H

#include <cstddef>
#include <cstdint>

#include "pages/OutputSizes.h"

// The size the frame header of the JPEG bytes gives. False (size unchanged) for bytes that are
// no JPEG or end before the frame header.
bool ParseJpegSize(const uint8_t* bytes, size_t count, PixelSize* size);

// The same for the file at path (ANSI); false when it cannot be read.
bool ReadJpegSize(const char* path, PixelSize* size);

#endif  // VITRINE_PLUGIN_GALLERY_JPEGHEADER_H
