/*
 * Runs an enemy's bullets from launch to removal. Bullets::create() makes a bullet, launches it
 * and puts it in the list, which owns it; from then on a frame listener moves it, drags the flame
 * along and checks for a hit or for leaving the field. Every way out goes through
 * Bullet::remove(), which stops the listener, takes both pictures down and leaves the list. The
 * bullet keeps a reference to its shooter and reads its level and type only on impact, so the
 * shooter must outlive it.
 */
#include "modules/combat/bullets.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "modules/combat/bot.h"
#include "modules/combat/enemy.h"

namespace kz {

namespace {

constexpr double kBulletSize = 24;
constexpr double kTrailOffset = 25;   // the flame burns this far above the bullet
constexpr double kTrailScale = 0.5;
constexpr double kFieldMargin = 1000;  // past this beyond the screen a bullet is gone
constexpr double kSpin = 30;           // degrees per frame
constexpr int kCritChance = 40;

// The flame's colour tells the kind of its shooter.
engine::Color flameColor(const std::string& kind) {
  if (kind == "paladin") return {218 / 255.f, 165 / 255.f, 32 / 255.f, 1};
  if (kind == "warrior") return {1, 0, 0, 1};
  if (kind == "wizard") return {0, 1, 1, 1};
  return engine::kWhite;
}

// The game holds its objects weakly, so those already gone are skipped; with no living player the
// result is null and bullets fly on without hitting.
std::shared_ptr<Combatant> registeredPlayer(const Game& game) {
  for (const auto& weak : game.objects)
    if (auto object = weak.lock(); object && object->isPlayer()) return object;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- Bullet

Bullet::Bullet(Bullets& group, Enemy& shooter) : source(shooter), group_(group) {
  engine::Group& parent = *group.group;
  emitter = engine::newSprite(parent, group.sheet, {flameSequence()});
  emitter->setScale(kTrailScale);
  emitter->fill = flameColor(shooter.type);
  emitter->play();
  image = engine::newImage(parent, shooter.bulletImage, kBulletSize, kBulletSize);
  image->setFillColor(1, 0, 0);
  image->name = "bullet";
}

Bullet::~Bullet() = default;

// Must run after the constructor, once a shared pointer owns the bullet: before that
// weak_from_this() is empty and the listener would never find it.
void Bullet::launch(double x, double y, int direction) {
  const Game& game = group_.game();
  movement.emplace(image, -kFieldMargin, game.cw + kFieldMargin, -kFieldMargin, game.ch + kFieldMargin);
  movement->speedY = 2.0 * direction;
  image->x = x;
  image->y = y;
  followBullet();
  std::weak_ptr<Bullet> weak = weak_from_this();
  // The listener ignores the time it is given and uses the game's own dt. The game is reached only
  // after the bullet has proved to be alive.
  const Game* owningGame = &game;
  listener_ = engine::runtime().addFrameListener(
      [weak, owningGame](double) {
        if (auto self = weak.lock()) self->frame(owningGame->dt());
      },
      image);
}

void Bullet::followBullet() {
  emitter->x = image->x;
  emitter->y = image->y - kTrailOffset;
}

void Bullet::frame(double dt) {
  // In stages where projectiles don't fly, the bullet hangs where it is and carries on later.
  if (removed || !projectilesFly(group_.game().stage())) return;
  movement->move(dt);
  followBullet();
  // Wrapping before the step keeps the angle under 390°: 350 becomes 380, then 20 + 30 = 50.
  image->rotation = std::fmod(image->rotation, 360) + kSpin;
  collisionCheck();
}

// Base damage is 8 × level². At level 10 that is 800; a warrior deals 1000, or 1500 on a crit, and
// a wizard 400. Rolls of 1 to 39 are crits.
Damage Bullet::damageCalc() {
  double n = source.level;
  Damage damage{8 * n * n, false};
  if (source.type == "warrior") {
    damage.amount *= 1.25;
    damage.crit = engine::runtime().rules().random(1, 100) < kCritChance;
    if (damage.crit) damage.amount *= 1.5;
  } else if (source.type == "wizard") {
    damage.amount *= 0.5;
  }
  return damage;
}

bool Bullet::touches(engine::DisplayObject& box) const {
  return boxOverlaps(image->x, image->y, kBulletSize, kBulletSize, box);
}

void Bullet::collisionCheck() {
  if (removed) return;
  Game& game = group_.game();
  // The edges count as outside because they are the very limits launch() gives the movement; a
  // bullet held at its limit would otherwise never go.
  if (image->y <= -kFieldMargin || image->y >= game.ch + kFieldMargin) {
    remove();
    return;
  }
  // Bullets hit only the player, and only while the fight is on.
  if (game.stage() != Stage::fight) return;
  auto player = registeredPlayer(game);
  if (!player || !player->isVisible() || !touches(player->hitBox())) return;
  // The player asks the removed bullet for its damage, so keep it alive.
  auto self = shared_from_this();
  // Removed before the hit is dealt, so that whatever the hit sets off finds this bullet already
  // gone and it can't strike twice.
  remove();
  player->hit(*this);
}

// Safe to call again: the flag is set before anything is torn down. It shortens the owning list,
// so callers must not be looping over that list itself.
void Bullet::remove() {
  if (removed) return;
  // Leaving the list may drop the last owner; stay alive until done.
  auto self = shared_from_this();
  removed = true;
  engine::runtime().removeFrameListener(listener_);
  emitter->pause();
  emitter->removeSelf();
  image->removeSelf();
  std::erase_if(group_.list, [this](const auto& b) { return b.get() == this; });
}

// ---------------------------------------------------------------- Bullets

Bullets::Bullets(Enemy& owner, Game& game)
    : group(engine::newGroup(*owner.group)),
      sheet(flameSheet()),
      owner_(owner),
      game_(game) {
  group->name = "bullets";
}

Bullets::~Bullets() {
  // Removing a bullet needs the runtime to drop its listener; at shutdown the runtime may already
  // be gone.
  if (engine::hasRuntime()) removeAll();
  group->removeSelf();
}

Bullet& Bullets::create(std::optional<double> x, std::optional<double> y, std::optional<int> direction) {
  auto bullet = std::make_shared<Bullet>(*this, owner_);
  const engine::Group& body = *owner_.bot->group;
  bullet->launch(x.value_or(body.x), y.value_or(body.y), direction.value_or(owner_.bulletDir));
  list.push_back(bullet);
  return *bullet;
}

// Does nothing for a bullet that isn't in this list.
void Bullets::remove(Bullet& bullet) {
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& b) { return b.get() == &bullet; });
  if (it != list.end()) bullet.remove();
}

void Bullets::removeAll() {
  // The copy keeps the loop valid while each remove() erases from the real list.
  auto living = list;
  for (auto& bullet : living) bullet->remove();
}

}  // namespace kz
