/*
 * Checks the floating damage number that indicator() adds to the game's root: the digit images it
 * is built from, its flight and fade over 640 ms, its use of random numbers and its cleanup. Every
 * test runs a started game on a virtual clock, so time moves only through frames(), and show()
 * hands back the number just added. Expected positions come from the elapsed clock time, not from
 * a count of frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "engine/app.h"
#include "engine/assets.h"
#include "modules/core/game.h"
#include "modules/combat/indicator.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace kz {
namespace {

// A started game on the virtual clock, with its save in a fresh directory.
struct Indicator : ::testing::Test {
  fs::path dir;
  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<Game> game;

  void SetUp() override {
    dir = newTempDir("kz-indicator");
    engine::setAssetRoot(KZ_ASSET_DIR);
    rt = std::make_unique<engine::Runtime>(1);
    rt->useVirtualClock(true);
    game = std::make_unique<Game>(GameSettings{dir.string(), "test-key", "https://example.com", true});
    ::testing::internal::CaptureStdout();
    game->startGame();
    ::testing::internal::GetCapturedStdout();
  }
  void TearDown() override {
    // The game goes before the runtime it was created on, and the directory goes last, after the
    // game that keeps its save there.
    game.reset();
    rt.reset();
    engine::releaseAssets();
    fs::remove_all(dir);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      rt->advanceClock(engine::kFrameMs);
      rt->startFrame();
      rt->step();
      rt->flush();
    }
  }
  std::shared_ptr<engine::Group> show(double value, double x, double y, bool crit) {
    indicator(*game, value, x, y, crit);
    // Relies on the new number being the root's last child. EXPECT_TRUE only records a failure, so
    // the returned pointer can still be null.
    auto number = std::dynamic_pointer_cast<engine::Group>(game->root().children().back());
    EXPECT_TRUE(number && number->name == "indicator");
    return number;
  }
};

TEST_F(Indicator, ShowsTheDigitsInTheirSheetAndSpacing) {
  struct Case {
    double value;
    bool crit;
    const char* digits;
  };
  const Case cases[] = {
      {150, true, "150"},  {0, false, "0"},   {907, false, "907"}, {1234567, true, "1234567"},
      {12.2, false, "13"},  // damage is shown rounded up
      {-5, false, "0"},    {std::numeric_limits<double>::quiet_NaN(), true, "0"},
  };
  ::testing::internal::CaptureStdout();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    auto number = show(c.value, 300, 700, c.crit);
    ASSERT_TRUE(number);
    EXPECT_EQ(number->x, 300);
    EXPECT_EQ(number->y, 700);
    const auto& sheet = c.crit ? game->redNumbers : game->numbers;
    const std::string digits = c.digits;
    ASSERT_EQ(number->children().size(), digits.size());
    for (size_t i = 0; i < digits.size(); ++i) {
      auto digit = std::dynamic_pointer_cast<engine::Image>(number->children()[i]);
      ASSERT_TRUE(digit);
      // Frames in a sheet count from 1, so digit 0 is frame 1 and digit 7 is frame 8.
      engine::SourceRect want = sheet->frameRect(digits[i] - '0' + 1);
      EXPECT_EQ(digit->bitmap, sheet->bitmap);
      EXPECT_EQ(digit->source.x, want.x);
      EXPECT_EQ(digit->source.w, want.w);
      EXPECT_EQ(digit->x, i * (c.crit ? 70.0 : 55.0));
      EXPECT_EQ(digit->y, 0);
      EXPECT_EQ(digit->xScale, c.crit ? 1.25 : 1);
      EXPECT_EQ(digit->yScale, c.crit ? 1.25 : 1);
    }
  }
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("not an amount of damage"), std::string::npos);
}

TEST_F(Indicator, PopsUpFallsBackAndFadesOut) {
  const double x0 = 400, y0 = 1200, start = rt->now();
  auto number = show(150, x0, y0, true);
  ASSERT_TRUE(number);
  double highest = y0, driftX = 0;
  int lastTick = 0;
  while (number->alive()) {
    frames(1);
    // Bounds the loop: a number that was never removed would otherwise keep it running forever.
    ASSERT_LT(rt->now() - start, 700);
    // A tick is 16 ms of clock time. The 1e-9 keeps a quotient that rounding left just under a
    // whole number from losing a tick.
    int tick = std::min(40, int(std::floor((rt->now() - start) / 16 + 1e-9)));
    // Where a body thrown up at 40 units a tick, pulled back 2.5 a tick, is after `tick` ticks.
    double fall = -40.0 * tick + 1.25 * tick * (tick + 1);
    EXPECT_NEAR(number->y, y0 + fall, 1e-9) << tick;
    EXPECT_NEAR(number->alpha, tick > 30 ? 1 - (tick - 30) * 0.1 : 1, 1e-9) << tick;
    if (tick == 1) driftX = number->x - x0;
    EXPECT_NEAR(number->x, x0 + driftX * tick, 1e-9) << tick;
    highest = std::min(highest, number->y);
    lastTick = tick;
  }
  EXPECT_EQ(lastTick, 40);
  EXPECT_NEAR(rt->now() - start, 640, engine::kFrameMs);
  // Ticks 15 and 16 share the peak: -600 + 300 and -640 + 340 are both -300. Tick 40 ends at -1600
  // + 2050 = 450 below the start.
  EXPECT_EQ(highest, y0 - 300);
  EXPECT_EQ(number->y, y0 + 450);
  EXPECT_EQ(driftX, std::round(driftX));
  EXPECT_LE(std::abs(driftX), 10);
}

TEST_F(Indicator, DriftsSidewaysWithoutTouchingTheFightsDice) {
  // The same seed must give the same draw with 50 numbers shown in between, so the sideways drift
  // may not draw from rules().
  rt->rules().seed(7);
  int expected = rt->rules().random(1, 1000000);
  rt->rules().seed(7);
  for (int i = 0; i < 50; ++i) show(5, 0, 0, false);
  EXPECT_EQ(rt->rules().random(1, 1000000), expected);

  frames(1);
  bool drifts = false;
  for (const auto& child : game->root().children())
    if (child->name == "indicator" && child->x != 0) drifts = true;
  EXPECT_TRUE(drifts);
}

TEST_F(Indicator, CleansUpAfterItself) {
  size_t timers = rt->timerCount();
  size_t children = game->root().children().size();
  show(42, 100, 100, false);
  auto early = show(42, 100, 100, true);
  frames(10);
  early->removeSelf();  // whatever clears the screen takes its timer with it
  frames(1);
  // One timer per number: the removed one's is gone, while the first number, still in flight,
  // keeps its own.
  EXPECT_EQ(rt->timerCount(), timers + 1);
  frames(40);
  EXPECT_EQ(rt->timerCount(), timers);
  EXPECT_EQ(game->root().children().size(), children);
}

}  // namespace
}  // namespace kz
