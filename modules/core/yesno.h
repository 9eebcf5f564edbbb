#pragma once
#include <functional>
#include <string>

namespace kz {
struct Game;
// A question over a dimmer that swallows every tap; answered once.
void yesno(Game& game, const std::string& text, double fontSize, std::function<void()> yes, std::function<void()> no);
}  // namespace kz
