#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "game/fight_fixture.h"
#include "modules/combat/abilities.h"
#include "modules/combat/bot.h"
#include "modules/combat/bullets.h"
#include "modules/combat/burn.h"
#include "modules/combat/enemies.h"
#include "modules/combat/enemy.h"
#include "modules/combat/mortality.h"
#include "modules/combat/thinker.h"

namespace {

struct FixedHit : kz::DamageSource {
  double amount;
  bool crit;
  explicit FixedHit(double a, bool c = false) : amount(a), crit(c) {}
  kz::Damage damageCalc() override { return {amount, crit}; }
};

// A fight at a level and wave; the group is told many enemies are still to
// come so that it never hands over to the next wave under a test.
struct EnemyTest : FightFixture {
  void SetUp() override {
    FightFixture::SetUp();
    world().spawnPlayer();
    atWave(1, 1);
    putStage(Stage::fight);
    game->over = false;
    group().left = 100;
  }
  void atWave(int level, int wave) {
    game->level = level;
    game->wave = wave;
  }
  kz::Enemies& group() { return *world().enemies; }
  kz::Enemy& addEnemy(const std::string& kind, double x = 540, double y = 400) {
    group().spawnList[0].clear();
    group().prepareSpawn(0, 500, kind, 1);
    group().spawn(1);
    kz::Enemy& enemy = *group().list.back();
    enemy.bot->group->x = x;
    enemy.bot->group->y = y;
    return enemy;
  }
  bool registered(const kz::Enemy& enemy) {
    return std::any_of(game->objects.begin(), game->objects.end(),
                       [&](const auto& w) { return w.lock().get() == &enemy; });
  }
};

double sq(double n) { return n * n; }

}  // namespace

// Health, bullet damage, bullets per shot and shot timing of each kind at
// the first and the last wave of the game.
TEST_F(EnemyTest, KindsAtTheFirstAndTheLastWave) {
  struct Case {
    int level, wave;
    const char* kind;
    double health, damage;  // damage without a crit
    size_t bulletsPerShot;
    int shotMin, shotMax;
  };
  const Case cases[] = {
      {1, 1, "normal", 100, 8, 1, 2500, 5950},      {1, 1, "paladin", 150, 8, 3, 2500, 5950},
      {1, 1, "warrior", 100, 10, 1, 750, 1980},     {1, 1, "wizard", 100, 4, 1, 2500, 5950},
      {12, 5, "normal", 360000, 8 * sq(60), 1, 2500, 3000},
      {12, 5, "paladin", 540000, 8 * sq(60), 3, 2500, 3000},
      {12, 5, "warrior", 360000, 10 * sq(60), 1, 750, 800},
      {12, 5, "wizard", 360000, 4 * sq(60), 1, 2500, 3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " at level " + std::to_string(c.level) + " wave " + std::to_string(c.wave));
    atWave(c.level, c.wave);
    kz::Enemy& e = addEnemy(c.kind);
    EXPECT_DOUBLE_EQ(e.mortality->maxHealth, c.health);
    EXPECT_DOUBLE_EQ(e.mortality->curHealth, c.health);
    EXPECT_DOUBLE_EQ(e.shootDelay, 1500);

    e.shootDelay = 0;
    e.prepareShoot(16);
    ASSERT_EQ(e.bullets->list.size(), c.bulletsPerShot);
    int low = 100000, high = 0;
    std::set<bool> crits;
    for (int i = 0; i < 400; ++i) {
      e.shootDelay = 0;
      e.prepareShoot(16);
      low = std::min(low, int(e.shootDelay));
      high = std::max(high, int(e.shootDelay));
      kz::Damage d = e.bullets->list.front()->damageCalc();
      EXPECT_DOUBLE_EQ(d.amount, c.damage * (d.crit ? 1.5 : 1));
      crits.insert(d.crit);
    }
    EXPECT_GE(low, c.shotMin);
    EXPECT_LE(high, c.shotMax);
    EXPECT_LT(low, c.shotMin + (c.shotMax - c.shotMin) / 10);
    EXPECT_GT(high, c.shotMax - (c.shotMax - c.shotMin) / 10);
    // Only a warrior's bullets can crit.
    EXPECT_EQ(crits.size(), std::string(c.kind) == "warrior" ? 2u : 1u);
    e.remove();
  }
}

