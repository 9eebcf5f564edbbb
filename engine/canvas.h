#pragma once
// Drawing on the CPU into 32-bit pixels, for the software renderer. Pictures
// are made once at the size, turn and tint they are shown at, with their
// alpha premultiplied, then blended with a colour and an opacity per draw.
// SDL's own blitter divides per channel on every modulated pixel; this does
// not, and it skips the clear parts of each row.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Part of a picture in memory, 32-bit RGBA in byte order, straight alpha.
struct RgbaView {
  const uint8_t* pixels = nullptr;
  int width = 0, height = 0;
  int pitch = 0;  // bytes from one row to the next
};

// A picture ready to blend: 0xAARRGGBB, premultiplied.
struct MadePicture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  // Per row, the columns [first, last) that are not fully clear.
  std::vector<std::pair<uint16_t, uint16_t>> rows;
  bool opaque = false;  // no pixel lets anything through
  size_t bytes() const { return pixels.size() * 4 + rows.size() * 4; }
};

// How a picture is made from its source: scaled to width × height, turned
// `angle` degrees clockwise about its centre (the result grows to hold the
// turned corners), flipped upside down first if asked, colours multiplied by
// `tintRgb` (0xRRGGBB).
struct MakeSpec {
  int width = 1, height = 1;
  double angle = 0;
  bool flipY = false;
  uint32_t tintRgb = 0xFFFFFF;
};
MadePicture makePicture(const RgbaView& source, const MakeSpec& spec);
// The same picture turned `angle` degrees clockwise about its centre.
MadePicture turnPicture(const MadePicture& upright, double angle);
// Whether making at that size averages many texels per pixel: slow enough
// that a turned copy is better made from an upright one.
inline bool shrinksMuch(int sourceWidth, int sourceHeight, int width, int height) {
  return sourceWidth > 2 * width || sourceHeight > 2 * height;
}

// The pixels drawn into: 0xAARRGGBB.
struct Canvas {
  uint32_t* pixels = nullptr;
  int width = 0, height = 0;
  int pitch = 0;  // pixels from one row to the next
};

// Columns [x0, x1) of rows [y0, y1).
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Each channel of the picture is multiplied by these (0..255) as it is drawn.
struct Modulate {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  bool white() const { return r == 255 && g == 255 && b == 255; }
};

// Blends the picture stretched to width × height (each pixel blended from
// the four nearest), its top left corner at (x, y), only inside `clip` and
// the canvas: over what is there, or added to it.
struct Placement {
  int x = 0, y = 0, width = 0, height = 0;
};
void drawPicture(const Canvas& canvas, const PixelRect& clip, const MadePicture& picture, const Placement& at,
                 Modulate modulate, bool add);

// A corner of a filled triangle: where it falls, in pixels, and its colour
// (0..255 per channel, alpha straight).
struct ColorCorner {
  float x = 0, y = 0;
  uint8_t r = 0, g = 0, b = 0, a = 0;
};
// Fills the triangle with its corners' colours blended across it, over what
// is there or added to it, only inside `clip` and the canvas. A pixel is
// filled when its centre falls inside; one on an edge two triangles share is
// filled by one of them only.
void fillTriangle(const Canvas& canvas, const PixelRect& clip, const ColorCorner (&corners)[3], bool add);

}  // namespace engine
