#pragma once
// The level sheet over the panel hub: the shown level's boss in the middle
// and its five waves around it. A tap on an unlocked wave plays that wave; a
// tap on the boss resumes the level at its furthest point. The boss stays a
// black silhouette until the level's fifth wave is passed.

#include <array>
#include <functional>
#include <memory>

#include "engine/display.h"
#include "modules/core/subpanel.h"

namespace kz {

struct Game;
class Entities;

class LevelPanel : public SubPanel {
 public:
  LevelPanel(engine::Group& parent, Entities& world, Game& game);

  static constexpr int kWaves = 5;
  static constexpr int kLevels = 12;
  // Distances from the centre: a wave still to play has its marker out and its
  // label inside it; a passed wave has its marker pulled in and its label out.
  static constexpr double kOpenMarkerRadius = 325, kOpenLabelRadius = 225;
  static constexpr double kPassedMarkerRadius = 150, kPassedLabelRadius = 350;
  static constexpr double kLabelGap = 6;     // between a label's box and a marker's round
  static constexpr double kLabelReach = 60;  // how much further out a label may stand to keep clear

  struct WaveMarker {
    std::shared_ptr<engine::Image> marker;
    std::shared_ptr<engine::Text> label;
  };

  Entities& world;
  Game& game;
  int level = 1;
  std::shared_ptr<engine::Rect> background;
  std::shared_ptr<engine::Image> popup;
  std::shared_ptr<engine::Text> heading;
  std::shared_ptr<engine::Image> close;
  std::array<WaveMarker, kWaves> waves;
  std::shared_ptr<engine::Group> boss;         // takes the taps on the boss
  std::shared_ptr<engine::Image> bossImage;    // the shown level's boss, loaded when the level is shown
  // Set by the hub: called when a wave or the boss fight starts from here.
  std::function<void()> onStart;

  // Shows the sheet for a level (1 to 12).
  void showLevel(int shownLevel);
  void update(double ms) override;
  // Where wave i's marker or label stands at a distance from the centre.
  engine::Vec2 wavePlace(int wave, double radius) const;

 private:
  void buildFrame();
  void buildWave(int wave);
  engine::Vec2 labelPlace(int wave, bool passed) const;
  void buildBosses();
  void tapWave(int wave);
  void tapBoss();
  void showBoss(int shownLevel);
  void started();
};

}  // namespace kz
