/*
 * Ties each Sound to its name in the bank and its playing limits through one constant table,
 * indexed by the enumerator's value. defineSounds gives the engine the bank and the limits, so it
 * comes before play, which passes on nothing but a name. A compile-time check holds the table to
 * the enum's order. The remaining functions choose a sound from a rarity or turn the saved
 * settings into a volume.
 */
#include "modules/core/sounds.h"

#include <array>
#include <string>

#include "art/manifest.h"
#include "engine/assets.h"
#include "engine/effects.h"

namespace kz {

namespace {

// Priorities: 0 what a fight makes many times a second, 1 an action's own
// sound, 2 what tells the player something, 3 what must always be heard
// (the player hurt, the boss's ultimates).
struct Entry {
  // Repeats the row's own position as an enumerator, so that inOrder can compare the two; lookups
  // go by position and never read it.
  Sound sound;
  std::string_view name;
  engine::EffectRule rule;
};

// A 60 ms gap lets one sound start about 16 times a second at most, however many shots are fired.
constexpr engine::EffectRule kRapid{.voices = 2, .gapMs = 60, .priority = 0};
constexpr engine::EffectRule kAction{.voices = 2, .gapMs = 80, .priority = 1};
constexpr engine::EffectRule kNews{.voices = 1, .gapMs = 200, .priority = 2};
constexpr engine::EffectRule kAlarm{.voices = 1, .gapMs = 150, .priority = 3};
// Same priority as kNews, but with two voices and a shorter gap: two presses 100 ms apart can both
// sound, while kNews would still be within its 200 ms.
constexpr engine::EffectRule kScreen{.voices = 2, .gapMs = 50, .priority = 2};

// A new sound needs an enumerator, a row at the same position and a larger size here. If the size
// is raised without a row, the spare last entry is zero-filled and reads as shotBase, which
// inOrder rejects.
constexpr std::array<Entry, 54> kEntries = {{
    {Sound::shotBase, "shot_base", kRapid},
    {Sound::shotCommon, "shot_common", kRapid},
    {Sound::shotRare, "shot_rare", kRapid},
    {Sound::shotEpic, "shot_epic", kRapid},
    {Sound::shotLegendary, "shot_legendary", kRapid},
    {Sound::hit, "hit", {.voices = 3, .gapMs = 45, .priority = 0}},
    {Sound::crit, "crit", {.voices = 2, .gapMs = 90, .priority = 1}},
    {Sound::enemyShot, "enemy_shot", {.voices = 2, .gapMs = 90, .priority = 0}},
    {Sound::rain, "rain", {.voices = 1, .gapMs = 400, .priority = 1}},
    {Sound::enemyFall, "enemy_fall", {.voices = 2, .gapMs = 90, .priority = 1}},
    {Sound::hurt, "hurt", kAlarm},
    {Sound::beaten, "beaten", kAlarm},
    {Sound::revive, "revive", kNews},
    {Sound::wave, "wave", kNews},
    {Sound::bossAppear, "boss_appear", kAlarm},
    {Sound::bossRain, "boss_rain", kAlarm},
    {Sound::bossLine, "boss_line", kAlarm},
    {Sound::bossRage, "boss_rage", kAlarm},
    {Sound::bossBeaten, "boss_beaten", kAlarm},
    {Sound::levelPassed, "level_passed", kNews},
    {Sound::xp, "xp", {.voices = 1, .gapMs = 120, .priority = 0}},
    {Sound::levelUp, "level_up", kNews},
    {Sound::coins, "coins", {.voices = 1, .gapMs = 150, .priority = 1}},
    {Sound::heal, "heal", kAction},
    {Sound::laser, "laser", kAction},
    {Sound::grenadeThrow, "grenade_throw", kAction},
    {Sound::grenadeBlast, "grenade_blast", kAction},
    {Sound::barrierUp, "barrier_up", kAction},
    {Sound::barrierBurst, "barrier_burst", kAction},
    {Sound::flame, "flame", {.voices = 1, .gapMs = 300, .priority = 1}},
    {Sound::splitter, "splitter", kAction},
    {Sound::rage, "rage", kAction},
    {Sound::shootballer, "shootballer", kAction},
    {Sound::spellLocked, "spell_locked", kScreen},
    {Sound::press, "press", kScreen},
    {Sound::sheetOpen, "sheet_open", kScreen},
    {Sound::sheetClose, "sheet_close", kScreen},
    {Sound::pageTurn, "page_turn", kScreen},
    {Sound::upgrade, "upgrade", kScreen},
    {Sound::slot, "slot", kScreen},
    {Sound::notice, "notice", kScreen},
    {Sound::question, "question", kScreen},
    {Sound::volumeSample, "volume_sample", {.voices = 1, .gapMs = 150, .priority = 2}},
    {Sound::purchase, "purchase", kScreen},
    // The roller's strip ticks at its speed: one voice, cut off by the next tick.
    {Sound::tick, "tick", {.voices = 1, .gapMs = 25, .priority = 1}},
    {Sound::stop, "stop", kScreen},
    {Sound::rewardBase, "reward_base", kNews},
    {Sound::rewardCommon, "reward_common", kNews},
    {Sound::rewardRare, "reward_rare", kNews},
    {Sound::rewardEpic, "reward_epic", kNews},
    {Sound::rewardLegendary, "reward_legendary", kNews},
    {Sound::openAgain, "open_again", kScreen},
    {Sound::sale, "sale", kScreen},
    {Sound::advertReward, "advert_reward", kNews},
}};

// Compares each row's sound with its index, so a swapped, repeated or left-out row stops the build
// instead of playing the wrong effect.
constexpr bool inOrder() {
  for (std::size_t k = 0; k < kEntries.size(); ++k) {
    if (kEntries[k].sound != Sound(k)) return false;
  }
  return true;
}
static_assert(inOrder(), "the table lists the sounds in their order");

}  // namespace

// Indexes without a search or a range check, so the value must be a real enumerator. The view
// points at a string literal and stays valid for the whole run.
std::string_view soundName(Sound sound) { return kEntries[std::size_t(sound)].name; }

// The list is built on the first call and kept, so the returned reference stays valid and later
// calls cost nothing.
const std::vector<std::string_view>& soundNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> all;
    for (const Entry& entry : kEntries) all.push_back(entry.name);
    return all;
  }();
  return names;
}

