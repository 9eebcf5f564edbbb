#pragma once
// The settings sheet over the panel hub: sound and music sliders with their
// mute toggles, two on/off options, the movement controller and the switch
// that throws all progress away at the next start. Every control writes
// straight into the save record; only the reset switch saves at once.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "modules/core/subpanel.h"

namespace kz {

struct Game;

class SettingsPanel : public SubPanel {
 public:
  // Built into the hub's button page with the world and the game, like every
  // sheet of the hub; this one needs nothing of the world.
  SettingsPanel(engine::Group& parent, Game& game);

  // A slider row: its value is an attenuation, 0 (full volume, knob at the
  // right end) to 100 (silent, knob at the left end, the strike line up).
  struct VolumeRow {
    std::shared_ptr<engine::Image> icon;
    std::shared_ptr<engine::Rect> line;  // the red strike line over the icon
    std::shared_ptr<engine::Image> progressBG;
    std::shared_ptr<engine::Group> progress;
    std::vector<std::shared_ptr<engine::Image>> segments;  // 100, left to right
    std::shared_ptr<engine::Image> slider;
    double value = 0;  // what the row returns to when unmuted
    double* stored = nullptr;  // the save record's volume
    bool* muted = nullptr;     // the save record's mute flag
    double trackLeft = 0, trackRight = 0;
    double grab = 0;  // finger x minus knob x while dragging

    // Draws the row for v: the segments, the strike line and the knob.
    void edit(double v);
    bool struck() const { return line->isVisible; }
  };

  // An on/off pair of images; the tap area is the group.
  struct Switch {
    std::shared_ptr<engine::Text> label;
    std::shared_ptr<engine::Group> group;
    std::shared_ptr<engine::Image> on, off;
    bool isOn() const { return on->alpha > 0; }
    void set(bool state);
    void flip() { set(!isOn()); }
  };

  struct Radio {
    std::shared_ptr<engine::Rect> area;
    std::shared_ptr<engine::Image> off, on;
    std::shared_ptr<engine::Text> label;
  };

  Game& game;
  std::shared_ptr<engine::Rect> background;
  std::shared_ptr<engine::Image> popup;
  std::shared_ptr<engine::Text> settingsText;
  std::shared_ptr<engine::Image> close;
  VolumeRow sound, music;
  Switch option1, option2, option3;
  std::shared_ptr<engine::Text> movementText;
  std::array<Radio, 3> movementOptions;  // touch, button, tilt

  void update(double ms) override;
  // The mute toggle of a row (a tap on its icon).
  void toggleMute(VolumeRow& row);
  void playSample();
  // "touch", "button" (refused with a notice) or "tilt".
  void chooseController(const std::string& controller);
  void toggleReset();

 private:
  void buildFrame();
  void buildRow(VolumeRow& row, const std::string& kind, double y, double& stored, bool& muted);
  void dragKnob(VolumeRow& row, const engine::TouchEvent& event);
  void buildSwitch(Switch& s, const std::string& text, double y, const std::string& name, bool state,
                   std::function<void()> onTap);
  void buildControllers(double y);
  void showController(const std::string& controller);
};

}  // namespace kz
