#pragma once
// The title screen: the two title words, play, storage, market, options,
// help, quit, the maker's web site and the language switch, over a
// character icon that tumbles around the screen and a boss that drifts
// across behind every control.

#include <functional>
#include <memory>
#include <string>

#include "engine/display.h"
#include "modules/combat/characterdata.h"
#include "modules/core/stage.h"

namespace kz {

struct Game;
class Entities;

class Menu {
 public:
  Menu(Entities& world, Game& game);
  ~Menu();
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  // The tumbling character icon; speeds in units per 60 Hz frame.
  struct DriftingIcon {
    std::shared_ptr<engine::Image> image;
    double speedX = 15, speedY = 15;
    double delay = 2500;  // ms until the icon turns into another character
  };
  // The boss drifting across the screen; a tap on it is the hidden gift of points.
  struct DriftingBoss {
    std::shared_ptr<const engine::ImageSheet> bodySheet;
    std::shared_ptr<engine::Image> image;
    int number = 1;  // which boss, 1 to 10
    double speedX = 15;
  };

  Entities& world;
  Game& game;
  std::shared_ptr<engine::Group> group;
  std::shared_ptr<engine::Image> background;
  std::shared_ptr<engine::Text> title1, title2;
  std::shared_ptr<engine::Image> playButton;
  std::shared_ptr<engine::Text> playButtonText;
  std::shared_ptr<engine::Image> storageButton;
  std::shared_ptr<engine::Text> storageButtonText;
  std::shared_ptr<engine::Image> marketButton, optionsButton, quitButton, helpButton;
  std::shared_ptr<engine::Image> languageButtonBG, languageFlag1, languageFlag2, languageButton;
  std::shared_ptr<engine::Image> creditsButton;
  const CharacterData& icons;
  DriftingIcon player;
  DriftingBoss boss;
  // Set by the world: lets go of the menu once a button has led elsewhere.
  std::function<void()> onClose;

  // The per-frame animation; dt in 60 Hz frame units, ms the same frame in milliseconds.
  void update(double ms);
  // Another random character at the same place and speeds; the next change comes 2500 ms later.
  void recreatePlayer();
  // Another random boss (1 to 10) at the same place and speed.
  void recreateBoss();

 private:
  void buildTitle();
  void buildButtons();
  void buildLanguageSwitch();
  void buildDecoration();
  // Press feedback on the button and its label, then the action 100 ms later.
  void onPress(const std::shared_ptr<engine::DisplayObject>& button, const std::shared_ptr<engine::Text>& label,
               std::function<void()> action);
  // Transparent, the new stage, and the world lets go of the menu.
  void leaveFor(Stage stage);
  void askLanguage();
  void switchLanguage();
  void moveIcon(double ms);
  void moveBoss(double dt);
  void bringControlsToFront();
  std::shared_ptr<engine::Image> newIconImage();
  std::shared_ptr<engine::Image> newBossImage();
  // Puts `fresh` at the place of `old`, in the draw order and on screen, and lets go of `old`.
  void replaceImage(const std::shared_ptr<engine::Image>& old, const std::shared_ptr<engine::Image>& fresh);
};

}  // namespace kz
