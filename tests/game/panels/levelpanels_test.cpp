/*
 * Drives the travel map and the level sheet by touch and checks what they show and what they
 * start. A test writes level and wave records into the save, opens the map, reaches a sheet by
 * tapping a platform or by a direct call, then taps a wave or the boss. A start has to come from
 * the "panel" stage with game->over set; it clears that flag and closes both panels, so a test
 * that starts twice calls settle() in between. Expected positions are in screen units, measured
 * from the game's centre.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/game_fixture.h"
#include "modules/panels/levelpanel.h"
#include "modules/panels/travelpanel.h"

namespace {

// The travel map and the level sheet on a started game, wired as the hub
// wires them and updated every frame. open() builds them from the record as
// it stands and shows the map.
class TravelTest : public GameFixture {
 protected:
  std::unique_ptr<kz::TravelPanel> travel;
  std::unique_ptr<kz::LevelPanel> levels;
  void open() {
    travel = std::make_unique<kz::TravelPanel>(*world().group, *game);
    levels = std::make_unique<kz::LevelPanel>(*world().group, world(), *game);
    // The two panels know each other only through these callbacks: a platform tap opens the sheet,
    // and a start made on the sheet hides the map.
    travel->openLevel = [this](int level) { levels->showLevel(level); };
    levels->onStart = [this] { travel->hide(); };
    travel->show();
    rt->addFrameListener([this](double ms) {
      // The listener stays registered after a test has dropped its panels, so it looks at the
      // members afresh each frame and skips empty ones.
      if (travel) travel->update(ms);
      if (levels) levels->update(ms);
    });
    frames(16);  // past the fade-in
  }
  void TearDown() override {
    // The panels were built on the game and its world group, so they go before the base TearDown
    // destroys the game.
    levels.reset();
    travel.reset();
    GameFixture::TearDown();
  }
  // Taps an object at its centre and waits out the press feedback.
  void tap(const std::string& name) {
    // A failed ASSERT in a helper leaves only the helper: the wait is skipped, but the calling
    // test goes on.
    ASSERT_TRUE(tapNamed(name)) << name;
    frames(8);
  }
  // Starts are tapped over the hub: the stage is "panel" while the press plays.
  void tapStart(const std::string& name) {
    putStage(Stage::panel);
    tap(name);
  }
  // Sends a whole gesture with no frame in between, so the map has to move on the touch events
  // themselves. Each event also carries the point where the finger went down.
  void drag(double fromY, double toY) {
    const double x = game->cx;
    rt->dispatchTouch({engine::TouchPhase::began, 0, x, fromY, x, fromY});
    rt->dispatchTouch({engine::TouchPhase::moved, 0, x, (fromY + toY) / 2, x, fromY});
    rt->dispatchTouch({engine::TouchPhase::moved, 0, x, toY, x, fromY});
    rt->dispatchTouch({engine::TouchPhase::ended, 0, x, toY, x, fromY});
  }
  // Goes straight to the sheet without a platform tap, so the platform need not be in view; the
  // frames let the sheet fade in.
  void openLevel(int level) {
    levels->showLevel(level);
    frames(16);
  }
  // Distance from the middle of the ring of waves, which lies 50 units below the screen's centre.
  double waveDistance(const engine::DisplayObject& object) {
    auto at = centre(object);
    return std::hypot(at.x - game->cx, at.y - (game->cy + 50));
  }
  // No attempt runs again.
  void settle() { game->over = true; }
  // Writes {unlocked, passed} for all five waves. With passed = 2, waves 1 and 2 are passed, 3 is
  // unlocked, and 4 and 5 are locked; with 0, wave 1 is still unlocked.
  void passWaves(int level, int passed) {
    for (int w = 1; w <= 5; ++w) game->data.level(level).wave(w) = {w <= passed + 1, w <= passed};
  }
};

TEST_F(TravelTest, NewRecordOpensOnlyLevelOneAndItsFirstWave) {
  open();
  EXPECT_DOUBLE_EQ(travel->panel->y, -2750);
  for (int level = 1; level <= 12; ++level) {
    // The list counts from 0, so level 1 is entry 0.
    const auto& entry = travel->list[size_t(level - 1)];
    EXPECT_DOUBLE_EQ(entry.group->alpha, level == 1 ? 1 : 0.5) << level;
    if (entry.trail) {
      EXPECT_FALSE(entry.trail->isVisible) << level;
    }
  }
  tap("platform2");
  EXPECT_FALSE(levels->isOpen()) << "a locked platform opens nothing";
  tap("platform1");
  EXPECT_TRUE(levels->isOpen());
  frames(16);
  EXPECT_EQ(levels->level, 1);
  for (int w = 1; w <= 5; ++w) EXPECT_DOUBLE_EQ(levels->waves[size_t(w - 1)].marker->alpha, w == 1 ? 1 : 0.5) << w;
  ASSERT_TRUE(levels->bossImage);
  EXPECT_GT(levels->bossImage->alpha, 0);
  EXPECT_EQ(levels->bossImage->bitmap, engine::newImageSheet("images/Bosses/Boss_1.png", 128, 128, 12)->bitmap);
  EXPECT_EQ(levels->boss->children().size(), 1u) << "only the shown level's boss is loaded";
}

TEST_F(TravelTest, UnlockedWaveStartsThatWaveAndHidesBothPanels) {
  open();
  // Written after the map is built but before the sheet is shown, which is early enough for the
  // sheet to pick it up.
  passWaves(1, 2);
  tap("platform1");
  frames(16);
  tapStart("wave5");
  EXPECT_TRUE(game->over) << "a locked wave starts nothing";
  EXPECT_EQ(game->stage(), Stage::panel);
  tapStart("wave2");  // passed waves can be played again
  EXPECT_FALSE(game->over);
  EXPECT_EQ(game->level, 1);
  EXPECT_EQ(game->wave, 2);
  EXPECT_EQ(game->stage(), Stage::wavespawn);
  EXPECT_GT(game->waveSpawnDelay, 2400) << "the banner has only just begun its 2500 ms";
  EXPECT_TRUE(world().player);
  EXPECT_FALSE(levels->isOpen());
  EXPECT_FALSE(travel->isOpen());
}

TEST_F(TravelTest, BossResumesTheLevelAtItsFurthestPoint) {
  game->data.level(2).active = true;
  passWaves(2, 2);
  open();
  openLevel(2);
  // This reference is used again after the level is reopened below, so showing the same level
  // twice has to keep the same image object.
  auto& boss = *levels->bossImage;
  EXPECT_DOUBLE_EQ(boss.alpha, 0.5) << "a silhouette until wave 5 is passed";
  EXPECT_EQ(boss.fill.r + boss.fill.g + boss.fill.b, 0);
  tapStart("levelBoss");
  EXPECT_EQ(game->stage(), Stage::wavespawn);
  EXPECT_EQ(game->wave, 3) << "the first wave not cleared";
  EXPECT_EQ(game->level, 2);
  EXPECT_FALSE(levels->isOpen());
  EXPECT_FALSE(travel->isOpen());

  // The start above cleared game->over; without this the second start would be refused as a
  // running attempt.
  settle();
  passWaves(2, 5);
  openLevel(2);
  EXPECT_DOUBLE_EQ(boss.alpha, 1);
  EXPECT_EQ(boss.fill.r, 1);
  tapStart("levelBoss");
  EXPECT_EQ(game->stage(), Stage::bossspawn);
  EXPECT_EQ(game->wave, 6);
}

TEST_F(TravelTest, NothingStartsWhileAFightIsPaused) {
  open();
  openLevel(1);
  game->over = false;
  game->wave = 4;
  game->waveSpawnDelay = 1e9;  // the paused wave's banner never ends here
  tapStart("wave1");
  tapStart("levelBoss");
  EXPECT_EQ(game->stage(), Stage::panel);
  EXPECT_EQ(game->wave, 4);
  EXPECT_TRUE(levels->isOpen());
}

TEST_F(TravelTest, PassedLevelShowsItsTrailTowardTheNextPlatformAndUnlocksIt) {
  for (int level = 1; level <= 11; ++level) game->data.level(level).passed = true;
  for (int level = 1; level <= 12; ++level) game->data.level(level).active = true;
  open();
  for (int level = 1; level <= 11; ++level) {
    SCOPED_TRACE(level);
    const auto& from = travel->list[size_t(level - 1)];
    const auto& to = travel->list[size_t(level)];
    ASSERT_TRUE(from.trail);
    EXPECT_TRUE(from.trail->isVisible);
    EXPECT_DOUBLE_EQ(to.group->alpha, 1);
    // Every footprint lies between the two platforms, whichever side the next one is on.
    auto a = centre(*from.platform), b = centre(*to.platform);
    for (auto& foot : from.trail->children()) {
      auto f = centre(*foot);
      EXPECT_TRUE(f.x > std::min(a.x, b.x) && f.x < std::max(a.x, b.x)) << f.x;
      // Screen y grows downward and the map climbs, so the next platform has the smaller y.
      EXPECT_TRUE(f.y > b.y && f.y < a.y) << f.y;
    }
  }
  EXPECT_FALSE(travel->list[11].trail) << "no trail leads on from the last level";

  // The map follows the record while open: one frame after level 3 loses its pass, its trail is
  // hidden without a rebuild.
  game->data.level(3).passed = false;
  frames(1);
  EXPECT_FALSE(travel->list[2].trail->isVisible);
  tap("platform2");
  EXPECT_TRUE(levels->isOpen());
  EXPECT_EQ(levels->level, 2);
}

TEST_F(TravelTest, MapFollowsTheFingerBetweenItsTwoEnds) {
  open();
  const double inWindow = game->cy + 50;
  auto window = travel->window->contentBounds();
  auto first = travel->list[0].platform->contentBounds();
  EXPECT_TRUE(first.yMin > window.yMin && first.yMax < window.yMax) << "level 1 in view at the bottom end";
  drag(inWindow, inWindow - 300);
  EXPECT_DOUBLE_EQ(travel->panel->y, -2750) << "nothing lies below level 1";
  drag(inWindow - 300, inWindow + 100);
  EXPECT_DOUBLE_EQ(travel->panel->y, -2350) << "one for one";
  drag(inWindow - 400, inWindow + 450);
  EXPECT_DOUBLE_EQ(travel->panel->y, -2350 + 850);
  // From -1500, two more drags of 850 would reach 200, so the map has to stop at its upper end.
  drag(inWindow - 400, inWindow + 450);
  drag(inWindow - 400, inWindow + 450);
  EXPECT_NEAR(travel->panel->y, -209.6, 1e-9) << "nothing lies above level 12";
  window = travel->window->contentBounds();
  auto top = centre(*travel->list[11].label);
  EXPECT_TRUE(top.y > window.yMin && top.y < window.yMax) << "level 12 and its label in view at the top end";

  // A drag that starts on the dimmer stays there, even over the map.
  const double before = travel->panel->y;
  // Starts 700 below the centre, outside the map's window, and ends inside it: where the finger
  // went down decides who gets the drag.
  drag(game->cy + 700, inWindow);
  EXPECT_DOUBLE_EQ(travel->panel->y, before);
}

TEST_F(TravelTest, PassedWavesPullTheirMarkersInAndTheirLabelsOut) {
  passWaves(1, 2);
  open();
  openLevel(1);
  for (int w = 1; w <= 5; ++w) {
    SCOPED_TRACE(w);
    const auto& wave = levels->waves[size_t(w - 1)];
    const bool passed = w <= 2;
    // A passed wave's marker sits at 150 from the middle and an open one at 325; a passed wave's
    // label moves out to between 290 and 410.
    EXPECT_NEAR(waveDistance(*wave.marker), passed ? 150 : 325, 1e-6);
    if (passed) {
      EXPECT_NEAR(waveDistance(*wave.label), 350, 60) << "out, beyond its marker";
    }
  }
  auto first = centre(*levels->waves[0].marker);
  EXPECT_NEAR(first.x, game->cx, 1e-6) << "wave 1 straight above the centre";
  EXPECT_LT(first.y, game->cy + 50);
  auto second = centre(*levels->waves[1].marker);
  EXPECT_GT(second.x, game->cx) << "the waves follow clockwise";
}

// However many waves are passed, in either language, no label runs across a
// marker or the boss, and the boss stays above the markers pulled in over it.
TEST_F(TravelTest, LabelsKeepClearAndTheBossStaysOnTop) {
  // Strict comparisons, so boxes that only share an edge do not overlap.
  auto overlap = [](const engine::Bounds& a, const engine::Bounds& b) {
    return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
  };
  for (const char* lang : {"en", "tr"}) {
    for (int passed : {0, 2, 5}) {
      SCOPED_TRACE(std::string(lang) + ", passed " + std::to_string(passed));
      // Set before open(), so the labels measured are built in this language.
      game->setLanguage(lang);
      passWaves(1, passed);
      open();
      openLevel(1);
      for (const auto& wave : levels->waves) {
        const auto label = wave.label->contentBounds();
        EXPECT_FALSE(overlap(label, levels->bossImage->contentBounds())) << wave.label->name;
        for (const auto& other : levels->waves) {
          // Treats the marker as a circle: dx and dy run from its centre to the nearest point of
          // the label's box, and are 0 where the centre lies within the box's span. With dx 30 and
          // dy 40 the distance is 50, just enough for a marker 100 wide.
          const double dx = std::max({label.xMin - other.marker->x, other.marker->x - label.xMax, 0.0});
          const double dy = std::max({label.yMin - other.marker->y, other.marker->y - label.yMax, 0.0});
          EXPECT_GE(std::hypot(dx, dy), other.marker->width() / 2) << wave.label->name << " over " << other.marker->name;
        }
      }
      if (passed == 5) {
        // Where wave 1's marker reaches into the boss, a tap finds the boss.
        const auto marker = levels->waves[0].marker->contentBounds();
        const auto boss = levels->bossImage->contentBounds();
        // The tap below goes midway between the boss's top and the marker's bottom, which lies in
        // both only if they really overlap.
        ASSERT_LT(boss.yMin, marker.yMax);
        putStage(Stage::panel);
        rt->dispatchTap({game->cx, (boss.yMin + marker.yMax) / 2});
        frames(8);
        EXPECT_EQ(game->stage(), Stage::bossspawn);
        // The boss start began an attempt; the boss tap in the next language needs it over.
        settle();
      }
      // Dropped each round so the next open() builds both panels anew for its language and record.
      levels.reset();
      travel.reset();
    }
  }
}

// The map partly played and the level sheet of the level reached, in both
// languages. Set KZ_SHOTS_DIR to keep the pictures for a look.
TEST_F(TravelTest, Screenshots) {
  const char* dir = std::getenv("KZ_SHOTS_DIR");
  if (!dir) GTEST_SKIP() << "KZ_SHOTS_DIR not set";
  for (const char* lang : {"en", "tr"}) {
    game->setLanguage(lang);
    // Levels 1 to 3 are passed and level 4 is only unlocked. The empty braces reset the waves, so
    // passWaves has to come after this.
    for (int level = 1; level <= 4; ++level) game->data.level(level) = {true, level < 4, {}};
    passWaves(4, 2);
    open();
    drag(game->cy - 300, game->cy + 300);  // levels 2 to 5 in view
    frames(2);
    engine::saveScreenshot(std::string(dir) + "/travel-" + lang + ".png");
    tap("platform4");
    frames(16);
    engine::saveScreenshot(std::string(dir) + "/level-" + lang + ".png");
    levels.reset();
    travel.reset();
  }
}

}  // namespace
