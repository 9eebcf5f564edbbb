/*
 * Scales the content by the tighter axis, centres it, and turns spare height into equal bands of
 * stage above and below; both methods then work from that result.
 */
#include "engine/screen.h"

#include "engine/runtime.h"

namespace engine {

ScreenFit fitScreen(double width, double height) {
  ScreenFit fit;
  fit.scale = std::min(width / kContentWidth, height / kContentHeight);
  // Negated so that NaN also falls back to 1, which keeps the divisions by scale from dividing by
  // zero.
  if (!(fit.scale > 0)) fit.scale = 1;
  const double shownHeight = std::clamp(height / fit.scale, double(kContentHeight), kTallestScreen * kContentWidth);
  const double band = (shownHeight - kContentHeight) / 2;
  fit.shown = {0, -band, double(kContentWidth), kContentHeight + band};
  fit.x = (width - fit.scale * kContentWidth) / 2;
  fit.y = (height - fit.scale * kContentHeight) / 2;
  return fit;
}

Bounds ScreenFit::pixels() const {
  return {x + scale * shown.xMin, y + scale * shown.yMin, x + scale * shown.xMax, y + scale * shown.yMax};
}

Vec2 ScreenFit::toContent(double px, double py) const { return {(px - x) / scale, (py - y) / scale}; }

}  // namespace engine
