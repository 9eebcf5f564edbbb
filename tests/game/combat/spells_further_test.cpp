#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/inspect.h"
#include "engine/emitter.h"
#include "game/fight_fixture.h"
#include "modules/combat/skillsdata.h"
#include "modules/combat/boss.h"
#include "modules/combat/bot.h"
#include "modules/combat/bullets.h"
#include "modules/combat/enemies.h"
#include "modules/combat/enemy.h"
#include "modules/combat/skills.h"
#include "modules/combat/spells.h"

namespace {

constexpr int kFlame = 13, kSplitter = 14, kRage = 15, kShootballer = 16;

kz::SkillFuncs funcsOf(int id) {
  switch (id) {
    case kFlame: return kz::flameFuncs();
    case kSplitter: return kz::splitterFuncs();
    default: return kz::rageFuncs();
  }
}

// A fight with nothing on the field until a test puts it there, and a player
// that outlives whatever the field throws at it.
struct SpellsTest : FightFixture {
  void SetUp() override {
    FightFixture::SetUp();
    world().spawnPlayer();
    game->over = false;
    putStage(Stage::fight);
    world().enemies->left = 1000;  // the wave never ends while a spell is tried
    auto& health = *player().mortality;
    health.maxHealth = health.curHealth = 1e12;
  }

  // The player's record of the spell rebuilt with these funcs, at a level.
  kz::SkillRecord& install(int id, int level, bool evolved = false) {
    auto entry = kz::SkillsData(*game)[size_t(id - 1)];
    entry.funcs = funcsOf(id);
    player().skillSet->createSkill(std::move(entry));
    kz::SkillRecord& record = player().skillSet->skill(id);
    record.level = level;
    record.evolved = evolved;
    return record;
  }
  void cast(kz::SkillRecord& record) {
    player().abilities->curEnergy = 1000;
    record.cast();
  }
  // One step of the effect on its own, with the field standing still.
  void step(kz::SkillRecord& record) { record.activeUpdate(engine::kFrameMs); }

  struct Run {
    int level;
    bool evolved;
    double lastsMs, cooldown;
  };
  // Casts the spell at each level and form: the energy is paid, the effect
  // lasts its time, the cooldown starts when it ends, and a cast during the
  // cooldown is refused.
  void expectRuns(int id, std::initializer_list<Run> runs) {
    for (const Run& run : runs) {
      SCOPED_TRACE("level " + std::to_string(run.level) + (run.evolved ? " evolved" : ""));
      kz::SkillRecord& record = install(id, run.level, run.evolved);
      cast(record);
      EXPECT_TRUE(record.active);
      EXPECT_DOUBLE_EQ(player().abilities->curEnergy, 1000 - record.castCost);
      const double lasted = msUntil([&] { return !record.active; }, 1000);
      EXPECT_NEAR(lasted, run.lastsMs, 3 * engine::kFrameMs);
      EXPECT_DOUBLE_EQ(record.cooldownLeft, run.cooldown);
      cast(record);
      EXPECT_FALSE(record.active);
      EXPECT_DOUBLE_EQ(player().abilities->curEnergy, 1000);
    }
  }

  // Emitters of the spell's visuals that are shown and have particles out.
  static int glowingEmitters(const kz::SpellObjs& objs) {
    int count = 0;
    for (const auto& child : objs.group->children()) {
      const auto* emitter = dynamic_cast<const engine::Emitter*>(child.get());
      if (emitter && emitter->isVisible && emitter->particleCount() > 0) ++count;
    }
    return count;
  }

  // The spell's visuals show while it is in effect, with this many of its
  // emitters glowing in each form, and hide when it ends. Set KZ_SHOTS_DIR
  // to keep a picture of each form.
  void expectVisuals(int id, const std::string& name, int framesIn, int plainGlows, int evolvedGlows) {
    for (bool evolved : {false, true}) {
      SCOPED_TRACE(evolved ? "evolved" : "plain");
      world().enemies->removeAll();
      for (double dx : {-260.0, -60.0, 140.0}) addEnemy(px() + dx, 460 + dx / 4);
      kz::SkillRecord& record = install(id, 3, evolved);
      cast(record);
      frames(framesIn + (evolved ? 60 : 0));
      ASSERT_TRUE(record.active);
      ASSERT_TRUE(record.objs);
      EXPECT_TRUE(record.objs->group->isVisible);
      EXPECT_EQ(glowingEmitters(*record.objs), evolved ? evolvedGlows : plainGlows);
      const auto b = record.objs->group->contentBounds();
      if (!b.empty()) {
        EXPECT_TRUE(b.xMax > 0 && b.xMin < 1080 && b.yMax > 0 && b.yMin < 1920);
      }
      const std::string shot = name + (evolved ? "-evolved" : "");
      shoot(shot);
      player().skillSet->resetSpells();
      EXPECT_FALSE(record.objs->group->isVisible);
      frames(6);
      shoot(shot + "-after");
    }
  }

