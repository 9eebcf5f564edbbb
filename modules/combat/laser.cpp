#include <array>

#include "engine/emitter.h"
#include "engine/measure.h"
#include "modules/combat/emitters.h"
#include "modules/core/format.h"
#include "modules/combat/spellhelpers.h"
#include "modules/combat/spells.h"
#include "modules/core/sounds.h"

namespace kz {

namespace {

constexpr double kBeamWidth = 96, kBeamHeight = 3840;
constexpr double kSideBeamOffset = 150;
constexpr double kStrikeEveryMs = 200;

// Each strike's damage grows with every hit the laser has dealt in this cast.
class LaserObjs : public SpellObjs {
 public:
  LaserObjs(const SkillRecord& record, const Player& owner) : record_(record), owner_(owner) {}

  // The centre beam and its foot; the triple laser adds the side beams and the slanted lines feeding them.
  std::array<std::shared_ptr<engine::Emitter>, 2> centre;
  std::array<std::shared_ptr<engine::Emitter>, 6> sides;
  double nextHit = 0;  // ms until the next strike
  double bonus = 0;    // percent

  Damage damageCalc() override {
    return {owner_.abilities->avgDamage * (0.1 + 0.05 * record_.level) * (1 + bonus / 100), false};
  }

 private:
  const SkillRecord& record_;
  const Player& owner_;
};

void buildObjs(SkillRecord& r, Player& owner) {
  auto objs = std::make_unique<LaserObjs>(r, owner);
  objs->group = engine::newGroup(*owner.world.group);
  objs->group->name = "laserSpell";
  objs->group->isVisible = false;
  engine::Group& g = *objs->group;
  auto part = [&g](const engine::EmitterParams& preset, const char* name, double x, double y, double rotation = 0) {
    auto emitter = stoppedEmitter(g, preset, x, y, rotation);
    emitter->name = name;
    return emitter;
  };
  const Emitters& presets = emitters();
  objs->centre = {part(presets.laser1, "laser1", 0, -760), part(presets.laser2, "laser2", 0, 0)};
  objs->sides = {part(presets.laser1, "laser3", -150, -910),          part(presets.laser2, "laser4", -150, -150),
                 part(presets.laser1, "laser5", 150, -910),           part(presets.laser2, "laser6", 150, -150),
                 part(presets.laserline, "laserline1", -75, -75, -45), part(presets.laserline, "laserline2", 75, -75, 45)};
  r.objs = std::move(objs);
}

LaserObjs& laserObjs(SkillRecord& r) { return static_cast<LaserObjs&>(*r.objs); }

// Percent that each hit adds to the damage of the hits after it.
double bonusPerHit(const SkillRecord& r, int level) { return (r.evolved ? 10 : 5) * level; }

void activate(SkillRecord& r, Player& owner) {
  r.active = true;
  r.activeTimeLeft = r.activeTime;
  LaserObjs& objs = laserObjs(r);
  objs.nextHit = 0;
  objs.bonus = 0;
  play(Sound::laser);
  for (auto& e : objs.centre) e->start();
  if (r.evolved)
    for (auto& e : objs.sides) e->start();
  showAtOwner(objs, owner);
}

// One strike: every beam over a target hits it once, so a target under two
// beams is hit twice, and every hit raises the bonus for the hits after it.
void strike(SkillRecord& r, Player& owner, Entities& world) {
  LaserObjs& objs = laserObjs(r);
  const double x = owner.hitBox().x, y = owner.hitBox().y;
  const int beams = r.evolved ? 3 : 1;
  const double beamX[3] = {x, x - kSideBeamOffset, x + kSideBeamOffset};
  forEachTarget(world, [&](Combatant& target) {
    for (int beam = 0; beam < beams; ++beam) {
      if (!boxOverlaps(beamX[beam], y, kBeamWidth, kBeamHeight, target.hitBox())) continue;
      target.hit(objs);
      objs.bonus += bonusPerHit(r, r.level);
    }
  });
}

void active(SkillRecord& r, Player& owner, Entities& world, double ms) {
  LaserObjs& objs = laserObjs(r);
  followOwner(objs, owner);
  if (engine::countDown(objs.nextHit, ms, engine::Countdown::fallThenAct)) {
    strike(r, owner, world);
    objs.nextHit = kStrikeEveryMs;
  }
  countDownEffect(r, ms);
}

void deactivate(SkillRecord& r, Player&, Entities&) {
  r.active = false;
  if (r.objs) {
    LaserObjs& objs = laserObjs(r);
    for (auto& e : objs.centre) e->stop();
    for (auto& e : objs.sides) e->stop();
    objs.group->isVisible = false;
  }
  r.finish();
}

std::string info(const SkillRecord& r, const Player& owner) {
  const int n = std::max(1, r.level);
  const std::string perSecond = shortNumber(engine::roundDown(owner.abilities->avgDamage * (0.1 + 0.05 * n) * 5));
  const std::string bonus = shortNumber(bonusPerHit(r, n));
  return skillInfo(*owner.game.lang, r.evolved ? "laser_e_info_" : "laser_info_", {perSecond, bonus});
}

}  // namespace

SkillFuncs laserFuncs() {
  return timedSpellFuncs(buildObjs, activate, active, deactivate,
                         cooldownLessPerLevel<1000>, info);
}

}  // namespace kz
