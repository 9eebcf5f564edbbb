#include "modules/combat/shootballs.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "engine/log.h"
#include "engine/measure.h"
#include "modules/combat/abilities.h"
#include "modules/combat/character.h"
#include "modules/combat/emitters.h"
#include "modules/combat/fighter.h"
#include "modules/combat/skills.h"

namespace kz {

namespace {

constexpr double kBallSize = 48;
constexpr double kMuzzle = 80;        // a ball starts this far in front of its shooter
constexpr double kTrailOffset = 50;   // the flame trails this far behind, times its stretch
constexpr double kFieldMargin = 250;  // past this beyond the screen's top or bottom a ball is gone
constexpr double kSpin = 30;          // degrees per frame
constexpr int kRageSpell = 15;
constexpr int kBarrierSpell = 12;

// Rage sharpens crits and damage while it is in effect; only the player has it.
double rageOf(const Fighter& owner) {
  const Skills* skills = owner.skills();
  if (!skills || !skills->skill(kRageSpell).active) return 1;
  return rageFactorAt(skills->skill(kRageSpell).level);
}

// A bound of the damage roll as a whole number the generator can take.
int wholeBound(double value) {
  if (!std::isfinite(value) || value < 0) {
    engine::logOnce("shootballs: an average damage that is negative or not a number deals 0");
    return 0;
  }
  return int(std::min(engine::roundDown(value), double(INT_MAX)));
}

bool barrierUp(const Combatant& target) {
  if (!target.isPlayer()) return false;
  const auto* fighter = dynamic_cast<const Fighter*>(&target);
  const Skills* skills = fighter ? fighter->skills() : nullptr;
  return skills && skills->skill(kBarrierSpell).active;
}

}  // namespace

// ---------------------------------------------------------------- Shootball

Shootball::Shootball(Shootballs& group, Fighter& owner) : source(owner), group_(group) {
  engine::Group& parent = *group.group;
  // Drawn bottom to top: the flame, the legendary glow, the ball.
  emitter = engine::newSprite(parent, group.sheet, {flameSequence()});
  emitter->fill = owner.sballData.color(owner.ballID);
  emitter->play();
  const Game& game = group.game();
  if (owner.sballData.rarity(game.data.curShootball) == "Legendary")
    legendary = engine::newEmitter(parent, emitters().legendary);
  image = engine::newImage(parent, owner.ballIcon, kBallSize, kBallSize);
  image->name = "shootball";
}

Shootball::~Shootball() = default;

void Shootball::launch(double x, double y, int dir) {
  if (dir != 1 && dir != -1) {
    engine::logOnce("shootballs: a direction other than 1 or -1 is taken by its sign");
    dir = dir < 0 ? -1 : 1;
  }
  direction = dir;
  const Abilities& stats = *source.abilities;
  const Game& game = group_.game();
  movement.emplace(image, 0, game.cw, -kFieldMargin, game.ch + kFieldMargin);
  movement->speedY = stats.shootballSpeed() * dir;
  image->x = x;
  image->y = y + kMuzzle * dir;
  // The faster the ball, the longer its flame.
  trailScale = 0.5 + stats.shootballSpeed() / 10;
  emitter->yScale = trailScale;
  // A rising ball trails its flame below it.
  if (dir == -1) {
    emitter->rotation = 180;
    if (legendary) legendary->rotation = 180;
  }
  followBall();
  std::weak_ptr<Shootball> weak = weak_from_this();
  Game* owningGame = &group_.game();
  listener_ = engine::runtime().addFrameListener(
      [weak, owningGame](double) {
        if (auto self = weak.lock()) self->frame(owningGame->dt());
      },
      image);
}

void Shootball::followBall() {
  emitter->x = image->x;
  emitter->y = image->y - kTrailOffset * direction * trailScale;
  if (legendary) {
    legendary->x = image->x;
    legendary->y = image->y;
  }
}

void Shootball::frame(double dt) {
  if (removed || !projectilesFly(group_.game().stage())) return;
  movement->move(dt);
  followBall();
  image->rotation = std::fmod(image->rotation, 360) + kSpin;
  collisionCheck();
}

Damage Shootball::damageCalc() {
  const Abilities& stats = *source.abilities;
  double rage = rageOf(source);
  double critChance = stats.critChance * rage;
  auto& rules = engine::runtime().rules();
  Damage damage;
  damage.amount = rules.random(wholeBound(0.9 * stats.avgDamage), wholeBound(1.1 * stats.avgDamage));
  damage.crit = rules.random(1, 100) < critChance;
  if (damage.crit) damage.amount *= stats.critDamage;
  damage.amount *= rage;
  return damage;
}

bool Shootball::touches(engine::DisplayObject& box) const {
  return boxOverlaps(image->x, image->y, kBallSize, kBallSize, box);
}

void Shootball::collisionCheck() {
  if (removed) return;
  Game& game = group_.game();
  if (image->y <= -kFieldMargin || image->y >= game.ch + kFieldMargin) {
    remove();
    return;
  }
  // Out of a fight a ball flies on through everything.
  if (game.stage() != Stage::fight) return;
  const Combatant* shooter = &source;
  for (size_t i = 0; i < game.objects.size(); ++i) {
    auto target = game.objects[i].lock();
    if (!target || target.get() == shooter || !target->isVisible() || !touches(target->hitBox())) continue;
    // A ball hits one target at most; a player behind the barrier takes nothing.
    // The target still asks the removed ball for its damage, so keep it alive.
    auto self = shared_from_this();
    remove();
    if (!barrierUp(*target)) target->hit(*this);
    return;
  }
}

void Shootball::remove() {
  if (removed) return;
  // Leaving the list may drop the last owner; stay alive until done.
  auto self = shared_from_this();
  removed = true;
  engine::runtime().removeFrameListener(listener_);
  emitter->pause();
  emitter->removeSelf();
  if (legendary) {
    legendary->stop();
    legendary->removeSelf();
  }
  image->removeSelf();
  group_.forget(*this);
}

// ---------------------------------------------------------------- Shootballs

Shootballs::Shootballs(Fighter& owner, Game& game)
    : group(engine::newGroup(*owner.group)),
      sheet(flameSheet()),
      owner_(owner),
      game_(game) {
  group->name = owner.isPlayer() ? "shootballs" : "bossShootballs";
}

Shootballs::~Shootballs() {
  if (engine::hasRuntime()) removeAll();
  group->removeSelf();
}

Shootball& Shootballs::create(std::optional<double> x, std::optional<double> y, std::optional<int> direction) {
  auto ball = std::make_shared<Shootball>(*this, owner_);
  const Character& body = *owner_.character;
  ball->launch(x.value_or(body.x()), y.value_or(body.y()), direction.value_or(owner_.shootballDir));
  list.push_back(ball);
  return *ball;
}

void Shootballs::remove(Shootball& shootball) {
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& b) { return b.get() == &shootball; });
  if (it != list.end()) shootball.remove();
}

void Shootballs::removeAll() {
  auto living = list;
  for (auto& ball : living) ball->remove();
}

void Shootballs::forget(const Shootball& shootball) {
  std::erase_if(list, [&](const auto& b) { return b.get() == &shootball; });
}

}  // namespace kz
