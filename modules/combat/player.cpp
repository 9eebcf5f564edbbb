/*
 * Builds the player's fighter with its parts and drives it from one frame listener, which does the
 * work the current game stage calls for. spawn readies it for an attempt; during a fight each
 * frame moves it, ticks its abilities and shoots. A hit that leaves the health at 0 comes back
 * through die, which offers a revive or starts the end of the fight. From there the stage, died
 * and two delays carry a lost fight to the reward panel, while movecenter and gotonext walk the
 * character on to the next level.
 */
#include "modules/combat/player.h"

#include <cmath>

#include "engine/measure.h"
#include "engine/services.h"
#include "modules/combat/abilities.h"
#include "modules/combat/boss.h"
#include "modules/combat/character.h"
#include "modules/combat/emitters.h"
#include "modules/core/entities.h"
#include "modules/combat/hud.h"
#include "modules/combat/indicator.h"
#include "modules/combat/mortality.h"
#include "modules/combat/shootballs.h"
#include "modules/combat/skills.h"
#include "modules/combat/touchmovement.h"
#include "modules/core/sounds.h"

namespace kz {

namespace {
constexpr int kLaser = 10, kFlame = 13, kRage = 15, kShootballer = 16;
}

Player::Player(Game& g, Entities& w) : Fighter(g, w), charData(catalogueOf<CharacterData>(*g.lang)) {}

// TouchMovement is only declared in the header, so its unique_ptr has to be destroyed here, where
// the type is complete.
Player::~Player() = default;

void Player::loadLook() {
  int row = game.data.curCharacter;
  bodyImage = charData.spritePath(row);
  bodyIcon = charData.iconPath(row);
  // Row numbers start at 1, so a saved 0 becomes ball 1 and a number past the catalogue becomes
  // its last ball.
  ballID = std::clamp(game.data.curShootball, 1, sballData.count());
  ballIcon = "images/Shootballs/Shootball_" + std::to_string(ballID) + ".png";
}

std::shared_ptr<Player> Player::create(Game& game, Entities& world) {
  auto p = std::make_shared<Player>(game, world);
  p->group->name = "playerGroup";
  p->loadLook();
  p->shootballDir = -1;
  p->bodyStandSequence = "standup";
  p->character = std::make_unique<Character>(*p, game);
  // Mortality belongs to the player, so a plain pointer back is enough; a shared one would make
  // the player keep itself alive.
  p->mortality = std::make_unique<Mortality>([raw = p.get()] { raw->die(); });
  p->abilities = std::make_unique<Abilities>(*p, game);
  p->hud = std::make_unique<Hud>(*p, game);
  p->skillSet = std::make_unique<Skills>(*p, world, game);
  p->shootballs = std::make_unique<Shootballs>(*p, game);
  p->touchMovement = std::make_unique<TouchMovement>(*world.group, *p, game);
  p->legendary = engine::newEmitter(*world.group, emitters().legendary);
  p->legendary->stop();
  p->dieEmitter = engine::newEmitter(*world.group, emitters().die);
  p->dieEmitter->stop();
  p->name = game.data.playerName;
  p->visible = false;
  game.insert(p);
  // The listener must not own the player: once the last owner lets go, lock() fails and the frame
  // does nothing.
  std::weak_ptr<Player> weak = p;
  engine::runtime().addFrameListener(
      [weak](double ms) {
        if (auto self = weak.lock()) self->frame(ms);
      },
      p->group);
  return p;
}

double Player::rageFactor() const {
  const auto& rage = skillSet->skill(kRage);
  return rage.active ? rageFactorAt(rage.level) : 1;
}

// Needs the parts that create builds. Each spawn grants one revive and notes XP and coins as they
// stand before the fight.
void Player::spawn() {
  reviveAmount = 1;
  touchMovement->forgetAll();
  world.background->y = world.backgroundRestY();
  world.korvel->y = world.korvelRestY();
  lastXP = abilities->curXP;
  lastKorvelCoin = game.data.korvelCoin;
  shootballs->removeAll();
  died = false;
  visible = true;
  character->body->alpha = 1;
  shootDelay = 1000;
  skillSet->resetSpells();
  abilities->updateStats();
  abilities->refill();
  character->group->x = game.cw / 2;
  character->group->y = game.ch - 400;
  // The wave's banner stands between spawn and the fight: it shows the fresh vitals.
  hud->update();
}

void Player::hit(DamageSource& source) {
  startHitFlash();
  Damage d = source.damageCalc();
  // Evolved rage cancels the damage but not the hit: flash, sound, indicator and takeDamage still
  // follow.
  const auto& rage = skillSet->skill(kRage);
  if (rage.active && rage.evolved) d.amount = 0;
  play(Sound::hurt);
  indicator(game, engine::roundUp(d.amount), hitBox().x, hitBox().y, d.crit);
  takeDamage(d.amount);
}

void Player::addXP(double amount) {
  play(Sound::xp);
  abilities->curXP += amount;
  abilities->checkLevel();
  // The arrow shows at level 2 while skill 1 is unlearned; frame takes it down once that skill has
  // a level. The shown() check keeps further XP from starting it again.
  if (abilities->curLevel == 2 && skillSet->skill(1).level == 0 && !world.arrow1.shown())
    world.startArrow(world.arrow1);
  game.data.curXP = abilities->curXP;
  // Coins grow by fractions, 20 XP making one, so the sound waits for a whole coin: 9.98 + 0.05
  // passes 10 and plays, 9.5 + 0.05 does not.
  const double coins = game.data.korvelCoin;
  game.data.korvelCoin += amount * 0.05;
  if (std::floor(game.data.korvelCoin) > std::floor(coins)) play(Sound::coins);
}

void Player::prepareShoot(double ms) {
  // Laser and flame hold the shootballer back while active; shootDelay stands still meanwhile.
  if (!skillSet->skill(kShootballer).active || skillSet->skill(kLaser).active || skillSet->skill(kFlame).active) return;
  if (!engine::countDown(shootDelay, ms, engine::Countdown::fallOrAct)) return;
  fire();
  play(shotSound(sballData.rarity(ballID)));
  // Milliseconds to the next ball: a shooterSpeed of 2 under level 1 rage (1.2) gives 1000 / 2.4,
  // about 417.
  shootDelay = 1000 / (abilities->shooterSpeed * rageFactor());
  // A bonus shot uses up one of its count and skips the double strike roll, so the two cuts never
  // multiply.
  if (bonusShoot > 0) {
    shootDelay *= 0.3;
    --bonusShoot;
  } else if (engine::runtime().rules().random(1, 100) < abilities->doubleStrikeChance) {
    shootDelay *= 0.2;
  }
}

void Player::die() {
  play(Sound::beaten);
  // Leaving the fight stage first keeps flying balls from hitting while the question is open.
  game.setStage(Stage::adshow);
  auto endFight = [this] {
    game.setStage(Stage::die);
    died = true;
    dieDelay = 1000;
  };
  if (reviveAmount <= 0) {
    endFight();
    return;
  }
  // The answer may come after the player is gone, so both callbacks check first; endFight uses a
  // plain this and relies on that check.
  std::weak_ptr<Player> weak = shared_from_this();
  game.yesno(
      game.text("died_info"), 50,
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        --self->reviveAmount;
        play(Sound::revive);
        // Health must be restored before the fight resumes: at 0, even a hit of 0 would call die
        // again.
        self->mortality->curHealth = self->mortality->maxHealth;
        self->abilities->curShield = self->abilities->maxShield;
        self->game.setStage(Stage::fight);
        self->touchMovement->forgetAll();
      },
      [weak, endFight] {
        if (weak.lock()) endFight();
      });
}

