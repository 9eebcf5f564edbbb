#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "game/game_fixture.h"
#include "modules/combat/abilities.h"
#include "modules/combat/boss.h"
#include "modules/combat/character.h"
#include "modules/combat/hud.h"
#include "modules/combat/mortality.h"
#include "modules/combat/shootballs.h"

namespace {

struct FixedHit : kz::DamageSource {
  double amount;
  explicit FixedHit(double a) : amount(a) {}
  kz::Damage damageCalc() override { return {amount, false}; }
};

// What the damage becomes after the boss's armour.
double afterArmour(const kz::Boss& boss, double damage) { return damage * 500 / (500 + boss.abilities->bodyArmor); }

// The shootballs that came out in one frame of an ultimate, and where the boss stood.
struct Volley {
  int frame;
  double bossX;
  double shield;  // the boss's shield after the frame
  std::vector<engine::Vec2> balls;
};

struct BossTest : GameFixture {
  void SetUp() override {
    GameFixture::SetUp();
    world().spawnPlayer();
    game->over = false;
    startBossFight(1);
  }
  kz::Boss& boss() { return *world().boss; }
  // As the enemy group hands over after wave 5 and the banner ends.
  void startBossFight(int level) {
    game->level = level;
    game->wave = 6;
    putStage(Stage::fight);
    boss().abilities->curLevel = 5 * level;
    world().spawnBoss();
  }
  // Keeps the boss's own shots and regeneration out of what a test counts,
  // and the player out of the way of its volleys.
  void quietBoss() {
    player().visible = false;
    boss().shootDelay = 1e9;
    boss().abilities->energyRegen = 0;
    boss().abilities->shieldRegen = 0;
    boss().abilities->healthRegen = 0;
  }
  void hitFor(double damage, int times = 1) {
    FixedHit source(damage);
    for (int i = 0; i < times; ++i) boss().hit(source);
  }
  // Runs frames until the running ultimate ends, collecting its volleys.
  std::vector<Volley> playUltimate(int maxFrames = 200) {
    std::vector<Volley> volleys;
    // Held, so that no new ball can take the place of one that has gone.
    std::set<std::shared_ptr<kz::Shootball>> seen(boss().shootballs->list.begin(), boss().shootballs->list.end());
    for (int f = 1; f <= maxFrames && boss().casting; ++f) {
      frames(1);
      Volley v{f, boss().character->x(), boss().abilities->curShield, {}};
      for (auto& ball : boss().shootballs->list)
        if (seen.insert(ball).second) v.balls.push_back({ball->image->x, ball->image->y});
      if (!v.balls.empty()) volleys.push_back(v);
    }
    return volleys;
  }
};

}  // namespace

TEST_F(BossTest, StatsFollowTheLevel) {
  struct Case {
    int level;
    double maxHealth, maxShield, avgDamage, bodyArmor;
    int xShoot;
    double experience;
  };
  const Case cases[] = {
      {1, 12500, 6500, 158, 26.28, 1, 625},
      {6, 19012500, 7659000, 6758, 92.28, 2, 22500},
      {12, 313650000, 125676000, 27878, 303.48, 3, 90000},
  };
  for (const Case& c : cases) {
    // Each fight follows a beaten boss, raged and mid-ultimate: nothing of that carries over.
    startBossFight(c.level);
    kz::Boss& b = boss();
    EXPECT_EQ(b.bodyImage, "images/Bosses/Boss_" + std::to_string(c.level) + ".png");
    EXPECT_EQ(b.ballID, c.level);
    EXPECT_DOUBLE_EQ(b.mortality->maxHealth, c.maxHealth) << c.level;
    EXPECT_DOUBLE_EQ(b.mortality->curHealth, c.maxHealth) << c.level;
    EXPECT_DOUBLE_EQ(b.abilities->maxShield, c.maxShield) << c.level;
    EXPECT_DOUBLE_EQ(b.abilities->curShield, c.maxShield) << c.level;
    EXPECT_DOUBLE_EQ(b.abilities->avgDamage, c.avgDamage) << c.level;
    EXPECT_NEAR(b.abilities->bodyArmor, c.bodyArmor, 1e-9) << c.level;
    EXPECT_EQ(b.abilities->xShoot, c.xShoot) << c.level;
    EXPECT_DOUBLE_EQ(b.abilities->curEnergy, 90);
    EXPECT_TRUE(b.visible);
    EXPECT_FALSE(b.died);
    EXPECT_FALSE(b.raged);
    EXPECT_FALSE(b.casting);
    EXPECT_TRUE(b.shootballs->list.empty());
    EXPECT_DOUBLE_EQ(b.character->x(), 540);
    EXPECT_DOUBLE_EQ(b.character->y(), 400);
    EXPECT_DOUBLE_EQ(b.character->group->xScale, 1);

    double xpBefore = player().abilities->curXP;
    b.shootballs->create();
    b.raged = true;
    b.castUltimate("rain");
    b.mortality->takeDamage(1e12);
    EXPECT_EQ(game->stage(), Stage::die);
    EXPECT_DOUBLE_EQ(player().abilities->curXP - xpBefore, c.experience) << c.level;
  }
}

