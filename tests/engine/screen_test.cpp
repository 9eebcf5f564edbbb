// How the content sits on screens of every shape, and where a point on the
// screen lands in it.

#include "engine/screen.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct ScreenCase {
  const char* shape;
  double width, height;
  Bounds shown;      // content units
  Bounds pixels;     // where the stage is drawn
  Vec2 pixel, lands; // a point on the screen and the content point under it
};

const ScreenCase kScreens[] = {
    {"the content's own", 1080, 1920, {0, 0, 1080, 1920}, {0, 0, 1080, 1920}, {540, 960}, {540, 960}},
    {"the content's, smaller", 540, 960, {0, 0, 1080, 1920}, {0, 0, 540, 960}, {1, 959}, {2, 1918}},
    // 412 × 915 at 0.3815 pixels a unit shows 2398.5 units of height: 239.3 more above and below.
    {"a tall phone", 412, 915, {0, -239.27, 1080, 2159.27}, {0, 0, 412, 915}, {206, 1}, {540, -236.65}},
    {"9:21, the tallest filled", 900, 2100, {0, -300, 1080, 2220}, {0, 0, 900, 2100}, {450, 2099}, {540, 2218.8}},
    {"taller still: bars past 9:21", 1080, 2720, {0, -300, 1080, 2220}, {0, 100, 1080, 2620}, {540, 100}, {540, -300}},
    {"wide: bars beside", 1920, 1080, {0, 0, 1080, 1920}, {656.25, 0, 1263.75, 1080}, {656.25, 540}, {0, 960}},
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.shape; }

class ScreenShapes : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenShapes, ShowTheContentWholeAndTheStageAboveAndBelowItUpToTheLimit) {
  const ScreenCase& c = GetParam();
  const ScreenFit fit = fitScreen(c.width, c.height);
  constexpr double kNear = 0.01;
  EXPECT_NEAR(fit.shown.xMin, c.shown.xMin, kNear);
  EXPECT_NEAR(fit.shown.yMin, c.shown.yMin, kNear);
  EXPECT_NEAR(fit.shown.xMax, c.shown.xMax, kNear);
  EXPECT_NEAR(fit.shown.yMax, c.shown.yMax, kNear);
  const Bounds pixels = fit.pixels();
  EXPECT_NEAR(pixels.xMin, c.pixels.xMin, kNear);
  EXPECT_NEAR(pixels.yMin, c.pixels.yMin, kNear);
  EXPECT_NEAR(pixels.xMax, c.pixels.xMax, kNear);
  EXPECT_NEAR(pixels.yMax, c.pixels.yMax, kNear);
  const Vec2 at = fit.toContent(c.pixel.x, c.pixel.y);
  EXPECT_NEAR(at.x, c.lands.x, kNear);
  EXPECT_NEAR(at.y, c.lands.y, kNear);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapes, ::testing::ValuesIn(kScreens), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.shape; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  return name;
});

TEST(ScreenFit, AScreenWithNoSizeYetFitsAsTheContentDoes) {
  const ScreenFit fit = fitScreen(0, 0);
  EXPECT_EQ(fit.scale, 1);
  EXPECT_EQ(fit.shown.height(), 1920);
}

}  // namespace
