#include <cmath>

#include "engine/emitter.h"
#include "engine/measure.h"
#include "modules/combat/emitters.h"
#include "modules/core/format.h"
#include "modules/combat/spellhelpers.h"
#include "modules/combat/spells.h"
#include "modules/core/sounds.h"

namespace kz {

namespace {

constexpr double kMissileScale = 0.4;  // the bombs are made at the size they are shown
constexpr double kTopLine = 400;  // the bomb rises no higher
constexpr double kBlastSize = 352;
constexpr double kBombRisePerFrame = 25, kMissileRisePerFrame = 12.5;
constexpr double kBombTurnPerFrame = 20;

double damageFactor(int level, bool evolved) { return evolved ? 6 + 1.5 * level : 3 + 0.75 * level; }

// The bomb (or missile) flies in its own group; the blasts go off on the
// playfield itself, so they stay where the bomb burst.
class GrenadeObjs : public SpellObjs {
 public:
  GrenadeObjs(const SkillRecord& record, const Player& owner) : record_(record), owner_(owner) {}
  ~GrenadeObjs() override {
    if (emitter) emitter->removeSelf();
    if (emitter2) emitter2->removeSelf();
  }

  std::shared_ptr<engine::Image> bomb1, bomb2, missile;
  std::shared_ptr<engine::Emitter> missileFlame;
  std::shared_ptr<engine::Emitter> emitter, emitter2;  // the bomb's blast, the missile's twice as large
  bool exploded = false;

  Damage damageCalc() override {
    return {engine::roundDown(owner_.abilities->avgDamage * damageFactor(record_.level, record_.evolved)), false};
  }

 private:
  const SkillRecord& record_;
  const Player& owner_;
};

std::shared_ptr<engine::Image> scaledImage(engine::Group& parent, const std::string& name, double scale = 1) {
  auto image = engine::newImage(parent, "images/" + name + ".png");
  image->setScale(scale);
  image->name = name;
  return image;
}

void buildObjs(SkillRecord& r, Player& owner) {
  auto objs = std::make_unique<GrenadeObjs>(r, owner);
  engine::Group& field = *owner.world.group;
  objs->group = engine::newGroup(field);
  objs->group->name = "grenadeSpell";
  objs->group->isVisible = false;
  engine::Group& g = *objs->group;
  objs->bomb1 = scaledImage(g, "bomb1");
  objs->bomb2 = scaledImage(g, "bomb2");
  objs->missile = scaledImage(g, "missile", kMissileScale);
  objs->missileFlame = stoppedEmitter(g, emitters().missileFlame);
  objs->missileFlame->y = objs->missile->height() * kMissileScale / 2;  // at the missile's tail
  objs->emitter = stoppedEmitter(field, emitters().explosive);
  objs->emitter2 = stoppedEmitter(field, emitters().explosive);
  objs->emitter2->setScale(2);
  r.objs = std::move(objs);
}

GrenadeObjs& grenadeObjs(SkillRecord& r) { return static_cast<GrenadeObjs&>(*r.objs); }

void activate(SkillRecord& r, Player& owner) {
  r.active = true;
  r.activeTimeLeft = r.activeTime;
  GrenadeObjs& objs = grenadeObjs(r);
  objs.exploded = false;
  showAtOwner(objs, owner);
  objs.group->rotation = 0;
  play(Sound::grenadeThrow);
  if (r.evolved) objs.missileFlame->start();
}

// The bomb blinks between its two frames every 100 ms; the missile shows alone.
void showLooks(SkillRecord& r) {
  GrenadeObjs& objs = grenadeObjs(r);
  objs.missile->isVisible = r.evolved;
  const bool firstFrame = std::fmod(r.activeTimeLeft, 200) > 100;
  objs.bomb1->isVisible = !r.evolved && firstFrame;
  objs.bomb2->isVisible = !r.evolved && !firstFrame;
}

// The bomb spins up to the top line and waits there for its time to run
// out; the missile flies straight and bursts on arrival.
void active(SkillRecord& r, Player&, Entities&, double ms) {
  engine::Group& g = *grenadeObjs(r).group;
  g.y -= (r.evolved ? kMissileRisePerFrame : kBombRisePerFrame) * ms / engine::kFrameMs;
  if (g.y <= kTopLine) {
    g.y = kTopLine;
    if (r.evolved) {
      r.deactivate();
      return;
    }
  } else {
    g.rotation = r.evolved ? 0 : std::fmod(g.rotation, 360) + kBombTurnPerFrame;
  }
  showLooks(r);
  countDownEffect(r, ms);
}

void explode(SkillRecord& r, Entities& world) {
  GrenadeObjs& objs = grenadeObjs(r);
  objs.exploded = true;
  const double x = objs.group->x, y = objs.group->y;
  engine::Emitter& blast = r.evolved ? *objs.emitter2 : *objs.emitter;
  blast.x = x;
  blast.y = y;
  blast.start();
  play(Sound::grenadeBlast);
  const double size = kBlastSize * (r.evolved ? 2 : 1);
  hitTargetsIn(world, objs, x, y, size, size);
}

// Wherever the grenade is when its effect ends (on time, on arrival or
// when the spells are reset), it bursts there, once.
void deactivate(SkillRecord& r, Player&, Entities& world) {
  r.active = false;
  if (r.objs) {
    GrenadeObjs& objs = grenadeObjs(r);
    if (!objs.exploded) explode(r, world);
    objs.missileFlame->stop();
    objs.group->isVisible = false;
  }
  r.finish();
}

std::string info(const SkillRecord& r, const Player& owner) {
  const std::string damage =
      shortNumber(engine::roundDown(owner.abilities->avgDamage * damageFactor(std::max(1, r.level), r.evolved)));
  return skillInfo(*owner.game.lang, r.evolved ? "bomb_e_info_" : "bomb_info_", {damage});
}

}  // namespace

SkillFuncs grenadeFuncs() {
  return timedSpellFuncs(buildObjs, activate, active, deactivate,
                         cooldownLessPerLevel<500>, info);
}

}  // namespace kz
