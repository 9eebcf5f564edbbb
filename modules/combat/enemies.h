#pragma once
// The enemy group runs one wave: its lines come onto the field one after
// another, each when the previous one is wiped out; it counts the enemies
// still to beat, shows the banner, marks the wave passed and hands over to
// the next wave or to the boss.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"

namespace kz {

struct Game;
class Entities;
class Enemy;

class Enemies {
 public:
  Enemies(Entities& world, Game& game);
  ~Enemies();

  struct SpawnEntry {
    double nearDistance, farDistance;
    std::string kind;
  };

  std::shared_ptr<engine::Group> group;
  int amount = 0;
  int left = 0;
  int order = 1;
  std::array<std::vector<SpawnEntry>, 5> spawnList;
  bool spawning = false;
  std::vector<std::shared_ptr<Enemy>> list;
  std::shared_ptr<const engine::ImageSheet> sheet;  // the placeholder bodies
  std::shared_ptr<engine::Text> enemyText;
  std::shared_ptr<engine::Text> waveText;

  void getReadyToSpawn(int count);
  void prepareSpawn(double nearDistance, double farDistance, const std::string& kind, int line);
  void spawn(int line);
  void remove(const Enemy& enemy);
  void removeAll();
  int enemyLeft() const { return int(list.size()); }
  void orderZIndex();
  void update(double ms);

 private:
  void showBanner(const std::string& text, double ms);
  Entities& world_;
  Game& game_;
};

// The banner's opacity from its countdown (2500 ms down to 0).
double bannerOpacity(double countdown, double current);

}  // namespace kz