bool Player::tiltSteers() const {
  return game.data.controller == "tilt" && engine::system().hasAccelerometer();
}

void Player::acceUpdate(double gx) {
  if (game.over || game.data.controller != "tilt") return;
  // The + 5 moves the dead zone off level: 0.015 gives 1 + 5 = 6 and stands still, 0.025 gives 7
  // and steers right, while the left needs about -0.115, which gives -7.
  int g = int(std::floor(gx * 100)) + 5;
  acceStage = g < -6 ? -1 : g > 6 ? 1 : 0;
  character->movement.speedX = acceStage * abilities->moveSpeed / 100 * rageFactor();
}

// The character first walks up to mid-screen, then stays there while the background scrolls 950
// past its rest position, fast between 600 and 900 and slow for the last 50. Then the level is
// counted up and the attempt closed.
void Player::walkToNextLevel(double dt) {
  character->update(dt);
  auto& m = character->movement;
  auto& body = *character->group;
  double rest = world.backgroundRestY();
  auto scroll = [&] {
    body.y = game.cy;
    // Upward velocity is negative, so the step is positive and the scenery slides down by what the
    // character would have climbed.
    double step = -m.velY * dt;
    world.background->y += step;
    world.korvel->y += step;
  };
  if (body.y > game.cy) {
    // Faster and stretched while low on the screen.
    if (body.y > game.ch - 500) {
      m.speedY = -1.25;
      // The stretch follows the speed: a velY of -10 gives 1.5 here and 1.25 in the later sprint,
      // which divides by 40.
      body.setScale(1 + (-m.velY) / 20);
    } else {
      m.speedY = -0.5;
      body.setScale(1);
    }
  } else if (world.background->y < rest + 600) {
    // No acceleration is set here, so the last one from the walk carries on.
    scroll();
  } else if (world.background->y < rest + 950) {
    if (world.background->y < rest + 900) {
      m.speedY = -1.25;
      body.setScale(1 + (-m.velY) / 40);
    } else {
      m.speedY = -0.5;
      body.setScale(1);
    }
    scroll();
  } else {
    m.speedY = 0;
    m.velY = 0;
    body.setScale(1);
    character->setSequence(bodyStandSequence);
    world.boss->visible = false;
    game.setStage(Stage::paneltoreward);
    game.level += 1;
    game.wave = 1;
    game.over = true;
  }
}

