#pragma once
// The profile sheet over the panel hub: the player's character, level and
// fighting stats, the row of active spells (the shootballer and the three
// slots) and the way into the skills sheet. Opened from the fight's level
// disc, closing it goes back to the fight.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/display.h"
#include "modules/panels/skillspanel.h"
#include "modules/core/subpanel.h"

namespace kz {

struct Game;
class Entities;

class ProfilePanel : public SubPanel {
 public:
  ProfilePanel(engine::Group& parent, Entities& world, Game& game);

  struct StatLine {
    std::shared_ptr<engine::Text> label, value;
  };
  // A spell's icons in the row of active spells, shown at its slot's place.
  struct SpellIcons {
    std::shared_ptr<engine::Image> icon, evolvedIcon;
  };

  Game& game;
  Entities& world;
  bool continue_ = false;  // opened from a fight: closing goes back to it
  std::shared_ptr<engine::Rect> background;
  std::shared_ptr<engine::Image> popup, close;
  std::shared_ptr<engine::Image> characterIcon;
  std::shared_ptr<engine::Rect> skillsButton;
  std::shared_ptr<engine::Text> skillsText, activeSpellsText;
  std::array<StatLine, 8> stats;
  std::shared_ptr<engine::Image> shootballer;
  std::array<std::shared_ptr<engine::Image>, 3> emptySlots;
  std::array<SpellIcons, 8> spellIcons;  // skills 9 to 16
  std::array<InfoPopup, 8> spellsInfo;   // skills 9 to 16
  // Set by the hub: the skills sheet as it was left, and on its spells page.
  std::function<void()> openSkills, openSpells;

  // The character icon again, after another character has been chosen.
  void recreateImage();
  // Hides the sheet; opened from a fight, the fight goes on.
  void closePanel();
  void update(double ms) override;
  // The place of the row: 0 the shootballer, 1 to 3 the slots.
  double placeX(int place) const;

  InfoPopup& info(int spellId) { return spellsInfo[size_t(spellId - 9)]; }
  SpellIcons& icons(int spellId) { return spellIcons[size_t(spellId - 9)]; }

 private:
  void buildFrame();
  void buildStats();
  void buildActiveSpells();
  void refreshStats();
  void placeSpellIcons();
  std::shared_ptr<engine::Group> characterHolder_;
  // The numbers the stat lines were last written from; NaN before the first update.
  std::array<double, 12> shownStats_;
};

}  // namespace kz
