/*
 * Follows shootballs from creation to removal: their damage rolls, starting place and flame,
 * collisions, behaviour in each group of stages, and cleanup. Balls are made through a fighter's
 * Shootballs, whose list keeps them until they hit, leave the field or are removed. Some tests let
 * frames() drive the flight, others call damageCalc() or collisionCheck() directly to leave
 * movement out. A test that needs a ball after its removal holds its own shared pointer.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/fight_fixture.h"
#include "modules/combat/skills.h"

namespace {

class ShootballTest : public FightFixture {
 protected:
  void SetUp() override {
    FightFixture::SetUp();
    // The korvel's appearance would move "levelpass" on at once.
    world().korvelDelay = 1e9;
  }
  kz::Shootballs& playerBalls() { return *player().shootballs; }
  kz::SkillRecord& spell(int id) { return player().skills()->skill(id); }
  // Rows count from 1, hence the added one; the result goes into curShootball. If no rarity
  // matched, the row would be one past the end.
  int legendaryRow() {
    const auto& rarities = player().sballData.rarityList();
    return int(std::find(rarities.begin(), rarities.end(), "Legendary") - rarities.begin()) + 1;
  }
};

TEST_F(ShootballTest, DamageRollsAroundTheAverageAndCritsMultiply) {
  struct Case {
    double avgDamage;
    int rageLevel;  // 0: rage not in effect
    int low, high;  // of a plain hit
    int critPercent;
  };
  // Rage at level 1 is a factor of 1.2 on the crit chance and on the damage.
  for (const Case& c : {Case{100, 0, 90, 110, 24}, Case{30, 0, 27, 33, 24}, Case{100, 1, 108, 132, 29}}) {
    kz::Abilities& stats = *player().abilities;
    stats.avgDamage = c.avgDamage;
    stats.critChance = 25;
    stats.critDamage = 1.5;
    spell(15).level = c.rageLevel;
    spell(15).active = c.rageLevel > 0;
    kz::Shootball& ball = playerBalls().create(540, 1500);
    double plainLow = 1e9, plainHigh = 0, critLow = 1e9, critHigh = 0;
    int crits = 0;
    const int rolls = 4000;
    for (int i = 0; i < rolls; ++i) {
      kz::Damage d = ball.damageCalc();
      double& low = d.crit ? critLow : plainLow;
      double& high = d.crit ? critHigh : plainHigh;
      low = std::min(low, d.amount);
      high = std::max(high, d.amount);
      crits += d.crit;
    }
    // Exact equality demands that both ends of the range actually come up. Even crits, about a
    // quarter of the 4000 rolls, are numerous enough for that.
    EXPECT_DOUBLE_EQ(plainLow, c.low) << "average " << c.avgDamage << ", rage " << c.rageLevel;
    EXPECT_DOUBLE_EQ(plainHigh, c.high);
    EXPECT_DOUBLE_EQ(critLow, c.low * 1.5);
    EXPECT_DOUBLE_EQ(critHigh, c.high * 1.5);
    EXPECT_NEAR(100.0 * crits / rolls, c.critPercent, 3);
  }
}

TEST_F(ShootballTest, StartsInFrontOfTheShooterWithItsFlameBehind) {
  TestFighter& boss = addFighter(540, 400);
  boss.ballID = 3;
  struct Case {
    kz::Fighter* shooter;
    int direction;
  };
  for (const Case& c : {Case{&player(), -1}, Case{&boss, 1}}) {
    kz::Shootball& ball = c.shooter->shootballs->create(300, 1000);
    double stretch = 0.5 + c.shooter->abilities->shootballSpeed() / 10;
    EXPECT_EQ(ball.direction, c.direction);
    EXPECT_DOUBLE_EQ(ball.image->y, 1000 + 80 * c.direction);
    EXPECT_DOUBLE_EQ(ball.emitter->yScale, stretch);
    // The flame sits behind the ball, and farther back the faster the ball is. At a speed of 5 the
    // stretch is 1, so a player's ball at 920 has its flame at 970.
    EXPECT_DOUBLE_EQ(ball.emitter->y, ball.image->y - 50 * c.direction * stretch);
    EXPECT_DOUBLE_EQ(ball.emitter->rotation, c.direction == -1 ? 180 : 0) << "a rising ball trails its flame below";
    EXPECT_EQ(ball.emitter->fill, c.shooter->sballData.color(c.shooter->ballID));
    EXPECT_DOUBLE_EQ(ball.movement->speedY, c.shooter->abilities->shootballSpeed() * c.direction);
  }
  kz::Shootball& atBody = boss.shootballs->create();
  EXPECT_DOUBLE_EQ(atBody.image->x, 540);
  // Without coordinates the ball starts from the shooter's own position: 400 + 80 = 480.
  EXPECT_DOUBLE_EQ(atBody.image->y, 480);
}

TEST_F(ShootballTest, HitsOneTargetInRegistryOrderAndNeverItsShooter) {
  struct Case {
    bool firstVisible;
    size_t firstHits, secondHits;
  };
  for (const Case& c : {Case{true, 1, 0}, Case{false, 0, 1}}) {
    putStage(Stage::fight);
    // The shooter and two targets all overlap where the ball starts.
    TestFighter& shooter = addFighter(540, 500);
    // Both targets stand exactly where the ball starts, 500 + 80 = 580, so only registry order can
    // decide between them. An invisible fighter is passed over and the next one takes the hit.
    TestFighter& first = addFighter(540, 580);
    TestFighter& second = addFighter(540, 580);
    first.visible = c.firstVisible;
    shooter.shootballs->create();
    frames(1);
    EXPECT_TRUE(shooter.hits.empty());
    EXPECT_EQ(first.hits.size(), c.firstHits);
    EXPECT_EQ(second.hits.size(), c.secondHits);
    EXPECT_TRUE(shooter.shootballs->list.empty()) << "a ball that hits is gone";
    for (auto* f : {&shooter, &first, &second}) f->visible = false;  // out of the next case's way
  }
}

TEST_F(ShootballTest, PlayerBehindTheBarrierJustStopsTheBall) {
  putStage(Stage::fight);
  player().visible = true;
  player().character->group->x = 540;
  player().character->group->y = 1520;
  TestFighter& boss = addFighter(540, 400);
  for (bool barrier : {true, false}) {
    spell(12).active = barrier;
    double shield = player().abilities->curShield;
    // The start is moved 80 down from 1440 to 1520, right onto the player. The list drops the ball
    // on impact, so the shared pointer is what keeps removed readable.
    auto ball = boss.shootballs->create(540, 1440).shared_from_this();  // outlives its removal
    ball->collisionCheck();
    EXPECT_TRUE(ball->removed);
    EXPECT_EQ(player().abilities->curShield < shield, !barrier) << (barrier ? "with" : "without") << " the barrier";
  }
}

TEST_F(ShootballTest, KeepsFlyingWithoutHittingOnceTheFightIsOver) {
  // The target stands in the ball's path, so a collision check still running in these stages would
  // show up as a hit.
  for (Stage stage : {Stage::die, Stage::afterdie, Stage::levelpass}) {
    TestFighter& target = addFighter(540, 1300);
    putStage(stage);
    kz::Shootball& ball = playerBalls().create(540, 1500);
    double startY = ball.image->y;
    frames(10);
    // The reference is read only here, while the ball is still in the list; the next 200 frames
    // take it out.
    EXPECT_LT(ball.image->y, startY) << kz::stageName(stage);
    frames(200);
    EXPECT_TRUE(target.hits.empty()) << kz::stageName(stage);
    EXPECT_TRUE(playerBalls().list.empty()) << kz::stageName(stage) << ": gone past the top of the field";
    EXPECT_EQ(game->stage(), stage);
    target.visible = false;
  }
}

TEST_F(ShootballTest, StandsStillOutsideTheFight) {
  for (Stage stage : {Stage::adshow, Stage::panel, Stage::wavespawn}) {
    putStage(stage);
    kz::Shootball& ball = playerBalls().create(540, 1500);
    double y = ball.image->y, turn = ball.image->rotation;
    frames(10);
    EXPECT_DOUBLE_EQ(ball.image->y, y) << kz::stageName(stage);
    EXPECT_DOUBLE_EQ(ball.image->rotation, turn) << kz::stageName(stage);
    // Leaves no ball for the next stage's case to inherit.
    playerBalls().removeAll();
  }
}

TEST_F(ShootballTest, RemovalIsOnceAndRemoveAllEmptiesTheGroup) {
  putStage(Stage::fight);
  for (int i = 0; i < 5; ++i) playerBalls().create(100.0 + 100 * i, 1500);
  auto first = playerBalls().list.front();
  first->remove();
  first->remove();
  EXPECT_EQ(playerBalls().list.size(), 4u);
  EXPECT_TRUE(first->image->removed() && first->emitter->removed());
  // A copy of the list keeps the four balls alive through removeAll(), so their positions can
  // still be compared afterwards.
  auto kept = playerBalls().list;
  playerBalls().remove(*first);  // no longer in the list: nothing happens
  playerBalls().removeAll();
  EXPECT_TRUE(playerBalls().list.empty());
  double y = kept.back()->image->y;
  frames(3);
  EXPECT_DOUBLE_EQ(kept.back()->image->y, y) << "a removed ball does no more per-frame work";
}

TEST_F(ShootballTest, LegendaryTrailFollowsTheEquippedShootballWhoeverFires) {
  TestFighter& boss = addFighter(540, 400);
  for (bool legendary : {true, false}) {
    // The trail depends on the save's equipped row alone, so the boss's ball gets one too,
    // although the boss equipped nothing.
    game->data.curShootball = legendary ? legendaryRow() : 1;
    kz::Shootball& bossBall = boss.shootballs->create();
    kz::Shootball& playerBall = playerBalls().create();
    EXPECT_EQ(bossBall.legendary != nullptr, legendary);
    EXPECT_EQ(playerBall.legendary != nullptr, legendary);
    // Without a trail the pointers are null, and the checks below would dereference them.
    if (!legendary) continue;
    EXPECT_DOUBLE_EQ(bossBall.legendary->rotation, 0);
    EXPECT_DOUBLE_EQ(playerBall.legendary->rotation, 180);
    // Taken before the removal, after which the ball itself may no longer exist.
    auto glow = bossBall.legendary;
    bossBall.remove();
    EXPECT_TRUE(glow->removed());
  }
}

}  // namespace
