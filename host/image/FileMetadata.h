// What the engine reads from a file's metadata with exiv2: the File Info caption and the TIFF
// bit depth that tells a bitmap from a grayscale image. Thread-safe.
#ifndef VITRINE_HOST_IMAGE_FILEMETADATA_H
#define VITRINE_HOST_IMAGE_FILEMETADATA_H

#include <optional>
#include <string>

#include "image/SourceFile.h"

namespace host::image {

// The caption of the image file, in UTF-8: IPTC Caption-Abstract, else XMP
// dc:description (its x-default entry, else its first), else EXIF ImageDescription. Texts that
// are empty or only blanks count as none. nullopt when there is none or the metadata cannot be
// read. Texts that are not valid UTF-8 are read as Latin-1, IPTC's traditional character set.
std::optional<std::string> ReadCaption(const SourceFile& file);

// The bits per sample of a TIFF file's first image, or 0 when unknown.
int ReadTiffBitsPerSample(const SourceFile& file);

}  // namespace host::image

#endif  // VITRINE_HOST_IMAGE_FILEMETADATA_H
