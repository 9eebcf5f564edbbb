// Pictures made and blended on the CPU for the software renderer.

#include "engine/canvas.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>

using namespace engine;

namespace {

struct Rgba {
  int r, g, b, a;
};

// A straight-alpha RGBA picture in memory.
struct Source {
  int width, height;
  std::vector<uint8_t> bytes;
  Source(int w, int h, Rgba fill) : width(w), height(h), bytes(size_t(w * h * 4)) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) set(x, y, fill);
  }
  void set(int x, int y, Rgba c) {
    uint8_t* p = &bytes[size_t((y * width + x) * 4)];
    p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b), p[3] = uint8_t(c.a);
  }
  RgbaView view() const { return {bytes.data(), width, height, width * 4}; }
};

uint32_t argb(Rgba c) { return uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b); }
Rgba unpack(uint32_t p) { return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF), int(p >> 24)}; }

void expectNear(Rgba got, Rgba want, int tolerance, const std::string& what) {
  EXPECT_NEAR(got.r, want.r, tolerance) << what;
  EXPECT_NEAR(got.g, want.g, tolerance) << what;
  EXPECT_NEAR(got.b, want.b, tolerance) << what;
  EXPECT_NEAR(got.a, want.a, tolerance) << what;
}

// An opaque canvas with a frame of sentinel pixels that nothing may touch.
struct TestCanvas {
  static constexpr uint32_t kSentinel = 0xFF123456;
  int width, height;
  std::vector<uint32_t> pixels;
  TestCanvas(int w, int h, Rgba fill) : width(w), height(h), pixels(size_t(w * h), argb(fill)) {}
  Canvas canvas() { return {pixels.data(), width, height, width}; }
  Rgba at(int x, int y) const { return unpack(pixels[size_t(y * width + x)]); }
};

