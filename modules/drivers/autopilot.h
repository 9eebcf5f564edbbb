#pragma once
// The game playing itself, as a player would: it looks at what is on the
// screen (the state the dump shows and the named objects that are visible)
// and acts only through taps, touches and drags. It walks from the title
// screen to the map, picks the furthest level open, fights (steering under
// the nearest enemy, the shootballer on, spells cast as they come ready),
// spends upgrade points between fights, takes the revive and goes on, or
// replays after a death. The soak tests drive it, and it makes an attract
// demo.

#include <array>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>


namespace kz {

struct Game;

class Autopilot {
 public:
  explicit Autopilot(Game& game);
  // Called once a frame, before the frame's input.
  void step();

 private:
  // What the player sees this frame.
  struct View {
    nlohmann::json state;    // stage, level, save data, player, spells, ...
    nlohmann::json objects;  // the visible named objects with their boxes
    const nlohmann::json* find(const std::string& name) const;
    bool shows(const std::string& name) const { return find(name) != nullptr; }
  };

  void noteProgress(const View& view);
  void typeName();
  void actOnPanel(const View& view);
  void fight(const View& view);
  bool spendPoints(const View& view);
  std::pair<int, int> work(const View& view) const;
  bool hasWork(const View& view) const;
  void steer(const View& view);
  void pickLevel(const View& view);
  bool tap(const View& view, const std::string& name);
  void tapAt(double x, double y);
  void drag(double x, double y, double dx, double dy);
  void holdSide(int side);  // -1 left, +1 right, 0 none
  void wait(int frames) { waitFrames_ = frames; }

  Game& game_;
  int waitFrames_ = 60;
  int heldSide_ = 0;
  int spellDelay_ = 0;
  // Learning skills: the node it has selected, the last upgrade it tried and
  // the points before it, the skills refused so far.
  int selected_ = 0, lastTried_ = 0, lastPoints_ = -1, pointsSeen_ = 0;
  std::array<bool, 17> failed_{};
  long long frame_ = 0;
  bool died_ = false;
  int deaths_ = 0, passed_ = -1;
};

}  // namespace kz
