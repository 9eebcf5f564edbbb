/*
 * Runs the fade and visibility of the hub's sheets and builds the parts they share. show only arms
 * a countdown; the per-frame update turns it into opacity, and hide drops the opacity to 0 at
 * once. Buttons go through onPress, which shows the press first and acts later, and pressOnEscape
 * reuses the button's own onTap, so key and tap take the same path.
 */
#include "modules/core/subpanel.h"

#include <algorithm>

#include "engine/measure.h"
#include "engine/runtime.h"
#include "modules/core/game.h"
#include "modules/core/sounds.h"

namespace kz {

SubPanel::SubPanel(engine::Group& parent) : group(engine::newGroup(parent)) { group->alpha = 0; }

SubPanel::~SubPanel() { group->removeSelf(); }

void SubPanel::show() {
  // A second show on an open sheet must not restart its fade or repeat the sound.
  if (showing) return;
  showing = true;
  play(Sound::sheetOpen);
  // The opacity is still 0 here, so isOpen stays false until an update has raised it.
  showDelay = kFadeMs;
  group->toFront();
}

void SubPanel::hide() {
  // hide may be called on a closed sheet: the state is reset again, but no sound is played.
  if (showing) play(Sound::sheetClose);
  showing = false;
  showDelay = 0;
  group->alpha = 0;
}

void SubPanel::update(double ms) {
  if (!showing) return;
  if (!engine::runOut(showDelay)) showDelay -= ms;
  // With 150 ms left of 250 the opacity is 1 - 150 / 250 = 0.4. The inner max absorbs a last frame
  // that takes the countdown below 0.
  group->alpha = std::clamp(1 - std::max(0.0, showDelay) / kFadeMs, 0.0, 1.0);
}

void pressOnEscape(const std::shared_ptr<engine::DisplayObject>& button, std::function<bool()> open) {
  std::weak_ptr<engine::DisplayObject> weak = button;
  engine::runtime().addKeyListener(
      [weak, open = std::move(open)](const std::string& key, bool down) {
        auto b = weak.lock();
        if (key != "escape" || !b || !open()) return false;
        // Only the key going down presses the button, but its release is consumed too, so it
        // doesn't reach another listener.
        if (down && b->onTap) b->onTap(engine::TapEvent{b->x, b->y});
        return true;
      },
      button);
}

void onPress(Game& game, const std::shared_ptr<engine::DisplayObject>& button,
             std::vector<std::shared_ptr<engine::DisplayObject>> labels, std::function<void()> action,
             const engine::ObjectRef& owner) {
  // The closure is stored in the button itself; a strong pointer here would make the button keep
  // itself alive.
  std::weak_ptr<engine::DisplayObject> weak = button;
  // Shared between taps, so each one can see whether the action started by an earlier tap is still
  // waiting.
  auto pending = std::make_shared<engine::Handle>();
  button->onTap = [&game, weak, labels = std::move(labels), action = std::move(action), owner,
                   pending](const engine::TapEvent&) {
    // One action per press: taps before it runs add nothing (a quick double
    // tap on a sale or a purchase would pay twice).
    if (engine::runtime().active(*pending)) return true;
    if (auto b = weak.lock()) game.click(b);
    for (auto& label : labels) game.click(label);
    *pending = engine::runtime().after(kPressDelayMs, action, owner);
    return true;
  };
}

std::shared_ptr<engine::Image> placedImage(engine::Group& parent, const std::string& path, double x, double y,
                                           double scale, const std::string& name) {
  auto image = engine::newImage(parent, path);
  image->x = x;
  image->y = y;
  image->setScale(scale);
  image->name = name;
  return image;
}

std::shared_ptr<engine::Rect> newDimmer(engine::Group& parent, Game& game, double opacity, bool keepTouch) {
  auto dimmer = engine::newRect(parent, game.cx, game.cy, 2 * game.cw, 2 * game.ch);
  dimmer->setFillColor(0, 0, 0, opacity);
  dimmer->onTap = [](const engine::TapEvent&) { return true; };
  std::weak_ptr<engine::Rect> weak = dimmer;
  dimmer->onTouch = [weak, keepTouch](const engine::TouchEvent& event) {
    // Focus sends the rest of this touch to the dimmer even when the finger slides off it.
    if (keepTouch && event.phase == engine::TouchPhase::began)
      if (auto d = weak.lock()) engine::runtime().setFocus(d, event.id);
    return true;
  };
  return dimmer;
}

void fitToPlate(engine::Text& label, const engine::DisplayObject& plate) {
  // The rivets' inner edges stand 0.35 of the plate's height in from its
  // ends; the label keeps a little more than that.
  constexpr double kRivetInset = 0.4;
  // Dividing by the label's scale turns the plate's width on screen into the label's own units: a
  // 400 by 100 plate at scale 1 leaves 320, which is 640 for a label at scale 0.5.
  label.setFitWidth(plate.xScale * (plate.width() - 2 * kRivetInset * plate.height()) / label.xScale);
}

SheetFrame buildSheetFrame(SubPanel& panel, Game& game, const std::string& namePrefix, const std::string& closeName,
                           bool keepTouch, std::function<void()> onClose) {
  SheetFrame f;
  engine::Group& group = *panel.group;
  f.background = newDimmer(group, game, 0.5, keepTouch);
  f.background->name = namePrefix + "Background";
  f.popup = engine::newImage(group, "images/paper.png");
  f.popup->x = game.cx;
  f.popup->y = game.cy;
  f.popup->yScale = 1.1;
  f.popup->name = namePrefix + "Popup";
  f.close = engine::newImage(group, "images/close.png");
  f.close->x = game.cx + 450;
  f.close->y = game.cy - 650;
  f.close->setScale(3);
  f.close->name = closeName;
  // The panel is captured by reference; passing its group as the owner below drops a waiting press
  // once that group has gone.
  if (!onClose) onClose = [&panel] { panel.hide(); };
  onPress(game, f.close, {}, std::move(onClose), panel.group);
  pressOnEscape(f.close, [&panel] { return panel.group->effectivelyShown(); });
  return f;
}

}  // namespace kz
