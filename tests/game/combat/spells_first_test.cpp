#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "game/game_fixture.h"
#include "modules/combat/skillsdata.h"
#include "modules/combat/abilities.h"
#include "modules/combat/boss.h"
#include "modules/combat/bullets.h"
#include "modules/combat/character.h"
#include "modules/combat/enemies.h"
#include "modules/combat/enemy.h"
#include "modules/combat/mortality.h"
#include "modules/combat/shootballs.h"
#include "modules/combat/skills.h"
#include "modules/combat/spells.h"

namespace {

constexpr int kHeal = 9, kLaser = 10, kGrenade = 11, kBarrier = 12;

kz::SkillFuncs funcsOf(int id) {
  switch (id) {
    case kHeal: return kz::healFuncs();
    case kLaser: return kz::laserFuncs();
    case kGrenade: return kz::grenadeFuncs();
    default: return kz::barrierFuncs();
  }
}

// A boss fight with a boss that stands still where the test puts it, does
// not fire or regenerate, and takes every hit whole on its health, so each
// hit shows as one point of its energy and its damage as lost health.
struct SpellFight : GameFixture {
  double bossX = 540, bossY = 400, playerX = 540;

  void SetUp() override {
    GameFixture::SetUp();
    world().spawnPlayer();
    game->over = false;
    game->wave = 6;
    putStage(Stage::fight);
    world().spawnBoss();
    kz::Abilities& b = *boss().abilities;
    boss().shootDelay = 1e9;
    b.energyRegen = b.shieldRegen = b.healthRegen = 0;
    b.curEnergy = 0;
    b.maxEnergy = 1e9;
    b.bodyArmor = 0;
    b.curShield = b.maxShield = 0;
    boss().mortality->maxHealth = boss().mortality->curHealth = 1e9;
    frames(1);
  }

  kz::Boss& boss() { return *world().boss; }
  kz::Abilities& a() { return *player().abilities; }
  double bossHits() { return boss().abilities->curEnergy; }
  double bossDamage() { return 1e9 - boss().mortality->curHealth; }

  // The spell rebuilt with its own operations, at a level.
  kz::SkillRecord& spell(int id, int level, bool evolved = false) {
    auto entry = kz::SkillsData(*game)[size_t(id - 1)];
    entry.funcs = funcsOf(id);
    player().skillSet->createSkill(std::move(entry));
    kz::SkillRecord& r = player().skillSet->skill(id);
    r.level = level;
    r.evolved = evolved;
    return r;
  }
  void cast(kz::SkillRecord& r) {
    a().curEnergy = a().maxEnergy;
    r.cast();
  }
  // Frames with the boss and the player held in place.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      boss().hitBox().x = bossX;
      boss().hitBox().y = bossY;
      player().hitBox().x = playerX;
      frames(1);
    }
  }
  // Frames until the spell's effect is over; the milliseconds it lasted.
  double msInEffect(kz::SkillRecord& r) {
    double start = rt->now();
    for (int i = 0; i < 3000 && r.active; ++i) step();
    return rt->now() - start;
  }
  // A boss shootball whose centre is at (x, y).
  void ballAt(double x, double y) {
    kz::Shootball& ball = boss().shootballs->create(x, y, 1);
    ball.image->x = x;
    ball.image->y = y;
  }
  void freshBoss() {
    boss().abilities->curEnergy = 0;
    boss().mortality->curHealth = 1e9;
  }

  // Cooldowns set by finish at levels 1 to 5, and the points of the next step.
  void expectCooldownsByLevel(int id, std::vector<double> cooldowns) {
    for (int level = 1; level <= 5; ++level) {
      kz::SkillRecord& r = spell(id, level);
      r.finish();
      EXPECT_EQ(r.cooldownLeft, cooldowns[size_t(level - 1)]) << "level " << level;
      EXPECT_EQ(r.upgradeCost(), level + 1) << "level " << level;
    }
  }
  // A level 2 cast with nothing in reach: in effect for its time, then cooling down.
  void expectCooldownAfterEffect(int id, double effectMs, double cooldown) {
    kz::SkillRecord& r = spell(id, 2);
    cast(r);
    EXPECT_TRUE(r.active);
    EXPECT_EQ(r.cooldownLeft, 0);
    playerX = 140;
    // The effect ends on the first frame that begins with no time left.
    EXPECT_NEAR(msInEffect(r), effectMs + 17, 17);
    EXPECT_EQ(r.cooldownLeft, cooldown);
    cast(r);  // cooling down: refused, nothing paid
    EXPECT_FALSE(r.active);
    EXPECT_EQ(a().curEnergy, a().maxEnergy);
  }
  struct Info {
    int level;
    bool evolved;
    std::string text;
  };
  void expectInfoTexts(int id, const std::vector<Info>& cases) {
    a().avgDamage = 100;
    a().healthRegen = 4.4;
    a().shieldRegen = 4;
    a().bodyArmor = 420;
    for (const Info& c : cases) EXPECT_EQ(spell(id, c.level, c.evolved).infoText(), c.text) << "level " << c.level;
  }
  // Pictures of a spell at work, kept when KZ_SHOTS_DIR names a directory.
  bool shotsWanted() { return std::getenv("KZ_SHOTS_DIR") != nullptr; }
  void shot(const std::string& file) { engine::saveScreenshot(std::string(std::getenv("KZ_SHOTS_DIR")) + "/" + file); }
  void shotInEffect(int id, bool evolved, int frameCount, const std::string& file) {
    kz::SkillRecord& r = spell(id, 3, evolved);
    player().skillSet->setSlot(1, id);
    cast(r);
    step(frameCount);
    shot(file);
    player().skillSet->resetSpells();
    step(10);
  }
};