  kz::Enemy& addEnemy(double x, double y) {
    kz::Enemies& group = *world().enemies;
    group.spawnList[0].clear();
    group.prepareSpawn(0, 0, "normal", 1);
    group.spawn(1);
    kz::Enemy& enemy = *group.list.back();
    placeAt(enemy.hitBox(), x, y);
    return enemy;
  }
  kz::Boss& showBoss(double x, double y) {
    kz::Boss& boss = *world().boss;
    boss.abilities->curLevel = 5;
    world().spawnBoss();
    placeAt(boss.hitBox(), x, y);
    return boss;
  }
  static void placeAt(engine::DisplayObject& box, double x, double y) {
    box.x = x;
    box.y = y;
  }
  double px() { return player().hitBox().x; }
  double py() { return player().hitBox().y; }
  static double halfWidth(kz::Combatant& target) { return target.hitBox().width() / 2; }
  void shoot(const std::string& name) {
    if (const char* dir = std::getenv("KZ_SHOTS_DIR")) engine::saveScreenshot(std::string(dir) + "/" + name + ".png");
  }
};

using FlameTest = SpellsTest;
using SplitterTest = SpellsTest;
using MagnetTest = SpellsTest;
using RageTest = SpellsTest;

}  // namespace

// The flame lasts 4 s; a level takes 1 s off its cooldown.
TEST_F(FlameTest, LastsFourSecondsThenCoolsDown) {
  expectRuns(kFlame, {{1, false, 4000, 15000}, {2, false, 4000, 14000}, {3, false, 4000, 13000},
                      {4, false, 4000, 12000}, {5, false, 4000, 11000}, {5, true, 4000, 11000}});
}

TEST_F(FlameTest, ShowsItsJetWhileInEffect) { expectVisuals(kFlame, "flame", 40, 1, 1); }

TEST_F(FlameTest, DamageGrowsWithTheLevel) {
  player().abilities->avgDamage = 200;
  for (int level = 1; level <= 5; ++level) {
    kz::SkillRecord& record = install(kFlame, level);
    cast(record);
    kz::Damage d = record.objs->damageCalc();
    EXPECT_DOUBLE_EQ(d.amount, 200 * (0.5 + 0.1 * level)) << level;
    EXPECT_FALSE(d.crit);
  }
}

// The description names the current level's numbers, an unlearnt spell's
// those of level 1.
TEST_F(FlameTest, InfoNamesTheLevelsNumbers) {
  player().abilities->avgDamage = 100;
  struct Case {
    int level;
    bool evolved;
    const char* text;
  };
  for (Case c : {Case{0, false, "Starts spraying Flame that deals 300 damage and burn 0.5% max health per second."},
                 {3, false, "Starts spraying Flame that deals 400 damage and burn 1.5% max health per second."},
                 {5, true,
                  "Starts spraying Ice-Flame that deals 500 damage, freezes enemies and burn 5% max health per "
                  "second."}})
    EXPECT_EQ(install(kFlame, c.level, c.evolved).infoText(), c.text) << c.level;
  // 36 × 0.6 × 5 is 107.99999999999999 in floating point; the player reads 108.
  player().abilities->avgDamage = 36;
  EXPECT_EQ(install(kFlame, 1).infoText(),
            "Starts spraying Flame that deals 108 damage and burn 0.5% max health per second.");
}

