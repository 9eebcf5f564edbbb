#include <algorithm>

#include "modules/combat/abilities.h"
#include "modules/core/format.h"
#include "modules/combat/mortality.h"
#include "modules/combat/spellhelpers.h"
#include "modules/combat/spells.h"
#include "modules/core/sounds.h"

namespace kz {

namespace {

struct HealAmounts {
  double health = 0, shield = 0;
};

// Twice the regeneration per level; the evolved form doubles both and also
// restores the shield.
HealAmounts healAmounts(const Abilities& a, int level, bool evolved) {
  double factor = level * 2 * (evolved ? 2 : 1);
  return {a.healthRegen * factor, a.shieldRegen * factor};
}

void heal(SkillRecord& r, Player& owner) {
  Abilities& a = *owner.abilities;
  HealAmounts amounts = healAmounts(a, r.level, r.evolved);
  if (r.evolved) a.curShield = std::min(a.maxShield, a.curShield + amounts.shield);
  Mortality& vitals = *owner.mortality;
  vitals.curHealth = std::min(vitals.maxHealth, vitals.curHealth + amounts.health);
  play(Sound::heal);
}

}  // namespace

// Heal is instant: a cast heals at once and goes straight to its cooldown,
// so the spell is never in effect.
SkillFuncs healFuncs() {
  SkillFuncs f;
  f.upgradeCost = nextLevelCost;
  f.cast = [](SkillRecord& r, Player& owner) {
    if (!canCast(r, owner)) return;
    owner.abilities->curEnergy -= r.castCost;
    r.use();
    r.finish();
  };
  f.use = heal;
  f.activate = [](SkillRecord&, Player&) {};
  f.active = [](SkillRecord&, Player&, Entities&, double) {};
  f.deactivate = [](SkillRecord&, Player&, Entities&) {};
  f.finish = [](SkillRecord& r, Player&) { r.cooldownLeft = cooldownLessPerLevel<500>(r); };
  f.infoText = [](const SkillRecord& r, const Player& owner) {
    const TextTable& lang = *owner.game.lang;
    HealAmounts amounts = healAmounts(*owner.abilities, std::max(1, r.level), r.evolved);
    if (!r.evolved) return skillInfo(lang, "heal_info_", {shortNumber(amounts.health)});
    return skillInfo(lang, "heal_e_info_", {shortNumber(amounts.health), shortNumber(amounts.shield)});
  };
  return f;
}

}  // namespace kz
