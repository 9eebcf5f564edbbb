// What the window's renderer builds its frames from: pictures packed on
// atlas pages, drawings sorted into runs, and the pixels a drawing covers.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "engine/atlas.h"
#include "engine/bitmap.h"
#include "engine/coverage.h"
#include "engine/runs.h"
#include "engine/texture_atlas.h"

namespace {

using engine::AtlasPacker;

bool overlap(const AtlasPacker::Place& a, const AtlasPacker::Place& b) {
  return a.page == b.page && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Pictures of mixed sizes come and go as in a fight (texts changing, frames
// of sheets): no two places overlap, all stay on their page below the
// reserved rows, and freed room is used again instead of opening pages.
TEST(AtlasPacker, PlacesComeAndGoWithoutOverlapOrNewPages) {
  AtlasPacker packer(512, 512, 4);
  std::mt19937 random(7);
  std::vector<AtlasPacker::Place> live;
  for (int round = 0; round < 2000; ++round) {
    if (live.size() > 40 || (!live.empty() && random() % 3 == 0)) {
      size_t i = random() % live.size();
      packer.give(live[i]);
      live.erase(live.begin() + long(i));
      continue;
    }
    const int w = 10 + int(random() % 90), h = 10 + int(random() % 50);
    auto p = packer.take(w, h);
    ASSERT_TRUE(p) << w << "x" << h;
    EXPECT_GE(p->y, 4);
    EXPECT_LE(p->x + p->w, 512);
    EXPECT_LE(p->y + p->h, 512);
    for (const auto& other : live) ASSERT_FALSE(overlap(*p, other)) << "round " << round;
    live.push_back(*p);
  }
  EXPECT_EQ(packer.pages(), 1) << "forty small pictures at a time fit one page";
}

TEST(AtlasPacker, OpensAPageWhenFullAndRefusesWhatCannotFit) {
  AtlasPacker packer(256, 256, 4);
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(packer.take(128, 64));  // three shelves of two
  EXPECT_EQ(packer.pages(), 1);
  auto seventh = packer.take(128, 64);
  ASSERT_TRUE(seventh);
  EXPECT_EQ(seventh->page, 1);
  EXPECT_FALSE(packer.take(257, 10)) << "wider than a page";
  EXPECT_FALSE(packer.take(10, 253)) << "taller than a page below its reserved rows";
  EXPECT_FALSE(packer.take(0, 10));
}

// A sheet's frames go on one page together, row by row as high as each
// row's tallest frame: twenty frames of 120 x 100 fill five rows of a
// 512-high page, where shelves of the next height up (128) would hold three.
// A sheet that does not fit takes nothing.
TEST(AtlasPacker, PlacesASheetsFramesTogetherInRowsOfTheirOwnHeight) {
  AtlasPacker packer(512, 512, 4);
  std::vector<AtlasPacker::Size> frames(20, {120, 100});
  frames[3] = {120, 96};
  frames[7] = {};  // a frame with nothing to show
  const std::vector<AtlasPacker::Place> places = packer.takeAll(frames, 0);
  ASSERT_EQ(places.size(), frames.size());
  EXPECT_EQ(places[7].w, 0);
  for (size_t i = 0; i < places.size(); ++i) {
    if (i == 7) continue;
    EXPECT_EQ(places[i].page, 0);
    EXPECT_EQ(places[i].h, frames[i].h);
    EXPECT_LE(places[i].y + places[i].h, 512);
    for (size_t j = 0; j < i; ++j) ASSERT_FALSE(overlap(places[i], places[j])) << i << " and " << j;
  }
  EXPECT_EQ(packer.pages(), 1);

  AtlasPacker full(512, 512, 4);
  ASSERT_TRUE(full.take(512, 250));
  EXPECT_TRUE(full.takeAll(frames, 0).empty()) << "two rows of room for five";
  for (int row = 0; row < 2; ++row) {
    auto rest = full.take(480, 100, 0);
    ASSERT_TRUE(rest) << "what the sheet took is given back";
  }
  // On a page of its own, five frames take two rows: the page is made only
  // as high as those (in steps of 64 rows), not a whole page.
  const std::vector<AtlasPacker::Size> five(5, {120, 100});
  const std::vector<AtlasPacker::Place> own = full.takeAll(five, full.pages());
  ASSERT_EQ(own.size(), five.size());
  EXPECT_EQ(full.pages(), 2);
  EXPECT_EQ(full.pageHeight(1), 256);
  for (const auto& p : own) EXPECT_TRUE(p.page == 1 && p.y + p.h <= 256);
}

// A drawing joins an earlier run of its texture only past drawings it does
// not overlap, so what is in front stays in front.
TEST(RunSorter, JoinsRunsOnlyPastWhatADrawingDoesNotOverlap) {
  const int page = 0, sheet = 0;
  const engine::RunKey a{&page, 1, -1}, b{&sheet, 1, -1}, aAdded{&page, 2, -1}, aClipped{&page, 1, 0};
  struct Case {
    const char* what;
    std::vector<std::pair<engine::RunKey, engine::Bounds>> drawings;
    size_t runs;
  };
  const engine::Bounds left{0, 0, 10, 10}, right{20, 0, 30, 10}, wide{0, 0, 30, 10};
  for (const Case& c : {
           Case{"one texture", {{a, left}, {a, right}, {a, wide}}, 1},
           Case{"apart, interleaved", {{a, left}, {b, right}, {a, left}, {b, right}}, 2},
           Case{"on top of the other texture", {{a, left}, {b, wide}, {a, left}}, 3},
           Case{"another blend mode", {{a, left}, {aAdded, right}, {a, left}}, 2},
           Case{"another clip", {{a, left}, {aClipped, left}}, 2},
       }) {
    engine::RunSorter sorter;
    sorter.clear();
    for (const auto& [key, box] : c.drawings) sorter.add(key, box);
    EXPECT_EQ(sorter.runs(), c.runs) << c.what;
    // Drawings that overlap go out in the order they came.
    const auto& order = sorter.order();
    std::vector<size_t> position(order.size());
    for (size_t i = 0; i < order.size(); ++i) position[order[i]] = i;
    for (size_t i = 0; i < c.drawings.size(); ++i)
      for (size_t j = i + 1; j < c.drawings.size(); ++j) {
        const auto& p = c.drawings[i].second;
        const auto& q = c.drawings[j].second;
        if (p.xMin < q.xMax && q.xMin < p.xMax && p.yMin < q.yMax && q.yMin < p.yMax) {
          EXPECT_LT(position[i], position[j]) << c.what << ": " << i << " before " << j;
        }
      }
  }
}

TEST(Coverage, AreaOfAPolygonInsideTheBox) {
  const engine::Bounds box{0, 0, 100, 50};
  struct Case {
    const char* what;
    std::vector<engine::Vec2> polygon;
    double area;
  };
  for (const Case& c : {
           Case{"inside", {{10, 10}, {30, 10}, {30, 20}, {10, 20}}, 200},
           Case{"half out to the left", {{-10, 0}, {10, 0}, {10, 10}, {-10, 10}}, 100},
           Case{"the other winding", {{10, 20}, {30, 20}, {30, 10}, {10, 10}}, 200},
           Case{"a triangle over a corner", {{90, 40}, {105, 40}, {90, 55}}, 87.5},
           Case{"a diamond around the box", {{50, -100}, {250, 25}, {50, 150}, {-150, 25}}, 5000},
           Case{"outside", {{200, 0}, {300, 0}, {300, 10}}, 0},
           Case{"too few corners", {{0, 0}, {10, 10}}, 0},
       })
    EXPECT_NEAR(engine::areaInside(c.polygon, box), c.area, 1e-9) << c.what;
}

TEST(Coverage, CutCornersLeaveAConvexOutline) {
  const engine::Bounds box{0, 0, 100, 60};
  struct Case {
    const char* what;
    engine::CornerCut cut;
    size_t corners;
    double area;
  };
  for (const Case& c : {
           Case{"no cut", {}, 4, 6000},
           Case{"lines that miss the box", {-1, 161, -61, 101}, 4, 6000},
           Case{"the top left corner", {20, INFINITY, -INFINITY, INFINITY}, 5, 6000 - 200},
           Case{"all four corners", {20, 140, -40, 80}, 8, 6000 - 4 * 200},
           Case{"a diamond inside", {60, 100, 0, 40}, 4, 800},
       }) {
    const engine::Outline outline = engine::cutCorners(box, c.cut);
    EXPECT_EQ(outline.size, c.corners) << c.what;
    EXPECT_NEAR(engine::areaInside(std::span(outline.corners.data(), outline.size), box), c.area, 1e-9) << c.what;
  }
}

// A picture's piece is drawn with its transparent corners cut off, never
// cutting into what filtering would blend from its visible pixels.
TEST(TextureAtlas, CutsOnlyTransparentCorners) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  ASSERT_TRUE(renderer) << SDL_GetError();
  struct Case {
    const char* what;
    std::function<bool(int, int)> visible;
    bool cut;
  };
  const int n = 64;
  for (const Case& c : {
           Case{"a disc", [](int x, int y) { return std::hypot(x - 31.5, y - 31.5) < 30; }, true},
           Case{"a square", [](int x, int y) { return x > 2 && y > 2 && x < 61 && y < 61; }, false},
           Case{"a diagonal stroke", [](int x, int y) { return std::abs(x - y) < 3; }, true},
       }) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x)
        static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = c.visible(x, y) ? 0xFFFFFFFFu : 0u;
    engine::Bitmap picture(s);
    engine::TextureAtlas atlas(renderer);
    const engine::Piece* piece = atlas.pieceFor(picture, picture.whole(), 1);
    ASSERT_TRUE(piece) << c.what;
    const engine::CornerCut& cut = piece->cut;
    EXPECT_EQ(std::isfinite(cut.sumMin), c.cut) << c.what;
    // A pixel at (x, y) blends into what is drawn from x - 0.5 to x + 1.5 (and so for y).
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        if (!c.visible(x, y)) continue;
        ASSERT_LE(cut.sumMin, x + y - 1.0) << c.what << " at " << x << "," << y;
        ASSERT_GE(cut.sumMax, x + y + 3.0) << c.what << " at " << x << "," << y;
        ASSERT_LE(cut.diffMin, x - y - 2.0) << c.what << " at " << x << "," << y;
        ASSERT_GE(cut.diffMax, x - y + 2.0) << c.what << " at " << x << "," << y;
      }
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}

}  // namespace
