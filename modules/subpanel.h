#pragma once
// What every sheet of the panel hub shares: it fades in over 250 ms when
// shown, goes transparent at once when hidden, and counts as open while its
// opacity is above 0 (a transparent sheet takes no taps).

#include <memory>

#include "engine/display.h"

namespace kz {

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

}  // namespace kz
