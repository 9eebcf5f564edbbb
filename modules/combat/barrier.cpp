#include <cmath>

#include "engine/measure.h"
#include "modules/combat/bullets.h"
#include "modules/core/format.h"
#include "modules/combat/shootballs.h"
#include "modules/combat/spellhelpers.h"
#include "modules/combat/spells.h"
#include "modules/core/sounds.h"

namespace kz {

namespace {

constexpr double kReach = 150;  // beyond a projectile's own width
constexpr int kExplosionFrames = 36;

// Shots the barrier blocks before it breaks: per level 10 and one for every
// 200 of body armour (evolved 20, and one for every 100).
int capacity(int level, bool evolved, double bodyArmor) {
  if (evolved) return 20 * level + int(engine::roundDown(bodyArmor / 100)) * level;
  return 10 * level + int(engine::roundDown(bodyArmor / 200)) * level;
}

// The bubble moves with the player; its burst is drawn on the playfield,
// five times its sheet's size, resting on its last frame between bursts.
class BarrierObjs : public SpellObjs {
 public:
  ~BarrierObjs() override {
    if (barrierExplosion) barrierExplosion->removeSelf();
  }

  std::shared_ptr<engine::Sprite> barrier, barrierExplosion;
  int hit = 0;  // shots it can still block

  // Blocks a projectile close enough to the bubble's centre, and counts it.
  bool collision(const engine::DisplayObject& projectile) {
    const double distance = std::hypot(projectile.x - group->x, projectile.y - group->y);
    if (distance > projectile.width() + kReach) return false;
    --hit;
    return true;
  }
};

void buildObjs(SkillRecord& r, Player& owner) {
  auto objs = std::make_unique<BarrierObjs>();
  engine::Group& field = *owner.world.group;
  objs->group = engine::newGroup(field);
  objs->group->name = "barrierSpell";
  objs->group->isVisible = false;
  objs->barrier = engine::newSprite(*objs->group, engine::newImageSheet("images/barrier.png", 340, 340, 10),
                                    {{"barrier", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 400, 0}});
  objs->barrier->name = "barrier";
  objs->barrier->play();
  std::vector<int> explosionFrames;
  for (int frame = 1; frame <= kExplosionFrames; ++frame) explosionFrames.push_back(frame);
  objs->barrierExplosion = engine::newSprite(
      field, engine::newImageSheet("images/barrier_explosion.png", 200, 200, kExplosionFrames),
      {{"explosion", explosionFrames, 1000, 1}});
  objs->barrierExplosion->name = "barrierExplosion";
  objs->barrierExplosion->setScale(5);
  objs->barrierExplosion->setFrame(kExplosionFrames);
  r.objs = std::move(objs);
}

BarrierObjs& barrierObjs(SkillRecord& r) { return static_cast<BarrierObjs&>(*r.objs); }

void activate(SkillRecord& r, Player& owner) {
  r.active = true;
  r.activeTimeLeft = r.activeTime * (r.evolved ? 2 : 1);
  BarrierObjs& objs = barrierObjs(r);
  objs.hit = capacity(r.level, r.evolved, owner.abilities->bodyArmor);
  play(Sound::barrierUp);
  if (r.evolved)
    objs.barrier->setFillColor(0.2, 0.2, 1);
  else
    objs.barrier->setFillColor(1, 1, 1);
  showAtOwner(objs, owner);
}

// Every enemy bullet and boss shootball in reach leaves its list; each
// pass runs over a copy of the list it shortens.
void blockShots(BarrierObjs& objs, Entities& world) {
  if (world.enemies) {
    const auto enemies = world.enemies->list;
    for (const auto& enemy : enemies) {
      if (!enemy || !enemy->bullets) continue;
      const auto bullets = enemy->bullets->list;
      for (const auto& bullet : bullets)
        if (!bullet->removed && objs.collision(*bullet->image)) bullet->remove();
    }
  }
  if (world.boss && world.boss->shootballs) {
    const auto balls = world.boss->shootballs->list;
    for (const auto& ball : balls)
      if (!ball->removed && objs.collision(*ball->image)) ball->remove();
  }
}

void burst(BarrierObjs& objs, Player& owner) {
  engine::Sprite& explosion = *objs.barrierExplosion;
  explosion.x = owner.hitBox().x;
  explosion.y = owner.hitBox().y;
  explosion.setSequence("explosion");
  explosion.setFrame(1);
  explosion.play();
  play(Sound::barrierBurst);
}

// The barrier ends once, when its time is over or when it has blocked its
// last shot, whichever comes first, and bursts as it goes.
void active(SkillRecord& r, Player& owner, Entities& world, double ms) {
  BarrierObjs& objs = barrierObjs(r);
  followOwner(objs, owner);
  blockShots(objs, world);
  if (engine::countDown(r.activeTimeLeft, ms, engine::Countdown::fallOrAct)) {
    r.deactivate();
    burst(objs, owner);
    return;
  }
  if (objs.hit <= 0) {
    burst(objs, owner);
    r.deactivate();
  }
}

// The evolved barrier refills the shield whenever it ends in effect:
// broken, timed out or cut short by a reset.
void deactivate(SkillRecord& r, Player& owner, Entities&) {
  const bool wasInEffect = r.active;
  r.active = false;
  if (r.objs) barrierObjs(r).group->isVisible = false;
  if (r.evolved && wasInEffect) owner.abilities->curShield = owner.abilities->maxShield;
  r.finish();
}

std::string info(const SkillRecord& r, const Player& owner) {
  const std::string blocks = shortNumber(capacity(std::max(1, r.level), r.evolved, owner.abilities->bodyArmor));
  return skillInfo(*owner.game.lang, r.evolved ? "barrier_e_info_" : "barrier_info_", {blocks});
}

}  // namespace

SkillFuncs barrierFuncs() {
  return timedSpellFuncs(buildObjs, activate, active, deactivate,
                         cooldownLessPerLevel<2500>, info);
}

}  // namespace kz
