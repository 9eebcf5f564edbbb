#include "engine/emitter.h"
#include "modules/combat/emitters.h"
#include "modules/core/format.h"
#include "modules/combat/spellhelpers.h"
#include "modules/combat/spells.h"
#include "modules/core/sounds.h"

namespace kz {

namespace {

// Rage itself lives with the player and its shootballs, which read the
// spell's level while it is in effect (and fury's immunity once evolved);
// here only its glow on the player.
class RageObjs : public SpellObjs {
 public:
  std::shared_ptr<engine::Emitter> rage, immune;
};

void buildObjs(SkillRecord& r, Player& owner) {
  auto objs = std::make_unique<RageObjs>();
  objs->group = engine::newGroup(*owner.world.group);
  objs->group->name = "rage";
  objs->group->isVisible = false;
  objs->rage = stoppedEmitter(*objs->group, emitters().rage);
  objs->immune = stoppedEmitter(*objs->group, emitters().immune);  // over the glow
  r.objs = std::move(objs);
}

RageObjs& rageObjs(SkillRecord& r) { return static_cast<RageObjs&>(*r.objs); }

void activate(SkillRecord& r, Player& owner) {
  r.active = true;
  r.activeTimeLeft = r.activeTime;
  RageObjs& objs = rageObjs(r);
  objs.rage->start();
  play(Sound::rage);
  objs.immune->start();
  showAtOwner(objs, owner);
}

void active(SkillRecord& r, Player& owner, Entities&, double ms) {
  RageObjs& objs = rageObjs(r);
  followOwner(objs, owner);
  objs.immune->isVisible = r.evolved;
  countDownEffect(r, ms);
}

void deactivate(SkillRecord& r, Player&, Entities&) {
  r.active = false;
  if (r.objs) {
    RageObjs& objs = rageObjs(r);
    objs.rage->stop();
    objs.immune->stop();
    objs.group->isVisible = false;
  }
  r.finish();
}

std::string info(const SkillRecord& r, const Player& owner) {
  // The factor as the percent it adds: 1.05 + 0.15 × level.
  const std::string percent = shortNumber(5 + 15 * std::max(1, r.level));
  return skillInfo(*owner.game.lang, r.evolved ? "rage_e_info_" : "rage_info_", {percent});
}

}  // namespace

SkillFuncs rageFuncs() {
  // The same long cooldown at every level.
  return timedSpellFuncs(buildObjs, activate, active, deactivate,
                         [](const SkillRecord& r) -> double { return r.cooldown; }, info);
}

}  // namespace kz
