/*
 * Lays a dimmed overlay over the game and polls until an ad of the given kind is loaded, then
 * shows it; after the last poll it gives up with a notice. Either way the timer is cancelled and
 * the overlay removed.
 */
#include "modules/core/adshow.h"

#include "modules/core/game.h"

namespace kz {

void adshow(Game& game, const std::string& kind) {
  auto overlay = engine::newGroup(game.root());
  overlay->name = "adOverlay";
  overlay->x = game.cx;
  overlay->y = game.cy;
  auto dimmer = engine::newRect(*overlay, 0, 0, 2160, 3840);
  dimmer->setFillColor(0, 0, 0, 0.5);
  dimmer->onTap = [](const engine::TapEvent&) { return true; };
  dimmer->onTouch = [](const engine::TouchEvent&) { return true; };
  engine::newText(*overlay, "AD LOADING...", 0, 0, 100);

  constexpr int kPolls = 150;  // every 100 ms: 15 s in all
  std::weak_ptr<engine::Group> weak = overlay;
  // The handle is shared because the callback needs it to cancel the timer, yet it gets its value
  // only when performWithDelay() returns.
  auto poll = std::make_shared<engine::Handle>();
  *poll = engine::runtime().performWithDelay(
      100,
      [&game, weak, kind, poll](int count) {
        auto o = weak.lock();
        if (!o) return;
        if (engine::ads().isLoaded(kind)) {
          engine::ads().show(kind);
        } else if (count < kPolls) {
          return;
        } else {
          game.notify(game.text("failed_ad"));
          game.adTag.reset();
        }
        engine::runtime().cancel(*poll);
        o->removeSelf();
      },
      kPolls, overlay);
}

}  // namespace kz