void defineSounds() {
  auto& effects = engine::effects();
  effects.useBank(engine::assetPath(std::string(art::effectsPath)).string(),
                  engine::assetPath(std::string(art::effectsIndexPath)).string());
  // Rules are filed under the same names that play looks up, both taken from kEntries, so the two
  // can't drift apart.
  for (const Entry& entry : kEntries) effects.define(std::string(entry.name), entry.rule);
}

void play(Sound sound) { engine::effects().play(soundName(sound)); }

// The match is exact and case-sensitive; "Base", an empty string or any unknown rarity falls
// through to the base shot.
Sound shotSound(std::string_view rarity) {
  if (rarity == "Common") return Sound::shotCommon;
  if (rarity == "Rare") return Sound::shotRare;
  if (rarity == "Epic") return Sound::shotEpic;
  if (rarity == "Legendary") return Sound::shotLegendary;
  return Sound::shotBase;
}

Sound rewardSound(int rarity) {
  switch (rarity) {
    case 2: return Sound::rewardCommon;
    case 3: return Sound::rewardRare;
    case 4: return Sound::rewardEpic;
    case 5: return Sound::rewardLegendary;
    // Covers 1, the Base rarity, and also any number outside 1 to 5.
    default: return Sound::rewardBase;
  }
}

// The saved number counts downwards: 0 is full volume and 100 is silence. The result isn't
// clamped, so the setting itself must stay between 0 and 100.
double effectsVolume(const SaveRecord& data) { return data.muteSound ? 0 : 1 - data.soundVolume / 100; }

double themeVolume(const SaveRecord& data) { return data.muteMusic ? 0 : 1 - data.musicVolume / 100; }

}  // namespace kz