TEST_F(EnemyTest, ShotsLeaveFromTheBodyPaladinsFanOut) {
  kz::Enemy& e = addEnemy("paladin", 300, 420);
  e.shootDelay = 0;
  e.prepareShoot(16);
  ASSERT_EQ(e.bullets->list.size(), 3u);
  const double expected[3][2] = {{300, 420}, {275, 395}, {325, 395}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(e.bullets->list[i]->image->x, expected[i][0]) << i;
    EXPECT_DOUBLE_EQ(e.bullets->list[i]->image->y, expected[i][1]) << i;
    EXPECT_DOUBLE_EQ(e.bullets->list[i]->emitter->y, expected[i][1] - 25) << i;
  }
}

TEST_F(EnemyTest, FlameTintTellsTheKind) {
  struct Case {
    const char* kind;
    float r, g, b;
  };
  for (Case c : {Case{"normal", 1, 1, 1}, {"paladin", 218 / 255.f, 165 / 255.f, 32 / 255.f}, {"warrior", 1, 0, 0},
                 {"wizard", 0, 1, 1}}) {
    kz::Bullet& b = addEnemy(c.kind).bullets->create();
    EXPECT_FLOAT_EQ(b.emitter->fill.r, c.r) << c.kind;
    EXPECT_FLOAT_EQ(b.emitter->fill.g, c.g) << c.kind;
    EXPECT_FLOAT_EQ(b.emitter->fill.b, c.b) << c.kind;
    EXPECT_DOUBLE_EQ(b.emitter->xScale, 0.5) << c.kind;
    EXPECT_EQ(b.image->fill.g, 0) << c.kind;  // the bullet itself is red
    EXPECT_DOUBLE_EQ(b.image->width(), 24) << c.kind;
  }
}

// What a hit of 100 does to each kind, with another enemy alive or alone.
TEST_F(EnemyTest, HitRulesByKind) {
  struct Case {
    const char* kind;
    bool alone;
    double lost, shotCountdown, rainCountdown;
  };
  const Case cases[] = {
      {"normal", false, 100, 1000, 10000}, {"paladin", false, 60, 1000, 10000},
      {"warrior", false, 100, 750, 10000}, {"wizard", false, 0, 1000, 9000},
      {"wizard", true, 100, 1000, 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + (c.alone ? " alone" : " with company"));
    atWave(2, 3);  // n = 8: 6400 health, 9600 for a paladin
    kz::Enemy* other = c.alone ? nullptr : &addEnemy("normal");
    kz::Enemy& e = addEnemy(c.kind);
    double before = e.mortality->curHealth;
    e.shootDelay = 1000;
    FixedHit hit(100, true);
    e.hit(hit);
    EXPECT_DOUBLE_EQ(before - e.mortality->curHealth, c.lost);
    EXPECT_DOUBLE_EQ(e.shootDelay, c.shotCountdown);
    EXPECT_DOUBLE_EQ(e.ultiDelay, c.rainCountdown);
    EXPECT_TRUE(e.hitAnimate);
    e.remove();
    if (other) other->remove();
  }
}

TEST_F(EnemyTest, WarriorHitTwiceHurriesItsShotTo56Percent) {
  kz::Enemy& e = addEnemy("warrior");
  e.shootDelay = 1200;
  FixedHit hit(1);
  e.hit(hit);
  e.hit(hit);
  EXPECT_DOUBLE_EQ(e.shootDelay, 1200 * 0.5625);
}

