#pragma once
// The market: a full-screen view over the panel hub where Korvel Coin buys
// boxes (opened by the roller) and single characters and shootballs, where a
// rewarded video pays 250, and from where the storage opens. It is built
// anew at each opening, so it always starts on the first tab with fresh
// catalogues and texts, and it is destroyed by its own back button.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "modules/combat/characterdata.h"
#include "modules/combat/shootballdata.h"

namespace kz {

struct Game;
class Entities;
class Roller;
class StoragePanel;
struct Box;

class Market {
 public:
  // Built hidden into the world's group, in front of the hub, which holds
  // the market while it is open and makes it opaque.
  Market(Entities& world, Game& game);
  ~Market();
  Market(const Market&) = delete;
  Market& operator=(const Market&) = delete;

  // A vertical list the player drags, with a glide after a quick release.
  struct List {
    std::shared_ptr<engine::Container> window;
    std::shared_ptr<engine::Group> panel;
    std::shared_ptr<engine::Rect> backing;               // takes the drags between the tiles
    std::map<int, std::shared_ptr<engine::Group>> list;  // by box number or catalogue position
    double lowest = 0;                                   // the lowest position of `panel`
    double grab = 0;                                     // finger y minus panel y
    double lastMoveMs = 0;
  };

  struct Tabs {
    std::shared_ptr<engine::Container> window;
    std::shared_ptr<engine::Group> panel;                 // the strip of three tabs
    std::array<std::shared_ptr<engine::Group>, 3> pages;  // each tab's sheet, title and list
    int curTab = 1;
    double grab = 0;  // finger x minus strip x
    List boxes, chars, sballs;
  };

  Game& game;
  const CharacterData& charData;
  const ShootballData& sballData;
  std::shared_ptr<engine::Group> group;
  std::shared_ptr<engine::Image> background;
  std::shared_ptr<engine::Image> backButton, giftButton;
  std::shared_ptr<engine::Image> storageButton, adButton;
  std::shared_ptr<engine::Text> storageButtonText, adButtonText;
  std::shared_ptr<engine::Image> korvelCoinImage;
  std::shared_ptr<engine::Text> korvelCoinValue;
  double shownBalance = -1;  // the balance korvelCoinValue reads
  Tabs tabs;
  // The market's own storage pair, and the roller that opens its boxes.
  std::unique_ptr<StoragePanel> storage1Panel;
  std::unique_ptr<StoragePanel> storage2Panel;
  std::unique_ptr<Roller> roller;
  // Called once the back button has closed the market; the owner retires it
  // there, and it goes at the frame's end.
  std::function<void()> onClose;

  void show();
  void hide();
  void update(double ms);

  // The purchases, as their buttons run them after the press feedback.
  void askBox(int boxNumber);
  void askItem(ItemKind kind, int row);
  // Where the strip of tabs stands while tab 1, 2 or 3 is shown.
  double tabLocation(int tab) const { return -tabX(tab); }

 private:
  void buildButtons();
  void buildBalance();
  void buildTabs();
  engine::Group& buildTab(int tab, const std::string& titleKey);
  List& buildList(List& list, engine::Group& page, double lowest);
  void buildBoxTile(const Box& box);
  void buildCharacterCard(int row, int index);
  void buildShootballCard(int row, int index);
  std::shared_ptr<engine::Group> buildCard(List& list, int key, int index, const std::string& rarity);
  void nameCard(engine::Group& card, const std::string& name, double nameSize, const std::string& mark,
                double markSize, const std::string& bonus);
  void buildBuyButton(engine::Group& card, const std::string& name, double price, std::function<void()> ask);

  void hideOutOfView();
  void swipeTabs(const engine::TouchEvent& event);
  void glideToShownTab();
  void dragList(List& list, const engine::TouchEvent& event);
  static double tabX(int tab) { return (tab - 1) * 1080.0; }
  // Press feedback on the parts, the action 100 ms later while the market stands.
  void onPress(const std::shared_ptr<engine::DisplayObject>& button,
               std::vector<std::shared_ptr<engine::DisplayObject>> parts, std::function<void()> action);
  // The yes/no question; yes runs `buy`, which takes the price and grants,
  // or refuses with a notice when the coins are short.
  void askPurchase(const std::string& name, double price, std::function<void()> buy);
  void buyItem(std::map<std::string, bool>& owned, const std::string& name, double price);
  void grantItem(std::map<std::string, bool>& owned, const std::string& name);
  void close();
};

}  // namespace kz
