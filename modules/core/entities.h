#pragma once
// The world: the playfield's display group. It owns the backgrounds, the
// korvel, the tutorial arrows, the pause button, the player, the boss, the
// enemy group, the panel hub and the main menu. Each frame it reads the stage
// to show, hide and update them.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "modules/core/game.h"

namespace kz {

class Player;
class Boss;
class Enemies;
class Menu;
class Panel;

// A tutorial arrow bobbing 40 units above and below its base.
struct TutorialArrow {
  std::shared_ptr<engine::Image> image;
  double baseY = 0;
  engine::Handle timer;
  bool shown() const { return image && image->alpha > 0; }
};

class Entities : public World {
 public:
  explicit Entities(Game& game);
  ~Entities() override;

  Game& game;
  std::shared_ptr<engine::Group> group;
  std::shared_ptr<engine::Image> background;  // the shown field, the only one loaded
  std::shared_ptr<engine::Image> korvel;
  double korvelDelay = 0;
  TutorialArrow arrow1, arrow2;
  std::shared_ptr<engine::Image> pauseButton;
  std::shared_ptr<Player> player;
  std::shared_ptr<Boss> boss;
  std::unique_ptr<Enemies> enemies;
  std::unique_ptr<Menu> menu;
  std::unique_ptr<Panel> panel;

  void spawnPlayer();
  void spawnBoss();
  // Replaces the enemy group by a new one.
  void createEnemies();
  // Starts wave w: w × w enemies in the lines of the wave's composition.
  void spawnEnemy(int wave);
  // The attempt is over: every enemy leaves and the boss hides.
  void endAttempt();
  void startArrow(TutorialArrow& arrow);
  void stopArrow(TutorialArrow& arrow);
  double backgroundRestY() const { return game.cy - 425; }
  double korvelRestY() const { return game.cy - 100; }

  void update(double ms) override;
  void acceUpdate(double gx) override;
  void dump(nlohmann::json& out) const override;

 private:
  void buildArrows();
  void buildMenu();
  // The hub for this frame: built if there is none, else shown and updated.
  Panel& openHub(double ms);
  void placeArrows(TutorialArrow& arrow, int tick);
  void chooseBackground();
  // Field 1 to 3 at height y, now the shown one.
  std::shared_ptr<engine::Image> newBackground(int number, double y);
  int backgroundNumber_ = 0;
  void playKorvel(double ms);
};

}  // namespace kz
