#pragma once
// The panel hub between fights: the player's name, experience and currency,
// the way into the map and the settings, pausing and resuming a fight, and
// the rewards of an attempt that has just ended. Built fresh at each
// opening; it lets go of itself when the stage leaves "panel".

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/textfield.h"

namespace kz {

struct Game;
class Entities;
class TextTable;
class TravelPanel;
class LevelPanel;
class SettingsPanel;
class ProfilePanel;
class SkillsPanel;
class SelectionPanel;
class StoragePanel;
class Market;

// Starts an attempt at the level's furthest point, only while no attempt
// runs: the boss fight once wave 5 is passed, else the first wave after the
// highest one passed and unlocked, else wave 1. Returns whether it started.
bool startLevel(Entities& world, Game& game, int level);

class Panel {
 public:
  Panel(Entities& world, Game& game);
  ~Panel();

  std::shared_ptr<engine::Group> group;
  std::shared_ptr<engine::Rect> background;
  std::shared_ptr<engine::Image> popup;
  std::shared_ptr<engine::Text> characterName;
  std::shared_ptr<engine::Group> menu;  // the button page; the sub-panels live in it
  std::shared_ptr<engine::Group> bar;
  std::shared_ptr<engine::Group> rewards;
  std::unique_ptr<ProfilePanel> profilePanel;
  std::unique_ptr<SelectionPanel> charactersPanel;
  std::unique_ptr<SelectionPanel> shootballsPanel;
  std::unique_ptr<StoragePanel> storage1Panel;
  std::unique_ptr<StoragePanel> storage2Panel;
  std::unique_ptr<Market> marketPanel;  // only while the market is open
  std::unique_ptr<SkillsPanel> skillsPanel;
  std::unique_ptr<SettingsPanel> settingsPanel;
  std::unique_ptr<TravelPanel> travelPanel;
  std::unique_ptr<LevelPanel> levelPanel;
  double showDelay = 0;
  bool showing = false;
  // Set by the world: lets go of the hub once it is hidden for good.
  std::function<void()> onClose;
  const TextTable* language;  // the table its texts were built from

  void show();
  void hide();
  void update(double ms);
  // Hides the hub and starts the level (see startLevel).
  void startLevel(int level);
  void printRewards();
  // The button page is what the player sees: no sheet, market or rewards over it.
  bool buttonPageInView() const;
  // Builds the market and shows it, unless it is open already.
  void marketButtonTap();

 private:
  void buildButtons();
  void buildTiles();
  // The pictures of the player on the two tiles, after a new choice.
  void refreshTiles();
  void buildBar();
  void buildRewards();
  void openNameField();
  void acceptName(const std::string& name);
  void closeNameField();
  // Press feedback on the button and its labels, the action 100 ms later.
  void onPress(const std::shared_ptr<engine::DisplayObject>& button,
               std::vector<std::shared_ptr<engine::DisplayObject>> labels, std::function<void()> action);
  bool anySheetOpen() const;

  Entities& world_;
  Game& game_;
  std::shared_ptr<engine::Image> continueButton_, menuButton_, mainButton_, settingsButton_, profileButton_;
  std::shared_ptr<engine::Rect> charactersButton_, shootballsButton_;
  std::shared_ptr<engine::Image> bodyIcon_, ballIcon_;
  std::shared_ptr<engine::Sprite> ballFlame_;
  bool namePromptPending_ = false;  // the name field opens at the next update without a sheet open
  std::shared_ptr<engine::Text> kcText_;
  double shownCoin_ = -1;  // the balance kcText_ reads; it is set again only when that changes
  std::shared_ptr<engine::Image> rewardsContinue_;
  std::shared_ptr<engine::Group> nameLayer_;
  std::shared_ptr<engine::TextField> nameField_;
};

}  // namespace kz