// The jet is 192 units wide: a target touching its edge is struck and set
// on fire, one a unit further is not; the boss only while it is shown. The
// ice burns twice as hard and stops the drift of what it strikes.
TEST_F(FlameTest, StrikesAndBurnsItsColumn) {
  struct Case {
    int level;
    bool evolved;
    double burn;  // percent of maximum health per 200 ms
  };
  for (Case c : {Case{1, false, 0.1}, {2, false, 0.2}, {5, false, 0.5}, {1, true, 0.2}, {5, true, 1.0}}) {
    SCOPED_TRACE("level " + std::to_string(c.level) + (c.evolved ? " evolved" : ""));
    world().enemies->removeAll();
    kz::SkillRecord& record = install(kFlame, c.level, c.evolved);
    cast(record);
    kz::Enemy& edge = addEnemy(0, py() - 1500);
    kz::Enemy& beside = addEnemy(0, py() - 1500);
    placeAt(edge.hitBox(), px() + 96 + halfWidth(edge), py() - 1500);
    placeAt(beside.hitBox(), px() - 96 - halfWidth(beside) - 1, py() - 1500);
    kz::Boss& boss = showBoss(px(), 400);
    for (kz::Movement* body : {&edge.bot->movement, &beside.bot->movement, &boss.character->movement})
      body->velX = body->velY = 3;
    const double edgeHealth = edge.mortality->curHealth, bossHealth = boss.mortality->curHealth;
    const double besideHealth = beside.mortality->curHealth;

    step(record);
    EXPECT_LT(edge.mortality->curHealth, edgeHealth);
    EXPECT_LT(boss.mortality->curHealth + boss.abilities->curShield, bossHealth + boss.abilities->maxShield);
    for (kz::Burn* burn : {&edge.burnState, &boss.burnState}) {
      EXPECT_TRUE(burn->burning);
      EXPECT_NEAR(burn->burnDamage, c.burn, 1e-12);
    }
    const double drift = c.evolved ? 0 : 3;
    for (kz::Movement* body : {&edge.bot->movement, &boss.character->movement}) {
      EXPECT_EQ(body->velX, drift);
      EXPECT_EQ(body->velY, drift);
    }
    EXPECT_FALSE(beside.burnState.burning);
    EXPECT_EQ(beside.mortality->curHealth, besideHealth);
    EXPECT_EQ(beside.bot->movement.velX, 3);

    boss.visible = false;
    boss.burnState = kz::Burn{};
    for (int i = 0; i < 13; ++i) step(record);  // past the next strike
    EXPECT_FALSE(boss.burnState.burning);
  }
}

// Through real frames: the jet strikes on its first frame and then every
// 200 ms for its 4 s. The boss counts each hit in its energy; a burn that
// never ticks keeps the count to the jet's own strikes.
TEST_F(FlameTest, StrikesEvery200Ms) {
  kz::Boss& boss = showBoss(px(), 400);
  boss.character->movement.minX = boss.character->movement.maxX = px();
  boss.abilities->energyRegen = 0;
  boss.abilities->maxEnergy = 1e9;
  boss.abilities->curEnergy = 0;
  boss.burnState = kz::Burn{true, 1e9, 1e9, 0};
  kz::SkillRecord& record = install(kFlame, 2);
  cast(record);
  std::vector<int> strikeFrames;
  for (int frame = 1; record.active && frame < 400; ++frame) {
    const double before = boss.abilities->curEnergy;
    frames(1);
    if (boss.abilities->curEnergy > before) strikeFrames.push_back(frame);
    EXPECT_LE(boss.abilities->curEnergy - before, 1);
  }
  ASSERT_FALSE(strikeFrames.empty());
  EXPECT_EQ(strikeFrames.front(), 1);
  EXPECT_GE(strikeFrames.size(), 20u);
  EXPECT_LE(strikeFrames.size(), 21u);
  for (size_t i = 1; i < strikeFrames.size(); ++i) {
    const double gapMs = (strikeFrames[i] - strikeFrames[i - 1]) * engine::kFrameMs;
    EXPECT_NEAR(gapMs, 200, engine::kFrameMs) << "strike " << i;
  }
}

// The splitter bursts on reaching the top line, well within a second; the
// magnet holds the line for its 5 s. A level takes a tenth off the cooldown.
TEST_F(SplitterTest, RisesToTheLineThenCoolsDown) {
  expectRuns(kSplitter, {{1, false, 750, 16200}, {2, false, 750, 14400}, {3, false, 750, 12600},
                         {4, false, 750, 10800}, {5, false, 750, 9000}, {5, true, 5000, 9000}});
}

TEST_F(SplitterTest, ShowsItsBombWhileInEffect) { expectVisuals(kSplitter, "splitter", 25, 0, 1); }

