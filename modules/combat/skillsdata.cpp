/*
 * Assembles the skill catalogue: passive skills from a stat effect paired with a description,
 * spells from their numbers and a set of operations. The two property builders fill the data, and
 * the spell one starts from the passive one. Effects work on the player's abilities, while
 * descriptions recompute the same figures from the level, so a changed factor has to be changed in
 * both places. Name functions keep a reference to the game, which must outlive the entries.
 */
#include "modules/combat/skillsdata.h"

#include "engine/measure.h"
#include "modules/combat/abilities.h"
#include "modules/core/format.h"
#include "modules/combat/mortality.h"
#include "modules/combat/player.h"
#include "modules/combat/skills.h"
#include "modules/combat/spells.h"
#include "modules/core/sounds.h"

namespace kz {

namespace {

// A description names the current level's effect; an unlearnt skill describes level 1.
int shownLevel(const SkillRecord& r) { return std::max(1, r.level); }

std::string num(double n) { return shortNumber(n); }

SkillProps passive(Game& game, int id, const char* nameKey, const char* image, int maxLevel, std::vector<int> requiredSkills,
                   int row, int col) {
  SkillProps p;
  p.id = id;
  p.type = "basic";
  // Looks the text up at each call, so a change of language shows at once. The key is kept as a
  // bare pointer and must stay valid, as the string literals passed here do.
  p.name = [&game, nameKey] { return game.text(nameKey); };
  p.image = image;
  p.maxLevel = maxLevel;
  p.requiredSkills = std::move(requiredSkills);
  p.row = row;
  p.col = col;
  return p;
}

SkillProps spell(Game& game, int id, const char* nameKey, const char* evolvedKey, const char* image,
                 const char* evolvedImage, double castCost, double cooldown, double activeTime, int maxLevel,
                 std::vector<int> requiredSkills, int row, int col) {
  SkillProps p = passive(game, id, nameKey, image, maxLevel, std::move(requiredSkills), row, col);
  // SkillRecord::isSpell compares this exact string, and buttons, slots and evolution depend on
  // it.
  p.type = "spell";
  p.evolvedName = [&game, evolvedKey] { return game.text(evolvedKey); };
  p.evolvedImage = evolvedImage;
  p.castCost = castCost;
  p.cooldown = cooldown;
  p.activeTime = activeTime;
  return p;
}

// The first level costs 1 point and the fifth 5, so five levels take 15 in all.
int levelPlusOne(const SkillRecord& r, const Player&) { return r.level + 1; }

// A passive skill's three operations from its effect and its description.
SkillFuncs passiveFuncs(std::function<void(int level, Abilities&)> effect,
                        std::function<std::string(const TextTable&, int n)> info) {
  // The cast and use operations stay empty, so casting a passive skill does nothing.
  SkillFuncs f;
  f.upgradeCost = levelPlusOne;
  // Takes the real level, so an unlearnt skill adds nothing, whereas the description below shows
  // level 1. The effects multiply current values, so a second run without a reset would compound
  // them.
  f.updateAbility = [effect](const SkillRecord& r, Player& owner) { effect(r.level, *owner.abilities); };
  f.infoText = [info](const SkillRecord& r, const Player& owner) { return info(*owner.game.lang, shownLevel(r)); };
  return f;
}

std::vector<SkillEntry> passiveSkills(Game& game) {
  std::vector<SkillEntry> out;
  // The bonus grows with the square of the level: level 3 adds 0.1 × 9, or 90%, and the
  // description shows 10 × 9 = 90.
  out.push_back({passive(game, 1, "damage", "Damage.png", 5, {}, 1, 2),
                 passiveFuncs([](int l, Abilities& a) { a.avgDamage += a.avgDamage * 0.1 * l * l; },
                              [](const TextTable& t, int n) { return skillInfo(t, "damage_info_", {num(10 * n * n)}); })});
  out.push_back({passive(game, 2, "shield", "Shield.png", 5, {1}, 2, 1),
                 passiveFuncs(
                     [](int l, Abilities& a) {
                       // At level 2 the shield grows by 48% and its regeneration by 20%, since
                       // only the first term is squared.
                       a.maxShield += a.maxShield * 0.12 * l * l;
                       a.shieldRegen += a.shieldRegen * 0.1 * l;
                     },
                     [](const TextTable& t, int n) {
                       return skillInfo(t, "shield_info_", {num(12 * n * n), num(10 * n)});
                     })});
  out.push_back({passive(game, 3, "crit_chance", "Crit.png", 5, {1}, 2, 2),
                 passiveFuncs(
                     [](int l, Abilities& a) {
                       // Both are flat additions. At level 4 the chance gains 16 and the crit
                       // damage 0.4, which the description shows as 40.
                       a.critChance += l * l;
                       a.critDamage += 0.1 * l;
                     },
                     [](const TextTable& t, int n) { return skillInfo(t, "crit_info_", {num(n * n), num(10 * n)}); })});
  out.push_back({passive(game, 4, "health", "Health.png", 5, {1}, 2, 3),
                 passiveFuncs(
                     [](int l, Abilities& a) {
                       // Level 5 adds 0.08 × 25 = 2 times the maximum, tripling it, and half again
                       // to the regeneration.
                       a.health.maxHealth += a.health.maxHealth * 0.08 * l * l;
                       a.healthRegen += a.healthRegen * 0.1 * l;
                     },
                     [](const TextTable& t, int n) {
                       return skillInfo(t, "health_info_", {num(8 * n * n), num(10 * n)});
                     })});
  out.push_back({passive(game, 5, "agility", "Agility.png", 5, {2}, 3, 1),
                 passiveFuncs(
                     [](int l, Abilities& a) {
                       a.moveSpeed += 10 * l;
                       a.energyRegen += l;
                     },
                     [](const TextTable& t, int n) { return skillInfo(t, "agility_info_", {num(10 * n), num(n)}); })});
  // Two required skills: both shield and health need at least one level before this can be learnt.
  out.push_back({passive(game, 6, "armor", "Armor.png", 5, {2, 4}, 3, 2),
                 passiveFuncs([](int l, Abilities& a) { a.bodyArmor += a.bodyArmor * 0.12 * l * l; },
                              [](const TextTable& t, int n) { return skillInfo(t, "armor_info_", {num(12 * n * n)}); })});
  out.push_back({passive(game, 7, "shooter", "Shooter.png", 5, {4}, 3, 3),
                 passiveFuncs(
                     [](int l, Abilities& a) {
                       // Linear, unlike the squared bonuses: level 5 adds 125%.
                       a.shooterSpeed += a.shooterSpeed * 0.25 * l;
                       a.doubleStrikeChance = 6 * l;  // set, not added
                     },
                     [](const TextTable& t, int n) { return skillInfo(t, "shooter_info_", {num(25 * n), num(6 * n)}); })});
  SkillEntry xShoot{passive(game, 8, "x_shoot", "XShoot.png", 2, {5, 6, 7}, 4, 2),
                    passiveFuncs([](int l, Abilities& a) { a.xShoot += l; },
                                 [](const TextTable& t, int n) { return skillInfo(t, "x_shoot_info_", {num(n)}); })};
  // Replaces the usual cost with the cube of the next level: 1 point for the first level and 8 for
  // the second.
  xShoot.funcs.upgradeCost = [](const SkillRecord& r, const Player&) { return (r.level + 1) * (r.level + 1) * (r.level + 1); };
  out.push_back(std::move(xShoot));
  return out;
}

// The shootballer switches the player's own firing on and off; switching
// off starts its cooldown, switching on starts a quick burst.
SkillFuncs shootballerFuncs() {
  SkillFuncs f;
  f.upgradeCost = [](const SkillRecord&, const Player&) { return 0; };
  // Needs its own cast because the general one refuses a spell that is already active, and here a
  // second cast is what switches it off.
  f.cast = [](SkillRecord& r, Player& owner) {
    if (!engine::runOut(r.cooldownLeft)) return;
    if (r.active) {
      r.deactivate();
      // The deactivate of this spell does not call finish, so the cooldown has to be started here.
      r.finish();
    } else if (owner.abilities->curEnergy >= r.castCost) {
      // The general cast is bypassed, so the energy is taken here; switching off is free.
      owner.abilities->curEnergy -= r.castCost;
      r.use();
    }
  };
  f.use = [](SkillRecord& r, Player& owner) {
    r.activate();
    play(Sound::shootballer);
    // A shooterSpeed of 2.5 gives 7.5, rounded up to 8 bonus shots.
    owner.bonusShoot = int(engine::roundUp(owner.abilities->shooterSpeed * 3));
  };
  f.activate = [](SkillRecord& r, Player&) { r.active = true; };
  f.deactivate = [](SkillRecord& r, Player& owner, Entities&) {
    r.active = false;
    owner.bonusShoot = 0;
  };
  // Equals the cooldown in the catalogue entry, so the button's overlay starts at full height;
  // keep the two equal.
  f.finish = [](SkillRecord& r, Player&) { r.cooldownLeft = 3000; };
  // There is no countdown: the spell stays on until it is cast again or the spells are reset.
  f.active = [](SkillRecord&, Player&, Entities&, double) {};
  f.infoText = [](const SkillRecord&, const Player& owner) {
    const Abilities& a = *owner.abilities;
    // Counts one shot more than bonusShoot, so a shooterSpeed of 2.5 reads as 9.
    std::string burst = num(engine::roundUp(a.shooterSpeed * 3) + 1);
    // Cuts the interval to hundredths: a shooterSpeed of 3 gives 33.3, then 33, then 0.33. The
    // speed must not be zero.
    std::string every = num(engine::roundDown(100 / a.shooterSpeed) / 100);
    // A tenth either way, rounded down: an average of 25 reads 22-27.
    std::string damage = num(engine::roundDown(a.avgDamage * 0.9)) + "-" + num(engine::roundDown(a.avgDamage * 1.1));
    return skillInfo(*owner.game.lang, "shootballer_info_", {burst, every, damage});
  };
  return f;
}

}  // namespace

// Passive skills fill ids 1 to 8 and the spells follow. The numbers after a spell's icons are
// energy cost, cooldown, active time and top level, then the required ids and the panel cell.
std::vector<SkillEntry> SkillsData(Game& game) {
  std::vector<SkillEntry> out = passiveSkills(game);
  // Has no requirements and opens the laser, grenade and barrier, each of which opens one further
  // spell.
  out.push_back({spell(game, 9, "heal", "recover", "Heal1.png", "Heal2.png", 20, 10000, 0, 5, {}, 1, 6), healFuncs()});
  out.push_back(
      {spell(game, 10, "laser", "triple_laser", "Laser1.png", "Laser2.png", 25, 12000, 4000, 5, {9}, 2, 5), laserFuncs()});
  out.push_back(
      {spell(game, 11, "grenade", "missile", "Grenade1.png", "Grenade2.png", 15, 8000, 2500, 5, {9}, 2, 6), grenadeFuncs()});
  out.push_back({spell(game, 12, "barrier", "r_barrier", "Barrier1.png", "Barrier2.png", 40, 30000, 15000, 5, {9}, 2, 7),
                 barrierFuncs()});
  out.push_back(
      {spell(game, 13, "flame", "iced_flame", "Flame1.png", "Flame2.png", 20, 16000, 4000, 5, {10}, 3, 5), flameFuncs()});
  // The active time limits how long the evolved magnet pulls; unevolved, the bomb bursts as soon
  // as it reaches the top line.
  out.push_back({spell(game, 14, "splitter", "magnet", "Split1.png", "Split3.png", 30, 18000, 5000, 5, {11}, 3, 6),
                 splitterFuncs()});
  out.push_back({spell(game, 15, "rage", "fury", "Rage1.png", "Rage2.png", 50, 40000, 12000, 5, {12}, 3, 7), rageFuncs()});
  // Uses one name and one icon for both looks. The zero active time has no effect, because nothing
  // in this spell's operations reads it.
  out.push_back({spell(game, 16, "shootballer", "shootballer", "Shoot.png", "Shoot.png", 10, 3000, 0, 1, {}, 4, 6),
                 shootballerFuncs()});
  return out;
}

}  // namespace kz
