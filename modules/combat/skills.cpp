/*
 * Builds a record for each catalogue entry, takes its level from the save data and runs the
 * spells' buttons, casts and cooldowns. A touch on a button calls cast, which pays the energy and
 * hands over to the operations of the entry. The per-frame update runs cooldowns down, drives
 * active spells and decides which buttons show. Upgrades change the record and the save data
 * together, so the two stay in step. The player's abilities and HUD group must exist before Skills
 * is constructed, because the constructor uses both.
 */
#include "modules/combat/skills.h"

#include "engine/measure.h"
#include "modules/combat/abilities.h"
#include "modules/core/entities.h"
#include "modules/core/format.h"
#include "modules/combat/hud.h"
#include "modules/combat/player.h"
#include "modules/core/sounds.h"

namespace kz {

namespace {
// A parallelogram in a 230 by 170 box: its sides move 85 right over 170 down, half a unit per
// unit. The cooldown overlay relies on that ratio, so change both together.
const std::vector<engine::Vec2> kButtonShape{{0, 0}, {145, 0}, {230, 170}, {85, 170}};
constexpr double kButtonScale = 0.9;
const engine::Color kAmber{1, 0.8f, 0, 1};
const engine::Color kRed{1, 0, 0, 1};
const engine::Color kGreen{0, 1, 0, 1};
}  // namespace

SpellObjs::~SpellObjs() {
  if (group) group->removeSelf();
}

// ---------------------------------------------------------------- SkillRecord

SkillRecord::SkillRecord(SkillEntry entry, Player& owner, Entities& world, Game& game)
    : id(entry.props.id),
      type(entry.props.type),
      name(entry.props.name),
      image(entry.props.image),
      maxLevel(entry.props.maxLevel),
      requiredSkills(entry.props.requiredSkills),
      row(entry.props.row),
      col(entry.props.col),
      level(std::max(0, game.data.skill(entry.props.id).level)),
      evolved(entry.props.type == "spell" && game.data.skill(entry.props.id).evolved),
      evolvedName(entry.props.evolvedName),
      evolvedImage(entry.props.evolvedImage),
      castCost(entry.props.castCost),
      cooldown(entry.props.cooldown),
      activeTime(entry.props.activeTime),
      funcs_(std::move(entry.funcs)),
      owner_(owner),
      world_(world),
      game_(game) {}

// Passive skills carry no evolvedName, so an empty function falls back to the plain name.
std::string SkillRecord::displayName() const {
  return evolved && evolvedName ? evolvedName() : (name ? name() : std::string());
}

std::string SkillRecord::infoText() const { return funcs_.infoText ? funcs_.infoText(*this, owner_) : ""; }

int SkillRecord::upgradeCost() const { return funcs_.upgradeCost ? funcs_.upgradeCost(*this, owner_) : 0; }

// Either raises the level or, for a spell already at maxLevel, evolves it. Each refusal returns
// before anything is changed, so points, record and save data never end up half updated.
void SkillRecord::upgrade() {
  int cost = upgradeCost();
  Abilities& a = *owner_.abilities;
  if (level < maxLevel) {
    for (int required : requiredSkills) {
      // Level 0 means not learnt; one level in each required skill is enough.
      if (owner_.skillSet->skill(required).level == 0) {
        game_.notify(game_.text("na_upgrade"), 40);
        return;
      }
    }
    if (cost > a.upgradePoints) {
      game_.notify(game_.text("ne_upgrade"), 40);
      return;
    }
    a.upgradePoints -= cost;
    // The level rises before updateStats, because passive effects read it from the record.
    ++level;
    play(Sound::upgrade);
    a.updateStats();
    game_.data.skill(id).level = level;
    game_.data.upgradePoint = a.upgradePoints;
  } else if (isSpell() && !evolved && level == maxLevel) {
    if (cost > a.upgradePoints) {
      game_.notify(game_.text("ne_upgrade"), 40);
      return;
    }
    a.upgradePoints -= cost;
    evolved = true;
    play(Sound::upgrade);
    game_.data.skill(id).evolved = true;
    game_.data.upgradePoint = a.upgradePoints;
  }
}

void SkillRecord::updateAbility() {
  if (funcs_.updateAbility) funcs_.updateAbility(*this, owner_);
}

// An entry with its own cast takes over completely, including the energy payment. Otherwise the
// cast is dropped silently during cooldown, while active or when energy is short; energy equal to
// the cost is enough. Passive skills have no use operation and stop here too.
void SkillRecord::cast() {
  if (funcs_.cast) {
    funcs_.cast(*this, owner_);
    return;
  }
  if (!engine::runOut(cooldownLeft) || active || owner_.abilities->curEnergy < castCost || !funcs_.use) return;
  owner_.abilities->curEnergy -= castCost;
  use();
}

void SkillRecord::use() {
  if (funcs_.use) funcs_.use(*this, owner_);
}

void SkillRecord::activate() {
  if (funcs_.activate) funcs_.activate(*this, owner_);
}

void SkillRecord::finish() {
  if (funcs_.finish) funcs_.finish(*this, owner_);
}

// A custom deactivate replaces the default whole: it has to clear active itself, and finish runs
// only if it or its caller calls it.
void SkillRecord::deactivate() {
  if (funcs_.deactivate) {
    funcs_.deactivate(*this, owner_, world_);
    return;
  }
  active = false;
  finish();
}

// Outside the fight stage effects stand still, so their remaining time is kept.
void SkillRecord::activeUpdate(double ms) {
  if (game_.stage() != Stage::fight || !funcs_.active) return;
  funcs_.active(*this, owner_, world_, ms);
}

void SkillRecord::buildButton(engine::Group& parent, const std::string& mask) {
  hud = engine::newGroup(parent);
  hud->setScale(kButtonScale);
  hud->name = "skill" + std::to_string(id);
  background = engine::newPolygon(*hud, 0, 0, kButtonShape);
  background->setFillColor(1, 1, 1);
  background->strokeWidth = 6;
  background->setStrokeColor(0.12, 0.08, 0.25);
  auto icon = [&](const std::string& file) {
    auto img = engine::newImage(*hud, "icons/noborder/" + file, 200, 200);
    img->setMask(mask);
    // The handler holds a raw pointer to this record, so the record must keep its address while
    // the button exists; the list owns it through a unique_ptr.
    img->onTouch = [this](const engine::TouchEvent& e) {
      if (e.phase != engine::TouchPhase::began || game_.stage() != Stage::fight) return false;
      game_.click(background);
      game_.click(evolved ? evolvedIcon : imageIcon);
      // Both values are compared because either can change alone: switching the shootballer off
      // costs no energy, while a spell that ends within its cast leaves active as it was.
      const bool wasActive = active;
      const double energy = owner_.abilities->curEnergy;
      cast();
      if (active == wasActive && owner_.abilities->curEnergy == energy) play(Sound::spellLocked);  // nothing was cast
      return false;  // the touch goes on to the band below
    };
    return img;
  };
  imageIcon = icon(image);
  evolvedIcon = icon(evolvedImage);
  evolvedIcon->isVisible = false;
  cd = engine::newGroup(*hud);
  cd->isVisible = false;
  cdText = engine::newText(*cd, "", 0, 0, 40);
  cdText->setFillColor(1, 1, 1);
  // Creates the overlay at full size; cdText must already exist, since it is brought to the front
  // there.
  redrawCooldown(1);
}

void SkillRecord::redrawCooldown(double fraction) {
  // The lower bound keeps the polygon from collapsing to zero height.
  double f = fraction <= 0 ? 0.01 : std::min(1.0, fraction);
  double h = 170 * f;
  // The overlay keeps the button's slant and shrinks from the bottom up,
  // its top edge fixed to the button's.
  std::vector<engine::Vec2> shape{{0, 0}, {145, 0}, {145 + h / 2, h}, {h / 2, h}};
  if (!cdBackground) {
    cdBackground = engine::newPolygon(*cd, 0, 0, shape);
    cdBackground->setFillColor(0, 0, 0, 0.5);
    cdText->toFront();
  }
  cdBackground->vertices = shape;
  // At half the cooldown h is 85, so the box is 187.5 wide and is centred at x -21.25, y -42.5.
  double width = 145 + h / 2;
  cdBackground->x = -115 + width / 2;  // left edge with the button's (its box is 230 wide)
  cdBackground->y = -85 + h / 2;
}

// ---------------------------------------------------------------- Skills

Skills::Skills(Player& owner, Entities& world, Game& game) : owner_(owner), world_(world), game_(game) {
  createSkills();
  owner.abilities->updateStats();
  owner.abilities->refill();
}

Skills::~Skills() = default;

// Ids outside the range are clamped, so 0 gives skill 1 and 40 gives skill 16.
SkillRecord& Skills::skill(int id) { return *list[size_t(std::clamp(id, 1, 16) - 1)]; }

const SkillRecord& Skills::skill(int id) const { return *list[size_t(std::clamp(id, 1, 16) - 1)]; }

void Skills::createSkill(SkillEntry entry) {
  int id = entry.props.id;
  if (id < 1 || id > 16) return;
  auto record = std::make_unique<SkillRecord>(std::move(entry), owner_, world_, game_);
  // Restores the saved slot. The pointer stays valid when the unique_ptr moves into the list
  // below. Skill 16 is left out because it has a fixed button of its own.
  for (size_t slot = 0; slot < 3; ++slot)
    if (game_.data.selectedSkills[slot] == id && record->isSpell() && id != 16) selected[slot] = record.get();
  if (record->isSpell()) record->buildButton(*owner_.hud->group, mask);
  auto& place = list[size_t(id - 1)];
  if (place && place->hud) place->hud->removeSelf();  // a record built anew replaces the old one whole
  place = std::move(record);
}

void Skills::createSkills() {
  // Cleared first, as the old pointers would dangle once their records are replaced.
  selected = {};
  for (auto& entry : SkillsData(game_)) createSkill(std::move(entry));
}

void Skills::resetSpells() {
  for (auto& r : list) {
    if (!r->isSpell()) continue;
    r->activeTimeLeft = 0;
    r->deactivate();
    // Comes last because deactivate can start a cooldown through finish, which would otherwise
    // outlive the reset.
    r->cooldownLeft = 0;
  }
}

bool Skills::anyUpgrade(int points) const {
  for (auto& r : list) {
    int cost = r->upgradeCost();
    if (cost > points) continue;
    if (r->level < r->maxLevel) return true;
    // A spell at its top level still counts until it has evolved; a passive skill does not.
    if (r->isSpell() && r->level == r->maxLevel && !r->evolved) return true;
  }
  return false;
}

void Skills::setSlot(int slot, int spellId) {
  if (slot < 1 || slot > 3) return;
  // Ids 9 to 15 fit a slot; any other value empties it and saves 0.
  bool valid = spellId >= 9 && spellId <= 15;
  selected[size_t(slot - 1)] = valid ? &skill(spellId) : nullptr;
  game_.data.selectedSkills[size_t(slot - 1)] = valid ? spellId : 0;
}

void Skills::update(double ms) {
  bool fighting = game_.stage() == Stage::fight;
  for (auto& r : list) {
    if (!r->isSpell()) continue;
    auto& bg = *r->background;
    bool shortOfEnergy = r->castCost > owner_.abilities->curEnergy;
    // Later colours win: amber for too little energy, red while cooling down, green while active.
    bg.fill = shortOfEnergy ? kAmber : engine::kWhite;
    const bool coolingDown = !engine::runOut(r->cooldownLeft);
    if (coolingDown) bg.fill = kRed;
    if (fighting) {
      if (coolingDown) {
        r->cooldownLeft -= ms;
        // Seconds left, rounded up to tenths.
        r->cdText->setText(shortNumber(engine::roundUp(r->cooldownLeft / 100) / 10));
        // The fraction is of the base cooldown, so a spell whose levels shorten it starts with a
        // partial overlay: a level 5 splitter starts at 9000 of 18000, half height.
        r->redrawCooldown(r->cooldownLeft / r->cooldown);
        r->cd->isVisible = true;
        r->cdText->toFront();
      } else if (r->cooldownLeft > -100) {
        r->cooldownLeft -= ms;
        r->hud->setScale(kButtonScale + (-r->cooldownLeft) / 250);
        r->cd->isVisible = false;
      } else {
        r->hud->setScale(kButtonScale);
        r->cd->isVisible = false;
      }
    }
    if (r->active) {
      r->activeUpdate(ms);
      bg.fill = kGreen;
    }
    r->imageIcon->isVisible = !r->evolved;
    r->evolvedIcon->isVisible = r->evolved;
    // Hidden by default; only skill 16 and the filled slots are shown again below.
    r->hud->isVisible = false;
  }
  auto place = [](SkillRecord& r, int position) {
    r.hud->isVisible = true;
    r.hud->x = kButtonX[position];
    r.hud->y = kButtonRowY;
  };
  place(skill(16), 0);
  for (int slot = 0; slot < 3; ++slot)
    if (selected[size_t(slot)]) place(*selected[size_t(slot)], slot + 1);
}

}  // namespace kz
