/*
 * Lays out the settings controls once in the constructor and then works through their tap and
 * touch callbacks. The two volume rows share one path: a drag or a mute tap ends in
 * VolumeRow::edit, which redraws the row, while the level and mute flag are written through
 * pointers into game.data. Those pointers and the captured references mean the Game must outlive
 * the panel. The switches keep their state in the alpha of their images, and the controller choice
 * also starts or stops the accelerometer listener.
 */
#include "modules/panels/settingspanel.h"

#include <algorithm>
#include <functional>

#include "engine/effects.h"
#include "engine/runtime.h"
#include "engine/services.h"
#include "modules/core/game.h"
#include "modules/core/sounds.h"

namespace kz {

namespace {

// With the step below this makes a track of 500 units, which buildRow repeats as its ends cx - 150
// and cx + 350; change them together.
constexpr int kSegments = 100;
constexpr double kSegmentStep = 5;  // units between segments, and per point of value on the knob's track
constexpr double kTiltIntervalMs = 50;
// In the order of movementOptions. The same strings are the text keys, the object name prefixes
// and the values stored in game.data.controller.
const char* const kControllers[3] = {"touch", "button", "tilt"};

void setYellow(engine::Text& text) { text.setFillColor(1, 0.85, 0.1); }

}  // namespace

void SettingsPanel::VolumeRow::edit(double v) {
  // Segment 101 - i goes at i < v: all 100 show at 0, 76 at 25, only the first at 100.
  for (int i = 1; i <= kSegments; ++i) segments[size_t(kSegments - i)]->isVisible = !(i < v);
  // struck() reads this visibility back, so the line is the row's mute state as well as its
  // picture.
  line->isVisible = v == 100;
  // Any level short of silence lifts the mute, so dragging the knob off the left end unmutes
  // without a tap on the icon. At 100 the flag is left to the caller.
  if (v != 100) *muted = false;
  slider->x = trackLeft + kSegmentStep * (100 - v);
}

// Alpha is the only record of the state: isOn() reads it back from the on image.
void SettingsPanel::Switch::set(bool state) {
  on->alpha = state ? 1 : 0;
  off->alpha = state ? 0 : 1;
}

SettingsPanel::SettingsPanel(engine::Group& parent, Game& g) : SubPanel(parent), game(g) {
  group->name = "settingsPanel";
  buildFrame();
  const double cy = game.cy;
  buildRow(sound, "sound", cy - 420, game.data.soundVolume, game.data.muteSound);
  buildRow(music, "music", cy - 265, game.data.musicVolume, game.data.muteMusic);
  // Push notifications only flip between their images: the game sends none.
  buildSwitch(option1, game.text("push_notifications"), cy - 105, "option1", true, [this] { option1.flip(); });
  buildSwitch(option2, game.text("show_tutorials"), cy + 15, "option2", game.showTutorials, [this] {
    // Flipped first, because the next line reads the new state from the switch.
    option2.flip();
    game.showTutorials = option2.isOn();
  });
  buildControllers(cy + 175);
  // The reset switch shows whether a wipe is pending, so it can be called off.
  buildSwitch(option3, "RESET DATA", cy + 545, "option3", game.data.reset, [this] { toggleReset(); });
  // Replaces the name option3Switch that buildSwitch gave it.
  option3.group->name = "resetSwitch";
  // Only lights the stored choice; unlike chooseController it subscribes no listener and gives no
  // notice. The radios must exist by now.
  showController(game.data.controller);
}

void SettingsPanel::buildFrame() {
  SheetFrame frame = buildSheetFrame(*this, game, "settings", "closeButton", true);
  background = frame.background;
  popup = frame.popup;
  close = frame.close;
  settingsText = engine::newText(*group, game.text("settings"), game.cx, game.cy - 590, 80);
  settingsText->name = "settingsText";
  setYellow(*settingsText);
  close->toFront();
}

void SettingsPanel::buildRow(VolumeRow& row, const std::string& kind, double y, double& stored, bool& muted) {
  row.stored = &stored;
  row.muted = &muted;
  row.trackLeft = game.cx - 150;
  row.trackRight = game.cx + 350;
  row.icon = placedImage(*group, "images/" + kind + ".png", game.cx - 330, y, 1, kind);
  row.icon->setScale(0.75);
  // The callbacks hold the row by reference, so it must be a member that lives as long as the
  // panel, never a local.
  row.icon->onTap = [this, &row](const engine::TapEvent&) {
    toggleMute(row);
    return true;
  };
  row.line = engine::newRect(*group, row.icon->x, y, 120, 10);
  row.line->setFillColor(0.9, 0.1, 0.1);
  row.line->rotation = -45;
  row.line->name = kind + "Line";
  row.progressBG = placedImage(*group, "images/progress_bg.png", game.cx + 100, y, 1, kind + "ProgressBG");
  row.progress = engine::newGroup(*group);
  row.progress->name = kind + "Progress";
  auto sheet = engine::newImageSheet("images/progress.png", 7, 48, kSegments);
  for (int k = 1; k <= kSegments; ++k) {
    auto segment = engine::newImage(*row.progress, sheet, k);
    // Segment 1 stands at trackLeft and segment 100 at trackLeft + 495. Scaled to 0.75, a 7 unit
    // frame is 5.25 wide, just over the step, so no gaps show.
    segment->x = row.trackLeft + kSegmentStep * (k - 1);
    segment->y = y;
    segment->xScale = 0.75;
    row.segments.push_back(segment);
  }
  row.slider = placedImage(*group, "images/slider.png", row.trackRight, y, 1, kind + "Slider");
  row.slider->onTouch = [this, &row](const engine::TouchEvent& event) {
    dragKnob(row, event);
    return true;
  };
  // A muted row opens struck through and keeps its flag; its value stays the
  // stored volume, so unmuting brings back what was playing before.
  row.value = stored;
  row.edit(muted ? 100 : row.value);
}

void SettingsPanel::dragKnob(VolumeRow& row, const engine::TouchEvent& event) {
  switch (event.phase) {
    case engine::TouchPhase::began:
      // Remembers where on the knob the finger landed, so the first move doesn't make the knob
      // jump to centre on it.
      row.grab = event.x - row.slider->x;
      engine::runtime().setFocus(row.slider, event.id);
      break;
    case engine::TouchPhase::moved: {
      row.slider->x = std::clamp(event.x - row.grab, row.trackLeft, row.trackRight);
      // The inverse of the knob placement in edit: a knob at cx + 225 gives (350 - 225) / 5 = 25,
      // and edit(25) puts it back at cx + 225. The clamp above keeps v within 0 to 100.
      double v = (row.trackRight - row.slider->x) / kSegmentStep;
      row.edit(v);
      row.value = v;
      *row.stored = v;
      // The address tells the sound row from the music row, which plays no sample.
      if (row.stored == &game.data.soundVolume) playSample();
      break;
    }
    case engine::TouchPhase::ended:
    case engine::TouchPhase::cancelled:
      // The knob stays where the last move left it, always on the track.
      break;
  }
}

// A sample at the level just set, as a player moving the knob expects.
void SettingsPanel::playSample() {
  // Computed from game.data, so callers update the stored volume and the mute flag before calling
  // this.
  engine::effects().setVolume(effectsVolume(game.data));
  play(Sound::volumeSample);
}

// Muting draws the row at 100 but leaves row.value and the stored volume alone. A row at 25 goes
// to the left end, and the next tap calls edit(25) to bring it back.
void SettingsPanel::toggleMute(VolumeRow& row) {
  if (row.struck()) {
    row.edit(row.value);
    *row.muted = false;
    if (row.muted == &game.data.muteSound) playSample();
  } else {
    row.edit(100);
    *row.muted = true;
  }
}

void SettingsPanel::buildSwitch(Switch& s, const std::string& text, double y, const std::string& name, bool state,
                                std::function<void()> onTap) {
  s.label = engine::newText(*group, text, game.cx - 130, y, 40, 540, engine::TextAlign::left);
  s.label->name = name;
  setYellow(*s.label);
  s.group = engine::newGroup(*group);
  s.group->name = name + "Switch";
  s.on = placedImage(*s.group, "images/on.png", game.cx + 310, y, 1, name + "on");
  s.off = placedImage(*s.group, "images/off.png", game.cx + 310, y, 1, name + "off");
  s.set(state);
  // A tap only runs the callback; the images change only if that callback flips or sets the
  // switch.
  s.group->onTap = [onTap = std::move(onTap)](const engine::TapEvent&) {
    onTap();
    return true;
  };
}

void SettingsPanel::buildControllers(double y) {
  movementText = engine::newText(*group, game.text("controller"), game.cx, y, 60);
  movementText->name = "movementText";
  setYellow(*movementText);
  for (size_t i = 0; i < movementOptions.size(); ++i) {
    const std::string controller = kControllers[i];
    // Centres at cx - 300, cx and cx + 300 for i = 0, 1 and 2.
    const double x = game.cx + 300 * (double(i) - 1), radioY = y + 120;
    Radio& radio = movementOptions[i];
    radio.area = engine::newRect(*group, x, radioY, 100, 100);
    radio.area->setFillColor(1, 1, 1, 0.01);
    radio.area->name = controller + "Radio";
    // The name is captured by value, since the loop's string is gone by the time of a tap.
    radio.area->onTap = [this, controller](const engine::TapEvent&) {
      chooseController(controller);
      return true;
    };
    radio.off = placedImage(*group, "images/radio_off.png", x, radioY, 1, "");
    // Placed exactly over the off image, which stays drawn, so showController only has to change
    // this one's alpha.
    radio.on = placedImage(*group, "images/radio_on.png", x, radioY, 1, controller + "RadioOn");
    radio.label = engine::newText(*group, game.text(controller), x, radioY + 85, 40);
    radio.label->name = controller + "RadioText";
    setYellow(*radio.label);
  }
}

void SettingsPanel::showController(const std::string& controller) {
  for (size_t i = 0; i < movementOptions.size(); ++i)
    movementOptions[i].on->alpha = controller == kControllers[i] ? 1 : 0;
}

void SettingsPanel::chooseController(const std::string& controller) {
  auto& sys = engine::system();
  // Without an accelerometer tilt could not steer, so it is refused as the button is.
  if (controller == "button" || (controller == "tilt" && !sys.hasAccelerometer())) {
    game.notify(game.text("ne"));
    return;
  }
  showController(controller);
  bool listening = sys.accelerometerListeners() > 0;
  if (controller == "touch" && listening) {
    sys.setAccelerometerInterval(0);
    // Removes the listeners altogether, bringing the count back to zero so that a later choice of
    // tilt subscribes again.
    sys.clearAccelerometerListeners();
  }
  // Only a panel that is not yet listening subscribes, so choosing tilt twice listens once.
  if (controller == "tilt" && !listening) {
    sys.setAccelerometerInterval(kTiltIntervalMs);
    // Captures the game and not the panel, so the listener doesn't depend on the sheet still
    // existing.
    sys.onAccelerometer([&game = game](double gx) { game.accelerometer(gx); });
  }
  game.data.controller = controller;
}

void SettingsPanel::toggleReset() {
  // Taken from the record rather than from the switch's image, which is then set to match.
  bool turningOn = !game.data.reset;
  option3.set(turningOn);
  game.data.reset = turningOn;
  // Runs after the flag is set and in both directions, so calling the wipe off is saved just as
  // asking for it is.
  game.database->save(game.recordToSave());
  if (turningOn) game.notify("RESTART THE GAME TO RESET YOUR DATA", 30);
}

void SettingsPanel::update(double ms) {
  SubPanel::update(ms);
  // Raised again on each update, so siblings added to the parent later don't stay above the sheet.
  group->toFront();
}

}  // namespace kz