struct HealSpell : SpellFight {};
struct LaserSpell : SpellFight {};
struct GrenadeSpell : SpellFight {};
struct BarrierSpell : SpellFight {};

// A wave fight with enemies put where the test wants them; the boss is away.
struct SpellOnEnemies : SpellFight {
  void SetUp() override {
    SpellFight::SetUp();
    game->wave = 1;
    boss().visible = false;
    world().enemies->left = 100;  // the wave goes on however many fall
  }
  // A normal enemy at (x, y) that holds its fire and falls to any hit.
  kz::Enemy& enemyAt(double x, double y) {
    kz::Enemies& group = *world().enemies;
    auto enemy = kz::Enemy::create(group, world(), *game);
    enemy->spawn(0, 0, "normal");
    group.list.push_back(enemy);
    enemy->hitBox().x = x;
    enemy->hitBox().y = y;
    enemy->shootDelay = 1e9;
    enemy->mortality->curHealth = 1;
    return *enemy;
  }
  size_t enemiesLeft() { return world().enemies->list.size(); }
};

struct LaserOnEnemies : SpellOnEnemies {};
struct GrenadeOnEnemies : SpellOnEnemies {};
struct BarrierOnEnemies : SpellOnEnemies {};

}  // namespace

// ---------------------------------------------------------------- heal

TEST_F(HealSpell, CooldownShortensWithLevel) { expectCooldownsByLevel(kHeal, {9500, 9000, 8500, 8000, 7500}); }

