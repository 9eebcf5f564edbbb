#include "modules/panels/levelpanel.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/log.h"
#include "engine/runtime.h"
#include "modules/core/entities.h"
#include "modules/core/game.h"
#include "modules/panels/panel.h"

namespace kz {

namespace {

// The heading stands under the close button, so a long one never runs into it.
constexpr double kHeadingY = -520;
constexpr double kCentreDrop = 50;  // the ring's centre below the content centre
constexpr double kBossScale = 2;
constexpr double kLocked = 0.5;

}  // namespace

LevelPanel::LevelPanel(engine::Group& parent, Entities& w, Game& g) : SubPanel(parent), world(w), game(g) {
  group->name = "levelPanel";
  buildFrame();
  buildBosses();
  for (int wave = 1; wave <= kWaves; ++wave) buildWave(wave);
  // Passed waves pull their markers in over the boss: the boss, the thing a
  // player taps to fight it, stays above them, and the labels above both.
  boss->toFront();
  for (WaveMarker& w : waves) w.label->toFront();
}

void LevelPanel::buildFrame() {
  SheetFrame frame = buildSheetFrame(*this, game, "level", "levelClose", false);
  background = frame.background;
  popup = frame.popup;
  close = frame.close;
  heading = engine::newText(*group, game.text("tap_select_wave"), game.cx, game.cy + kHeadingY, 50);
  heading->setFillColor(1, 0.85, 0.1);
  heading->name = "levelHeading";
  close->toFront();
}

// Wave 1 straight above the centre, the others following clockwise in 72° steps.
engine::Vec2 LevelPanel::wavePlace(int wave, double radius) const {
  // Wave 1 gets -90°, which is up because y grows downwards; wave 2 gets -18°, to the upper right.
  const double angle = (-162.0 + 72.0 * wave) * std::numbers::pi / 180;
  return {game.cx + radius * std::cos(angle), game.cy + kCentreDrop + radius * std::sin(angle)};
}

// A label stands where its radius puts it, or a little further out, when that
// is clear of every marker's round and of the boss; otherwise (a marker still
// to play leaves no room inside it for its label) it stands under its marker.
engine::Vec2 LevelPanel::labelPlace(int wave, bool passed) const {
  const WaveMarker& own = waves[size_t(wave - 1)];
  const double halfW = own.label->width() / 2, halfH = own.label->height() / 2;
  auto clear = [&](engine::Vec2 at) {
    for (const WaveMarker& w : waves) {
      double dx = std::max(std::abs(w.marker->x - at.x) - halfW, 0.0);
      double dy = std::max(std::abs(w.marker->y - at.y) - halfH, 0.0);
      if (std::hypot(dx, dy) < w.marker->width() / 2 + kLabelGap) return false;
    }
    if (!bossImage) return true;
    const double bossHalf = bossImage->width() * bossImage->xScale / 2;
    return std::abs(at.x - bossImage->x) >= bossHalf + halfW || std::abs(at.y - bossImage->y) >= bossHalf + halfH;
  };
  const double radius = passed ? kPassedLabelRadius : kOpenLabelRadius;
  for (double out = 0; out <= kLabelReach; out += 5)
    if (engine::Vec2 at = wavePlace(wave, radius + out); clear(at)) return at;
  const double below = own.marker->width() / 2 + kLabelGap + halfH;
  return {own.marker->x, own.marker->y + below};
}

void LevelPanel::buildWave(int wave) {
  WaveMarker& w = waves[size_t(wave - 1)];
  w.marker = engine::newImage(*group, "images/wave.png");
  // Turns by the same 72° step as wavePlace(), so a marker keeps its angle to the ring's centre.
  w.marker->rotation = 72.0 * wave + 140;
  w.marker->name = "wave" + std::to_string(wave);
  w.label = engine::newText(*group, waveMark(*game.lang, wave), 0, 0, 50);
  w.label->name = "wave" + std::to_string(wave) + "Text";
  auto onTap = [this, wave](const engine::TapEvent&) {
    tapWave(wave);
    return true;
  };
  w.marker->onTap = onTap;
  w.label->onTap = onTap;
}

void LevelPanel::buildBosses() {
  boss = engine::newGroup(*group);
  boss->name = "levelBoss";
  boss->onTap = [this](const engine::TapEvent&) {
    tapBoss();
    return true;
  };
}

void LevelPanel::showLevel(int shownLevel) {
  if (shownLevel < 1 || shownLevel > kLevels) {
    engine::log("levelpanel: there is no level " + std::to_string(shownLevel) + "; the nearest one is shown");
    shownLevel = std::clamp(shownLevel, 1, kLevels);
  }
  if (!bossImage || shownLevel != level) showBoss(shownLevel);
  level = shownLevel;
  SubPanel::show();
}

// Only the shown level's boss is loaded: twelve sheets held for one picture would be a waste.
void LevelPanel::showBoss(int shownLevel) {
  if (bossImage) bossImage->removeSelf();
  auto sheet = engine::newImageSheet("images/Bosses/Boss_" + std::to_string(shownLevel) + ".png", 128, 128, 12);
  bossImage = engine::newImage(*boss, sheet, 2);
  bossImage->x = game.cx;
  bossImage->y = game.cy + kCentreDrop;
  bossImage->setScale(kBossScale);
}

void LevelPanel::tapWave(int wave) {
  const WaveMarker& w = waves[size_t(wave - 1)];
  game.click(w.marker);
  game.click(w.label);
  engine::runtime().after(kPressDelayMs, [this, wave] {
    if (!game.data.level(level).wave(wave).active || !game.over) return;
    started();
    game.over = false;
    game.level = level;
    game.wave = wave;
    world.spawnPlayer();
    game.waveSpawnDelay = 2500;
    game.setStage(Stage::wavespawn);
  }, group);
}

void LevelPanel::tapBoss() {
  game.click(bossImage);
  engine::runtime().after(kPressDelayMs, [this] {
    // startLevel() refuses while an attempt runs, and the sheet then stays open.
    if (startLevel(world, game, level)) started();
  }, group);
}

// A start hides this sheet, and through the hub the travel map under it.
void LevelPanel::started() {
  hide();
  if (onStart) onStart();
}

void LevelPanel::update(double ms) {
  SubPanel::update(ms);
  const LevelRecord& record = game.data.level(level);
  if (bossImage && record.wave(kWaves).passed) {
    bossImage->alpha = 1;
    bossImage->setFillColor(1, 1, 1);
  } else if (bossImage) {
    bossImage->alpha = kLocked;  // a black silhouette until the last wave is passed
    bossImage->setFillColor(0, 0, 0);
  }
  for (int wave = 1; wave <= kWaves; ++wave) {
    const WaveRecord& state = record.wave(wave);
    WaveMarker& w = waves[size_t(wave - 1)];
    const engine::Vec2 at = wavePlace(wave, state.passed ? kPassedMarkerRadius : kOpenMarkerRadius);
    w.marker->x = at.x;
    w.marker->y = at.y;
  }
  for (int wave = 1; wave <= kWaves; ++wave) {
    const WaveRecord& state = record.wave(wave);
    WaveMarker& w = waves[size_t(wave - 1)];
    const engine::Vec2 labelAt = labelPlace(wave, state.passed);
    w.label->x = labelAt.x;
    w.label->y = labelAt.y;
    const double alpha = state.active ? 1 : kLocked;
    w.marker->alpha = alpha;
    w.label->alpha = alpha;
  }
  group->toFront();
}

}  // namespace kz
