/*
 * Fixes at compile time the names, pixel sizes and time limits that writers and readers of the
 * artwork and sound must agree on. Images are rows of one constant table, and findAsset turns a
 * path into a pointer to its row, from which the place of each frame can be worked out. The
 * character list holds bare file names, which become keys of that table once a folder is put in
 * front. Font, theme and sound effects stand apart as plain constants outside the table. Nothing
 * here opens a file or changes at run time, so several threads may read it without locking.
 */
#pragma once
// Every file the art generator writes, shared by the game and the generator.
// Paths are relative to the asset root. Sheets hold equal frames in reading
// order (left to right, then top to bottom); plain images are one frame.

#include <array>
#include <cstddef>
#include <string_view>

namespace kz::art {

// The geometry of one image. The rows of the table fill these fields by position, so reordering or
// inserting a field silently shifts numbers between them, the five integers being of one type.
// Columns are width / frameWidth and rows height / frameHeight: images/fireball3.png is 1250 / 125
// = 10 columns by 1000 / 250 = 4 rows.
struct Asset {
  // The lookup key, compared letter by letter, case included. The view owns no text; it stays
  // valid because the table fills it from string literals, which live as long as the program.
  std::string_view path;
  // Pixels across the whole image, not one frame. In the table it is a whole multiple of
  // frameWidth, so that no column is cut off: 384 = 3 * 128 for a walking sheet.
  int width;
  // Pixels down the whole image. The three fields have 3500, which is fieldRowsAbove + fieldRows +
  // fieldRowsBelow = 210 + 3200 + 90; the table has the sum as a plain number, so a change to
  // those constants must be carried over by hand.
  int height;
  // With columns = width / frameWidth, frame i (from 0) has its left edge at (i % columns) *
  // frameWidth. In a 3-column walking sheet frame 7 starts at 7 % 3 * 128 = 128.
  int frameWidth;
  // The top edge of frame i is (i / columns) * frameHeight in whole-number division, so frame 7 of
  // that same sheet starts at 7 / 3 * 128 = 256, in the third row.
  int frameHeight;
  // Counts the frames in use, which may be fewer than the cells: images/fireball3.png has 40 cells
  // but 37 frames, so the last three cells of its bottom row are no part of the animation. Stop at
  // this count rather than at columns * rows.
  int frameCount;
};

// The 43 playable characters by catalogue row (row 1 is index 0): the image
// name under "images/Characters/Sprite/" and "images/Characters/Icon/", and
// the gender letter the design shows.
struct CharacterImage {
  // Has no folder, so it matches nothing in the asset table by itself. One name serves both
  // pictures: "char_01.png" is found as "images/Characters/Sprite/char_01.png" for the sheet and
  // "images/Characters/Icon/char_01.png" for the portrait.
  std::string_view file;
  // Either 'M' or 'F' in every row below, in capitals.
  char gender;
};

// Position carries meaning: row n is at index n - 1, so char_43.png is at index 42, and inserting
// or sorting would give later rows another character's picture. The size is written out, so a
// surplus row fails to compile, but a missing one does not: the array would end in an entry with
// an empty name and a zero gender. A new character therefore needs the size raised, a row here,
// and a sheet and a portrait in the asset table.
inline constexpr std::array<CharacterImage, 43> characterImages = {{
    {"char_01.png", 'M'}, {"char_02.png", 'F'}, {"char_03.png", 'M'}, {"char_04.png", 'F'}, {"char_05.png", 'M'},
    {"char_06.png", 'F'}, {"char_07.png", 'M'}, {"char_08.png", 'F'}, {"char_09.png", 'M'}, {"char_10.png", 'F'},
    {"char_11.png", 'M'}, {"char_12.png", 'F'}, {"char_13.png", 'M'}, {"char_14.png", 'F'}, {"char_15.png", 'M'},
    {"char_16.png", 'F'}, {"char_17.png", 'M'}, {"char_18.png", 'F'}, {"char_19.png", 'M'}, {"char_20.png", 'F'},
    {"char_21.png", 'M'}, {"char_22.png", 'F'}, {"char_23.png", 'M'}, {"char_24.png", 'F'}, {"char_25.png", 'M'},
    {"char_26.png", 'F'}, {"char_27.png", 'M'}, {"char_28.png", 'F'}, {"char_29.png", 'M'}, {"char_30.png", 'F'},
    {"char_31.png", 'M'}, {"char_32.png", 'F'}, {"char_33.png", 'M'}, {"char_34.png", 'F'}, {"char_35.png", 'M'},
    {"char_36.png", 'F'}, {"char_37.png", 'M'}, {"char_38.png", 'F'}, {"char_39.png", 'M'}, {"char_40.png", 'F'},
    {"char_41.png", 'M'}, {"char_42.png", 'F'}, {"char_43.png", 'M'},
}};

// A field (images/bg.png and its two kin) is the 3200 rows the fights stand
// on, with rows for tall screens above (where the walk to the next level
// scrolls it) and below.
inline constexpr int fieldRows = 3200, fieldRowsAbove = 210, fieldRowsBelow = 90;

// Like the audio paths below, this has no row in the asset table, so findAsset gives nullptr for
// it.
inline constexpr std::string_view fontPath = "font.ttf";
// The composer in art/music.cpp does not use this name: writeThemeWav writes 16-bit stereo PCM to
// whatever path its caller passes, while the name here ends in .mp3.
inline constexpr std::string_view themePath = "audios/theme.mp3";
// Every repeat of the theme starts here; the track runs on well past it.
inline constexpr int themeLoopStartMs = 32500;
inline constexpr int themeMinimumMs = 40000;

// The sound effects, written one after another into one Ogg Vorbis bank with
// an index beside it ("rate R" then "NAME FIRST COUNT" a line, in samples).
inline constexpr std::string_view effectsPath = "audios/effects.ogg";
// The positions count samples of the bank, so the two files belong together: a bank written afresh
// with an old index would start effects in the wrong place. For instance, at "rate 44100" a line
// "hit 88200 22050" would mean a sound that begins 2 s into the bank and lasts half a second.
inline constexpr std::string_view effectsIndexPath = "audios/effects.txt";
// In milliseconds, whereas the index counts samples, so a comparison needs the rate: at 44100
// samples a second this is 1600 * 44100 / 1000 = 70560 samples.
inline constexpr int effectLongestMs = 1600;
// The array takes its size from the list, so a name can be added without touching a count. The
// element type has to be spelled out, because literals of different lengths give the compiler no
// common type to deduce. No name contains a space, which keeps the space-separated index lines
// unambiguous; new names should keep to that.
inline constexpr auto effectNames = std::to_array<std::string_view>({
    // a fight
    "shot_base", "shot_common", "shot_rare", "shot_epic", "shot_legendary", "hit", "crit", "enemy_shot", "rain",
    "enemy_fall", "hurt", "beaten", "revive", "wave", "boss_appear", "boss_rain", "boss_line", "boss_rage",
    "boss_beaten", "level_passed", "xp", "level_up", "coins",
    // spells
    "heal", "laser", "grenade_throw", "grenade_blast", "barrier_up", "barrier_burst", "flame", "splitter", "rage",
    "shootballer", "spell_locked",
    // screens
    "press", "sheet_open", "sheet_close", "page_turn", "upgrade", "slot", "notice", "question", "volume_sample",
    // the collection
    "purchase", "tick", "stop", "reward_base", "reward_common", "reward_rare", "reward_epic", "reward_legendary",
    "open_again", "sale", "advert_reward",
});

// A plain image repeats its full size as the frame size with a count of 1, so the same frame
// arithmetic works for it as for a sheet. In a sheet the frame size must divide the image size and
// the count must fit the cells: images/progress.png is 700 / 7 = 100 frames in one row,
// images/barrier_explosion.png 6 by 6 = 36. Paths must stay unique, since a second row with the
// same path would never be found. Size and frame numbers are typed by hand, and nothing here
// checks them against each other.
inline constexpr auto assets = std::to_array<Asset>({
    // Characters: walking sheets (rows: towards the viewer, left, right, away) and portraits.
    {"images/Characters/Sprite/char_01.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_02.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_03.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_04.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_05.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_06.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_07.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_08.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_09.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_10.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_11.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_12.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_13.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_14.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_15.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_16.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_17.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_18.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_19.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_20.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_21.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_22.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_23.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_24.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_25.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_26.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_27.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_28.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_29.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_30.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_31.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_32.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_33.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_34.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_35.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_36.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_37.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_38.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_39.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_40.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_41.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_42.png", 384, 512, 128, 128, 12},
    {"images/Characters/Sprite/char_43.png", 384, 512, 128, 128, 12},
    {"images/Characters/Icon/char_01.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_02.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_03.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_04.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_05.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_06.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_07.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_08.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_09.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_10.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_11.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_12.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_13.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_14.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_15.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_16.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_17.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_18.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_19.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_20.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_21.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_22.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_23.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_24.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_25.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_26.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_27.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_28.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_29.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_30.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_31.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_32.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_33.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_34.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_35.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_36.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_37.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_38.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_39.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_40.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_41.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_42.png", 160, 160, 160, 160, 1},
    {"images/Characters/Icon/char_43.png", 160, 160, 160, 160, 1},
    // Bosses, one per level, in the characters' sheet layout.
    {"images/Bosses/Boss_1.png", 384, 512, 128, 128, 12},
    {"images/Bosses/Boss_2.png", 384, 512, 128, 128, 12},
    {"images/Bosses/Boss_3.png", 384, 512, 128, 128, 12},
    {"images/Bosses/Boss_4.png", 384, 512, 128, 128, 12},
    {"images/Bosses/Boss_5.png", 384, 512, 128, 128, 12},
    {"images/Bosses/Boss_6.png", 384, 512, 128, 128, 12},
    {"images/Bosses/Boss_7.png", 384, 512, 128, 128, 12},
    {"images/Bosses/Boss_8.png", 384, 512, 128, 128, 12},
    {"images/Bosses/Boss_9.png", 384, 512, 128, 128, 12},
    {"images/Bosses/Boss_10.png", 384, 512, 128, 128, 12},
    {"images/Bosses/Boss_11.png", 384, 512, 128, 128, 12},
    {"images/Bosses/Boss_12.png", 384, 512, 128, 128, 12},
    // Enemies.
    {"images/enemies.png", 512, 512, 128, 128, 16},
    {"images/Enemies/normal.png", 128, 128, 128, 128, 1},
    {"images/Enemies/paladin.png", 128, 128, 128, 128, 1},
    {"images/Enemies/warrior.png", 128, 128, 128, 128, 1},
    {"images/Enemies/wizard.png", 128, 128, 128, 128, 1},
    // Projectiles.
    {"images/Shootballs/Shootball_1.png", 100, 100, 100, 100, 1},
    {"images/Shootballs/Shootball_2.png", 100, 100, 100, 100, 1},
    {"images/Shootballs/Shootball_3.png", 100, 100, 100, 100, 1},
    {"images/Shootballs/Shootball_4.png", 100, 100, 100, 100, 1},
    {"images/Shootballs/Shootball_5.png", 100, 100, 100, 100, 1},
    {"images/Shootballs/Shootball_6.png", 100, 100, 100, 100, 1},
    {"images/Shootballs/Shootball_7.png", 100, 100, 100, 100, 1},
    {"images/Shootballs/Shootball_8.png", 100, 100, 100, 100, 1},
    {"images/Shootballs/Shootball_9.png", 100, 100, 100, 100, 1},
    {"images/Shootballs/Shootball_10.png", 100, 100, 100, 100, 1},
    {"images/Shootballs/Shootball_11.png", 100, 100, 100, 100, 1},
    {"images/Shootballs/Shootball_12.png", 100, 100, 100, 100, 1},
    {"images/Shootballs/Shootball_13.png", 100, 100, 100, 100, 1},
    {"images/Shootballs/Shootball_14.png", 100, 100, 100, 100, 1},
    {"images/Shootballs/Shootball_15.png", 100, 100, 100, 100, 1},
    {"images/Shootballs/Shootball_16.png", 100, 100, 100, 100, 1},
    {"images/Shootballs/Shootball_17.png", 100, 100, 100, 100, 1},
    {"images/shootball.png", 24, 24, 24, 24, 1},
    {"images/fireball3.png", 1250, 1000, 125, 250, 37},
    // Playfield.
    {"images/bg.png", 1080, 3500, 1080, 3500, 1},
    {"images/map_to2.png", 1080, 3500, 1080, 3500, 1},
    {"images/map_2.png", 1080, 3500, 1080, 3500, 1},
    {"images/korvel.png", 800, 800, 800, 800, 1},
    {"images/arrow.png", 120, 150, 120, 150, 1},
    {"images/pause.png", 110, 110, 110, 110, 1},
    {"images/numbers.png", 640, 64, 64, 64, 10},
    {"images/redNumbers.png", 640, 64, 64, 64, 10},
    // Spells.
    {"images/bomb1.png", 80, 80, 80, 80, 1},
    {"images/bomb2.png", 80, 80, 80, 80, 1},
    {"images/missile.png", 160, 400, 160, 400, 1},
    {"images/splitter.png", 200, 200, 200, 200, 1},
    {"images/magnet.png", 200, 200, 200, 200, 1},
    {"images/barrier.png", 3400, 340, 340, 340, 10},
    {"images/barrier_explosion.png", 1200, 1200, 200, 200, 36},
    // Particle textures: white on clear, so that emitters tint them.
    {"images/particle_dot.png", 128, 128, 128, 128, 1},
    {"images/particle_spark.png", 128, 128, 128, 128, 1},
    {"images/particle_star.png", 128, 128, 128, 128, 1},
    {"images/particle_ring.png", 128, 128, 128, 128, 1},
    {"images/particle_smoke.png", 128, 128, 128, 128, 1},
    {"images/particle_flame.png", 128, 128, 128, 128, 1},
    {"images/particle_snow.png", 128, 128, 128, 128, 1},
    // Skill icons and the spell buttons' mask.
    {"icons/noborder/Damage.png", 200, 200, 200, 200, 1},
    {"icons/noborder/Shield.png", 200, 200, 200, 200, 1},
    {"icons/noborder/Crit.png", 200, 200, 200, 200, 1},
    {"icons/noborder/Health.png", 200, 200, 200, 200, 1},
    {"icons/noborder/Agility.png", 200, 200, 200, 200, 1},
    {"icons/noborder/Armor.png", 200, 200, 200, 200, 1},
    {"icons/noborder/Shooter.png", 200, 200, 200, 200, 1},
    {"icons/noborder/XShoot.png", 200, 200, 200, 200, 1},
    {"icons/noborder/Heal1.png", 200, 200, 200, 200, 1},
    {"icons/noborder/Heal2.png", 200, 200, 200, 200, 1},
    {"icons/noborder/Laser1.png", 200, 200, 200, 200, 1},
    {"icons/noborder/Laser2.png", 200, 200, 200, 200, 1},
    {"icons/noborder/Grenade1.png", 200, 200, 200, 200, 1},
    {"icons/noborder/Grenade2.png", 200, 200, 200, 200, 1},
    {"icons/noborder/Barrier1.png", 200, 200, 200, 200, 1},
    {"icons/noborder/Barrier2.png", 200, 200, 200, 200, 1},
    {"icons/noborder/Flame1.png", 200, 200, 200, 200, 1},
    {"icons/noborder/Flame2.png", 200, 200, 200, 200, 1},
    {"icons/noborder/Split1.png", 200, 200, 200, 200, 1},
    {"icons/noborder/Split3.png", 200, 200, 200, 200, 1},
    {"icons/noborder/Rage1.png", 200, 200, 200, 200, 1},
    {"icons/noborder/Rage2.png", 200, 200, 200, 200, 1},
    {"icons/noborder/Shoot.png", 200, 200, 200, 200, 1},
    {"icons/noborder/Empty.png", 200, 200, 200, 200, 1},
    {"icons/noborder/mask.png", 200, 200, 200, 200, 1},
    // Market boxes: at rest, opening, open.
    {"images/box_1.png", 1500, 500, 500, 500, 3},
    {"images/box_2.png", 1500, 500, 500, 500, 3},
    {"images/box_3.png", 1500, 500, 500, 500, 3},
    {"images/box_4.png", 1500, 500, 500, 500, 3},
    {"images/box_5.png", 1500, 500, 500, 500, 3},
    {"images/box_6.png", 1500, 500, 500, 500, 3},
    {"images/box_7.png", 1500, 500, 500, 500, 3},
    {"images/box_8.png", 1500, 500, 500, 500, 3},
    {"images/box_9.png", 1500, 500, 500, 500, 3},
    {"images/box_10.png", 1500, 500, 500, 500, 3},
    {"images/box_11.png", 1500, 500, 500, 500, 3},
    {"images/box_12.png", 1500, 500, 500, 500, 3},
    // Interface.
    {"images/paper.png", 1000, 1300, 1000, 1300, 1},
    {"images/panel.png", 400, 150, 400, 150, 1},
    {"images/window.png", 640, 440, 640, 440, 1},
    {"images/popup.png", 820, 150, 820, 150, 1},
    {"images/upgrade_panel.png", 560, 380, 560, 380, 1},
    {"images/upgrade.png", 220, 110, 220, 110, 1},
    {"images/upgrade_point.png", 700, 110, 700, 110, 1},
    {"images/selected_spell.png", 192, 192, 192, 192, 1},
    {"images/close.png", 48, 48, 48, 48, 1},
    {"images/back.png", 180, 180, 180, 180, 1},
    {"images/continue.png", 180, 180, 180, 180, 1},
    {"images/main.png", 180, 180, 180, 180, 1},
    {"images/menu.png", 180, 180, 180, 180, 1},
    {"images/return.png", 180, 180, 180, 180, 1},
    {"images/settings.png", 160, 160, 160, 160, 1},
    {"images/quit.png", 160, 160, 160, 160, 1},
    {"images/info.png", 160, 160, 160, 160, 1},
    {"images/market.png", 300, 220, 300, 220, 1},
    {"images/gift.png", 180, 180, 180, 180, 1},
    {"images/change.png", 100, 100, 100, 100, 1},
    {"images/on.png", 160, 80, 160, 80, 1},
    {"images/off.png", 160, 80, 160, 80, 1},
    {"images/radio_on.png", 80, 80, 80, 80, 1},
    {"images/radio_off.png", 80, 80, 80, 80, 1},
    {"images/slider.png", 64, 84, 64, 84, 1},
    {"images/progress_bg.png", 540, 72, 540, 72, 1},
    {"images/sound.png", 160, 160, 160, 160, 1},
    {"images/music.png", 160, 160, 160, 160, 1},
    {"images/xp_bar1.png", 280, 72, 280, 72, 1},
    {"images/xp.png", 140, 140, 140, 140, 1},
    {"images/kc.png", 120, 120, 120, 120, 1},
    {"images/kc_bar.png", 260, 64, 260, 64, 1},
    {"images/platform.png", 256, 256, 256, 256, 1},
    {"images/feet.png", 64, 64, 64, 64, 1},
    {"images/wave.png", 180, 180, 180, 180, 1},
    {"images/reward.png", 800, 800, 800, 800, 1},
    // The content's 1920 rows and 300 more above and below, for the tallest screen shown whole.
    {"images/market_bg.png", 1080, 2520, 1080, 2520, 1},
    {"images/market_panel.png", 1080, 1440, 1080, 1440, 1},
    {"images/mainmenu.png", 1080, 2520, 1080, 2520, 1},
    {"images/logo3.png", 360, 120, 360, 120, 1},
    {"images/tr.png", 64, 44, 64, 44, 1},
    {"images/en.png", 64, 44, 64, 44, 1},
    {"images/progress.png", 700, 48, 7, 48, 100},
    {"images/xp_prog.png", 252, 48, 2, 48, 126},
});

// The asset with this path, or nullptr.
constexpr const Asset* findAsset(std::string_view path) {
  // Walks the table from the top and stops at the first equal path, so the cost grows with the
  // number of rows; code that needs an asset again and again can keep the pointer, which stays
  // valid for the whole run. The loop variable must remain a reference: with a copy, the returned
  // address would be that of a local that is gone after the return. The whole path has to match,
  // so neither "enemies.png" nor "images/Enemies.png" finds "images/enemies.png".
  for (const Asset& asset : assets) {
    if (asset.path == path) return &asset;
  }
  // Reached for an unknown, empty or misspelt path, so a caller must test the result before
  // reading through it. As the function is constexpr, a static_assert can test a fixed path
  // against nullptr and turn a typing error into a failed build.
  return nullptr;
}

}  // namespace kz::art