TEST_F(HealSpell, RestoresHealthAndEvolvedAlsoShield) {
  struct Case {
    int level;
    bool evolved;
    double health, shield;              // before
    double healthAfter, shieldAfter;
  };
  for (Case c : {Case{3, false, 20, 10, 80, 10},    // 10 × 3 × 2 health, shield untouched
                 Case{3, false, 980, 10, 1000, 10},  // never above the maximum
                 Case{1, true, 20, 10, 60, 30},      // evolved: 10 × 1 × 4 health, 5 × 1 × 4 shield
                 Case{5, true, 900, 195, 1000, 200}}) {
    kz::SkillRecord& r = spell(kHeal, c.level, c.evolved);
    a().healthRegen = 10;
    a().shieldRegen = 5;
    player().mortality->maxHealth = 1000;
    player().mortality->curHealth = c.health;
    a().maxShield = 200;
    a().curShield = c.shield;
    a().curEnergy = 20;
    r.cast();
    EXPECT_EQ(player().mortality->curHealth, c.healthAfter) << c.level << c.evolved;
    EXPECT_EQ(a().curShield, c.shieldAfter) << c.level << c.evolved;
    EXPECT_EQ(a().curEnergy, 0);
    EXPECT_FALSE(r.active);  // instant: straight to its cooldown
    EXPECT_EQ(r.cooldownLeft, 10000 - 500 * c.level);
  }
  kz::SkillRecord& r = spell(kHeal, 1);
  player().mortality->curHealth = 20;
  a().curEnergy = 19;
  r.cast();  // short of energy: nothing happens
  EXPECT_EQ(player().mortality->curHealth, 20);
  EXPECT_EQ(r.cooldownLeft, 0);
}

TEST_F(HealSpell, InfoText) {
  expectInfoTexts(kHeal, {{0, false, "Heal yourself by 8.8 health."},
                          {2, true, "Recover your health and shield by 35.2 health and 32 shield."}});
}

// ---------------------------------------------------------------- laser

TEST_F(LaserSpell, CooldownShortensWithLevel) {
  expectCooldownsByLevel(kLaser, {11000, 10000, 9000, 8000, 7000});
}

TEST_F(LaserSpell, CooldownStartsWhenTheBeamEnds) { expectCooldownAfterEffect(kLaser, 4000, 10000); }

TEST_F(LaserSpell, StrikesEvery200MsWithAGrowingBonus) {
  kz::SkillRecord& r = spell(kLaser, 1);
  a().avgDamage = 100;
  cast(r);
  std::vector<double> hitTimes, damages;
  double start = rt->now();
  while (r.active) {
    double hitsBefore = bossHits(), damageBefore = bossDamage();
    step();
    if (bossHits() > hitsBefore) {
      EXPECT_EQ(bossHits() - hitsBefore, 1);
      hitTimes.push_back(rt->now() - start);
      damages.push_back(bossDamage() - damageBefore);
    }
  }
  // 4000 ms: a strike on the first frame and then every 200 ms, on the very
  // frame that counts the 200 down (twelve frames).
  ASSERT_GE(hitTimes.size(), 20u);
  ASSERT_LE(hitTimes.size(), 21u);
  EXPECT_NEAR(hitTimes[0], 1000.0 / 60, 1e-6);
  for (size_t n = 1; n < hitTimes.size(); ++n) EXPECT_NEAR(hitTimes[n] - hitTimes[n - 1], 200, 1e-6) << n;
  for (size_t n = 0; n < damages.size(); ++n)  // the n-th hit: avgDamage × 0.15 × (1 + 5 × (n − 1) / 100)
    EXPECT_NEAR(damages[n], 100 * 0.15 * (1 + 5.0 * double(n) / 100), 1e-6) << n;
}

TEST_F(LaserSpell, BeamsOverATarget) {
  const double w = boss().hitBox().width();
  const double reach = (96 + w) / 2;  // centre to centre, touching counts
  struct Case {
    bool evolved;
    double dx;  // the boss's distance right of the player
    int hitsPerStrike;
  };
  for (Case c : {Case{false, 0, 1}, Case{false, reach, 1}, Case{false, reach + 1, 0}, Case{true, 150, 1},
                 Case{true, -150, 1}, Case{true, 150 - reach, 2}, Case{true, 150 + reach + 1, 0}}) {
    if (c.evolved && c.hitsPerStrike == 1 && reach >= 150) continue;  // a boss that wide spans two beams
    kz::SkillRecord& r = spell(kLaser, 2, c.evolved);
    a().avgDamage = 100;
    freshBoss();
    playerX = bossX - c.dx;
    cast(r);
    step();
    EXPECT_EQ(bossHits(), c.hitsPerStrike) << c.evolved << " at " << c.dx;
    if (c.hitsPerStrike == 2) {
      // The second hit of a strike already carries the first one's bonus of 10 × 2 percent.
      EXPECT_NEAR(bossDamage(), 100 * 0.2 * (1 + 1.2), 1e-6);
    }
    step(13);
    EXPECT_EQ(bossHits(), 2 * c.hitsPerStrike) << c.evolved << " at " << c.dx;
    player().skillSet->resetSpells();
  }
}

