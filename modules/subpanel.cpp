/*
 * Keeps a sheet's fade-in as a countdown: show() starts it, update() turns the time left into
 * opacity, and hide() clears both.
 */
#include "modules/subpanel.h"

#include <algorithm>

namespace kz {

SubPanel::SubPanel(engine::Group& parent) : group(engine::newGroup(parent)) { group->alpha = 0; }

SubPanel::~SubPanel() { group->removeSelf(); }

void SubPanel::show() {
  // Showing an open sheet again must not restart its fade.
  if (showing) return;
  showing = true;
  showDelay = kFadeMs;
  group->toFront();
}

void SubPanel::hide() {
  showing = false;
  showDelay = 0;
  group->alpha = 0;
}

void SubPanel::update(double ms) {
  if (!showing) return;
  if (showDelay > 0) showDelay -= ms;
  group->alpha = std::clamp(1 - std::max(0.0, showDelay) / kFadeMs, 0.0, 1.0);
}

}  // namespace kz