TEST_F(BossTest, ShotsPerVolleyStepAtLevelsFiveAndTen) {
  const std::map<int, int> xShootAt{{4, 1}, {5, 2}, {9, 2}, {10, 3}};
  for (auto [level, xShoot] : xShootAt) {
    startBossFight(level);
    EXPECT_EQ(boss().abilities->xShoot, xShoot) << level;
  }
}

TEST_F(BossTest, ALevelPastTheLastMeetsTheLastBoss) {
  ::testing::internal::CaptureStdout();
  startBossFight(13);  // the level number after the last boss is beaten
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("level 13"), std::string::npos);
  EXPECT_EQ(boss().bodyImage, "images/Bosses/Boss_12.png");
  EXPECT_EQ(boss().ballID, 12);
}

TEST_F(BossTest, FiresThePlayersSpreadTwiceAsOftenWhenRaged) {
  startBossFight(12);
  kz::Boss& b = boss();
  b.shootDelay = 0;
  b.prepareShoot(16);
  ASSERT_EQ(b.shootballs->list.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_DOUBLE_EQ(b.shootballs->list[k]->image->x, 540 - 24 + 24.0 * double(k));
    EXPECT_DOUBLE_EQ(b.shootballs->list[k]->image->y, 400 + 80);  // falling, in front of the boss
  }
  double calm = 1000 / b.abilities->shooterSpeed;
  EXPECT_DOUBLE_EQ(b.shootDelay, calm);
  b.prepareShoot(100);
  EXPECT_DOUBLE_EQ(b.shootDelay, calm - 100);
  EXPECT_EQ(b.shootballs->list.size(), 3u);

  b.raged = true;
  b.shootDelay = 0;
  b.prepareShoot(16);
  EXPECT_DOUBLE_EQ(b.shootDelay, calm / 2);
}

TEST_F(BossTest, HitsGoThroughArmourThenShieldAndFeedEnergy) {
  kz::Boss& b = boss();
  struct Case {
    double shield, damage, shieldAfter, healthLost;
  };
  double reduced = afterArmour(b, 1000);
  const Case cases[] = {
      {6500, 1000, 6500 - reduced, 0},  // the shield holds it whole
      {10, 1000, 0, reduced - 10},      // what the shield cannot hold goes to health
      {0, 1000, 0, reduced},
  };
  for (const Case& c : cases) {
    b.mortality->curHealth = b.mortality->maxHealth;
    b.abilities->curShield = c.shield;
    b.abilities->curEnergy = 50;
    hitFor(c.damage);
    EXPECT_NEAR(b.abilities->curShield, c.shieldAfter, 1e-6) << c.shield;
    EXPECT_NEAR(b.mortality->maxHealth - b.mortality->curHealth, c.healthLost, 1e-6) << c.shield;
    EXPECT_DOUBLE_EQ(b.abilities->curEnergy, 51);
    EXPECT_TRUE(b.hitAnimate);
  }
  b.abilities->curEnergy = b.abilities->maxEnergy;
  hitFor(1);
  EXPECT_DOUBLE_EQ(b.abilities->curEnergy, b.abilities->maxEnergy);
}