TEST_F(LaserSpell, SparesAHiddenBoss) {
  boss().visible = false;
  kz::SkillRecord& laser = spell(kLaser, 5, true);
  cast(laser);
  msInEffect(laser);
  EXPECT_EQ(bossHits(), 0);
}

TEST_F(LaserOnEnemies, OneStrikeFellsEveryEnemyInTheColumn) {
  for (double y : {300, 500, 700, 900}) enemyAt(540, y);
  kz::Enemy& beside = enemyAt(900, 500);
  kz::SkillRecord& r = spell(kLaser, 1);
  cast(r);
  frames(1);
  ASSERT_EQ(enemiesLeft(), 1u);
  EXPECT_EQ(world().enemies->list[0].get(), &beside);
}

TEST_F(LaserSpell, InfoText) {
  expectInfoTexts(kLaser, {{1, false,
                            "Launches a laser that deals 75 damage per second and damaging enemy increases laser "
                            "damage by 5% (stacks unlimited)."},
                           {5, true,
                            "Launches triple lasers that deal 175 damage per second and damaging enemy increases "
                            "laser damage by 50% (stacks unlimited)."}});
}

TEST_F(LaserSpell, Shots) {
  if (!shotsWanted()) GTEST_SKIP() << "set KZ_SHOTS_DIR to keep the pictures";
  shotInEffect(kLaser, false, 30, "laser.png");
  shotInEffect(kLaser, true, 30, "triple-laser.png");
}

// ---------------------------------------------------------------- grenade

TEST_F(GrenadeSpell, CooldownShortensWithLevel) { expectCooldownsByLevel(kGrenade, {7500, 7000, 6500, 6000, 5500}); }

TEST_F(GrenadeSpell, CooldownStartsAtTheBlast) { expectCooldownAfterEffect(kGrenade, 2500, 7000); }

TEST_F(GrenadeSpell, BlastSizesAndTiming) {
  const double w = boss().hitBox().width(), h = boss().hitBox().height();
  struct Case {
    bool evolved;
    double dx, dy;  // the boss's place from the blast's centre
    bool hit;
    double effectMs;  // from the cast to the blast
  };
  const double bomb = 352, missile = 704;
  // The missile rises 750 units a second from the player's 1520 to the top line at 400.
  const double missileMs = std::ceil(1120 / 12.5) * 1000 / 60;
  // The bomb waits at the top line until its 2500 ms are over: the frame that begins with none left.
  const double bombMs = 2500 + 1000.0 / 60;
  for (Case c : {Case{false, 0, 0, true, bombMs}, Case{false, (bomb + w) / 2, 0, true, bombMs},
                 Case{false, 0, (bomb + h) / 2 + 1, false, bombMs}, Case{true, 0, (missile + h) / 2, true, missileMs},
                 Case{true, (missile + w) / 2 + 1, 0, false, missileMs}}) {
    kz::SkillRecord& r = spell(kGrenade, 2, c.evolved);
    a().avgDamage = 100;
    freshBoss();
    cast(r);
    bossX = 540 + c.dx;
    bossY = 400 + c.dy;
    double start = rt->now();
    while (r.active) step();
    EXPECT_NEAR(rt->now() - start, c.effectMs, 17) << c.evolved << " " << c.dx << "," << c.dy;
    EXPECT_EQ(bossHits(), c.hit ? 1 : 0) << c.evolved << " " << c.dx << "," << c.dy;
    if (c.hit) {
      EXPECT_EQ(bossDamage(), c.evolved ? 900 : 450);  // 100 × (6 + 1.5 × 2), 100 × (3 + 0.75 × 2)
    }
    EXPECT_EQ(r.cooldownLeft, 7000);
    step(30);
    EXPECT_EQ(bossHits(), c.hit ? 1 : 0) << "a grenade bursts once";
  }
}