void Player::frame(double ms) {
  // Until spawn makes it visible, no skill, delay or stage work runs.
  if (!visible) {
    group->alpha = 0;
    return;
  }
  group->alpha = 1;
  const double dt = ms / engine::kFrameMs;

  if (charData.rarity(game.data.curCharacter) == "Legendary") {
    legendary->x = hitBox().x;
    legendary->y = hitBox().y + 80;
    legendary->start();
  } else {
    legendary->stop();
  }
  if (skillSet->skill(1).level > 0 && world.arrow1.shown()) world.stopArrow(world.arrow1);
  skillSet->update(ms);
  bool sweeping = skillSet->skill(kLaser).active || skillSet->skill(kFlame).active;
  moveRightSequence = sweeping ? "walkup" : "right";
  moveLeftSequence = sweeping ? "walkup" : "left";
  updateHitFlash(ms);

  const Stage stage = game.stage();
  if (stage == Stage::fight) {
    character->update(dt);
    abilities->update(ms);
    prepareShoot(ms);
    hud->update();
    touchMovement->update();
  }
  // The stage is read afresh before each block because the one above may have changed it; a step
  // such as die to afterdie then carries on in the same frame.
  if (game.stage() == Stage::die) {
    skillSet->resetSpells();
    character->setSequence(bodyStandSequence);
    if (died) {
      // dieDelay falls from 1000, so the body fades over a second: 500 left is half transparent.
      character->body->alpha = std::clamp(dieDelay / 1000, 0.0, 1.0);
      if (engine::runOut(dieDelay)) {
        dieEmitter->x = character->x();
        dieEmitter->y = character->y();
        dieEmitter->start();
        game.setStage(Stage::afterdie);
        afterDieDelay = 1000;
      } else {
        dieDelay -= ms;
      }
    }
  }
  if (game.stage() == Stage::afterdie) {
    // died tells the two endings apart after the wait: false leads to levelpass, true ends the
    // attempt and goes back to wave 1.
    if (!engine::runOut(afterDieDelay)) {
      afterDieDelay -= ms;
    } else if (!died) {
      game.setStage(Stage::levelpass);
      play(Sound::levelPassed);
      world.korvelDelay = 2000;
    } else {
      world.endAttempt();
      game.wave = 1;
      game.over = true;
      game.setStage(Stage::paneltoreward);
    }
  }
  if (game.stage() == Stage::movecenter) {
    character->update(dt);
    auto& m = character->movement;
    double x = character->x();
    if (x < game.cx - 32) {
      m.speedX = 1;
    } else if (x > game.cx + 32) {
      m.speedX = -1;
    } else {
      // Within 32 of the centre the position snaps to it; leftover velocity would carry the
      // character sideways during the walk.
      m.speedX = 0;
      m.velX = 0;
      character->group->x = game.cx;
      game.setStage(Stage::gotonext);
    }
  }
  if (game.stage() == Stage::gotonext) walkToNextLevel(dt);
  const Stage now = game.stage();
  if (now == Stage::afterdie || now == Stage::levelpass || now == Stage::die || now == Stage::adshow) hud->update();
}

}  // namespace kz