TEST_F(BossTest, TenHitsFillTheEnergyAndRainFalls) {
  quietBoss();
  hitFor(1, 9);
  frames(1);
  EXPECT_FALSE(boss().casting);
  hitFor(1);
  frames(1);
  EXPECT_TRUE(boss().casting);
  EXPECT_EQ(boss().ultimate, "rain");
  EXPECT_DOUBLE_EQ(boss().abilities->curEnergy, 0);

  // It fades out for a second before the first volley.
  frames(30);
  EXPECT_NEAR(boss().character->body->alpha, 0.5, 0.05);
  auto volleys = playUltimate();
  EXPECT_FALSE(boss().casting);
  EXPECT_DOUBLE_EQ(boss().character->body->alpha, 1);
  ASSERT_EQ(volleys.size(), 5u);
  EXPECT_EQ(volleys[0].frame + 30, 61);  // frames since the cast: the fade's 60, then the first volley
  for (size_t i = 0; i < volleys.size(); ++i) {
    const Volley& v = volleys[i];
    double t = 1000 - 200 * double(i);
    ASSERT_EQ(v.balls.size(), 1u) << i;
    EXPECT_NEAR(v.balls[0].x, v.bossX - 500 + t, 1) << i;
    EXPECT_DOUBLE_EQ(v.balls[0].y, 400 + 80);
    // It jumps to a whole number from 250 to 830, then drifts a hair with the speed it had.
    EXPECT_GE(v.bossX, 250 - 1);
    EXPECT_LE(v.bossX, 830 + 1);
    if (i > 0) {
      // 200 ms: twelve frames count it down, the thirteenth fires.
      EXPECT_EQ(v.frame - volleys[i - 1].frame, 13) << i << ": 200 ms apart";
    }
  }
}

TEST_F(BossTest, HalfHealthInOneHitRagesOnce) {
  quietBoss();
  kz::Boss& b = boss();
  b.abilities->curShield = 0;
  hitFor(8000);  // 12500 falls below 6250
  ASSERT_LT(b.mortality->curHealth, b.mortality->maxHealth / 2);
  frames(1);
  EXPECT_TRUE(b.raged);
  EXPECT_EQ(b.ultimate, "rage");
  EXPECT_DOUBLE_EQ(b.character->group->xScale, 1.2);

  // While the rage runs, a full energy bar is spent for nothing.
  b.abilities->curEnergy = b.abilities->maxEnergy;
  frames(1);
  EXPECT_DOUBLE_EQ(b.abilities->curEnergy, 0);
  EXPECT_EQ(b.ultimate, "rage");

  double max = b.abilities->maxShield;
  b.abilities->curShield = 0.3 * max;
  auto volleys = playUltimate();
  ASSERT_EQ(volleys.size(), 5u);
  const Volley& middle = volleys[2];  // T = 600
  ASSERT_EQ(middle.balls.size(), 3u);
  EXPECT_NEAR(middle.balls[0].x, middle.bossX + 600 - 525, 1);
  EXPECT_DOUBLE_EQ(middle.balls[0].y, 375 + 80);
  EXPECT_NEAR(middle.balls[1].x, middle.bossX + 600 - 500, 1);
  EXPECT_DOUBLE_EQ(middle.balls[1].y, 400 + 80);
  EXPECT_NEAR(middle.balls[2].x, middle.bossX + 600 - 475, 1);
  EXPECT_DOUBLE_EQ(middle.balls[2].y, 375 + 80);
  // Each volley gives back a fifth of the shield, never above the maximum.
  const double shields[] = {0.5, 0.7, 0.9, 1, 1};
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(volleys[i].shield, shields[i] * max, 1e-6) << i;

  // Still raged after it: no second rage, and the next full bar draws a line.
  hitFor(1000);
  frames(1);
  EXPECT_FALSE(b.casting);
  b.abilities->curEnergy = b.abilities->maxEnergy;
  frames(1);
  EXPECT_EQ(b.ultimate, "line");
  volleys = playUltimate();
  ASSERT_EQ(volleys.size(), 5u);
  const Volley& line = volleys[2];
  ASSERT_EQ(line.balls.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    double n = double(i) + 1;
    EXPECT_NEAR(line.balls[i].x, line.bossX + 600 - 650 + 50 * n, 1) << i;
    EXPECT_DOUBLE_EQ(line.balls[i].y, 400 + 25 * n + 80) << i;
  }
}

TEST_F(BossTest, RageDuringAnotherUltimateIsLost) {
  // A rain already running swallows the rage, and rage is not tried again.
  quietBoss();
  boss().castUltimate("rain");
  boss().abilities->curShield = 0;
  hitFor(8000);
  frames(1);
  EXPECT_TRUE(boss().raged);
  EXPECT_EQ(boss().ultimate, "rain");
  playUltimate();
  frames(5);
  EXPECT_FALSE(boss().casting);
}

TEST_F(BossTest, UnknownUltimateIsRefused) {
  ::testing::internal::CaptureStdout();
  boss().castUltimate("meteor");
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("meteor"), std::string::npos);
  EXPECT_FALSE(boss().casting);
}

