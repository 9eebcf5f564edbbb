#include "modules/panels/travelpanel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/runtime.h"
#include "modules/core/game.h"

namespace kz {

namespace {

// The heading stands under the close button, so a long one never runs into it.
constexpr double kHeadingY = -520;
constexpr double kWindowHeight = 1000;
constexpr double kWindowDrop = 50;  // the window's centre below the content centre
constexpr double kBackingHeight = 6000;
constexpr double kPlatformSize = 200;
constexpr double kLabelRise = 135;  // the label's centre above the platform's
// Level 1 stands this far below the map's origin, so at the lowest offset it
// sits 300 units under the window's centre.
constexpr double kFirstRowY = 3050;
constexpr int kColumns[4] = {1, 2, 3, 2};  // left, middle, right, middle, and again
constexpr int kFootprints = 4;
constexpr double kTrailMargin = 110;  // footprints keep this clear of both platforms
constexpr double kLocked = 0.5;

}  // namespace

TravelPanel::TravelPanel(engine::Group& parent, Game& g) : SubPanel(parent), game(g) {
  group->name = "travelPanel";
  buildFrame();
  buildMap();
}

double TravelPanel::lowestOffset() const { return -250.0 * kLevels + 250; }

double TravelPanel::highestOffset() const { return -500 + 0.13 * game.cw + 150; }

double TravelPanel::platformX(int level) const { return (kColumns[(level - 1) % 4] - 2) * 0.25 * game.cw; }

double TravelPanel::platformY(int level) const { return kFirstRowY - (level - 1) * 0.26 * game.cw; }

void TravelPanel::buildFrame() {
  // A touch that starts on the dimmer stays with it, so a drag there never moves the map.
  SheetFrame frame = buildSheetFrame(*this, game, "travel", "travelClose", true);
  background = frame.background;
  popup = frame.popup;
  close = frame.close;
  heading = engine::newText(*group, game.text("tap_select_level"), game.cx, game.cy + kHeadingY, 50);
  heading->setFillColor(1, 0.85, 0.1);
  heading->name = "travelHeading";
  close->toFront();
}

void TravelPanel::buildMap() {
  window = engine::newContainer(*group, 0.9 * game.cw, kWindowHeight);
  window->x = game.cx;
  window->y = game.cy + kWindowDrop;
  window->name = "travelWindow";
  panel = engine::newGroup(*window);
  panel->y = lowestOffset();
  panel->name = "travelMap";
  // The backing spans the whole map, so a drag anywhere in the window moves it.
  backing = engine::newRect(*panel, 0, (platformY(1) + platformY(kLevels)) / 2, 0.9 * game.cw, kBackingHeight);
  backing->setFillColor(0, 0, 0, 0);
  backing->name = "travelBacking";
  backing->onTouch = [this](const engine::TouchEvent& event) {
    dragMap(event);
    return true;
  };
  backing->dragsOnWheel = true;
  for (int level = 1; level <= kLevels; ++level) buildEntry(level);
}

void TravelPanel::buildEntry(int level) {
  Entry& entry = list[size_t(level - 1)];
  entry.group = engine::newGroup(*panel);
  entry.group->x = platformX(level);
  entry.group->y = platformY(level);
  if (level < kLevels) buildTrail(entry, level);
  entry.platform = engine::newImage(*entry.group, "images/platform.png", kPlatformSize, kPlatformSize);
  entry.platform->name = "platform" + std::to_string(level);
  entry.label = engine::newText(*entry.group, levelMark(*game.lang, level), 0, -kLabelRise, 50);
  entry.label->name = "platform" + std::to_string(level) + "Text";
  auto onTap = [this, level](const engine::TapEvent&) {
    tapLevel(level);
    return true;
  };
  entry.platform->onTap = onTap;
  entry.label->onTap = onTap;
}

// Footprints from the platform toward the next one, drawn for a step up and to
// the right and mirrored when the next platform lies to the left.
void TravelPanel::buildTrail(Entry& entry, int level) {
  entry.trail = engine::newGroup(*entry.group);
  entry.trail->name = "trail" + std::to_string(level);
  const double dx = std::abs(platformX(level + 1) - platformX(level));
  const double dy = platformY(level + 1) - platformY(level);
  const double length = std::hypot(dx, dy);
  const double step = (length - 2 * kTrailMargin) / (kFootprints - 1);
  const double heading = std::atan2(dx, -dy) * 180 / std::numbers::pi;  // clockwise from straight up
  for (int k = 0; k < kFootprints; ++k) {
    const double along = kTrailMargin + k * step;
    auto foot = engine::newImage(*entry.trail, "images/feet.png");
    foot->x = dx / length * along;
    foot->y = dy / length * along;
    foot->rotation = heading;
  }
  if (platformX(level + 1) < platformX(level)) entry.trail->xScale = -1;
}

void TravelPanel::dragMap(const engine::TouchEvent& event) {
  if (event.phase == engine::TouchPhase::began) {
    dragStartOffset_ = panel->y;
    engine::runtime().setFocus(backing, event.id);
    return;
  }
  // The map follows the finger one for one, held between its two ends.
  panel->y = std::clamp(dragStartOffset_ + event.y - event.yStart, lowestOffset(), highestOffset());
}

void TravelPanel::tapLevel(int level) {
  const Entry& entry = list[size_t(level - 1)];
  game.click(entry.platform);
  game.click(entry.label);
  engine::runtime().after(kPressDelayMs, [this, level] {
    if (game.data.level(level).active && openLevel) openLevel(level);
  }, group);
}

void TravelPanel::update(double ms) {
  SubPanel::update(ms);
  for (int level = 1; level <= kLevels; ++level) {
    const LevelRecord& record = game.data.level(level);
    Entry& entry = list[size_t(level - 1)];
    if (entry.trail) entry.trail->isVisible = record.passed;
    entry.group->alpha = record.active ? 1 : kLocked;
  }
  group->toFront();
}

}  // namespace kz