TEST(CanvasBlend, BlendsAsStraightAlphaWouldOverOrAddedOntoTheCanvas) {
  struct Case {
    const char* what;
    Rgba picture;  // straight alpha
    Modulate modulate;
    bool add;
    Rgba canvas, expected;
  };
  const Case cases[] = {
      {"opaque over", {200, 100, 50, 255}, {}, false, {0, 0, 255, 255}, {200, 100, 50, 255}},
      {"half over", {255, 0, 0, 128}, {}, false, {0, 0, 255, 255}, {128, 0, 127, 255}},
      {"clear over", {255, 255, 255, 0}, {}, false, {10, 20, 30, 255}, {10, 20, 30, 255}},
      {"faded over", {255, 255, 255, 255}, {255, 255, 255, 64}, false, {0, 0, 0, 255}, {64, 64, 64, 255}},
      {"tinted over", {255, 255, 255, 255}, {255, 0, 128, 255}, false, {0, 100, 0, 255}, {255, 0, 128, 255}},
      {"added", {100, 100, 100, 255}, {}, true, {50, 60, 70, 255}, {150, 160, 170, 255}},
      {"added, saturating", {200, 200, 200, 255}, {}, true, {100, 50, 255, 255}, {255, 250, 255, 255}},
      {"added, coloured and faded", {255, 255, 255, 128}, {255, 0, 0, 128}, true, {0, 0, 0, 255}, {64, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    Source source(3, 3, c.picture);
    MadePicture picture = makePicture(source.view(), {3, 3});
    TestCanvas canvas(5, 5, c.canvas);
    drawPicture(canvas.canvas(), {0, 0, 5, 5}, picture, {1, 1, 3, 3}, c.modulate, c.add);
    expectNear(canvas.at(2, 2), c.expected, 2, c.what);
    expectNear(canvas.at(0, 0), c.canvas, 0, std::string(c.what) + ": outside the picture");
  }
}

TEST(CanvasBlend, TouchesNothingOutsideTheClipOrTheCanvas) {
  Source source(10, 10, {255, 255, 255, 255});
  MadePicture picture = makePicture(source.view(), {10, 10});
  const Rgba black{0, 0, 0, 255};
  for (bool add : {false, true}) {
    for (Placement at : {Placement{-4, -4, 10, 10}, Placement{4, 4, 10, 10}, Placement{-3, 2, 20, 5}}) {
      TestCanvas canvas(8, 8, black);
      const PixelRect clip{2, 1, 6, 7};
      drawPicture(canvas.canvas(), clip, picture, at, {}, add);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
          bool inClip = x >= clip.x0 && x < clip.x1 && y >= clip.y0 && y < clip.y1;
          bool inPicture = x >= at.x && x < at.x + at.width && y >= at.y && y < at.y + at.height;
          EXPECT_EQ(canvas.at(x, y).r, inClip && inPicture ? 255 : 0) << x << "," << y << " add " << add;
        }
    }
  }
  // Wholly off the canvas, or clipped to nothing: no pixel changes, nothing is read out of bounds.
  TestCanvas canvas(8, 8, black);
  drawPicture(canvas.canvas(), {0, 0, 8, 8}, picture, {100, -50, 10, 10}, {}, false);
  drawPicture(canvas.canvas(), {3, 3, 3, 8}, picture, {0, 0, 10, 10}, {}, true);
  for (uint32_t p : canvas.pixels) EXPECT_EQ(p, argb(black));
}

TEST(CanvasMake, ShrinkingAveragesPremultipliedAndKeepsClearRowsOutOfTheWay) {
  // Opaque red and clear pixels by turns: shrunk four times, each pixel is red at a quarter to
  // three quarters' cover, never darkened by the clear pixels' black.
  Source source(8, 8, {0, 0, 0, 0});
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if ((x + y) % 2 == 0) source.set(x, y, {255, 0, 0, 255});
  MadePicture shrunk = makePicture(source.view(), {2, 2});
  ASSERT_EQ(shrunk.width, 2);
  ASSERT_EQ(shrunk.height, 2);
  for (uint32_t p : shrunk.pixels) {
    Rgba c = unpack(p);
    EXPECT_NEAR(c.a, 128, 2);
    EXPECT_EQ(c.r, c.a) << "premultiplied red";
    EXPECT_EQ(c.g, 0);
  }
  EXPECT_FALSE(shrunk.opaque);

  // A picture with clear top rows and a clear left column reports where each row's colour lies.
  Source framed(4, 4, {0, 0, 0, 0});
  for (int y = 2; y < 4; ++y)
    for (int x = 1; x < 4; ++x) framed.set(x, y, {9, 9, 9, 255});
  MadePicture made = makePicture(framed.view(), {4, 4});
  EXPECT_EQ(made.rows[0].first, made.rows[0].second) << "a clear row is empty";
  EXPECT_EQ(made.rows[3], (std::pair<uint16_t, uint16_t>{1, 4}));
  EXPECT_TRUE(makePicture(Source(4, 4, {1, 2, 3, 255}).view(), {2, 2}).opaque);
}

TEST(CanvasMake, TurnsFlipsAndTints) {
  // A 4 × 2 picture, red at its top left corner, blue elsewhere.
  Source source(4, 2, {0, 0, 255, 255});
  source.set(0, 0, {255, 0, 0, 255});
  auto corner = [](const MadePicture& p, int x, int y) { return unpack(p.pixels[size_t(y * p.width + x)]); };

  MadePicture turned = makePicture(source.view(), {4, 2, 90});
  ASSERT_EQ(turned.width, 2);
  ASSERT_EQ(turned.height, 4);
  EXPECT_GT(corner(turned, 1, 0).r, 200) << "a quarter turn clockwise takes the top left to the top right";
  EXPECT_GT(corner(turned, 0, 0).b, 200);

  MadePicture again = turnPicture(makePicture(source.view(), {4, 2}), 90);
  ASSERT_EQ(again.pixels.size(), turned.pixels.size());
  for (size_t i = 0; i < again.pixels.size(); ++i) expectNear(unpack(again.pixels[i]), unpack(turned.pixels[i]), 1, "turned later");

  MadePicture flipped = makePicture(source.view(), {4, 2, 0, true});
  EXPECT_GT(corner(flipped, 0, 1).r, 200) << "upside down, the red corner is at the bottom left";
  EXPECT_GT(corner(flipped, 0, 0).b, 200);

  MadePicture tinted = makePicture(source.view(), {4, 2, 0, false, 0x80FF00});
  expectNear(corner(tinted, 0, 0), {128, 0, 0, 255}, 1, "red tinted by half red");
  expectNear(corner(tinted, 2, 1), {0, 0, 0, 255}, 0, "blue tinted without blue");

  // A square half turned grows to hold its corners, which stay clear.
  MadePicture diamond = makePicture(Source(10, 10, {255, 255, 255, 255}).view(), {10, 10, 45});
  EXPECT_EQ(diamond.width, 15);
  EXPECT_EQ(corner(diamond, 0, 0).a, 0);
  EXPECT_EQ(corner(diamond, 7, 7).a, 255);
}

TEST(CanvasBlend, StretchesASmallPictureSmoothlyToItsShownSize) {
  // Red and blue side by side, shown eight times as wide.
  Source source(2, 1, {255, 0, 0, 255});
  source.set(1, 0, {0, 0, 255, 255});
  MadePicture picture = makePicture(source.view(), {2, 1});
  TestCanvas canvas(16, 2, {0, 0, 0, 255});
  drawPicture(canvas.canvas(), {0, 0, 16, 2}, picture, {0, 0, 16, 2}, {}, false);
  expectNear(canvas.at(0, 0), {255, 0, 0, 255}, 0, "left edge");
  expectNear(canvas.at(15, 1), {0, 0, 255, 255}, 0, "right edge");
  Rgba middle = canvas.at(8, 0);
  EXPECT_NEAR(middle.r, 112, 16) << "between the two, the colours blend";
  EXPECT_NEAR(middle.b, 144, 16);
  for (int x = 1; x < 16; ++x) EXPECT_LE(canvas.at(x, 0).r, canvas.at(x - 1, 0).r) << "red fades steadily";
}

}  // namespace

