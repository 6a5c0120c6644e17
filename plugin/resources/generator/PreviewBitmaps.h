// The style previews shown beside the style popup: miniature gallery pages of the four built-in
// styles, drawn from rectangles, written as 24-bit bottom-up BMP files.
#ifndef VITRINE_RESOURCES_GENERATOR_PREVIEWBITMAPS_H
#define VITRINE_RESOURCES_GENERATOR_PREVIEWBITMAPS_H

#include <cstdint>
#include <string>
#include <vector>

namespace resgen {

struct Rgb {
  uint8_t r, g, b;
};

// A picture in memory, top row first.
class Canvas {
 public:
  Canvas(int width, int height, Rgb background);
  int width() const { return width_; }
  int height() const { return height_; }
  Rgb At(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }
  // Both clip to the canvas.
  void Fill(int x, int y, int w, int h, Rgb color);
  void Frame(int x, int y, int w, int h, Rgb color);
  // A tiny landscape photo (sky, hill, sun) with a frame; hue varies with seed.
  void Photo(int x, int y, int w, int h, int seed);
  // A grey bar standing for a line of text.
  void TextLine(int x, int y, int w, Rgb color);

 private:
  int width_, height_;
  std::vector<Rgb> pixels_;
};

struct Preview {
  int resourceId;
  std::string fileName;
  Canvas canvas;
};

// Bitmaps 122 to 125: simple, table, vertical frame (98 wide), horizontal frame.
std::vector<Preview> DrawPreviews();

// The canvas as a BMP file: file header, 40-byte info header, rows bottom-up padded to four bytes.
std::vector<uint8_t> EncodeBmp(const Canvas& canvas);

}  // namespace resgen

#endif  // VITRINE_RESOURCES_GENERATOR_PREVIEWBITMAPS_H