// The bomb bursts on the frame it reaches the top line, shoving what is
// around it away from its column (straight under it counts as to the right
// of it, so that one goes left); the cooldown starts then.
TEST_F(SplitterTest, ShovesAsideAtTheTopLine) {
  kz::SkillRecord& record = install(kSplitter, 1);
  cast(record);
  step(record);
  const double x = record.objs->group->x;
  EXPECT_EQ(x, px());
  EXPECT_LT(record.objs->group->y, py());
  record.objs->group->y = 410;  // one frame from the line
  const double burstY = 410 - 25;
  kz::Enemy& under = addEnemy(x, burstY);
  kz::Enemy& left = addEnemy(x - 100, burstY + 100);
  kz::Enemy& right = addEnemy(x + 100, burstY - 100);
  kz::Enemy& away = addEnemy(0, burstY);
  placeAt(away.hitBox(), x + 128 + halfWidth(away) + 1, burstY);
  kz::Boss& boss = showBoss(x + 150, burstY);
  for (kz::Enemy* e : {&under, &left, &right, &away}) e->bot->movement.velX = 0;
  boss.character->movement.velX = 0;

  step(record);
  EXPECT_FALSE(record.active);
  EXPECT_DOUBLE_EQ(record.cooldownLeft, 16200);
  EXPECT_EQ(under.bot->movement.velX, -50);
  EXPECT_EQ(left.bot->movement.velX, -50);
  EXPECT_EQ(right.bot->movement.velX, 50);
  EXPECT_EQ(away.bot->movement.velX, 0);
  EXPECT_EQ(boss.character->movement.velX, 50);
  EXPECT_EQ(under.bot->movement.velY, 0);  // only sideways
}

TEST_F(SplitterTest, InfoTellsTheBombsWork) {
  EXPECT_EQ(install(kSplitter, 2).infoText(),
            "After cast throws a splitter bomb that pushes enemy around the explosion when exploded.");
  EXPECT_EQ(install(kSplitter, 5, true).infoText(),
            "After cast throws a magnet bomb that gathers enemy around magnet for 5 seconds.");
}

// A splitter still in flight when the spells are reset bursts where it is, once.
TEST_F(SplitterTest, ResetInFlightBurstsOnce) {
  kz::SkillRecord& record = install(kSplitter, 2);
  cast(record);
  step(record);
  const double x = record.objs->group->x, y = record.objs->group->y;
  kz::Enemy& near = addEnemy(x + 50, y);
  near.bot->movement.velX = 0;
  player().skillSet->resetSpells();
  EXPECT_FALSE(record.active);
  EXPECT_EQ(near.bot->movement.velX, 50);
  near.bot->movement.velX = 0;
  player().skillSet->resetSpells();
  EXPECT_EQ(near.bot->movement.velX, 0);
  EXPECT_EQ(record.cooldownLeft, 0);
}

// At the top line the magnet draws every enemy whose box overlaps its
// 384-unit box towards itself, on both axes; the boss only sideways.
TEST_F(MagnetTest, PullsWhatOverlapsItsBox) {
  kz::SkillRecord& record = install(kSplitter, 5, true);
  cast(record);
  record.objs->group->y = 410;
  step(record);
  ASSERT_TRUE(record.active);
  const double x = record.objs->group->x, y = record.objs->group->y;
  EXPECT_EQ(y, 400);

  kz::Enemy& belowLeft = addEnemy(x - 100, y + 50);
  kz::Enemy& centre = addEnemy(x, y);
  kz::Enemy& aboveRight = addEnemy(x + 100, y - 50);
  kz::Enemy& edge = addEnemy(0, y);
  placeAt(edge.hitBox(), x - 192 - halfWidth(edge), y + 192 + edge.hitBox().height() / 2);
  kz::Enemy& outside = addEnemy(0, y);
  placeAt(outside.hitBox(), x + 192 + halfWidth(outside) + 1, y);
  kz::Boss& boss = showBoss(x + 150, y + 100);
  for (kz::Enemy* e : {&belowLeft, &centre, &aboveRight, &edge, &outside})
    e->bot->movement.velX = e->bot->movement.velY = 7;
  boss.character->movement.velX = boss.character->movement.velY = 7;

  step(record);
  struct Pull {
    kz::Enemy* enemy;
    double velX, velY;
  };
  for (Pull p : {Pull{&belowLeft, 5, -5}, {&centre, 0, 0}, {&aboveRight, -5, 5}, {&edge, 5, -5}, {&outside, 7, 7}}) {
    EXPECT_EQ(p.enemy->bot->movement.velX, p.velX) << p.enemy->hitBox().x;
    EXPECT_EQ(p.enemy->bot->movement.velY, p.velY) << p.enemy->hitBox().x;
  }
  EXPECT_EQ(boss.character->movement.velX, -5);
  EXPECT_EQ(boss.character->movement.velY, 7);
  boss.visible = false;
  boss.character->movement.velX = 7;
  step(record);
  EXPECT_EQ(boss.character->movement.velX, 7);
  EXPECT_TRUE(record.active);  // the magnet holds the line until its time is over
}

// Rage lasts 12 s and cools down for 40 s at every level.
TEST_F(RageTest, LastsTwelveSecondsThenCoolsDown) {
  expectRuns(kRage, {{1, false, 12000, 40000}, {3, false, 12000, 40000}, {5, true, 12000, 40000}});
}

