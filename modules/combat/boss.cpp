/*
 * Keeps one boss through all its fights: create() wires up its parts and a frame listener while it
 * is hidden, spawn() resets it and scales its vitals, and frame() then drives it by the game's
 * stage. Shots and burn ticks both pass through hit(), which fills the energy that frame() spends
 * on ultimates. castUltimate() only arms timers; runUltimate() works them down on later frames and
 * calls volley(). A death comes back through the mortality callback to die(), which changes the
 * stage so that frame() plays the fade. The caller must set the boss's level before spawn().
 */
#include "modules/combat/boss.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/measure.h"
#include "modules/combat/abilities.h"
#include "modules/combat/character.h"
#include "modules/combat/emitters.h"
#include "modules/core/entities.h"
#include "modules/combat/hud.h"
#include "modules/combat/indicator.h"
#include "modules/combat/mortality.h"
#include "modules/combat/player.h"
#include "modules/combat/shootballs.h"
#include "modules/core/sounds.h"

namespace kz {

namespace {

constexpr int kLevels = 12;
constexpr double kLine = 400;           // the boss strafes along this height only
constexpr double kFadeMs = 1000;        // the boss fades out for a second before its volleys
constexpr double kVolleyMs = 200;       // volleys come this far apart
constexpr double kVolleyBudget = 1000;  // five volleys
constexpr int kJumpMinX = 250, kJumpMaxX = 830;
constexpr double kStartEnergy = 90;
constexpr double kRagedHitBoxScale = 1.2;
constexpr double kRageShieldShare = 0.2;

// One tick of a burn: a share of the maximum health, never a crit.
struct BurnTick : DamageSource {
  // Worked out by the burn when the tick falls, so damageCalc() just hands it over; going through
  // hit(), each tick also flashes the boss and gives it a point of energy.
  double amount;
  explicit BurnTick(double damage) : amount(damage) {}
  Damage damageCalc() override { return {amount, false}; }
};

bool isUltimate(const std::string& kind) { return kind == "rain" || kind == "line" || kind == "rage"; }

}  // namespace

Boss::Boss(Game& g, Entities& w) : Fighter(g, w) {}

Boss::~Boss() = default;

std::shared_ptr<Boss> Boss::create(Game& game, Entities& world) {
  auto b = std::make_shared<Boss>(game, world);
  b->group->name = "bossGroup";
  b->shootballDir = 1;
  b->bodyImage = "images/Bosses/Boss_1.png";
  b->ballID = 1;
  b->ballIcon = "images/Shootballs/Shootball_1.png";
  b->bodyStandSequence = "standdown";
  // The character's constructor builds its sprite from bodyImage and bodyStandSequence, so both
  // must be set before this.
  b->character = std::make_unique<Character>(*b, game);
  // Equal limits pin the boss to its line whatever vertical push the movement gets.
  b->character->movement.minY = kLine;
  b->character->movement.maxY = kLine;
  // A raw pointer is enough here: the boss owns its mortality, so the callback goes when the boss
  // does. A shared pointer would make the boss keep itself alive.
  b->mortality = std::make_unique<Mortality>([raw = b.get()] { raw->die(); });
  b->abilities = std::make_unique<Abilities>(*b, game);
  b->hud = std::make_unique<Hud>(*b, game);
  b->shootballs = std::make_unique<Shootballs>(*b, game);
  b->thinker = std::make_unique<Thinker>(*b, game);
  // The death burst plays under the boss's HUD, which stays up after the fight.
  b->dieEmitter = engine::newEmitter(*b->group, emitters().die);
  b->dieEmitter->toBack();
  b->dieEmitter->stop();
  b->visible = false;
  game.insert(b);
  // The listener holds the boss weakly, so it neither keeps it alive nor touches it after it is
  // gone.
  std::weak_ptr<Boss> weak = b;
  engine::runtime().addFrameListener(
      [weak](double ms) {
        if (auto self = weak.lock()) self->frame(ms);
      },
      b->group);
  return b;
}

// Starts a fresh fight. The clamp affects only the picture and the shootballs; the vitals follow
// the boss's own level.
void Boss::spawn() {
  int n = game.level;
  if (n < 1 || n > kLevels) {
    engine::log("boss: level " + std::to_string(n) + " has no boss; the nearest level's boss comes");
    n = std::clamp(n, 1, kLevels);
  }
  bodyImage = "images/Bosses/Boss_" + std::to_string(n) + ".png";
  ballID = n;
  ballIcon = "images/Shootballs/Shootball_" + std::to_string(n) + ".png";
  character->recreateImage();

  shootballs->removeAll();
  died = false;
  visible = true;
  character->body->alpha = 1;
  shootDelay = 1000;
  // Nothing of the last fight carries over: no burn, no flash, no drift.
  burnState = Burn{};
  hitAnimate = false;
  character->movement.velX = 0;
  character->movement.speedX = 0;

  // The caller has set the level to 5 × the game's level.
  double level = abilities->curLevel;
  // Health and shield grow with the square of the boss's level: in game level 3 the boss is level
  // 15, so both maximums are multiplied by 225. The factor goes on after updateStats() and before
  // refill(), so that the current values are filled to the scaled maximums.
  double square = level * level;
  abilities->updateStats();
  abilities->maxShield *= square;
  mortality->maxHealth *= square;
  abilities->refill();

  raged = false;
  character->group->setScale(1);
  abilities->curEnergy = kStartEnergy;
  abilities->xShoot = 1 + abilities->curLevel / 25;

  character->group->x = game.cw / 2;
  character->group->y = kLine;

  casting = false;
  ultimate.clear();
  hud->update();  // the boss's banner shows its fresh vitals
}

void Boss::hit(DamageSource& source) {
  // Every hit feeds the boss's energy, even one its shield takes whole.
  abilities->curEnergy = std::min(abilities->maxEnergy, abilities->curEnergy + 1);
  startHitFlash();
  Damage d = source.damageCalc();
  play(d.crit ? Sound::crit : Sound::hit);
  indicator(game, engine::roundUp(d.amount), hitBox().x, hitBox().y, d.crit);
  takeDamage(d.amount);
}

void Boss::burn(double percent) { burnState.start(percent); }

double Boss::moveSpeed() const { return abilities->moveSpeed; }

// Waits out shootDelay, fires and sets the next wait. With a shooterSpeed of 2 that is 500 ms, or
// 250 ms once raged.
void Boss::prepareShoot(double ms) {
  if (!engine::countDown(shootDelay, ms, engine::Countdown::fallOrAct)) return;
  fire();
  play(Sound::enemyShot);
  shootDelay = 1000 / abilities->shooterSpeed;
  if (raged) shootDelay /= 2;
}

// Arms an ultimate without firing anything. A request made while another ultimate runs is dropped,
// so the running one keeps its timers and kind.
void Boss::castUltimate(const std::string& kind) {
  if (casting) return;
  if (!isUltimate(kind)) {
    engine::log("boss: \"" + kind + "\" is not an ultimate; nothing is cast");
    return;
  }
  casting = true;
  castingDelay = kFadeMs;
  // With no delay left, the first volley falls as soon as the fade is over.
  ultimateDelay = 0;
  ultimateTime = kVolleyBudget;
  ultimate = kind;
  play(kind == "rain" ? Sound::bossRain : kind == "line" ? Sound::bossLine : Sound::bossRage);
}

void Boss::die() {
  // Health stays at 0, so later hits report the death again; it is paid once.
  if (died) return;
  play(Sound::bossBeaten);
  game.setStage(Stage::die);
  died = true;
  dieDelay = 1000;
  // The reward uses the boss's level, not the game's: in game level 3 it is 25 × 15 × 15 = 5625
  // XP.
  double level = abilities->curLevel;
  world.player->addXP(25 * level * level);
  game.data.level(game.level).passed = true;
  // The last level has no successor to unlock.
  if (game.level >= 1 && game.level < kLevels) game.data.level(game.level + 1).active = true;
}

Movement& Boss::thinkerMovement() { return character->movement; }
double Boss::thinkerX() const { return character->x(); }
double Boss::thinkerY() const { return character->y(); }

// Runs in two phases: the fade, until castingDelay is used up, then the volleys. castingDelay
// stays used up, so later frames pass straight to the second phase. ultimateTime goes 1000, 800,
// 600, 400, 200 at the five volleys, and the cast ends when it reaches 0.
void Boss::runUltimate(double ms) {
  if (!casting) return;
  character->body->alpha = std::clamp(castingDelay / kFadeMs, 0.0, 1.0);
  if (!engine::countDown(castingDelay, ms, engine::Countdown::fallOrAct)) return;
  // Back in sight, the boss jumps about its line while the volleys fall.
  character->body->alpha = 1;
  character->group->x = engine::runtime().rules().random(kJumpMinX, kJumpMaxX);
  if (!engine::runOut(ultimateTime) && engine::countDown(ultimateDelay, ms, engine::Countdown::fallOrAct)) {
    volley();
    ultimateTime -= kVolleyMs;
    ultimateDelay = kVolleyMs;
  }
  if (engine::runOut(ultimateTime)) casting = false;
}

// ultimateTime serves as the sideways offset too. For rain, the five balls start at +500, +300,
// +100, -100 and -300 from wherever the boss stands at that moment.
void Boss::volley() {
  // Each volley sweeps 200 units further left than the one before.
  double x = character->x() + ultimateTime;
  double y = character->y();
  if (ultimate == "rain") {
    shootballs->create(x - 500, y);
  } else if (ultimate == "line") {
    // A slanted row of four: the first volley puts them 400, 450, 500 and 550 to the right and 25
    // to 100 below the boss.
    for (int i = 1; i <= 4; ++i) shootballs->create(x - 650 + 50 * i, y + 25 * i);
  } else if (ultimate == "rage") {
    shootballs->create(x - 525, y - 25);
    shootballs->create(x - 500, y);
    shootballs->create(x - 475, y - 25);
    // Five volleys of a fifth each can bring an empty shield back to full; the cap keeps it from
    // going over.
    abilities->curShield =
        std::min(abilities->maxShield, abilities->curShield + kRageShieldShare * abilities->maxShield);
  }
}

void Boss::frame(double ms) {
  // While hidden, the boss is cleared of shootballs every frame and nothing else runs, so its
  // timers and burn stand still.
  if (!visible) {
    group->alpha = 0;
    shootballs->removeAll();
    return;
  }
  group->alpha = 1;
  const double dt = ms / engine::kFrameMs;

  if (game.stage() == Stage::fight) {
    runUltimate(ms);
    // The energy is spent even while an ultimate runs; then no new one starts.
    if (abilities->curEnergy >= abilities->maxEnergy) {
      castUltimate(raged ? "line" : "rain");
      abilities->curEnergy = 0;
    }
    // The raged flag makes this happen once a fight, even if health later rises above half;
    // spawn() clears it.
    if (mortality->curHealth <= mortality->maxHealth / 2 && !raged) {
      raged = true;
      castUltimate("rage");
    }
    character->group->setScale(raged ? kRagedHitBoxScale : 1);
    burnState.update(ms, mortality->maxHealth, [this](double damage) {
      BurnTick tick(damage);
      hit(tick);
    });
  }
  updateHitFlash(ms);
  // The stage is read again because a burn tick above may have killed the boss; a beaten boss must
  // not think or shoot in that same frame.
  if (game.stage() == Stage::fight) {
    thinker->think(ms);
    abilities->update(ms);
    character->update(dt);
    prepareShoot(ms);
    hud->update();
  }
  if (game.stage() == Stage::die) {
    character->setSequence(bodyStandSequence);
    // The stage can also be die without the boss having died; then it just stands there. Otherwise
    // it fades over dieDelay, and moving to afterdie keeps the burst from starting twice.
    if (died) {
      character->body->alpha = std::clamp(dieDelay / 1000, 0.0, 1.0);
      if (engine::runOut(dieDelay)) {
        dieEmitter->x = character->x();
        dieEmitter->y = character->y();
        dieEmitter->start();
        game.setStage(Stage::afterdie);
      } else {
        dieDelay -= ms;
      }
    }
  }
  if (game.stage() == Stage::afterdie || game.stage() == Stage::levelpass || game.stage() == Stage::die) hud->update();
}

}  // namespace kz
