#pragma once
// A fighter's vitals in a fight: health with its trailing bar, shield,
// energy, the level disc in its ring of experience dots, and the upgrade
// marker. The boss's HUD is the same turned half a turn to the top.

#include <array>
#include <memory>
#include <string>

#include "engine/display.h"

namespace kz {

struct Game;
class Fighter;

class Hud {
 public:
  Hud(Fighter& owner, Game& game);
  ~Hud();

  std::shared_ptr<engine::Group> group;  // at the centre of the screen; the spell buttons live in it too
  std::shared_ptr<engine::Polygon> background, lastHealth, health, shield, energyBackground, energy;
  std::vector<std::shared_ptr<engine::Circle>> xp;  // 360 dots
  std::shared_ptr<engine::Circle> level, up;
  std::shared_ptr<engine::Text> levelText, upText, healthText, shieldText, energyText;

  void update();
  void updateLastHealth(double fraction);
  void updateHealth(double fraction);
  void updateShield(double fraction);
  void updateEnergy(double fraction);
  void updateXP(double fraction);

 private:
  // Shown and tinted for a fighter with skills; the boss has no marker.
  void updateMarker(int points);

  Fighter& owner_;
  Game& game_;
  int shownDots_ = -1;
};

}  // namespace kz
