#pragma once
// Where the content sits on a screen of any shape. The content is scaled to
// fit whole and centred. A screen taller than the content shows the stage
// on above and below it, as far as a 9:21 screen's shape; a taller one has
// bars beyond that. Beside the content there are always bars: the stage's
// sides are where enemies wait to come in, and the backdrops end there.

#include "engine/geometry.h"

namespace engine {

// The tallest shape shown whole, height over width.
inline constexpr double kTallestScreen = 21.0 / 9;

struct ScreenFit {
  double scale = 1;     // pixels per content unit
  double x = 0, y = 0;  // where the content's top left corner falls, in pixels
  Bounds shown;         // the part of the stage drawn, in content units
  // The screen's pixels the stage is drawn on; the rest are bars.
  Bounds pixels() const;
  // The content point under a pixel.
  Vec2 toContent(double px, double py) const;
};

// How the content fits a screen of that many pixels (or points).
ScreenFit fitScreen(double width, double height);

}  // namespace engine
