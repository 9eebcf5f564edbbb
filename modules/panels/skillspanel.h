#pragma once
// The skills sheet over the panel hub: the sixteen skills as a tree on two
// pages (passive skills, then spells), where points learn, raise and evolve
// them, and a tray of three spell slots under the spells page that chooses
// what the fight's buttons cast.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "modules/core/subpanel.h"

namespace kz {

struct Game;
class Entities;
class SkillRecord;

// A skill's description over everything: a dimmer that takes every tap and
// touch, a paper sheet on its side, the text and a close button.
struct InfoPopup {
  std::shared_ptr<engine::Group> group;
  std::shared_ptr<engine::Text> text;
  std::shared_ptr<engine::Image> close;

  void show(const SkillRecord& record);
  void hide() { group->isVisible = false; }
  bool shown() const { return group->isVisible; }
  // Keeps the text with the record's level and the owner's stats.
  void refresh(const SkillRecord& record);
};
InfoPopup buildInfoPopup(engine::Group& parent, Game& game, const std::string& name);

class SkillsPanel : public SubPanel {
 public:
  SkillsPanel(engine::Group& parent, Entities& world, Game& game);

  // The window under a selected node where points are spent.
  struct UpgradePanel {
    std::shared_ptr<engine::Group> group;
    std::shared_ptr<engine::Rect> touchBlock;  // holds the tree still while a node is selected
    std::shared_ptr<engine::Image> image;
    std::shared_ptr<engine::Text> nameText, levelText, costText;
    std::shared_ptr<engine::Image> button;
  };

  struct Node {
    int id = 0;
    std::shared_ptr<engine::Group> group;
    std::shared_ptr<engine::Circle> circle;
    std::vector<std::shared_ptr<engine::Rect>> links;
    std::shared_ptr<engine::Image> icon, evolvedIcon;
    std::shared_ptr<engine::Group> levelBadge, infoBadge;
    std::shared_ptr<engine::Circle> levelCircle;
    std::shared_ptr<engine::Text> levelText;
    std::shared_ptr<engine::Rect> namePlate;
    std::shared_ptr<engine::Text> nameText;
    UpgradePanel upgradePanel;
    InfoPopup infoPanel;
    // Spells only: the spell as it sits in a slot of the tray.
    std::shared_ptr<engine::Group> trayIcon;
    std::shared_ptr<engine::Image> trayImage, trayEvolvedImage;
  };

  // The sliding tree with both pages side by side.
  struct Tree {
    std::shared_ptr<engine::Group> group;
    std::shared_ptr<engine::Rect> backdrop;
    std::shared_ptr<engine::Polygon> pageRight, pageLeft;
    std::array<Node, 16> list;
    Node* selected = nullptr;
    std::string pos = "left";  // "left": passive skills, "right": spells
  };

  Game& game;
  Entities& world;
  std::shared_ptr<engine::Rect> background;
  std::shared_ptr<engine::Image> popup, close;
  std::shared_ptr<engine::Image> tray, pointsFrame;
  std::array<std::shared_ptr<engine::Image>, 3> slots;
  std::shared_ptr<engine::Container> frame;  // clips the tree
  Tree panel;
  std::shared_ptr<engine::Text> pointsText, title;
  int shownPoints = -1;  // the count pointsText reads

  Node& node(int id) { return panel.list[size_t(id - 1)]; }
  // The tree's x on each page.
  double leftX() const;
  double rightX() const;
  double pageX() const;  // the x of the page `pos` names
  // Opens straight on the spells page, as the profile's empty slots do.
  void showSpells();
  void slidePage(const std::string& pos);
  // Selects the node, or deselects it when it was the selected one.
  void selectNode(int id);
  // Puts the selected learnt spell into slot 1 to 3, out of any other slot.
  void slotSelected(int slot);
  void update(double ms) override;

 private:
  void buildFrame();
  void buildTree();
  void buildNode(Node& node, const SkillRecord& record);
  void buildLinks(Node& node, const SkillRecord& record);
  void buildBadges(Node& node);
  void buildUpgradePanel(Node& node, SkillRecord& record);
  void placeUpgradePanel(UpgradePanel& panel, const SkillRecord& record);
  void buildTrayIcon(Node& node, const SkillRecord& record);
  void dragTree(const engine::TouchEvent& event);
  void refreshNode(Node& node, SkillRecord& record);
  void refreshUpgradePanel(Node& node, SkillRecord& record);
  void placeTrayIcons();
  // Where a node stands on screen while its page is shown.
  engine::Vec2 screenPlace(const SkillRecord& record) const;
  SkillRecord& record(int id);
  bool arrowLocksPage() const;
  double dragOffset_ = 0;
  double trayAlpha_ = 0;
  // The points line is rebuilt only when the points or the language change.
};

}  // namespace kz