TEST_F(BossTest, EveryBurnTickIsAFullHit) {
  quietBoss();
  kz::Boss& b = boss();
  b.abilities->curEnergy = 0;
  b.burn(1);  // 125 of its 12500 health a tick
  msUntil([&] { return !b.burnState.burning; }, 400);
  EXPECT_DOUBLE_EQ(b.abilities->curEnergy, 25);
  EXPECT_NEAR(b.abilities->maxShield - b.abilities->curShield, 25 * afterArmour(b, 125), 1e-6);
  EXPECT_DOUBLE_EQ(b.mortality->curHealth, b.mortality->maxHealth);
}

TEST_F(BossTest, BeatenBossPassesTheLevel) {
  struct Case {
    int level;
    bool nextUnlocked;
  };
  for (Case c : {Case{11, true}, Case{12, false}}) {
    game->data.levels = {};
    startBossFight(c.level);
    boss().mortality->takeDamage(1e12);
    auto before = game->data.levels;
    double xp = player().abilities->curXP;
    boss().mortality->takeDamage(1);  // a late hit on the fallen boss pays nothing more
    EXPECT_EQ(game->data.levels, before);
    EXPECT_DOUBLE_EQ(player().abilities->curXP, xp);

    EXPECT_TRUE(game->data.level(c.level).passed) << c.level;
    for (int n = 1; n <= 12; ++n) {
      if (n == c.level) continue;
      EXPECT_FALSE(game->data.level(n).passed) << n;
      EXPECT_EQ(game->data.level(n).active, c.nextUnlocked && n == c.level + 1) << n;
    }
  }
}

TEST_F(BossTest, DeathFadesThenTheWayLeadsToTheNextLevel) {
  boss().shootballs->create();
  boss().mortality->takeDamage(1e12);
  EXPECT_EQ(game->stage(), Stage::die);
  frames(30);
  EXPECT_NEAR(boss().character->body->alpha, 0.5, 0.05);
  double ms = msUntil([&] { return game->stage() != Stage::die; }, 200);
  EXPECT_NEAR(ms + 500, 1000, 60);
  EXPECT_TRUE(boss().dieEmitter->isActive());
  EXPECT_DOUBLE_EQ(boss().dieEmitter->x, boss().character->x());
  const auto& drawn = boss().group->children();
  auto place = [&](const engine::DisplayObject* o) {
    return std::find_if(drawn.begin(), drawn.end(), [o](const auto& c) { return c.get() == o; }) - drawn.begin();
  };
  EXPECT_LT(place(boss().dieEmitter.get()), place(boss().hud->group.get())) << "the burst plays under the HUD";
  // The player walks on to the next level and the boss is gone with its shots.
  ASSERT_GE(msUntil([&] { return game->stage() == Stage::panel; }, 1500), 0);
  EXPECT_EQ(game->level, 2);
  EXPECT_FALSE(boss().visible);
  EXPECT_TRUE(boss().shootballs->list.empty());
}

TEST_F(BossTest, HiddenBossLeavesNoShootballs) {
  boss().shootDelay = 0;
  frames(1);
  boss().shootballs->create();
  ASSERT_FALSE(boss().shootballs->list.empty());
  boss().visible = false;
  frames(1);
  EXPECT_TRUE(boss().shootballs->list.empty());
  EXPECT_DOUBLE_EQ(boss().group->alpha, 0);
  boss().shootDelay = 0;
  boss().prepareShoot(0);  // something fires behind its back
  frames(1);
  EXPECT_TRUE(boss().shootballs->list.empty());
}

// What the player sees of the boss: the boss near the top with its HUD turned
// to the top edge, both on screen. Set KZ_SHOTS_DIR to keep the pictures.
TEST_F(BossTest, BossAndItsHudShowAtTheTop) {
  startBossFight(3);
  boss().shootDelay = 0;
  frames(20);
  for (const char* name : {"boss", "bossHud", "bossHealthText", "bossLevelDisc"}) {
    auto object = engine::findNamed(name);
    ASSERT_TRUE(object) << name;
    auto b = object->contentBounds();
    double y = (b.yMin + b.yMax) / 2;
    EXPECT_TRUE(b.xMin >= 0 && b.xMax <= 1080 && y >= 0 && y < 960)
        << name << " at " << b.xMin << ".." << b.xMax << ", " << y;
  }
  const char* dir = std::getenv("KZ_SHOTS_DIR");
  if (dir) engine::saveScreenshot(std::string(dir) + "/boss-fight.png");
  player().visible = false;
  boss().abilities->curEnergy = boss().abilities->maxEnergy;
  frames(75);
  EXPECT_TRUE(boss().casting);
  if (dir) engine::saveScreenshot(std::string(dir) + "/boss-ultimate.png");
}
