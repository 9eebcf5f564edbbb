// A tall phone's screen (412 × 915, drawn 1080 × 2398): above and below the
// content the screens go on, and what covers a screen covers its bands too.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "rgba_picture.h"
#include "scenario/scenario.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1080, kHeight = 2398;
constexpr int kBand = 239;  // rows above (and below) the content's 1920

using Rgb = std::array<int, 3>;

Rgb at(const Surface& picture, int x, int y) {
  const auto* p = static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch + x * 4;
  return {p[0], p[1], p[2]};
}

// The band rows looked at: the screen's first and last, and the bands' middles.
constexpr int kBandRows[] = {0, kBand / 2, kHeight - 1 - kBand / 2, kHeight - 1};
constexpr int kColumns[] = {5, 300, 540, 800, 1074};

TEST(TallScreen, TheBandsShowTheScreensBeyondTheContentAndADimmerCoversThem) {
  const fs::path dir = scenario::tempDir("kz-tall");
  fs::remove_all(dir);
  auto shot = [&](const char* name) { return (dir / (std::string(name) + ".png")).string(); };
  const auto dump = scenario::play(dir,
                 "1 screen " + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n60 screenshot " +
                     shot("title") + "\n70 tap marketButton\n120 screenshot " + shot("market") +
                     "\n130 tap box1\n170 screenshot " + shot("question") + "\n180 tap noButton\n220 tap marketBack\n" +
                     "260 screenshot " + shot("hub") + "\n",
                 270);
  EXPECT_NEAR(dump["shown"]["yMin"].get<double>(), -kBand, 1);
  EXPECT_NEAR(dump["shown"]["height"].get<double>(), 1920 + 2 * kBand, 2);
  // Where nothing is drawn the screen keeps the clear colour.
  const Rgb clear{13, 10, 26};
  for (const char* screen : {"title", "market", "hub"}) {
    SCOPED_TRACE(screen);
    const Surface picture = loadRgba(shot(screen));
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->h, kHeight);
    for (int y : kBandRows)
      for (int x : kColumns) EXPECT_NE(at(picture, x, y), clear) << "(" << x << ", " << y << ") is bare";
  }
  // The question's dimmer (black at a quarter) darkens the market in the bands as over the content.
  const Surface market = loadRgba(shot("market")), question = loadRgba(shot("question"));
  ASSERT_TRUE(market && question);
  for (int y : kBandRows)
    for (int x : kColumns) {
      const Rgb open = at(market, x, y), dimmed = at(question, x, y);
      const int lit = open[0] + open[1] + open[2], dim = dimmed[0] + dimmed[1] + dimmed[2];
      EXPECT_NEAR(dim, 0.75 * lit, 4) << "(" << x << ", " << y << ") is not dimmed";
    }
  fs::remove_all(dir);
}

}  // namespace