TEST_F(GrenadeSpell, InFlightBurstsWhereItIsOnReset) {
  kz::SkillRecord& r = spell(kGrenade, 1);
  a().avgDamage = 100;
  cast(r);
  step(4);  // the bomb is 100 units up from the player, far below the top line
  boss().hitBox().y = player().hitBox().y - 100;
  player().skillSet->resetSpells();
  EXPECT_FALSE(r.active);
  EXPECT_EQ(r.cooldownLeft, 0);
  EXPECT_EQ(bossHits(), 1);
  player().skillSet->resetSpells();
  EXPECT_EQ(bossHits(), 1);
}

TEST_F(GrenadeSpell, BlastSparesAHiddenBoss) {
  boss().visible = false;
  kz::SkillRecord& grenade = spell(kGrenade, 5);
  cast(grenade);
  msInEffect(grenade);
  EXPECT_EQ(bossHits(), 0);
}

TEST_F(GrenadeOnEnemies, OneBlastFellsEveryEnemyInIt) {
  kz::SkillRecord& r = spell(kGrenade, 1);
  cast(r);
  frames(4);  // the bomb is 100 units up from the player
  const double x = player().hitBox().x, y = player().hitBox().y - 100;
  for (double dx : {-150, -50, 50, 150}) enemyAt(x + dx, y);
  kz::Enemy& outside = enemyAt(x + 400, y);
  player().skillSet->resetSpells();
  ASSERT_EQ(enemiesLeft(), 1u);
  EXPECT_EQ(world().enemies->list[0].get(), &outside);
}

TEST_F(GrenadeSpell, InfoText) {
  expectInfoTexts(kGrenade,
                  {{1, false, "After cast throws a bomb that deals 375 damage around the bomb when exploded."},
                   {5, true, "After cast launches a missile that deals 1350 damage around the missile when exploded."}});
}

TEST_F(GrenadeSpell, Shots) {
  if (!shotsWanted()) GTEST_SKIP() << "set KZ_SHOTS_DIR to keep the pictures";
  shotInEffect(kGrenade, false, 20, "grenade.png");
  shotInEffect(kGrenade, true, 40, "missile.png");
  for (bool evolved : {false, true}) {
    kz::SkillRecord& r = spell(kGrenade, 3, evolved);
    cast(r);
    msInEffect(r);
    step(8);
    shot(evolved ? "missile-blast.png" : "grenade-blast.png");
  }
}

// ---------------------------------------------------------------- barrier

TEST_F(BarrierSpell, CooldownShortensWithLevel) {
  expectCooldownsByLevel(kBarrier, {27500, 25000, 22500, 20000, 17500});
}

TEST_F(BarrierSpell, CooldownStartsWhenItEnds) { expectCooldownAfterEffect(kBarrier, 15000, 25000); }

TEST_F(BarrierSpell, BlocksItsCapacityThenBreaks) {
  struct Case {
    int level;
    bool evolved;
    double bodyArmor;
    int capacity;
  };
  for (Case c : {Case{1, false, 25, 10}, Case{5, true, 250, 110}, Case{3, false, 450, 36}, Case{2, true, 99, 40}}) {
    kz::SkillRecord& r = spell(kBarrier, c.level, c.evolved);
    a().bodyArmor = c.bodyArmor;
    cast(r);
    const double x = playerX, y = player().hitBox().y;
    for (int i = 0; i < c.capacity - 1; ++i) ballAt(x, y - 100);
    ballAt(x + 48 + 150 + 1, y);  // out of reach: further than its width and 150
    step();
    EXPECT_TRUE(r.active) << c.level;
    EXPECT_EQ(boss().shootballs->list.size(), 1u) << c.level;
    boss().shootballs->removeAll();
    ballAt(x + 48 + 150, y);  // just in reach: the last one it blocks
    step();
    EXPECT_FALSE(r.active) << c.level;
    EXPECT_TRUE(boss().shootballs->list.empty()) << c.level;
    EXPECT_EQ(r.cooldownLeft, 30000 - 2500 * c.level);
    boss().shootballs->removeAll();
  }
}

