#pragma once
// What every sheet of the panel hub shares: it fades in over 250 ms when
// shown, goes transparent at once when hidden, and counts as open while its
// opacity is above 0 (a transparent sheet takes no taps).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"

namespace kz {

struct Game;

class SubPanel {
 public:
  explicit SubPanel(engine::Group& parent);
  virtual ~SubPanel();

  std::shared_ptr<engine::Group> group;
  double showDelay = 0;
  bool showing = false;

  virtual void show();
  virtual void hide();
  bool isOpen() const { return group->alpha > 0; }
  // Advances the fade-in; panels add their own per-frame work.
  virtual void update(double ms);

  static constexpr double kFadeMs = 250;
};

// What every sheet of the hub stands on: a black dimmer twice the content's
// size that swallows every tap and touch (and, with `keepTouch`, keeps a
// touch that starts on it until it ends), the paper sheet, and the close
// button at the sheet's corner, which hides the panel after its press.
struct SheetFrame {
  std::shared_ptr<engine::Rect> background;
  std::shared_ptr<engine::Image> popup;
  std::shared_ptr<engine::Image> close;
};
// "images/selected_spell.png", the ring behind a spell slot or a bar badge,
// at the scale that makes it stand 160 wide.
inline constexpr double kSpellRingScale = 160.0 / 192;

// A button acts this long after it is pressed, once its press has shown.
inline constexpr double kPressDelayMs = 100;

// Press feedback on a button and its labels; the action runs kPressDelayMs
// later, unless the owner has gone by then. A tap while the action is
// pending does nothing.
void onPress(Game& game, const std::shared_ptr<engine::DisplayObject>& button,
             std::vector<std::shared_ptr<engine::DisplayObject>> labels, std::function<void()> action,
             const engine::ObjectRef& owner);

// Escape presses the button, as a tap on it would, while `open()` holds: a
// sheet's close button, a screen's back button, a question's "no". Of several
// open at once, the one drawn in front hears it first.
void pressOnEscape(const std::shared_ptr<engine::DisplayObject>& button, std::function<bool()> open);

// An image at (x, y), scaled and named.
std::shared_ptr<engine::Image> placedImage(engine::Group& parent, const std::string& path, double x, double y,
                                           double scale = 1, const std::string& name = "");

// A label on a button plate ("images/panel.png", at any scale) is set small
// enough to stay between the plate's two rivets.
void fitToPlate(engine::Text& label, const engine::DisplayObject& plate);

// A screen-wide dark rect that swallows the taps and touches of what lies
// behind it; with `keepTouch`, a touch that starts on it stays with it.
std::shared_ptr<engine::Rect> newDimmer(engine::Group& parent, Game& game, double opacity, bool keepTouch);

// The close button hides the panel, or runs `onClose` when one is given.
SheetFrame buildSheetFrame(SubPanel& panel, Game& game, const std::string& namePrefix, const std::string& closeName,
                           bool keepTouch, std::function<void()> onClose = nullptr);

}  // namespace kz
