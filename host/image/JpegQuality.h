// The host's JPEG quality scale, 0 (smallest file) to 12 (best image), and the libjpeg quality
// (1-100) that each step is written with.
#ifndef VITRINE_HOST_IMAGE_JPEGQUALITY_H
#define VITRINE_HOST_IMAGE_JPEGQUALITY_H

namespace host::image {

inline constexpr int kLowestJpegQuality = 0;
inline constexpr int kHighestJpegQuality = 12;

// The libjpeg quality for a host quality; values outside 0-12 are clamped to the nearest end.
int LibjpegQuality(int hostQuality);

}  // namespace host::image

#endif  // VITRINE_HOST_IMAGE_JPEGQUALITY_H
