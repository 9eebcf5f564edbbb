/*
 * Builds a question with two buttons over a dimmer and makes sure that one answer at most is
 * taken. Both buttons and the escape key share a single flag: the first press sets it, shows the
 * press, and 100 ms later removes the question and runs the chosen action.
 */
#include "modules/core/yesno.h"

#include "modules/core/game.h"
#include "modules/core/subpanel.h"
#include "modules/core/sounds.h"

namespace kz {

namespace {

struct AnswerButton {
  std::shared_ptr<engine::Image> image;
  std::shared_ptr<engine::Text> label;
};

AnswerButton answerButton(engine::Group& parent, double x, double y, const std::string& label,
                          const std::string& name) {
  auto button = engine::newImage(parent, "images/panel.png");
  button->setScale(0.75);
  button->x = x;
  button->y = y;
  button->name = name;
  // The text is a sibling of the plate, not its child, so the plate's 0.75 scale leaves the font
  // size alone.
  auto text = engine::newText(parent, label, x, y, 50);
  text->name = name + "Label";
  return {button, text};
}

}  // namespace

void yesno(Game& game, const std::string& text, double fontSize, std::function<void()> yes, std::function<void()> no) {
  play(Sound::question);
  auto question = engine::newGroup(game.root());
  question->name = "question";
  question->x = game.cx;
  question->y = game.cy;
  auto dimmer = engine::newRect(*question, 0, 0, 2160, 3840);
  dimmer->setFillColor(0, 0, 0, 0.25);
  dimmer->onTap = [](const engine::TapEvent&) { return true; };
  dimmer->onTouch = [](const engine::TouchEvent&) { return true; };
  auto window = engine::newImage(*question, "images/window.png");
  window->setScale(1.5);
  auto label = engine::newText(*question, text, 0, -90, fontSize > 0 ? fontSize : 50, 800, engine::TextAlign::center);
  label->setFillColor(1, 0.85, 0.1);
  label->name = "questionText";
  // Measured from the group's centre: half the window's scaled height, less 110. A window 400 high
  // gives 300 - 110 = 190.
  double buttonY = window->height() * 1.5 / 2 - 110;
  auto yesButton = answerButton(*question, -190, buttonY, game.text("yes"), "yesButton");
  auto noButton = answerButton(*question, 190, buttonY, game.text("no"), "noButton");

  auto answered = std::make_shared<bool>(false);
  std::weak_ptr<engine::Group> weak = question;
  auto answer = [&game, weak, answered](const AnswerButton& button, std::function<void()> action) {
    // Weak pointers, because this closure is stored in the button's image and would otherwise keep
    // it alive.
    return [&game, weak, answered, image = std::weak_ptr<engine::Image>(button.image),
            label = std::weak_ptr<engine::Text>(button.label), action](const engine::TapEvent&) {
      if (*answered) return true;
      *answered = true;
      if (auto b = image.lock()) game.click(b);
      if (auto l = label.lock()) game.click(l);
      engine::runtime().after(100, [weak, action] {
        // The question goes first, so an action that opens another one doesn't find this one still
        // on screen.
        if (auto q = weak.lock()) q->removeSelf();
        // Either callback may be empty; the answer then just closes the question.
        if (action) action();
      });
      return true;
    };
  };
  yesButton.image->onTap = answer(yesButton, std::move(yes));
  noButton.image->onTap = answer(noButton, std::move(no));
  // Once answered, escape is no longer consumed here, even during the 100 ms before the question
  // disappears.
  pressOnEscape(noButton.image, [answered] { return !*answered; });
}

}  // namespace kz