TEST_F(EnemyTest, WizardShowsImmuneUntilItIsTheLastOne) {
  kz::Enemy& other = addEnemy("normal", 200);
  kz::Enemy& wizard = addEnemy("wizard", 800);
  frames(1);
  EXPECT_EQ(wizard.bot->healthText->text(), "IMMUNE");
  EXPECT_DOUBLE_EQ(wizard.bot->healthBox->w, wizard.bot->healthText->width() + 20);
  EXPECT_EQ(other.bot->healthText->text(), "100");
  EXPECT_DOUBLE_EQ(other.bot->healthBox->w, 75);

  other.mortality->takeDamage(1e9);
  FixedHit hit(30);
  wizard.hit(hit);
  frames(1);
  EXPECT_EQ(wizard.bot->healthText->text(), "70");
  EXPECT_DOUBLE_EQ(wizard.bot->healthBox->w, 75);
  EXPECT_DOUBLE_EQ(wizard.bot->healthBar->w, 70);
}

TEST_F(EnemyTest, HealthBarKeepsASliverAndPaladinsAreLarger) {
  kz::Enemy& paladin = addEnemy("paladin");
  kz::Enemy& normal = addEnemy("normal", 300);
  paladin.mortality->curHealth = 0;  // as if held at 0 for a frame
  paladin.bot->update(0);
  normal.bot->update(0);
  EXPECT_DOUBLE_EQ(paladin.bot->healthBar->w, 1);
  EXPECT_DOUBLE_EQ(paladin.bot->group->xScale, 1.25);
  EXPECT_DOUBLE_EQ(normal.bot->group->xScale, 1);
  EXPECT_DOUBLE_EQ(normal.bot->healthBar->w, 100);
}

// Twenty-five ticks of 1 % of the maximum health, 200 ms apart; a second
// burn while one runs is neither renewed nor stacked.
TEST_F(EnemyTest, BurnTicksAndIsNotRestacked) {
  atWave(1, 2);  // n = 2: 400 health, ticks of 4
  kz::Enemy& e = addEnemy("normal");
  e.bot->movement.minX = e.bot->movement.maxX = 540;
  e.burn(1);
  frames(60);  // about five ticks
  e.burn(20);
  EXPECT_DOUBLE_EQ(e.burnState.burnDamage, 1);
  // A tick comes on the first frame after its 200 ms are up.
  double ms = 1000 + msUntil([&] { return !e.burnState.burning; }, 1000);
  EXPECT_GE(ms, 5000);
  EXPECT_LE(ms, 25 * (200 + 2 * engine::kFrameMs));
  EXPECT_DOUBLE_EQ(e.mortality->curHealth, 400 - 25 * 4);
  // Once it is out, a new burn takes.
  e.burn(2);
  EXPECT_TRUE(e.burnState.burning);
  EXPECT_DOUBLE_EQ(e.burnState.burnDamage, 2);
}

TEST(Burn, TicksBadSharesAndTheFirstTickWaits) {
  kz::Burn burn;
  std::vector<int> tickFrames;
  double total = 0;
  int frame = 0;
  auto tick = [&](double d) {
    tickFrames.push_back(frame);
    total += d;
  };
  for (double bad : {-1.0, std::nan("")}) {
    burn.start(bad);
    EXPECT_FALSE(burn.burning) << bad;
  }
  burn.start(10);
  for (frame = 1; frame <= 400; ++frame) burn.update(1000.0 / 60, 500, tick);
  // 25 ticks 200 ms apart: twelve frames count each down, the thirteenth ticks.
  std::vector<int> expected;
  for (int t = 1; t <= 25; ++t) expected.push_back(13 * t);
  EXPECT_EQ(tickFrames, expected);
  EXPECT_DOUBLE_EQ(total, 25 * 50);
  EXPECT_FALSE(burn.burning);
}

