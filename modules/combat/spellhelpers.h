#pragma once
// What the spells share: where they stand, how their effect counts down and
// how their hit areas find the targets on the field.

#include <cmath>
#include <functional>
#include <memory>

#include "engine/emitter.h"
#include "engine/measure.h"
#include "modules/combat/abilities.h"
#include "modules/combat/boss.h"
#include "modules/combat/enemies.h"
#include "modules/combat/enemy.h"
#include "modules/core/entities.h"
#include "modules/combat/player.h"
#include "modules/combat/skills.h"

namespace kz {

// Every enemy on the field in list order, then the boss while it is shown.
// A hit that kills takes an enemy out of the list, so the pass runs over a
// copy and skips an enemy that an earlier hit of the same pass removed.
template <class Visit>
void forEachTarget(Entities& world, Visit&& visit) {
  if (world.enemies) {
    const auto enemies = world.enemies->list;
    for (const auto& enemy : enemies)
      if (enemy && !enemy->removed) visit(static_cast<Combatant&>(*enemy));
  }
  if (world.boss && world.boss->isVisible()) visit(static_cast<Combatant&>(*world.boss));
}

// Hits every target whose hit box overlaps the box, with the spell as the source.
inline void hitTargetsIn(Entities& world, SpellObjs& source, double x, double y, double width, double height) {
  forEachTarget(world, [&](Combatant& target) {
    if (boxOverlaps(x, y, width, height, target.hitBox())) target.hit(source);
  });
}

// A spell's visuals start on the player, drawn over the playfield and under the characters.
inline void showAtOwner(SpellObjs& objs, Player& owner) {
  objs.group->x = owner.hitBox().x;
  objs.group->y = owner.hitBox().y;
  objs.group->isVisible = true;
  objs.group->toBack();
}

inline void followOwner(SpellObjs& objs, Player& owner) {
  objs.group->x = owner.hitBox().x;
  objs.group->y = owner.hitBox().y;
}

// The end of every frame of an effect: the time left runs down, and a frame
// that begins with none left ends the effect.
inline void countDownEffect(SkillRecord& record, double ms) {
  if (engine::countDown(record.activeTimeLeft, ms, engine::Countdown::fallOrAct)) record.deactivate();
}

// Energy, cooldown and an effect not already running decide whether a cast goes ahead.
inline bool canCast(const SkillRecord& record, const Player& owner) {
  return engine::runOut(record.cooldownLeft) && !record.active && owner.abilities->curEnergy >= record.castCost;
}

// Learning and each further level cost the next level's number in points; evolving at level 5 costs 6.
inline int nextLevelCost(const SkillRecord& record, const Player&) { return record.level + 1; }

// The spell's `use`: its visuals and working values are built by the first
// cast and kept for all later ones.
inline std::function<void(SkillRecord&, Player&)> buildOnceThenActivate(void (*build)(SkillRecord&, Player&)) {
  return [build](SkillRecord& record, Player& owner) {
    if (!record.objs) build(record, owner);
    record.activate();
  };
}

// Most spells' cooldown: their base, less a fixed step for every level.
template <int kMsPerLevel>
double cooldownLessPerLevel(const SkillRecord& r) {
  return r.cooldown - double(kMsPerLevel) * r.level;
}

// The operations of a spell whose effect lasts a while: built at its first
// use, then its own activate, per-frame work and end, and the cooldown it
// leaves when it ends.
inline SkillFuncs timedSpellFuncs(void (*build)(SkillRecord&, Player&), void (*activate)(SkillRecord&, Player&),
                                  void (*active)(SkillRecord&, Player&, Entities&, double),
                                  void (*deactivate)(SkillRecord&, Player&, Entities&),
                                  double (*cooldownAfter)(const SkillRecord&),
                                  std::string (*info)(const SkillRecord&, const Player&)) {
  SkillFuncs f;
  f.upgradeCost = nextLevelCost;
  f.use = buildOnceThenActivate(build);
  f.activate = activate;
  f.active = active;
  f.deactivate = deactivate;
  f.finish = [cooldownAfter](SkillRecord& r, Player&) { r.cooldownLeft = cooldownAfter(r); };
  f.infoText = info;
  return f;
}

// Emitters are built waiting for the spell to start them.
inline std::shared_ptr<engine::Emitter> stoppedEmitter(engine::Group& parent, const engine::EmitterParams& preset,
                                                       double x = 0, double y = 0, double rotation = 0) {
  auto emitter = engine::newEmitter(parent, preset);
  emitter->x = x;
  emitter->y = y;
  emitter->rotation = rotation;
  emitter->stop();
  return emitter;
}

}  // namespace kz
