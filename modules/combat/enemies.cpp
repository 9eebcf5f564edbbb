/*
 * Drives a wave from its first line to the handover. While enemies are left, update brings out the
 * next prepared line whenever the list is empty; at zero it marks the wave passed, sets a 2500 ms
 * countdown and moves the stage on to the banner, after which the world spawns the next wave or
 * the boss. getReadyToSpawn must run before the prepareSpawn calls, since it clears the lines.
 * Enemy::remove lowers left, so the starting count has to match the number of entries prepared.
 */
#include "modules/combat/enemies.h"

#include <algorithm>

#include "engine/measure.h"
#include "modules/combat/abilities.h"
#include "modules/combat/boss.h"
#include "modules/combat/enemy.h"
#include "modules/core/entities.h"
#include "modules/core/sounds.h"

namespace kz {

// Stays at 0 down to 2000, passes 0.5 at 1750, is full from 1500 to 1100, passes 0.5 again at 850
// and reaches 0 at 600. From 500 down the current value is kept.
double bannerOpacity(double t, double current) {
  if (t > 1500) return std::clamp((2000 - t) / 500, 0.0, 1.0);
  if (t > 500) return std::clamp((t - 600) / 500, 0.0, 1.0);
  return current;
}

Enemies::Enemies(Entities& world, Game& game) : group(engine::newGroup(*world.group)), world_(world), game_(game) {
  group->name = "enemies";
  sheet = engine::newImageSheet("images/enemies.png", 128, 128, 16);
  enemyText = engine::newText(*group, "", game.cx, 75, 40);
  enemyText->name = "enemyText";
  enemyText->isVisible = false;
  waveText = engine::newText(*group, "", game.cx, 300, 100, 1080, engine::TextAlign::center);
  waveText->name = "waveText";
  waveText->alpha = 0;
}

Enemies::~Enemies() {
  removeAll();
  group->removeSelf();
}

void Enemies::getReadyToSpawn(int count) {
  left = count;
  for (auto& line : spawnList) line.clear();
  order = 1;
}

void Enemies::prepareSpawn(double nearDistance, double farDistance, const std::string& kind, int line) {
  if (line < 1 || line > 5) return;
  spawnList[size_t(line - 1)].push_back({nearDistance, farDistance, kind});
}

void Enemies::spawn(int line) {
  if (line < 1 || line > 5) return;
  for (const SpawnEntry& entry : spawnList[size_t(line - 1)]) {
    ++amount;
    auto enemy = Enemy::create(*this, world_, game_);
    enemy->spawn(entry.nearDistance, entry.farDistance, entry.kind);
    list.push_back(enemy);
  }
}

void Enemies::remove(const Enemy& enemy) {
  std::erase_if(list, [&](const auto& e) { return e.get() == &enemy; });
}

void Enemies::removeAll() {
  auto leaving = list;  // each removal takes itself out of the list
  for (auto& e : leaving) e->remove();
  list.clear();
}

void Enemies::orderZIndex() {
  // Sorting a copy leaves the list in spawn order. Each toFront lands above the one before, so the
  // enemy lowest on the screen ends up in front, and the stable sort keeps enemies at equal height
  // from swapping.
  auto sorted = list;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a->thinkerY() < b->thinkerY(); });
  for (auto& e : sorted) e->group->toFront();
}

void Enemies::showBanner(const std::string& text, double ms) {
  waveText->setText(text);
  const double before = waveText->alpha;
  waveText->alpha = bannerOpacity(game_.waveSpawnDelay, before);
  // The banner is heard once, as it begins to show.
  if (before == 0 && waveText->alpha > 0) play(game_.stage() == Stage::bossspawn ? Sound::bossAppear : Sound::wave);
  game_.waveSpawnDelay -= ms;
}

void Enemies::update(double ms) {
  enemyText->setText(enemyCounter(*game_.lang, left));
  enemyText->isVisible = true;
  enemyText->toFront();
  if (left > 0) {
    // A line with no entries leaves the list empty, so the next update moves on to the line after
    // it.
    if (list.empty() && spawning) spawn(order++);
    orderZIndex();
  } else {
    spawning = false;
  }
  if (left == 0 && !game_.over && game_.stage() == Stage::fight) {
    LevelRecord& level = game_.data.level(game_.level);
    if (game_.wave == 5) {
      level.wave(5).passed = true;
      // Set before spawnBoss runs; game level 3 gives 15.
      world_.boss->abilities->curLevel = game_.level * 5;
      game_.wave = 6;
      game_.waveSpawnDelay = 2500;
      game_.setStage(Stage::bossspawn);
    } else if (game_.wave < 5) {
      game_.waveSpawnDelay = 2500;
      level.wave(game_.wave).passed = true;
      game_.wave += 1;
      level.wave(game_.wave).active = true;
      game_.setStage(Stage::wavespawn);
    }
  }
  if (game_.wave > 5) enemyText->isVisible = false;
  bool banner = !game_.over && (game_.stage() == Stage::wavespawn || game_.stage() == Stage::bossspawn);
  if (!banner) return;
  enemyText->isVisible = false;
  waveText->toFront();
  // Read before the stage turns to fight below, which would make this false.
  bool boss = game_.stage() == Stage::bossspawn;
  if (!engine::runOut(game_.waveSpawnDelay)) {
    showBanner(boss ? game_.text("boss_incoming") : waveBanner(*game_.lang, game_.level, game_.wave), ms);
    return;
  }
  waveText->alpha = 0;
  game_.setStage(Stage::fight);
  // The world replaces this group when it starts a wave; nothing here is touched after.
  if (boss)
    world_.spawnBoss();
  else
    world_.spawnEnemy(game_.wave);
}

}  // namespace kz
