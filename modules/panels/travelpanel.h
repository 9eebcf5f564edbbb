#pragma once
// The travel map over the panel hub: twelve platforms in a zigzag from level 1
// at the bottom to level 12 at the top, inside a window the player drags the
// map through. Footprints lead on from every passed level; locked levels stand
// at half opacity and a tap on them does nothing.

#include <array>
#include <functional>
#include <memory>

#include "engine/display.h"
#include "modules/core/subpanel.h"

namespace kz {

struct Game;

class TravelPanel : public SubPanel {
 public:
  TravelPanel(engine::Group& parent, Game& game);

  static constexpr int kLevels = 12;

  // One level on the map; the group holds the platform, its label and its trail.
  struct Entry {
    std::shared_ptr<engine::Group> group;
    std::shared_ptr<engine::Image> platform;
    std::shared_ptr<engine::Text> label;
    std::shared_ptr<engine::Group> trail;  // none for the last level
  };

  Game& game;
  std::shared_ptr<engine::Rect> background;
  std::shared_ptr<engine::Image> popup;
  std::shared_ptr<engine::Text> heading;
  std::shared_ptr<engine::Image> close;
  std::shared_ptr<engine::Container> window;
  std::shared_ptr<engine::Group> panel;  // the map, moved up and down inside the window
  std::shared_ptr<engine::Rect> backing;
  std::array<Entry, kLevels> list;
  // Set by the hub: opens the level panel for an unlocked level.
  std::function<void(int level)> openLevel;

  // The map's vertical offset inside the window: the lowest shows level 1, the highest level 12.
  double lowestOffset() const;
  double highestOffset() const;
  void update(double ms) override;

 private:
  void buildFrame();
  void buildMap();
  void buildEntry(int level);
  void buildTrail(Entry& entry, int level);
  void dragMap(const engine::TouchEvent& event);
  void tapLevel(int level);
  double platformX(int level) const;
  double platformY(int level) const;
  double dragStartOffset_ = 0;
};

}  // namespace kz
