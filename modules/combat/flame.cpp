#include "engine/emitter.h"
#include "engine/measure.h"
#include "modules/combat/bot.h"
#include "modules/combat/character.h"
#include "modules/combat/emitters.h"
#include "modules/core/format.h"
#include "modules/combat/spellhelpers.h"
#include "modules/combat/spells.h"
#include "modules/core/sounds.h"

namespace kz {

namespace {

constexpr double kJetWidth = 192, kJetHeight = 3840;
constexpr double kStrikeEveryMs = 200;

double damageFactor(int level) { return 0.5 + 0.1 * level; }

// Percent of the target's maximum health per 200 ms tick; the ice burns twice as hard.
double burnPercent(int level, bool evolved) { return (evolved ? 0.2 : 0.1) * level; }

// The jet strikes every 200 ms and sets what it strikes on fire.
class FlameObjs : public SpellObjs {
 public:
  FlameObjs(const SkillRecord& record, const Player& owner) : record_(record), owner_(owner) {}

  std::shared_ptr<engine::Emitter> flame, ice;
  double nextHit = 0;  // ms until the next strike

  Damage damageCalc() override { return {owner_.abilities->avgDamage * damageFactor(record_.level), false}; }

 private:
  const SkillRecord& record_;
  const Player& owner_;
};

void buildObjs(SkillRecord& r, Player& owner) {
  auto objs = std::make_unique<FlameObjs>(r, owner);
  objs->group = engine::newGroup(*owner.world.group);
  objs->group->name = "flame";
  objs->group->isVisible = false;
  objs->flame = stoppedEmitter(*objs->group, emitters().flame);
  objs->ice = stoppedEmitter(*objs->group, emitters().ice);
  r.objs = std::move(objs);
}

FlameObjs& flameObjs(SkillRecord& r) { return static_cast<FlameObjs&>(*r.objs); }

// The strike timer carries over from the last cast, so a later cast may
// wait up to 200 ms for its first strike.
void activate(SkillRecord& r, Player& owner) {
  r.active = true;
  r.activeTimeLeft = r.activeTime;
  FlameObjs& objs = flameObjs(r);
  (r.evolved ? objs.ice : objs.flame)->start();
  play(Sound::flame);
  showAtOwner(objs, owner);
}

// A struck target takes the hit, then catches fire; the ice also stops its drift.
template <class Target>
void strikeTarget(const SkillRecord& r, FlameObjs& objs, Target& target, Movement& body) {
  target.hit(objs);
  target.burn(burnPercent(r.level, r.evolved));
  if (r.evolved) body.velX = body.velY = 0;
}

void strike(SkillRecord& r, Player& owner, Entities& world) {
  FlameObjs& objs = flameObjs(r);
  const double x = owner.hitBox().x, y = owner.hitBox().y;
  if (world.enemies) {
    // A hit that kills takes the enemy out of the list: walk a copy.
    const auto enemies = world.enemies->list;
    for (const auto& enemy : enemies)
      if (enemy && !enemy->removed && boxOverlaps(x, y, kJetWidth, kJetHeight, enemy->hitBox()))
        strikeTarget(r, objs, *enemy, enemy->bot->movement);
  }
  Boss* boss = world.boss.get();
  if (boss && boss->isVisible() && boxOverlaps(x, y, kJetWidth, kJetHeight, boss->hitBox()))
    strikeTarget(r, objs, *boss, boss->character->movement);
}

void active(SkillRecord& r, Player& owner, Entities& world, double ms) {
  FlameObjs& objs = flameObjs(r);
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
    FlameObjs& objs = flameObjs(r);
    objs.flame->stop();
    objs.ice->stop();
    objs.group->isVisible = false;
  }
  r.finish();
}

std::string info(const SkillRecord& r, const Player& owner) {
  const int n = std::max(1, r.level);
  const std::string perSecond = shortNumber(engine::roundDown(owner.abilities->avgDamage * damageFactor(n) * 5));
  // Five ticks a second: the burn per second as a percent of maximum health.
  const std::string burn = shortNumber(burnPercent(n, r.evolved) * 5);
  return skillInfo(*owner.game.lang, r.evolved ? "flame_e_info_" : "flame_info_", {perSecond, burn});
}

}  // namespace

SkillFuncs flameFuncs() {
  return timedSpellFuncs(buildObjs, activate, active, deactivate,
                         cooldownLessPerLevel<1000>, info);
}

}  // namespace kz
