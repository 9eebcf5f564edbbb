#pragma once
// A fighter's statistics: level and experience with the 2·L⁴ curve,
// damage, armour, shield, energy, regeneration and speeds, derived from the
// level, the passive skills, the shootball and the character.

namespace kz {

struct Game;
class Fighter;
class Mortality;

class Abilities {
 public:
  Abilities(Fighter& owner, Game& game);

  int curLevel = 1;
  int maxLevel = 75;
  double curXP = 0;
  int upgradePoints = 0;
  double avgDamage = 30;
  double critChance = 25;
  double critDamage = 1.5;
  double doubleStrikeChance = 0;
  double bodyArmor = 25;
  double moveSpeed = 75;
  double shooterSpeed = 1;
  int xShoot = 1;
  double curShield = 100, maxShield = 100;
  double shieldRegen = 4, shieldRegenDelay = 2500;
  double healthRegen = 4, healthRegenDelay = 5000;
  double curEnergy = 100, maxEnergy = 100;
  double energyRegen = 5, energyRegenDelay = 1000;
  Mortality& health;

  static double nextXP(int level);  // 2 × level⁴
  double needXP() const;
  double barXP() const;
  double perXP() const;
  void checkLevel();
  double shootballSpeed() const { return shooterSpeed * 1.5; }
  int bodyArmorPer() const;
  void refill();
  void updateStats();
  // Regeneration, each frame of a fight.
  void update(double ms);

 private:
  Fighter& owner_;
  Game& game_;
};

}  // namespace kz
