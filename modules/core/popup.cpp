/*
 * Plays the notice sound, builds a group with a picture and a text near the bottom of the screen,
 * and leaves a repeating timer to fade the group and then remove it.
 */
#include "modules/core/popup.h"

#include "modules/core/game.h"
#include "modules/core/sounds.h"

namespace kz {

void popup(Game& game, const std::string& text, double fontSize, int ticks) {
  play(Sound::notice);
  auto notice = engine::newGroup(game.root());
  notice->name = "notice";
  notice->x = game.cx;
  notice->y = game.ch - 200;
  engine::newImage(*notice, "images/popup.png");
  auto label = engine::newText(*notice, text, 0, 0, fontSize > 0 ? fontSize : 50, 900);
  label->setFillColor(0, 0, 0);
  label->name = "noticeText";
  int n = ticks > 0 ? ticks : 80;
  std::weak_ptr<engine::Group> weak = notice;
  // One tick is 16 ms; the last 20 ticks fade it out.
  engine::runtime().performWithDelay(
      16,
      [weak, n](int k) {
        auto g = weak.lock();
        if (!g) return;
        // With n = 80, tick 61 gives 0.95 and tick 80 gives 0. Below 20 ticks the notice starts
        // partly faded.
        if (k > n - 20) g->alpha = std::max(0.0, 1 - (k - (n - 20)) * 0.05);
        if (k >= n) g->removeSelf();
      },
      n, notice);
}

}  // namespace kz
