#pragma once
// The catalogue of the sixteen skills: each entry's data (props) and its
// operations (funcs). Entries 1 to 8 are passive skills, 9 to 16 spells.

#include <functional>
#include <string>
#include <vector>

namespace kz {

struct Game;
class Player;
class Entities;
class SkillRecord;

struct SkillProps {
  int id = 0;
  std::string type;                   // "basic" or "spell"
  std::function<std::string()> name;  // from the active text table at the moment of the call
  std::string image;                  // icon under "icons/noborder/"
  int maxLevel = 5;
  std::vector<int> requiredSkills;
  int row = 1, col = 1;  // cell in the skills panel's tree
  // Spells only.
  std::function<std::string()> evolvedName;
  std::string evolvedImage;
  double castCost = 0;
  double cooldown = 0;    // ms
  double activeTime = 0;  // ms
};

struct SkillFuncs {
  std::function<std::string(const SkillRecord&, const Player&)> infoText;
  std::function<int(const SkillRecord&, const Player&)> upgradeCost;
  // Passive skills: adds the level's effect to freshly reset stats.
  std::function<void(const SkillRecord&, Player&)> updateAbility;
  // Spells.
  std::function<void(SkillRecord&, Player&)> cast, use, activate, finish;
  std::function<void(SkillRecord&, Player&, Entities&)> deactivate;
  std::function<void(SkillRecord&, Player&, Entities&, double ms)> active;
};

struct SkillEntry {
  SkillProps props;
  SkillFuncs funcs;
};

// In id order, 1 to 16; names read `game.lang` when called.
std::vector<SkillEntry> SkillsData(Game& game);

}  // namespace kz
