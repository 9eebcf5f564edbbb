#pragma once
// The player's sixteen skills: records kept in step with the save record,
// upgrades with points, evolution, the spell lifecycle and the spell
// buttons of the fight.

#include <array>
#include <memory>
#include <string>

#include "engine/display.h"
#include "modules/combat/skillsdata.h"
#include "modules/core/game.h"

namespace kz {

class Skills;

// A spell's own visuals and working values, built by its first use. A spell
// that deals damage is the source its targets are hit with.
class SpellObjs : public DamageSource {
 public:
  ~SpellObjs() override;
  std::shared_ptr<engine::Group> group;
  Damage damageCalc() override { return {}; }
};

class SkillRecord {
 public:
  SkillRecord(SkillEntry entry, Player& owner, Entities& world, Game& game);

  int id;
  std::string type;
  std::function<std::string()> name;
  std::string image;
  int maxLevel;
  std::vector<int> requiredSkills;
  int row, col;
  int level = 0;
  bool active = false;
  bool evolved = false;
  std::function<std::string()> evolvedName;
  std::string evolvedImage;
  double castCost = 0, cooldown = 0, activeTime = 0;
  double cooldownLeft = 0;
  double activeTimeLeft = 0;
  std::unique_ptr<SpellObjs> objs;

  // The spell's button in the fight HUD.
  std::shared_ptr<engine::Group> hud;
  std::shared_ptr<engine::Polygon> background;
  std::shared_ptr<engine::Image> imageIcon, evolvedIcon;
  std::shared_ptr<engine::Group> cd;
  std::shared_ptr<engine::Polygon> cdBackground;
  std::shared_ptr<engine::Text> cdText;

  bool isSpell() const { return type == "spell"; }
  std::string displayName() const;  // the evolved name once evolved
  std::string infoText() const;
  int upgradeCost() const;
  void upgrade();
  void updateAbility();
  void cast();
  void use();
  void activate();
  void finish();
  void deactivate();
  void activeUpdate(double ms);
  // Redraws the cooldown overlay for the fraction of the cooldown left.
  void redrawCooldown(double fraction);

  Player& owner() { return owner_; }
  const Player& owner() const { return owner_; }
  Entities& world() { return world_; }
  Game& game() { return game_; }

 private:
  friend class Skills;
  void buildButton(engine::Group& parent, const std::string& mask);
  SkillFuncs funcs_;
  Player& owner_;
  Entities& world_;
  Game& game_;
};

class Skills {
 public:
  Skills(Player& owner, Entities& world, Game& game);
  ~Skills();

  std::array<std::unique_ptr<SkillRecord>, 16> list;
  std::array<SkillRecord*, 3> selected{};  // the three spell slots
  std::string mask = "icons/noborder/mask.png";

  SkillRecord& skill(int id);  // 1 to 16
  const SkillRecord& skill(int id) const;

  void createSkill(SkillEntry entry);
  void createSkills();
  void resetSpells();
  bool anyUpgrade(int points) const;
  void update(double ms);
  // Puts a spell into a slot (0 empties it) and into the save record.
  void setSlot(int slot, int spellId);

  // Row of buttons 885 below the HUD's centre: skill 16, then slots 1 to 3.
  static constexpr double kButtonRowY = 885;
  static constexpr double kButtonX[4] = {15, 155, 295, 435};

 private:
  Player& owner_;
  Entities& world_;
  Game& game_;
};

// The rage spell's factor at a level: 1.05 + 0.15 × level.
inline double rageFactorAt(int level) { return 1.05 + 0.15 * level; }

}  // namespace kz