TEST_F(BarrierOnEnemies, BlocksEnemyBulletsInReach) {
  kz::SkillRecord& r = spell(kBarrier, 1);
  cast(r);
  const double x = player().hitBox().x, y = player().hitBox().y;
  std::vector<kz::Enemy*> shooters{&enemyAt(300, 300), &enemyAt(700, 300)};
  for (kz::Enemy* enemy : shooters) {
    for (double dx : {-100.0, 0.0, 100.0, 175.0}) {  // the last one is out of reach: beyond its width and 150
      kz::Bullet& bullet = enemy->bullets->create(x + dx, y - 60);
      bullet.image->x = x + dx;
      bullet.image->y = y - 60;
    }
  }
  frames(1);
  for (kz::Enemy* enemy : shooters) {
    ASSERT_EQ(enemy->bullets->list.size(), 1u);
    EXPECT_EQ(enemy->bullets->list[0]->image->x, x + 175);
  }
  EXPECT_TRUE(r.active);  // 6 of its 10 blocks spent
}

TEST_F(BarrierSpell, EvolvedRefillsTheShieldAtEveryEnd) {
  struct Case {
    bool evolved;
    std::function<void(BarrierSpell&, kz::SkillRecord&)> end;
    bool refilled;
  };
  auto timeOut = [](BarrierSpell& f, kz::SkillRecord& r) { f.msInEffect(r); };
  auto reset = [](BarrierSpell& f, kz::SkillRecord&) { f.player().skillSet->resetSpells(); };
  auto breakIt = [](BarrierSpell& f, kz::SkillRecord& r) {
    for (int i = 0; i < 40 && r.active; ++i) {
      f.ballAt(f.playerX, f.player().hitBox().y - 50);
      f.step();
    }
  };
  for (Case c : {Case{true, timeOut, true}, Case{true, reset, true}, Case{true, breakIt, true},
                 Case{false, timeOut, false}, Case{false, breakIt, false}}) {
    kz::SkillRecord& r = spell(kBarrier, 1, c.evolved);
    a().bodyArmor = 0;
    cast(r);
    a().curShield = 1;
    a().shieldRegen = 0;
    c.end(*this, r);
    EXPECT_FALSE(r.active);
    EXPECT_EQ(a().curShield, c.refilled ? a().maxShield : 1) << c.evolved;
  }
  // A barrier that is not up refills nothing when the spells are reset.
  spell(kBarrier, 1, true);
  a().curShield = 1;
  player().skillSet->resetSpells();
  EXPECT_EQ(a().curShield, 1);
}

TEST_F(BarrierSpell, InfoText) {
  expectInfoTexts(kBarrier, {{0, false, "Creates a barrier that blocks 12 shootballs for 15 seconds."},
                             {5, true,
                              "Creates a barrier that blocks 120 shootballs for 30 seconds. If barrier broke then "
                              "regen 100% of shield."}});
}

TEST_F(BarrierSpell, Shots) {
  if (!shotsWanted()) GTEST_SKIP() << "set KZ_SHOTS_DIR to keep the pictures";
  shotInEffect(kBarrier, false, 30, "barrier.png");
  shotInEffect(kBarrier, true, 30, "r-barrier.png");
  kz::SkillRecord& r = spell(kBarrier, 1);
  cast(r);
  step();
  for (int i = 0; i < 10; ++i) ballAt(playerX, player().hitBox().y - 100);
  step(12);
  shot("barrier-burst.png");
}
