/*
 * Draws miniature gallery pages as pixel grids and turns a finished canvas into the bytes of a BMP
 * file. DrawPreviews calls one page function per style, and each lays out a fresh Canvas with
 * fixed coordinates. Banner, Photo, Frame and TextLine end in Canvas::Fill, which does the
 * clipping and writes the pixels, so a later shape covers an earlier one and the order of calls is
 * the stacking order. EncodeBmp only reads the canvas, through At. Nothing is random: the photos
 * vary by the seeds passed in, so each run gives the same pictures.
 */
#include "PreviewBitmaps.h"

#include <algorithm>
#include <cstdlib>

#include "ByteWriter.h"

namespace resgen {

namespace {

constexpr Rgb kPage{255, 255, 255};
constexpr Rgb kBanner{52, 84, 140};
constexpr Rgb kBannerText{225, 232, 245};
constexpr Rgb kText{150, 150, 150};
constexpr Rgb kRule{200, 200, 200};
constexpr Rgb kFrame{90, 90, 90};
constexpr Rgb kPanel{236, 238, 242};
constexpr Rgb kLink{70, 110, 200};

constexpr int kHeight = 112;

// A heading band with two text lines, as every index page of the styles starts.
void Banner(Canvas& c, int x, int y, int w, int h) {
  c.Fill(x, y, w, h, kBanner);
  c.TextLine(x + 6, y + 4, w / 2, kBannerText);
  c.TextLine(x + 6, y + 9, w / 3, kBannerText);
}

Canvas Simple() {
  Canvas c(97, kHeight, kPage);
  Banner(c, 0, 0, 97, 16);
  int seed = 0;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      // Photos start at x 8, 37 and 66, and the last ends at 89 of 97 pixels. The last caption
      // covers rows 97 and 98, clear of the link bar at 104.
      int x = 8 + col * 29, y = 22 + row * 27;
      c.Photo(x, y, 23, 18, seed++);
      c.TextLine(x + 3, y + 21, 17, kText);
    }
  }
  c.TextLine(30, 104, 37, kLink);
  return c;
}

Canvas Table() {
  Canvas c(97, kHeight, kPage);
  Banner(c, 0, 0, 97, 16);
  int seed = 3;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      // The step equals the cell size, so neighbouring cells touch and their frames form a line
      // two pixels thick. The last row ends at 105, just above the link bar.
      int x = 5 + col * 29, y = 21 + row * 28;
      c.Fill(x, y, 29, 28, kPanel);
      c.Frame(x, y, 29, 28, kFrame);
      c.Photo(x + 4, y + 3, 21, 16, seed++);
      c.TextLine(x + 6, y + 22, 17, kText);
    }
  }
  c.TextLine(30, 106, 37, kLink);
  return c;
}

Canvas VerticalFrame() {
  Canvas c(98, kHeight, kPage);
  // Left frame: a column of thumbnails with a scroll bar.
  c.Fill(0, 0, 26, kHeight, kPanel);
  for (int i = 0; i < 5; ++i) c.Photo(3, 4 + i * 21, 17, 16, 6 + i);
  // Track, then thumb, then the one-pixel divider: the thumb would vanish if the track were filled
  // after it.
  c.Fill(22, 0, 3, kHeight, kRule);
  c.Fill(22, 4, 3, 20, kFrame);
  c.Fill(26, 0, 1, kHeight, kFrame);
  // Right frame: the chosen image with its title and navigation.
  c.TextLine(40, 8, 44, kText);
  c.Photo(33, 20, 59, 66, 2);
  c.TextLine(43, 94, 38, kText);
  c.TextLine(40, 102, 10, kLink);
  c.TextLine(57, 102, 10, kLink);
  c.TextLine(74, 102, 10, kLink);
  return c;
}

Canvas HorizontalFrame() {
  Canvas c(97, kHeight, kPage);
  // Upper frame: the chosen image.
  c.TextLine(26, 5, 45, kText);
  c.Photo(14, 12, 69, 58, 4);
  c.TextLine(30, 75, 37, kText);
  // Lower frame: a strip of thumbnails with a scroll bar.
  c.Fill(0, 82, 97, 1, kFrame);
  c.Fill(0, 83, 97, 29, kPanel);
  // Thumbnails start at x 3, 22, 41, 60 and 79; the last ends at 95, inside the 97 pixels.
  for (int i = 0; i < 5; ++i) c.Photo(3 + i * 19, 86, 16, 17, 9 + i);
  c.Fill(0, 107, 97, 3, kRule);
  c.Fill(4, 107, 30, 3, kFrame);
  return c;
}

}  // namespace

