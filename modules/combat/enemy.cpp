/*
 * Takes an enemy through its life. create builds the parts hidden and registers the enemy with the
 * game and the frame loop; spawn must follow to give it a kind, level, health and place. From then
 * on frame does the work: in the fight stage it thinks, moves, shoots, burns and rains, while
 * damage arrives through hit and can end in die. die adds the burst and the experience, then
 * remove takes the enemy out of the game and its group, and destroy drops the display objects.
 */
#include "modules/combat/enemy.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/measure.h"
#include "modules/combat/bot.h"
#include "modules/combat/bullets.h"
#include "modules/combat/emitters.h"
#include "modules/combat/enemies.h"
#include "modules/core/entities.h"
#include "modules/combat/indicator.h"
#include "modules/combat/mortality.h"
#include "modules/combat/player.h"
#include "modules/core/sounds.h"

namespace kz {

namespace {

constexpr double kOffScreen = 500;       // it spawns at least this far beyond an edge
constexpr int kBandTop = 300, kBandBottom = 500;
constexpr double kFirstShotMs = 1500;
constexpr double kRainMs = 10000;        // the first rain comes this long after the spawn
constexpr int kSmallRainsPerBigOne = 3;
constexpr double kRainSpacing = 250;
constexpr double kDieBurstMs = 500;
constexpr double kPaladinHealth = 1.5, kPaladinDamageTaken = 0.6;
constexpr double kWarriorShotHurry = 0.75, kWizardRainHurry = 0.9;

bool isKind(const std::string& kind) {
  return kind == "normal" || kind == "paladin" || kind == "warrior" || kind == "wizard";
}

// One tick of a burn: a share of the maximum health, never a crit.
struct BurnTick : DamageSource {
  double amount;
  explicit BurnTick(double damage) : amount(damage) {}
  Damage damageCalc() override { return {amount, false}; }
};

// The clamp keeps the value inside the range of int, since converting a larger double is
// undefined.
int whole(double value) { return int(std::clamp(std::round(value), -1e9, 1e9)); }

}  // namespace

Enemy::Enemy(Enemies& enemies, Entities& world, Game& game) : group_(enemies), world_(world), game_(game) {}

// Defaulted here because the header only forward-declares the types its unique_ptr members own.
Enemy::~Enemy() = default;

std::shared_ptr<Enemy> Enemy::create(Enemies& enemies, Entities& world, Game& game) {
  auto e = std::make_shared<Enemy>(enemies, world, game);
  e->group = engine::newGroup(*enemies.group);
  e->bot = std::make_unique<Bot>(*e, enemies, game);
  e->bot->movement.minY = kBandTop;
  e->bot->movement.maxY = kBandBottom;
  e->bullets = std::make_unique<Bullets>(*e, game);
  // A raw pointer is enough, as the enemy owns its Mortality; a shared_ptr would form a cycle and
  // keep both alive.
  e->mortality = std::make_unique<Mortality>([raw = e.get()] { raw->die(); });
  e->thinker = std::make_unique<Thinker>(*e, game);
  // In the world, so the burst outlives the enemy by its half second.
  e->dieEmitter = engine::newEmitter(*world.group, emitters().dieMini);
  e->dieEmitter->stop();
  e->group->alpha = 0;
  game.insert(e);
  // Held weakly, so the listener does not keep the enemy alive.
  std::weak_ptr<Enemy> weak = e;
  e->listener_ = engine::runtime().addFrameListener(
      [weak](double ms) {
        if (auto self = weak.lock()) self->frame(ms);
      },
      e->group);
  return e;
}

void Enemy::spawn(double nearDistance, double farDistance, const std::string& kind) {
  if (isKind(kind)) {
    type = kind;
  } else {
    engine::log("enemy: unknown kind '" + kind + "'; a normal enemy comes instead");
    type = "normal";
  }
  bot->reloadImage();
  ultiDelay = kRainMs;
  ultiUp = 0;
  // Five waves make one game level: level 2, wave 3 gives 8, hence 100 * 8 * 8 = 6400 health, or
  // 9600 for a paladin.
  level = std::max(1, (game_.level - 1) * 5 + game_.wave);
  double n = level;
  mortality->maxHealth = 100 * n * n * (type == "paladin" ? kPaladinHealth : 1);
  mortality->curHealth = mortality->lastHealth = mortality->maxHealth;
  visible = true;
  shootDelay = kFirstShotMs;
  bot->body->alpha = 1;
  auto& rules = engine::runtime().rules();
  double cw = game_.cw;
  bool left = rules.random(1, 2) == 1;
  // With distances 100 and 900 the left side gives x from -900 to -600. farDistance must be at
  // least 500 + nearDistance, or the range turns upside down.
  bot->group->x = left ? rules.random(whole(-farDistance), whole(-(kOffScreen + nearDistance)))
                       : rules.random(whole(cw + kOffScreen + nearDistance), whole(cw + farDistance));
  bot->group->y = rules.random(kBandTop, kBandBottom);
}

// enemyLeft counts the wizard itself, so more than 1 means company. Lines that have not come out
// yet do not count.
bool Enemy::immune() const { return type == "wizard" && group_.enemyLeft() > 1; }

void Enemy::hit(DamageSource& source) {
  if (removed) return;
  hitDelay = 100;
  hitAnimateTime = 250;
  hitAnimate = true;
  Damage damage = source.damageCalc();
  // The blocked hit still flashes, sounds and shows a 0, and it cuts the wait for the rain: 5000
  // ms becomes 4500.
  if (immune()) {
    damage = {0, false};
    ultiDelay *= kWizardRainHurry;
  } else if (type == "warrior") {
    shootDelay *= kWarriorShotHurry;
  } else if (type == "paladin") {
    damage.amount *= kPaladinDamageTaken;
  }
  play(damage.crit ? Sound::crit : Sound::hit);
  indicator(game_, engine::roundUp(damage.amount), hitBox().x, hitBox().y, damage.crit);
  // Comes last because it can run die and remove the enemy. Health loses the exact amount; only
  // the number shown is rounded up.
  mortality->takeDamage(damage.amount);
}

void Enemy::burn(double percent) { burnState.start(percent); }

void Enemy::prepareShoot(double ms) {
  if (!engine::countDown(shootDelay, ms, engine::Countdown::fallOrAct)) return;
  double x = bot->group->x, y = bot->group->y;
  play(Sound::enemyShot);
  bullets->create(x, y);
  if (type == "paladin") {
    bullets->create(x - 25, y - 25);
    bullets->create(x + 25, y - 25);
  }
  auto& rules = engine::runtime().rules();
  // At level 10 a warrior waits 750 to 1800 ms, the others 2500 to 5500. The bounds stay in order
  // up to level 62 for warriors and 70 for the rest.
  shootDelay = type == "warrior" ? rules.random(750, 2000 - 20 * level) : rules.random(2500, 6000 - 50 * level);
}

// Every tenth second or so a row of five falls from above the screen around
// the wizard; every fourth rain is five rows.
void Enemy::rain(double ms) {
  if (!engine::countDown(ultiDelay, ms, engine::Countdown::fallOrAct)) return;
  // ultiUp counts the small rains since the last big one: 0, 1 and 2 give a single row, 3 gives
  // the big rain and resets it.
  bool big = ultiUp >= kSmallRainsPerBigOne;
  play(Sound::rain);
  double x = bot->group->x;
  for (int row = 1; row <= (big ? 5 : 1); ++row) {
    double y = big ? -100.0 - 100 * row : -100.0;
    // The columns land at -500, -250, 0, 250 and 500 from the wizard; a big rain stacks its rows
    // from y -200 up to -600.
    for (int column = 1; column <= 5; ++column) bullets->create(x - 750 + kRainSpacing * column, y);
  }
  ultiUp = big ? 0 : ultiUp + 1;
  ultiDelay = kRainMs - 120 * level;
}

void Enemy::die() {
  if (removed) return;
  dieEmitter->x = bot->group->x;
  dieEmitter->y = bot->group->y;
  dieEmitter->start();
  play(Sound::enemyFall);
  // Must be set before remove, so that destroy leaves the burst to the timer below.
  dying_ = true;
  std::weak_ptr<engine::Emitter> burst = dieEmitter;
  engine::runtime().after(
      kDieBurstMs,
      [burst] {
        if (auto e = burst.lock()) e->removeSelf();
      },
      dieEmitter);
  // Once the waves are done or the attempt is over, a kill pays nothing.
  if (game_.wave < 6 && !game_.over && world_.player) world_.player->addXP(3.0 * level * level);
  remove();
}

void Enemy::remove() {
  if (removed) return;
  auto self = shared_from_this();  // the group's list may hold the last reference
  group_.left -= 1;
  // Makes later calls return at once, so left drops by one per enemy.
  removed = true;
  engine::runtime().removeFrameListener(listener_);
  bullets->removeAll();
  game_.remove(*this);
  group_.remove(*this);
}

void Enemy::destroy() {
  group->removeSelf();
  // An enemy that leaves without dying has no timer to remove its emitter.
  if (!dying_) dieEmitter->removeSelf();
}

engine::DisplayObject& Enemy::hitBox() { return *bot->group; }

Movement& Enemy::thinkerMovement() { return bot->movement; }
double Enemy::thinkerX() const { return bot->group->x; }
double Enemy::thinkerY() const { return bot->group->y; }

void Enemy::updateHitFlash(double ms) {
  // The kz:: is needed: the plain name would find this member instead of the free function.
  kz::updateHitFlash(*bot->body, hitAnimate, hitDelay, hitAnimateTime, ms);
}

void Enemy::frame(double ms) {
  if (removed) return;
  if (!visible) {
    group->alpha = 0;
    return;
  }
  group->alpha = 1;
  // Enemies still on the field when the waves or the attempt end go through die, with the burst
  // but no experience.
  if (game_.wave > 5 || game_.over) {
    die();
    return;
  }
  const double dt = ms / engine::kFrameMs;
  if (game_.stage() == Stage::fight) {
    thinker->think(ms);
    bot->update(dt);
    prepareShoot(ms);
    // Each tick goes through hit, so the kind's reaction applies: an immune wizard takes nothing,
    // a paladin takes 60 percent.
    burnState.update(ms, mortality->maxHealth, [this](double damage) {
      BurnTick tick(damage);
      hit(tick);
    });
    if (removed) return;  // the burn may have finished it
    if (type == "wizard") rain(ms);
  }
  updateHitFlash(ms);
  if (game_.stage() == Stage::afterdie) remove();
}

}  // namespace kz
