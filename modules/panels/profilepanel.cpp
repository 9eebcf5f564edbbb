/*
 * Shows the player's stats, the character picture and the row of active spells on one sheet. The
 * constructor builds every text, icon and popup once, with placeholders for the values. From then
 * on update() rewrites the stats when they have changed and moves the ready-made spell icons onto
 * their slots. The panel owns none of the numbers: it reads them from the world's player, which
 * must exist before the panel is built. Leads to the skills and spells go out through callbacks
 * that the owner sets after construction.
 */
#include "modules/panels/profilepanel.h"

#include <limits>

#include "engine/measure.h"
#include "engine/runtime.h"
#include "modules/combat/abilities.h"
#include "modules/core/entities.h"
#include "modules/core/format.h"
#include "modules/core/game.h"
#include "modules/combat/mortality.h"
#include "modules/combat/player.h"
#include "modules/combat/skills.h"

namespace kz {

namespace {

constexpr double kTopRowY = -470;  // the character icon and the skills button, from the centre
constexpr double kStatsY = -330;
// Eight rows at this spacing run from -330 to 195, which keeps them clear of the spell title at
// 320.
constexpr double kStatSpacing = 75;
constexpr double kActiveTitleY = 320;
constexpr double kActiveRowY = 490;
constexpr double kPlaceSpacing = 200;
const engine::Color kYellow{1, 1, 0, 1};

// Rounds up, so a last 0.2 of health reads as 1 and not as 0.
std::string whole(double x) { return shortNumber(engine::roundUp(x)); }
// Keeps two decimals, also rounded up: 1.234 becomes 1.24.
std::string hundredths(double x) { return shortNumber(engine::roundUp(x * 100) / 100); }

std::shared_ptr<engine::Image> icon(engine::Group& parent, const std::string& file, double x, double y) {
  auto image = engine::newImage(parent, "icons/noborder/" + file);
  image->x = x;
  image->y = y;
  image->setScale(0.8);
  return image;
}

}  // namespace

ProfilePanel::ProfilePanel(engine::Group& parent, Entities& w, Game& g) : SubPanel(parent), game(g), world(w) {
  group->name = "profilePanel";
  // NaN equals nothing, not even itself, so the first refreshStats() finds a difference and
  // replaces the placeholders.
  shownStats_.fill(std::numeric_limits<double>::quiet_NaN());
  buildFrame();
  buildStats();
  buildActiveSpells();
  // Each spell id from 9 to 16 gets its own popup, kept for the life of the panel and filled when
  // an icon is tapped.
  for (int id = 9; id <= 16; ++id) info(id) = buildInfoPopup(*group, game, "spellInfo" + std::to_string(id));
}

// Places 0 to 3 lie at -300, -100, 100 and 300 from the centre. Place 0 is the fixed shot, and 1
// to 3 are the spell slots.
double ProfilePanel::placeX(int place) const { return game.cx + kPlaceSpacing * (place - 1.5); }

void ProfilePanel::buildFrame() {
  SheetFrame sheet = buildSheetFrame(*this, game, "profile", "profileClose", false, [this] { closePanel(); });
  background = sheet.background;
  popup = sheet.popup;
  close = sheet.close;
  recreateImage();
  skillsButton = engine::newRoundedRect(*group, game.cx + 100, game.cy + kTopRowY, 600, 125, 50);
  skillsButton->setFillColor(0.4, 0.2, 0);
  skillsButton->name = "skillsButton";
  skillsText = engine::newText(*group, game.text("skills_and_spells"), skillsButton->x, skillsButton->y, 60);
  skillsText->fill = kYellow;
  skillsText->name = "skillsButtonText";
  // Keeps the label off the rounded corners: 600 - 50 leaves 550.
  skillsText->setFitWidth(skillsButton->w - skillsButton->cornerRadius);
  // The callback is tested at the tap, since it is still empty while this constructor runs.
  onPress(game, skillsButton, {skillsText}, [this] {
    if (openSkills) openSkills();
  }, group);
}

// Runs once from buildFrame() and again whenever the owner reports a new choice. The old icon is
// removed, but its holder is reused.
void ProfilePanel::recreateImage() {
  // The icon keeps its place in the drawing order inside its holder.
  if (!characterHolder_) characterHolder_ = engine::newGroup(*group);
  if (characterIcon) characterIcon->removeSelf();
  characterIcon = engine::newImage(*characterHolder_, world.player->bodyIcon);
  characterIcon->x = game.cx - 330;
  characterIcon->y = game.cy + kTopRowY;
  characterIcon->setScale(1.3);
  characterIcon->name = "profileCharacter";
}

void ProfilePanel::buildStats() {
  // The labels, placeholders and names here and the values in refreshStats() are matched by index
  // alone, so a row added or moved in one must change in all four.
  const std::string labels[8] = {game.text("level"),
                                 game.text("damage"),
                                 game.text("health"),
                                 game.text("shield"),
                                 game.text("armor"),
                                 game.text("crit_chance") + "|" + game.text("double_strike"),
                                 game.text("move_speed"),
                                 game.text("shoot_speed")};
  const std::string q = "???";  // spelt out piecewise, as "??" before "-" or "/" would read as a trigraph
  const std::string placeholders[8] = {"?",     q + "-" + q, q + "/" + q, q + "/" + q, q + " (" + q + "%)",
                                       q + "%", q + "/s",    q + "/s"};
  const char* names[8] = {"statLevel", "statDamage", "statHealth", "statShield",
                          "statArmor", "statCrit",   "statMove",   "statShoot"};
  // Labels start 35% of the width left of the centre and values end 35% right of it, so both
  // columns keep straight outer edges whatever the text lengths.
  const double half = 0.35 * game.cw;
  for (size_t i = 0; i < stats.size(); ++i) {
    const double y = game.cy + kStatsY + kStatSpacing * double(i);
    stats[i].label = engine::newText(*group, labels[i], game.cx - half, y, 60);
    stats[i].label->anchorX = 0;
    stats[i].label->fill = kYellow;
    stats[i].label->name = std::string(names[i]) + "Label";
    stats[i].value = engine::newText(*group, placeholders[i], game.cx + half, y, 60);
    stats[i].value->anchorX = 1;
    stats[i].value->fill = kYellow;
    stats[i].value->name = names[i];
  }
}

void ProfilePanel::buildActiveSpells() {
  activeSpellsText = engine::newText(*group, game.text("active_spells"), game.cx, game.cy + kActiveTitleY, 60);
  activeSpellsText->fill = kYellow;
  activeSpellsText->name = "activeSpellsTitle";
  const double y = game.cy + kActiveRowY;
  shootballer = icon(*group, "Shoot.png", placeX(0), y);
  shootballer->name = "activeSpell0";
  // The record is looked up at the tap, not captured, so the popup opens with the spell's state at
  // that moment.
  onPress(game, shootballer, {}, [this] { info(16).show(world.player->skillSet->skill(16)); }, group);
  for (int slot = 1; slot <= 3; ++slot) {
    auto& empty = emptySlots[size_t(slot - 1)];
    empty = icon(*group, "Empty.png", placeX(slot), y);
    empty->name = "activeSpell" + std::to_string(slot);
    onPress(game, empty, {}, [this] {
      if (openSpells) openSpells();
    }, group);
  }
  // A slotted spell's icon covers its slot's empty image, so a tap there shows the spell.
  for (int id = 9; id <= 16; ++id) {
    const SkillRecord& r = world.player->skillSet->skill(id);
    // Both looks of a spell are made now and hidden at x 0. placeSpellIcons() later picks one and
    // moves it, so no image is created during play.
    SpellIcons& s = icons(id);
    s.icon = icon(*group, r.image, 0, y);
    s.evolvedIcon = icon(*group, r.evolvedImage, 0, y);
    s.icon->name = "spellIcon" + std::to_string(id);
    s.evolvedIcon->name = "spellEvolvedIcon" + std::to_string(id);
    for (auto& image : {s.icon, s.evolvedIcon}) {
      image->isVisible = false;
      onPress(game, image, {}, [this, id] { info(id).show(world.player->skillSet->skill(id)); }, group);
    }
  }
}

void ProfilePanel::closePanel() {
  hide();
  // With continue_ set, closing the sheet goes straight back to the fight. The flag is cleared
  // first, so it counts for one closing.
  if (continue_) {
    continue_ = false;
    game.setStage(Stage::fight);
  }
}

void ProfilePanel::refreshStats() {
  const Abilities& a = *world.player->abilities;
  const Mortality& m = *world.player->mortality;
  // Holds the raw numbers behind the texts, so that strings are built only after a change.
  // Experience is compared as a whole percent: going from 45.2 to 45.9 changes nothing here.
  const std::array<double, 12> shown{double(a.curLevel), engine::roundDown(a.perXP()), a.avgDamage,   m.curHealth,
                                     m.maxHealth,        a.curShield,           a.maxShield,   a.bodyArmor,
                                     a.critChance,       a.doubleStrikeChance,  a.moveSpeed,   a.shooterSpeed};
  if (shown == shownStats_) return;
  shownStats_ = shown;
  // Damage is shown as a range of 10% around the average: 15 reads "14-17", as 13.5 and 16.5 are
  // both rounded up.
  const std::string values[8] = {
      std::to_string(a.curLevel) + "/" + std::to_string(a.maxLevel) + " (" + whole(engine::roundDown(a.perXP())) + "%)",
      whole(a.avgDamage * 0.9) + "-" + whole(a.avgDamage * 1.1),
      whole(m.curHealth) + "/" + whole(m.maxHealth),
      whole(a.curShield) + "/" + whole(a.maxShield),
      whole(a.bodyArmor) + " (" + std::to_string(a.bodyArmorPer()) + "%)",
      whole(a.critChance) + "%|" + shortNumber(a.doubleStrikeChance) + "%",
      hundredths(a.moveSpeed) + "/s",
      hundredths(a.shooterSpeed) + "/s"};
  for (size_t i = 0; i < stats.size(); ++i) stats[i].value->setText(values[i]);
}

// Hides all the spell icons and then shows those in a slot, so a spell taken out disappears
// without further bookkeeping and the slot's empty image is uncovered.
void ProfilePanel::placeSpellIcons() {
  const Skills& skills = *world.player->skillSet;
  for (int id = 9; id <= 16; ++id) {
    const SkillRecord& r = skills.skill(id);
    SpellIcons& s = icons(id);
    s.icon->isVisible = false;
    s.evolvedIcon->isVisible = false;
    InfoPopup& popup = info(id);
    // An open popup is refreshed on each update and brought forward again, so it follows changes
    // to the spell and stays above the icons.
    if (popup.shown()) {
      popup.refresh(r);
      popup.group->toFront();
    }
    for (int slot = 1; slot <= 3; ++slot) {
      // Slots are matched by address: selected has to point at the very records that skill(id)
      // returns, and a copy would never match.
      if (skills.selected[size_t(slot - 1)] != &r) continue;
      // A spell has one icon for each look, so slot 2, for example, moves the evolved or the plain
      // one to 100 right of the centre.
      auto& shown = r.evolved ? s.evolvedIcon : s.icon;
      shown->isVisible = true;
      shown->x = placeX(slot);
    }
  }
}

void ProfilePanel::update(double ms) {
  SubPanel::update(ms);
  // The values are read only while someone can see them.
  if (showing) refreshStats();
  // Runs even while the panel is hidden, so the icons are already in place when it opens.
  placeSpellIcons();
  group->toFront();
}

}  // namespace kz
