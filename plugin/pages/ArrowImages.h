// The three arrow images of the navigation: 30 x 30 GIF89a files in bevelled greys (a left
// arrow, a house, a right arrow) with colour 24 transparent, written byte for byte so that
// every gallery carries the same files.
#ifndef VITRINE_PLUGIN_PAGES_ARROWIMAGES_H
#define VITRINE_PLUGIN_PAGES_ARROWIMAGES_H

#include <cstddef>
#include <cstdint>

enum ArrowImage { kPreviousArrowImage = 0, kHomeArrowImage = 1, kNextArrowImage = 2 };

// Writes arrow which (0 previous, 1 home, 2 next; any other value writes an empty file) to
// folder + fileName. 0 when every byte was written, -1 otherwise.
int16_t WriteArrowImage(const char* fileName, int which, const char* folder);

// The bytes of arrow which, and their count through *size; null for any other value.
const unsigned char* ArrowImageBytes(int which, size_t* size);

#endif  // VITRINE_PLUGIN_PAGES_ARROWIMAGES_H