// Shapes arrive as triangles; where two share an edge, each pixel is filled once.
TEST(CanvasTriangles, ASquareCutInTwoFillsEachPixelOnceAndOnlyInsideTheClip) {
  const Rgba black{0, 0, 0, 255};
  const ColorCorner corner{0, 0, 255, 255, 255, 128};
  auto at = [&](float x, float y) {
    ColorCorner c = corner;
    c.x = x, c.y = y;
    return c;
  };
  // Corners on pixel edges and between them, both windings, cut along either diagonal.
  struct Case {
    float x0, y0, x1, y1;
    bool otherDiagonal;
  };
  for (Case s : {Case{1, 1, 7, 6, false}, Case{1.3f, 0.6f, 6.7f, 6.2f, true}, Case{-3, -2, 12, 11, false}}) {
    TestCanvas canvas(8, 8, black);
    const PixelRect clip{0, 0, 8, 7};
    ColorCorner a = at(s.x0, s.y0), b = at(s.x1, s.y0), c = at(s.x1, s.y1), d = at(s.x0, s.y1);
    if (s.otherDiagonal) {
      fillTriangle(canvas.canvas(), clip, {a, b, d}, false);
      fillTriangle(canvas.canvas(), clip, {b, d, c}, false);  // wound the other way
    } else {
      fillTriangle(canvas.canvas(), clip, {a, b, c}, false);
      fillTriangle(canvas.canvas(), clip, {a, c, d}, false);
    }
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
        const bool inside = cx >= s.x0 && cx < s.x1 && cy >= s.y0 && cy < s.y1 && y < clip.y1;
        EXPECT_EQ(canvas.at(x, y).r, inside ? 128 : 0) << x << "," << y << " of square " << s.x0 << "," << s.y0;
      }
  }
}

TEST(CanvasTriangles, BlendsTheCornersColoursOverOrAddedOntoTheCanvas) {
  // A triangle red at its left corners and blue (opaque, or clear) at its
  // right one; the pixel at (25.5, 10.5) is 25.5 % of the way to the right
  // corner, so it is 190 red and 65 blue, and 190 opaque as it fades.
  const ColorCorner left{0, 0, 255, 0, 0, 255}, right{100, 0, 0, 0, 255, 255}, below{0, 100, 255, 0, 0, 255};
  ColorCorner fadingRight = right;
  fadingRight.a = 0;
  struct Case {
    const char* what;
    ColorCorner far;
    bool add;
    Rgba canvas, at25;  // the pixel a quarter of the way across, on row 10
  };
  const Case cases[] = {
      {"over, colours blended", right, false, {0, 255, 0, 255}, {190, 0, 65, 255}},
      {"over, fading out", fadingRight, false, {0, 0, 200, 255}, {142, 0, 99, 255}},
      {"added", right, true, {50, 50, 50, 255}, {240, 50, 115, 255}},
  };
  for (const Case& c : cases) {
    TestCanvas canvas(100, 20, c.canvas);
    fillTriangle(canvas.canvas(), {0, 0, 100, 20}, {left, c.far, below}, c.add);
    expectNear(canvas.at(25, 10), c.at25, 2, c.what);
    expectNear(canvas.at(95, 19), c.canvas, 0, std::string(c.what) + ": outside the triangle");
  }
}
