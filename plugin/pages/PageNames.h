// The names both page generators give: the index pages' file names, the index page that shows
// an image, and an image's caption. Reads the working settings (WorkingSettings() must be set).
#ifndef VITRINE_PLUGIN_PAGES_PAGENAMES_H
#define VITRINE_PLUGIN_PAGES_PAGENAMES_H

#include <cstdint>
#include <string>

// "index.htm" for page 1, "index_<n>.htm" for any other number.
std::string IndexPageFileName(int32_t pageNumber);

// The number (from 1) of the index page that shows image imageIndex with rows x columns images
// per page; 0 when pageCount < 1 or the image lies beyond the last page.
int32_t PageOfImage(int32_t imageIndex, int32_t pageCount);

// The caption of an image: name + ".jpg", shown as its first 16 bytes and "..." when that text
// is 20 bytes or longer. The cut never splits a character of the code page: it then keeps fewer
// bytes.
std::string CaptionOf(const char* imageName);
// The same caption whole, for a style that shows long names where it has the room.
std::string WholeCaptionOf(const char* imageName);

#endif  // VITRINE_PLUGIN_PAGES_PAGENAMES_H
