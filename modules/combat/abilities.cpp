/*
 * Keeps a fighter's level and statistics and refills its resources over time. Experience is a
 * running total that is never spent: checkLevel() compares it with the curve, and each level
 * gained adds an upgrade point and calls updateStats(). That recomputes the statistics from the
 * level, then lets the skills adjust them, then applies the player's shootball and character.
 * Level, experience and points start as copies of the save record, and checkLevel() writes the
 * level and points back.
 */
#include "modules/combat/abilities.h"

#include <cmath>

#include "engine/log.h"
#include "engine/measure.h"
#include "modules/combat/characterdata.h"
#include "modules/combat/character.h"
#include "modules/combat/emitters.h"
#include "modules/core/entities.h"
#include "modules/combat/fighter.h"
#include "modules/combat/mortality.h"
#include "modules/combat/skills.h"
#include "modules/core/sounds.h"

namespace kz {

Abilities::Abilities(Fighter& owner, Game& game)
    : curLevel(game.data.curLevel),
      curXP(game.data.curXP),
      upgradePoints(game.data.upgradePoint),
      health(*owner.mortality),
      owner_(owner),
      game_(game) {}

double Abilities::nextXP(int level) { return 2.0 * std::pow(double(level), 4); }

// The width of the current level: at level 2 it is 32 - 2 = 30. With 12 experience, barXP() gives
// 10 and perXP() about 33.3.
double Abilities::needXP() const { return nextXP(curLevel) - nextXP(curLevel - 1); }

double Abilities::barXP() const { return curXP - nextXP(curLevel - 1); }

double Abilities::perXP() const { return barXP() / needXP() * 100; }

// Armour has diminishing returns: 25 gives 1 - 500 / 525, about 4.76 percent before rounding, and
// 500 gives 50.
int Abilities::bodyArmorPer() const { return int(engine::roundUp((1 - 500 / (500 + bodyArmor)) * 100)); }

void Abilities::refill() {
  health.lastHealth = health.maxHealth;
  health.curHealth = health.maxHealth;
  curShield = maxShield;
  curEnergy = maxEnergy;
}

namespace {

// The level-up burst follows its fighter for a second, 80 units below it.
void levelUpEffect(Fighter& owner) {
  auto& world = *owner.world.group;
  auto burst = engine::newEmitter(world, emitters().levelup);
  burst->x = owner.hitBox().x;
  burst->y = owner.hitBox().y + 80;
  // The timers hold weak pointers, so they neither keep the burst or the body alive nor touch one
  // that is gone.
  std::weak_ptr<engine::Emitter> weak = burst;
  std::weak_ptr<engine::DisplayObject> body = owner.character->group;
  auto& rt = engine::runtime();
  rt.performWithDelay(
      16,
      [weak, body](int) {
        auto e = weak.lock();
        auto b = body.lock();
        if (!e || !b) return;
        e->x = b->x;
        e->y = b->y + 80;
      },
      60, burst);
  rt.after(1000, [weak] {
    if (auto e = weak.lock()) e->removeSelf();
  });
}

}  // namespace

void Abilities::checkLevel() {
  if (curLevel >= maxLevel) return;
  // One large gain can cross several levels: 40 experience at level 1 passes 2 and 32, ending at
  // level 3 with two points.
  while (curXP >= nextXP(curLevel)) {
    // Reached when the last step hit the maximum while experience still exceeds the curve; it ends
    // the loop.
    if (curLevel >= maxLevel) {
      curLevel = maxLevel;
      break;
    }
    ++curLevel;
    ++upgradePoints;
    updateStats();
    game_.data.curLevel = curLevel;
    game_.data.upgradePoint = upgradePoints;
    levelUpEffect(owner_);
    play(Sound::levelUp);
  }
}

// Every value restarts from its base, so repeated calls do not stack the multipliers below.
// Current health, shield and energy are not set here; refill() does that.
void Abilities::updateStats() {
  double v = double(curLevel - 1) * double(curLevel - 1);
  health.maxHealth = 100 + 25 * v;
  maxShield = 100 + 10 * v;
  healthRegen = 4 + v;
  shieldRegen = 4 + v;
  avgDamage = 30 + 8 * v;
  bodyArmor = 25 + 0.08 * v;
  shooterSpeed = 1 + 0.0001 * v;
  moveSpeed = 75;
  critChance = 25;
  critDamage = 1.5;
  xShoot = 1;
  energyRegen = 5;
  doubleStrikeChance = 0;
  if (Skills* skills = owner_.skills())
    for (int id = 1; id <= 8; ++id) skills->skill(id).updateAbility();
  if (!owner_.isPlayer()) return;
  avgDamage *= owner_.sballData.damageFactor(game_.data.curShootball);
  const CharacterData& characters = catalogueOf<CharacterData>(*game_.lang);
  int row = game_.data.curCharacter;
  // At level 3, v is 4 and base health 200; with no skill changes, a Rare man's factor of 1.75
  // makes it 350.
  if (characters.gender(row) == "M")
    health.maxHealth *= characters.rarityFactor(row);
  else
    maxShield *= characters.rarityFactor(row);
}

void Abilities::update(double ms) {
  if (game_.stage() != Stage::fight) return;
  // Each resource ticks up while below its maximum; at the maximum its countdown stands still.
  auto regen = [ms](double& value, double max, double amount, double& countdown, double restart) {
    if (value >= max) return;
    if (!engine::countDown(countdown, ms, engine::Countdown::fallOrAct)) return;
    value = std::min(max, value + amount);
    countdown = restart;
  };
  regen(curEnergy, maxEnergy, energyRegen, energyRegenDelay, 2500);
  regen(curShield, maxShield, shieldRegen, shieldRegenDelay, 2500);
  regen(health.curHealth, health.maxHealth, healthRegen, healthRegenDelay, 5000);
}

}  // namespace kz