TEST_F(EnemyTest, KillPaysExperienceAndCoinOnce) {
  atWave(2, 3);  // n = 8
  kz::Enemy& e = addEnemy("normal");
  auto keep = group().list.back();  // the test holds it once the group lets go
  double xp = player().abilities->curXP;
  double coin = game->data.korvelCoin;
  e.mortality->takeDamage(1e9);
  e.die();  // a second death pays nothing more
  EXPECT_NEAR(player().abilities->curXP, xp + 192, 1e-9);
  EXPECT_NEAR(game->data.korvelCoin, coin + 9.6, 1e-9);
  EXPECT_TRUE(e.removed);
  EXPECT_EQ(group().left, 99);
  EXPECT_EQ(group().enemyLeft(), 0);
  EXPECT_FALSE(registered(e));
  EXPECT_TRUE(e.dieEmitter->isActive() || e.dieEmitter->particleCount() > 0);
  frames(31);  // the burst is gone half a second later
  EXPECT_TRUE(e.dieEmitter->removed());
}

// Enemies that leave without being beaten pay nothing: when the player's
// death reaches "afterdie", when the attempt is over, after wave 5.
TEST_F(EnemyTest, LeavingWithoutBeingBeatenPaysNothing) {
  struct Case {
    const char* why;
    std::function<void()> set;
  };
  const Case cases[] = {
      {"afterdie",
       [&] {
         putStage(Stage::afterdie);
         player().died = true;
         player().afterDieDelay = 1000;
       }},
      {"over", [&] { game->over = true; }},
      {"boss wave", [&] { game->wave = 6; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    putStage(Stage::fight);
    game->over = false;
    atWave(2, 3);
    group().left = 100;
    kz::Enemy& e = addEnemy("warrior");
    auto keep = group().list.back();
    e.bullets->create();
    double xp = player().abilities->curXP;
    c.set();
    frames(1);
    EXPECT_TRUE(e.removed);
    EXPECT_EQ(group().left, 99);
    EXPECT_TRUE(group().list.empty());
    EXPECT_TRUE(e.bullets->list.empty());
    EXPECT_FALSE(registered(e));
    EXPECT_TRUE(e.group->removed());
    EXPECT_DOUBLE_EQ(player().abilities->curXP, xp);
    e.remove();
    EXPECT_EQ(group().left, 99);  // once only
  }
}

TEST_F(EnemyTest, HitsAfterLeavingAreIgnored) {
  kz::Enemy& e = addEnemy("normal");
  auto keep = group().list.back();
  e.remove();
  FixedHit hit(10);
  e.hit(hit);
  EXPECT_DOUBLE_EQ(e.mortality->curHealth, 100);
  EXPECT_FALSE(e.hitAnimate);
}

// A bullet over the player in a fight hits it and is gone; over another
// fighter, or out of a fight, it flies on.
TEST_F(EnemyTest, BulletsHitOnlyThePlayerInAFight) {
  auto& p = player();
  kz::Enemy& e = addEnemy("normal", 100, 400);
  TestFighter& other = addFighter(300, 800);
  struct Case {
    Stage stage;
    double x, y;
    bool hitsPlayer;
  };
  double px = p.hitBox().x, py = p.hitBox().y;
  double edge = (24 + p.hitBox().height()) / 2;  // touching counts
  const Case cases[] = {
      {Stage::fight, px, py, true},     {Stage::fight, px, py - edge, true}, {Stage::fight, px, py - edge - 20, false},
      {Stage::fight, 300, 800, false}, {Stage::die, px, py, false},         {Stage::afterdie, px, py, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(kz::stageName(c.stage)) + " at " + std::to_string(c.y));
    putStage(c.stage);
    p.hitAnimate = false;
    kz::Bullet& b = e.bullets->create(c.x, c.y, 0);
    b.collisionCheck();
    EXPECT_EQ(p.hitAnimate, c.hitsPlayer);
    EXPECT_EQ(e.bullets->list.empty(), c.hitsPlayer);
    e.bullets->removeAll();
  }
  EXPECT_TRUE(other.hits.empty());
}

TEST_F(EnemyTest, BulletsFallAtEighteenAndLeaveFarBelow) {
  kz::Enemy& e = addEnemy("normal", 100, 400);
  kz::Bullet& b = e.bullets->create(100, 400);
  std::weak_ptr<kz::Bullet> weak = b.shared_from_this();
  frames(60);
  EXPECT_NEAR(b.movement->velY, 18, 0.05);
  EXPECT_DOUBLE_EQ(b.emitter->y, b.image->y - 25);
  EXPECT_EQ(weak.lock()->image->x, 100);
  EXPECT_GT(msUntil([&] { return weak.expired(); }, 300), 0);
}

TEST_F(EnemyTest, WizardRainsRowsAndEveryFourthIsBig) {
  atWave(1, 2);
  kz::Enemy& wizard = addEnemy("wizard", 540, 400);
  wizard.bot->movement.minX = wizard.bot->movement.maxX = 540;
  wizard.shootDelay = 1e9;
  putStage(Stage::adshow);  // the revive question: nothing moves, so we count what each rain leaves
  std::vector<size_t> rains;
  for (int i = 0; i < 4; ++i) {
    putStage(Stage::fight);
    wizard.ultiDelay = 0;
    size_t before = wizard.bullets->list.size();
    frames(1);
    putStage(Stage::adshow);
    rains.push_back(wizard.bullets->list.size() - before);
    EXPECT_DOUBLE_EQ(wizard.ultiDelay, 10000 - 120 * 2);
  }
  EXPECT_EQ(rains, (std::vector<size_t>{5, 5, 5, 25}));
  std::set<double> xs, ys;
  for (auto& b : wizard.bullets->list) {
    xs.insert(b->image->x - 540);
    ys.insert(std::round(b->image->y / 50) * 50);  // a rain may have taken its first step
  }
  EXPECT_EQ(xs, (std::set<double>{-500, -250, 0, 250, 500}));
  EXPECT_EQ(*ys.rbegin(), -100);
  EXPECT_EQ(*ys.begin(), -600);
  EXPECT_EQ(wizard.ultiUp, 0);
}

TEST_F(EnemyTest, SpawnsBeyondAnEdgeAndWalksIn) {
  std::set<double> sides;
  for (int i = 0; i < 20; ++i) {
    group().spawnList[0].clear();
    group().prepareSpawn(0, 500, "normal", 1);
    group().spawn(1);
    kz::Enemy& e = *group().list.back();
    sides.insert(e.bot->group->x);
    EXPECT_GE(e.bot->group->y, 300);
    EXPECT_LE(e.bot->group->y, 500);
    EXPECT_TRUE(e.visible);
  }
  EXPECT_EQ(sides, (std::set<double>{-500, 1580}));

  kz::Enemy& e = *group().list.back();
  double startX = e.bot->group->x;
  frames(1);
  EXPECT_EQ(std::abs(e.thinker->dirX), 5);
  EXPECT_DOUBLE_EQ(std::abs(e.bot->movement.speedX), 1.5);
  // At five times its speed (13.5 units a frame) it is on the field within a second.
  double ms = msUntil([&] { return e.bot->group->x >= 0 && e.bot->group->x <= game->cw; }, 120);
  EXPECT_GT(ms, 0) << "from " << startX;
}

namespace {

// An owner for the AI on its own: a position and a casting switch.
struct Walker : kz::ThinkerOwner {
  std::shared_ptr<engine::Group> body;
  kz::Movement motion;
  bool paladin = false, casting = false;
  explicit Walker(engine::Group& parent) : body(engine::newGroup(parent)), motion(body, -2000, 3000, 0, 1920) {}
  kz::Movement& thinkerMovement() override { return motion; }
  double thinkerX() const override { return body->x; }
  double thinkerY() const override { return body->y; }
  double moveSpeed() const override { return 30; }
  bool isPaladin() const override { return paladin; }
  bool isCasting() const override { return casting; }
};

}  // namespace

// How the decisions lean, over many of them.
TEST_F(GameFixture, ThinkerLeansBackToTheMiddleAndPaladinsDriftDown) {
  struct Case {
    const char* where;
    double x, y;
    bool paladin;
    int dirX, leanX, dirY, leanY;  // the direction each axis should mostly take, and in how many of 100
  };
  const Case cases[] = {
      {"right side", 900, 400, false, -1, 90, 0, 0},   {"left side", 180, 400, false, 1, 90, 0, 0},
      {"low in the band", 540, 450, false, 0, 0, 1, 20},  // below 400 it rarely heads further down
      {"paladin", 540, 450, true, 0, 0, -1, 6},          // a paladin rarely heads up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Walker walker(game->root());
    walker.paladin = c.paladin;
    walker.body->x = c.x;
    walker.body->y = c.y;
    kz::Thinker thinker(walker, *game);
    int sameX = 0, sameY = 0;
    for (int i = 0; i < 1000; ++i) {
      thinker.thinkDelay = 0;
      thinker.think(16);
      EXPECT_GE(thinker.thinkDelay, 250);
      EXPECT_LE(thinker.thinkDelay, 750);
      EXPECT_DOUBLE_EQ(walker.motion.speedX, thinker.dirX * 0.3);
      EXPECT_DOUBLE_EQ(walker.motion.speedY, thinker.dirY * 0.15);
      sameX += thinker.dirX == c.dirX;
      sameY += thinker.dirY == c.dirY;
    }
    if (c.leanX) {
      EXPECT_GE(sameX, c.leanX * 10);
    }
    if (c.leanY) {
      EXPECT_LE(sameY, c.leanY * 10);
    }
  }
}

TEST_F(GameFixture, ThinkerWalksInFastAndHoldsStillWhileCasting) {
  Walker walker(game->root());
  kz::Thinker thinker(walker, *game);
  struct Case {
    double x;
    bool casting;
    int dirX;
    double speedX;
  };
  for (Case c : {Case{-1, false, 5, 1.5}, {1081, false, -5, -1.5}, {-1, true, 0, 0}}) {
    walker.body->x = c.x;
    walker.casting = c.casting;
    thinker.think(16);
    EXPECT_EQ(thinker.dirX, c.dirX) << c.x;
    EXPECT_DOUBLE_EQ(walker.motion.speedX, c.speedX) << c.x;
  }
}

// Each kind on the field with its health display; set KZ_SHOTS_DIR to keep
// the picture for a look.
TEST_F(EnemyTest, EveryKindShowsItsBodyAndHealth) {
  atWave(3, 2);
  const char* kinds[] = {"normal", "paladin", "warrior", "wizard"};
  for (int i = 0; i < 8; ++i) addEnemy(kinds[i % 4], 150 + 110 * i, 300 + 50 * (i % 3));
  for (auto& e : group().list) e->bot->movement.minX = e->bot->movement.maxX = e->bot->group->x;
  frames(90);
  for (auto& e : group().list) {
    EXPECT_EQ(e->group->alpha, 1);
    auto b = e->bot->body->contentBounds();
    EXPECT_NEAR(b.xMax - b.xMin, e->type == "paladin" ? 160 : 128, 1) << e->type;
    std::string health = e->type == "wizard" ? "IMMUNE" : e->type == "paladin" ? "21600" : "14400";
    EXPECT_EQ(e->bot->healthText->text(), health) << e->type;
  }
  EXPECT_TRUE(shown("enemy"));
  EXPECT_TRUE(shown("enemyHealth"));
  if (const char* dir = std::getenv("KZ_SHOTS_DIR")) {
    frames(40);  // the first shots on their way
    engine::saveScreenshot(std::string(dir) + "/enemies.png");
  }
}
