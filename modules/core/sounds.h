#pragma once
// The game's sound effects: their names in the bank, how many of each may
// sound at once, how soon one may start again and what gives way to what.

#include <string_view>
#include <vector>

#include "modules/core/data.h"

namespace kz {

enum class Sound {
  // a fight
  shotBase, shotCommon, shotRare, shotEpic, shotLegendary, hit, crit, enemyShot, rain, enemyFall, hurt, beaten,
  revive, wave, bossAppear, bossRain, bossLine, bossRage, bossBeaten, levelPassed, xp, levelUp, coins,
  // spells
  heal, laser, grenadeThrow, grenadeBlast, barrierUp, barrierBurst, flame, splitter, rage, shootballer, spellLocked,
  // screens
  press, sheetOpen, sheetClose, pageTurn, upgrade, slot, notice, question, volumeSample,
  // the collection
  purchase, tick, stop, rewardBase, rewardCommon, rewardRare, rewardEpic, rewardLegendary, openAgain, sale,
  advertReward,
};

std::string_view soundName(Sound sound);
// Every effect's name, in the order above.
const std::vector<std::string_view>& soundNames();

// Names the bank and tells the engine every effect's limits.
void defineSounds();
void play(Sound sound);

// The player's shot sounds by its shootball's rarity; a reward by the rarity drawn (1 Base to 5 Legendary).
Sound shotSound(std::string_view rarity);
Sound rewardSound(int rarity);

// Effects play at 1 − soundVolume/100, and not at all while muted.
double effectsVolume(const SaveRecord& data);
// The theme plays at 1 − musicVolume/100, and not at all while muted.
double themeVolume(const SaveRecord& data);

}  // namespace kz