Canvas::Canvas(int width, int height, Rgb background)
    : width_(width), height_(height), pixels_(size_t(width) * height, background) {}

// Cuts the rectangle to the canvas first, so the loops need no bounds test. A zero or negative
// size, or a rectangle wholly outside, leaves an empty range and draws nothing.
void Canvas::Fill(int x, int y, int w, int h, Rgb color) {
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
  for (int yy = y0; yy < y1; ++yy)
    for (int xx = x0; xx < x1; ++xx) pixels_[size_t(yy) * width_ + xx] = color;
}

void Canvas::Frame(int x, int y, int w, int h, Rgb color) {
  Fill(x, y, w, 1, color);
  Fill(x, y + h - 1, w, 1, color);
  Fill(x, y, 1, h, color);
  Fill(x + w - 1, y, 1, h, color);
}

void Canvas::Photo(int x, int y, int w, int h, int seed) {
  static constexpr Rgb kSkies[] = {
      {126, 178, 228}, {240, 180, 120}, {150, 200, 235}, {200, 170, 220}, {110, 160, 210}};
  static constexpr Rgb kLands[] = {
      {70, 140, 70}, {160, 120, 70}, {60, 120, 110}, {120, 150, 60}, {90, 100, 140}};
  // The seed must not be negative, as it indexes the tables through a remainder. Colours repeat
  // every five seeds, but the peak still moves: at width 23, seed 0 peaks at column 0 and seed 5
  // at column 12.
  const Rgb sky = kSkies[seed % 5], land = kLands[(seed * 3 + 1) % 5];
  Fill(x, y, w, h, sky);
  // A hill: each column's ground height follows a gentle slope that peaks at a seed-dependent x.
  int peak = x + (seed * 7 % std::max(w, 1));
  for (int xx = x; xx < x + w; ++xx) {
    // For a 23 by 18 photo the ground is 9 at the peak and 9 - 180 / 69 = 7 ten columns away. The
    // extra h / 4 lifts the whole hill, so at the peak the land fills the lowest 13 rows.
    int ground = h / 2 - std::abs(xx - peak) * h / (3 * std::max(w, 1));
    Fill(xx, y + h - ground - h / 4, 1, ground + h / 4, land);
  }
  Fill(x + w - w / 4 - 2, y + 2, std::max(w / 6, 2), std::max(h / 6, 2), Rgb{250, 230, 90});
  Frame(x, y, w, h, kFrame);
}

void Canvas::TextLine(int x, int y, int w, Rgb color) { Fill(x, y, w, 2, color); }

std::vector<Preview> DrawPreviews() {
  std::vector<Preview> previews;
  previews.push_back({122, "PreviewSimple.bmp", Simple()});
  previews.push_back({123, "PreviewTable.bmp", Table()});
  previews.push_back({124, "PreviewVerticalFrame.bmp", VerticalFrame()});
  previews.push_back({125, "PreviewHorizontalFrame.bmp", HorizontalFrame()});
  return previews;
}

std::vector<uint8_t> EncodeBmp(const Canvas& canvas) {
  // Rounds the row up to a multiple of four, as BMP requires: 97 pixels take 291 bytes and become
  // 292, 98 take 294 and become 296.
  const uint32_t rowBytes = (uint32_t(canvas.width()) * 3 + 3) / 4 * 4;
  const uint32_t pixelBytes = rowBytes * uint32_t(canvas.height());
  ByteWriter out;
  out.Raw("BM");
  out.U32(14 + 40 + pixelBytes);
  out.U32(0);
  // Offset of the pixel data: the 14-byte file header plus the 40-byte info header, with no
  // palette between.
  out.U32(14 + 40);
  out.U32(40);
  out.U32(uint32_t(canvas.width()));
  out.U32(uint32_t(canvas.height()));  // positive: bottom row first
  out.U16(1);                          // planes
  out.U16(24);                         // bits per pixel
  out.U32(0);                          // no compression
  out.U32(pixelBytes);
  out.U32(2835);  // 72 dpi
  out.U32(2835);
  out.U32(0);
  out.U32(0);
  for (int y = canvas.height() - 1; y >= 0; --y) {
    for (int x = 0; x < canvas.width(); ++x) {
      // BMP stores each pixel as blue, green, red.
      Rgb p = canvas.At(x, y);
      out.U8(p.b);
      out.U8(p.g);
      out.U8(p.r);
    }
    for (uint32_t pad = uint32_t(canvas.width()) * 3; pad < rowBytes; ++pad) out.U8(0);
  }
  return out.bytes();
}

}  // namespace resgen
