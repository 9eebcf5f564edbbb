/*
 * Builds the English text table from two compile-time lists. Keys in the first list have their
 * wording worked out from the key itself; the second list pairs a key with finished wording, for
 * texts that rule could not produce because they have lower case, punctuation or words other than
 * their key's. englishTable() pours both into one map and hands it to a TextTable, so a lookup
 * does not show which list a text came from. The numbered pieces in the second list are incomplete
 * on their own: joiners such as skillInfo() find them by prefix and number and put the values
 * between them.
 */
#include <cctype>
#include <utility>

#include "langs/lang.h"

namespace kz {
namespace {

// Plain labels: the English text is the key in capitals with spaces for the
// underscores ("sell_one" reads SELL ONE).
constexpr std::string_view kLabelKeys[] = {
    // Main menu
    "play", "storage",
    // Panel hub
    "profile", "level_passed",
    // Level map and wave picker
    "wave",
    // Wave banner and enemy counter
    "stage", "remaining_enemy",
    // Enemies
    "immune",
    // Notices, questions and the revive offer
    "yes", "no",
    // Profile
    "active_spells", "move_speed", "shoot_speed", "level", "damage", "health", "shield", "armor",
    // Skills panel
    "skills", "spells", "cost", "evolved",
    // Skill and spell names
    "agility", "shooter", "x_shoot", "heal", "recover", "laser", "grenade", "missile", "barrier",
    "flame", "iced_flame", "splitter", "magnet", "rage", "fury", "shootballer",
    // Settings
    "settings", "push_notifications", "show_tutorials", "controller", "touch", "button", "tilt",
    // Storage
    "sell_one", "sell_all", "characters", "shootballs",
    // Character and shootball pickers
    "starter", "common", "rare", "epic", "legendary",
    // Market
    "lucky_boxes", "tier", "purchase",
    // Box roller
    "open_again",
    // Boxes
    "common_character_box", "rare_character_box", "epic_character_box", "legendary_character_box",
    "common_shootball_box", "rare_shootball_box", "epic_shootball_box", "legendary_shootball_box",
};

// Everything worded on its own: titles, notices, and the sentence pieces whose
// spaces and punctuation are part of the text.
constexpr std::pair<std::string_view, std::string_view> kTexts[] = {
    // Main menu
    {"change_lang", "Do you want to change language?"},
    {"ne", "Not Available!"},
    // Panel hub
    {"profile_i", "(Stats, Skills & Spells)"},
    {"you_died", "YOU DIED!"},
    // Level map and wave picker
    {"tap_select_level", "Tap and select a level:"},
    {"tap_select_wave", "Tap and select a wave:"},
    {"stage_short", "S"},
    // Wave banner and enemy counter
    {"boss_incoming", "BOSS INCOMING!"},
    // Notices, questions and the revive offer
    {"failed_ad", "Failed to loading AD!"},
    {"died_info", "You died! Do you want to continue play?"},
    {"saving_fails", "Saving fails: what is played now is lost when the game closes."},
    {"saving_works", "The game is saved again."},
    {"saving_elsewhere", "This save is open in another game: nothing played here is saved."},
    // Profile
    {"skills_and_spells", "SKILLS & SPELLS"},
    {"double_strike", "DS"},
    {"crit_chance", "CRIT"},
    // Skills panel
    {"upgrade_points", "Upgrade Points"},
    {"ne_upgrade", "Not enough upgrade point!"},
    {"na_upgrade", "Not available to upgrade!"},
    // Skill and spell names
    {"triple_laser", "TRI LASER"},
    {"r_barrier", "R-BARRIER"},
    // Skill and spell descriptions, in pieces around their numbers
    {"damage_info_1", "Increases average damage by "},
    {"damage_info_2", "%."},
    {"shield_info_1", "Increases maximum shield by "},
    {"shield_info_2", "% and shield regen by "},
    {"shield_info_3", "%."},
    {"crit_info_1", "Increases crit chance by "},
    {"crit_info_2", "% and crit damage by "},
    {"crit_info_3", "%."},
    {"health_info_1", "Increases maximum health by "},
    {"health_info_2", "% and health regen by "},
    {"health_info_3", "%."},
    {"agility_info_1", "Increases move speed by "},
    {"agility_info_2", " and energy regen by "},
    {"agility_info_3", "."},
    {"armor_info_1", "Increases body armor by "},
    {"armor_info_2", "%."},
    {"shooter_info_1", "Increases shooter's speed by "},
    {"shooter_info_2", "% and double strike chance by "},
    {"shooter_info_3", "%."},
    {"x_shoot_info_1", "Increases shooter's shootballs amount by "},
    {"x_shoot_info_2", "."},
    {"heal_info_1", "Heal yourself by "},
    {"heal_info_2", " health."},
    {"heal_e_info_1", "Recover your health and shield by "},
    {"heal_e_info_2", " health and "},
    {"heal_e_info_3", " shield."},
    {"laser_info_1", "Launches a laser that deals "},
    {"laser_info_2", " damage per second and damaging enemy increases laser damage by "},
    {"laser_info_3", "% (stacks unlimited)."},
    {"laser_e_info_1", "Launches triple lasers that deal "},
    {"laser_e_info_2", " damage per second and damaging enemy increases laser damage by "},
    {"laser_e_info_3", "% (stacks unlimited)."},
    {"bomb_info_1", "After cast throws a bomb that deals "},
    {"bomb_info_2", " damage around the bomb when exploded."},
    {"bomb_e_info_1", "After cast launches a missile that deals "},
    {"bomb_e_info_2", " damage around the missile when exploded."},
    {"barrier_info_1", "Creates a barrier that blocks "},
    {"barrier_info_2", " shootballs for 15 seconds."},
    {"barrier_e_info_1", "Creates a barrier that blocks "},
    {"barrier_e_info_2", " shootballs for 30 seconds. If barrier broke then regen 100% of shield."},
    {"flame_info_1", "Starts spraying Flame that deals "},
    {"flame_info_2", " damage and burn "},
    {"flame_info_3", "% max health per second."},
    {"flame_e_info_1", "Starts spraying Ice-Flame that deals "},
    {"flame_e_info_2", " damage, freezes enemies and burn "},
    {"flame_e_info_3", "% max health per second."},
    {"splitter_info", "After cast throws a splitter bomb that pushes enemy around the explosion when exploded."},
    {"splitter_e_info", "After cast throws a magnet bomb that gathers enemy around magnet for 5 seconds."},
    {"rage_info_1", "Increases shooter speed, movement speed, crit chance and damage by "},
    {"rage_info_2", "% for 12 seconds."},
    {"rage_e_info_1", "Increases shooter speed, movement speed, crit chance and damage by "},
    {"rage_e_info_2", "% and gives immunity to damage for 12 seconds."},
    {"shootballer_info_1", "After cast shoots "},
    {"shootballer_info_2", " shootballs, every "},
    {"shootballer_info_3", " seconds shoots a shootball and deals "},
    {"shootballer_info_4", " damage."},
    // Storage
    {"no_char_info", "Looks like you don't have any characters."},
    {"no_sball_info", "Looks like you don't have any shootballs."},
    // Character and shootball pickers
    {"tap_select_character", "Tap and select a character:"},
    {"tap_select_shootball", "Tap and select a shootball:"},
    // Market
    {"watch_ad", "FREE KC"},
    {"tier_1_random_lucky_box", "T1 Random Lucky Box"},
    {"tier_2_random_lucky_box", "T2 Random Lucky Box"},
    {"tier_3_random_lucky_box", "T3 Random Lucky Box"},
    {"tier_4_random_lucky_box", "T4 Random Lucky Box"},
    {"purchase_success", "PURCHASE SUCCESSFULL!"},
    {"item_purchase_1", "Do you want to purchase "},
    {"item_purchase_2", " for "},
    {"item_purchase_3", " Korvel Coin?"},
    {"item_unlocked", " UNLOCKED!"},
    {"ne_korvel_coin", "You don't have enough\nKorvel Coin to purchase!"},
    // Box roller
    {"congrats", "CONGRATULATIONS!"},
    {"tap_claim", "Tap on the reward to claim!"},
    {"slow_down", "Tap on the black area to slow down roll!"},
    // Shootball card bonuses
    {"tier_bonus", "Tier Bonus"},
    {"special_bonus", "Special Bonus"},
    {"no_bonus", "No Bonus"},
    {"bonus_damage", "Damage"},
    {"bonus_crit", "Crit Chance"},
    {"bonus_double", "DS Chance"},
    {"bonus_shoot", "Shoot Speed"},
    // Character card bonuses
    {"gender_bonus", "Gender Bonus"},
    {"max_health", "Max Health"},
    {"max_shield", "Max Shield"},
    {"bonus_regen", "Regen"},
    {"bonus_move", "Move Speed"},
    {"bonus_armor", "Armor"},
};

// Works on a copy, one character for one character, so the label is as long as its key: "x_shoot"
// gives X SHOOT and an empty key gives an empty label. It cannot add a hyphen or shorten a word,
// so "r_barrier" (R-BARRIER) and "triple_laser" (TRI LASER) have to stand in kTexts; here they
// would come out as R BARRIER and TRIPLE LASER.
std::string labelOf(std::string_view key) {
  std::string label(key);
  // std::toupper needs a value that fits an unsigned char (or EOF). Where char is signed, a byte
  // above 127 would arrive as a negative number and the call would be undefined, hence the cast
  // before it. The result is an int and is narrowed back to char. Letters are raised byte by byte,
  // so a key with multi-byte UTF-8 letters would not be capitalised properly: keep label keys in
  // plain ASCII.
  for (char& letter : label) letter = letter == '_' ? ' ' : char(std::toupper(static_cast<unsigned char>(letter)));
  return label;
}

}  // namespace

// Makes a new table at each call; textTable() keeps one, so code that only wants a text should ask
// there. A new text goes into kLabelKeys when its wording is just the key in capitals, otherwise
// into kTexts, and the Turkish table needs the same key, or its screens show the bare key.
TextTable englishTable() {
  // The map owns its strings, so what goes in below is copied out of the views. Its std::less<>
  // comparator lets a later lookup search with a string_view without building a string first.
  TextEntries entries;
  // emplace builds the pair in place, which allows the explicit conversion from string_view to
  // std::string. It leaves an entry alone when the key is already there, so of two equal keys the
  // first one wins, with no message.
  for (std::string_view key : kLabelKeys) entries.emplace(key, labelOf(key));
  // Labels are already in, so a key listed in both places would keep its capitals and lose the
  // wording given here: adding {"heal", "Cure"} to kTexts alone would still show HEAL. To reword a
  // label, take its key out of kLabelKeys as well. The loop variable copies two views, not the
  // text behind them.
  for (auto [key, text] : kTexts) entries.emplace(key, text);
  // The code matches the one textTable() takes for English, and code() reports it. The map is
  // moved into the constructor's by-value parameter and from there into the member, so no entry is
  // copied; do not read entries after this.
  return TextTable("en", std::move(entries));
}

}  // namespace kz