TEST_F(RageTest, ShowsItsGlowWhileInEffect) { expectVisuals(kRage, "rage", 40, 1, 2); }

// While rage is in effect the player fires and moves faster by the factor
// 1.05 + 0.15 × level, and the factor is gone with the effect.
TEST_F(RageTest, SpeedsUpFiringAndMovement) {
  game->data.controller = "tilt";
  kz::SkillRecord& shootballer = player().skillSet->skill(kShootballer);
  for (int level = 1; level <= 5; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const double m = 1.05 + 0.15 * level;
    kz::SkillRecord& rage = install(kRage, level);
    cast(rage);
    frames(1);
    EXPECT_NEAR(player().rageFactor(), m, 1e-12);
    player().acceUpdate(0.5);
    EXPECT_NEAR(player().character->movement.speedX, 0.75 * m, 1e-12);

    shootballer.cooldownLeft = 0;
    if (!shootballer.active) cast(shootballer);
    player().bonusShoot = 0;  // no opening burst
    player().shootDelay = 0;
    frames(1);
    EXPECT_NEAR(player().shootDelay, 1000 / (player().abilities->shooterSpeed * m), 1e-9);

    rage.activeTimeLeft = 0;
    frames(2);
    EXPECT_FALSE(rage.active);
    EXPECT_EQ(player().rageFactor(), 1);
    player().acceUpdate(0.5);
    EXPECT_NEAR(player().character->movement.speedX, 0.75, 1e-12);
  }
}

TEST_F(RageTest, InfoNamesTheLevelsPercent) {
  EXPECT_EQ(install(kRage, 0).infoText(),
            "Increases shooter speed, movement speed, crit chance and damage by 20% for 12 seconds.");
  EXPECT_EQ(install(kRage, 5, true).infoText(),
            "Increases shooter speed, movement speed, crit chance and damage by 80% and gives immunity to damage "
            "for 12 seconds.");
}

// Rage sharpens the player's shootballs: crit chance and damage, after the
// crit, times the factor (1.8 at level 5).
TEST_F(RageTest, SharpensShootballs) {
  kz::Abilities& stats = *player().abilities;
  stats.avgDamage = 100;
  stats.critChance = 60;  // × 1.8 is past every roll
  stats.critDamage = 2;
  kz::SkillRecord& rage = install(kRage, 5);
  cast(rage);
  kz::Shootball& ball = player().shootballs->create();
  bool plainRolled = false;
  for (int i = 0; i < 50; ++i) {
    kz::Damage d = ball.damageCalc();
    EXPECT_TRUE(d.crit);
    EXPECT_GE(d.amount, 90 * 2 * 1.8 - 1e-9);
    EXPECT_LE(d.amount, 110 * 2 * 1.8 + 1e-9);
  }
  player().skillSet->resetSpells();
  for (int i = 0; i < 50; ++i) {
    kz::Damage d = ball.damageCalc();
    plainRolled = plainRolled || !d.crit;
    EXPECT_LE(d.amount, 110 * 2 + 1e-9);
  }
  EXPECT_TRUE(plainRolled);
}

// Fury takes every hit at 0, from enemy bullets and from boss shootballs;
// plain rage does not.
TEST_F(RageTest, FuryIsImmuneToDamage) {
  struct Case {
    bool bullets, evolved;
  };
  for (Case c : {Case{true, false}, {true, true}, {false, false}, {false, true}}) {
    SCOPED_TRACE(std::string(c.bullets ? "bullets" : "shootballs") + (c.evolved ? " on fury" : " on rage"));
    kz::SkillRecord& rage = install(kRage, 3, c.evolved);
    cast(rage);
    TestFighter& boss = addFighter(px(), py() - 300);
    boss.abilities->updateStats();
    kz::Enemy& enemy = addEnemy(px(), py() - 300);
    enemy.shootDelay = 1e9;  // only the shots fired here
    auto& vitals = *player().mortality;
    auto& stats = *player().abilities;
    vitals.curHealth = vitals.maxHealth = 1000;
    stats.curShield = stats.maxShield = 1000;
    for (int volley = 0; volley < 3; ++volley) {
      if (c.bullets)
        enemy.bullets->create(px(), py() - 100, 1);
      else
        boss.shootballs->create(px(), py() - 100);
      frames(20);
    }
    const double taken = 2000 - vitals.curHealth - stats.curShield;
    if (c.evolved)
      EXPECT_EQ(taken, 0);
    else
      EXPECT_GT(taken, 0);
    EXPECT_TRUE(rage.active);
    world().enemies->removeAll();
    boss.visible = false;
  }
}
