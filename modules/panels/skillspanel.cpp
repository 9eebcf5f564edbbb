#include "modules/panels/skillspanel.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime.h"
#include "modules/combat/abilities.h"
#include "modules/core/entities.h"
#include "modules/core/game.h"
#include "modules/combat/player.h"
#include "modules/combat/skills.h"
#include "modules/core/sounds.h"

namespace kz {

namespace {

constexpr double kSlideMs = 100;
constexpr double kSnapDistance = 100;  // a drag further than this turns the page
constexpr double kFrameHeight = 1350;
// The tree's top row stands this far under the clipping frame's centre, so
// the fourth row's labels stay inside the frame.
constexpr double kTreeY = -600;
constexpr double kNodeRadius = 128;
constexpr double kBadgeRadius = 40;
constexpr double kLabelDrop = 110;
constexpr double kPlatePadding = 30, kPlateGap = 20;  // a name plate's room around its name, and between two plates
constexpr double kUpgradeDrop = 270;  // the upgrade window's centre under its node's
constexpr double kBadgeOffset = 0.085;  // of the content width, right of and above the node's centre
constexpr double kBadgeClearance = 10;  // between a window raised above its node and the node's badge
constexpr double kPaperRim = 40;        // the paper's gilt edge, which windows stay inside
constexpr double kSlotSpacing = 180;
constexpr double kSlotRise = 100;
// From the content's centre: the points frame under the sheet's top edge, the
// close button beside it, the page title under both.
constexpr double kPointsY = -665, kCloseY = -640, kTitleY = -550;
constexpr double kTrayDrop = 60;  // the tray's centre above the bottom edge; its lower part runs off screen
const engine::Color kGoldBrown{196 / 255.f, 136 / 255.f, 0, 1};
const engine::Color kOrangeRed{1, 0.3f, 0, 1};
const engine::Color kGold{1, 0.7f, 0, 1};
const engine::Color kPurple{0.9f, 0, 0.9f, 1};
const engine::Color kPaleYellow{1, 1, 0.5f, 1};
const engine::Color kYellow{1, 1, 0, 1};

// A circle with a black word on it, as the level and info badges are.
std::shared_ptr<engine::Group> badge(engine::Group& parent, double x, double y, engine::Color colour,
                                     const std::string& word, std::shared_ptr<engine::Circle>& circle,
                                     std::shared_ptr<engine::Text>& text) {
  auto group = engine::newGroup(parent);
  circle = engine::newCircle(*group, x, y, kBadgeRadius);
  circle->fill = colour;
  text = engine::newText(*group, word, x, y, 60);
  text->fill = engine::kBlack;
  return group;
}

}  // namespace

// ---------------------------------------------------------------- Info popups

InfoPopup buildInfoPopup(engine::Group& parent, Game& game, const std::string& name) {
  InfoPopup popup;
  popup.group = engine::newGroup(parent);
  popup.group->isVisible = false;
  popup.group->name = name;
  newDimmer(*popup.group, game, 0.5, true);
  // The paper lies on its side: 1300 × 1000 at three quarters.
  auto paper = placedImage(*popup.group, "images/paper.png", game.cx, game.cy, 0.75);
  paper->rotation = -90;
  popup.text = engine::newText(*popup.group, "", game.cx, game.cy, 60, 0.7 * game.cw, engine::TextAlign::center);
  popup.text->fill = kPaleYellow;
  popup.text->name = name + "Text";
  popup.close = placedImage(*popup.group, "images/close.png", game.cx + 0.75 * 650 - 90, game.cy - 0.75 * 500 + 90, 3);
  popup.close->name = name + "Close";
  std::weak_ptr<engine::Group> group = popup.group;
  onPress(game, popup.close, {}, [group] {
    if (auto g = group.lock()) g->isVisible = false;
  }, popup.group);
  return popup;
}

void InfoPopup::refresh(const SkillRecord& record) { text->setText(record.infoText()); }

void InfoPopup::show(const SkillRecord& record) {
  refresh(record);
  group->isVisible = true;
  group->toFront();
}

// ---------------------------------------------------------------- The panel

SkillsPanel::SkillsPanel(engine::Group& parent, Entities& w, Game& g) : SubPanel(parent), game(g), world(w) {
  group->name = "skillsPanel";
  buildFrame();
  buildTree();
  pointsText = engine::newText(*group, "", pointsFrame->x, pointsFrame->y, 50);
  pointsText->name = "upgradePoints";
  title = engine::newText(*group, "", game.cx, game.cy + kTitleY, 80);
  title->fill = kYellow;
  title->name = "skillsTitle";
  // The close button stands over the tree's corner, so it must be in front of it.
  close->toFront();
}

double SkillsPanel::leftX() const { return -game.cx; }

double SkillsPanel::rightX() const { return -game.cx - game.cw; }

double SkillsPanel::pageX() const { return panel.pos == "right" ? rightX() : leftX(); }

SkillRecord& SkillsPanel::record(int id) { return world.player->skillSet->skill(id); }

bool SkillsPanel::arrowLocksPage() const { return world.arrow1.shown() && game.showTutorials; }

void SkillsPanel::buildFrame() {
  SheetFrame sheet = buildSheetFrame(*this, game, "skills", "skillsClose", true);
  background = sheet.background;
  popup = sheet.popup;
  popup->yScale = 1.15;
  close = sheet.close;
  close->y = game.cy + kCloseY;
  tray = placedImage(*group, "images/paper.png", game.cx, game.ch - kTrayDrop, 0.5);
  tray->rotation = -90;
  tray->name = "spellTray";
  pointsFrame = placedImage(*group, "images/upgrade_point.png", game.cx - 40, game.cy + kPointsY, 1);
  for (int i = 1; i <= 3; ++i) {
    auto& slot = slots[size_t(i - 1)];
    slot = placedImage(*group, "images/selected_spell.png", game.cx + kSlotSpacing * (i - 2), game.ch - kSlotRise,
                       kSpellRingScale);
    slot->name = "spellSlot" + std::to_string(i);
    // Consumed whether or not the selected node can go into a slot.
    slot->onTap = [this, i](const engine::TapEvent&) {
      slotSelected(i);
      return true;
    };
  }
}

void SkillsPanel::buildTree() {
  frame = engine::newContainer(*group, 0.8 * game.cw, kFrameHeight);
  frame->x = game.cx;
  frame->y = game.cy;
  frame->name = "skillsTree";
  panel.group = engine::newGroup(*frame);
  panel.group->x = leftX();
  panel.group->y = kTreeY;
  // Nearly invisible, so it takes the drags and taps between the nodes.
  panel.backdrop = engine::newRect(*panel.group, game.cw, -kTreeY, 2 * game.cw, kFrameHeight);
  panel.backdrop->setFillColor(0, 0, 0, 0.01);
  panel.backdrop->onTouch = [this](const engine::TouchEvent& event) {
    dragTree(event);
    return true;
  };
  panel.backdrop->dragsOnWheel = true;  // a sideways turn turns the page
  panel.backdrop->onTap = [this](const engine::TapEvent&) {
    panel.selected = nullptr;
    return true;
  };
  // The page arrows stand in the first row, where each page has its outer cells free.
  const double arrowY = 0.26 * game.cw;
  auto pageArrow = [this, arrowY](double x, std::vector<engine::Vec2> points, const char* name, const std::string& page) {
    auto arrow = engine::newPolygon(*panel.group, x, arrowY, std::move(points));
    arrow->fill = kYellow;
    arrow->strokeWidth = 4;
    arrow->setStrokeColor(0.35, 0.2, 0);
    arrow->name = name;
    // The arrow of the page already shown does nothing.
    arrow->onTap = [this, page](const engine::TapEvent&) {
      if (panel.pos != page) slidePage(page);
      return true;
    };
    return arrow;
  };
  panel.pageRight = pageArrow(0.85 * game.cw, {{0, -55}, {70, 0}, {0, 55}}, "pageRight", "right");
  panel.pageLeft = pageArrow(1.15 * game.cw, {{70, -55}, {0, 0}, {70, 55}}, "pageLeft", "left");
  for (int id = 1; id <= 16; ++id) {
    Node& n = node(id);
    n.id = id;
    buildNode(n, record(id));
  }
  for (int id = 9; id <= 16; ++id) buildTrayIcon(node(id), record(id));
  for (int id = 1; id <= 16; ++id) buildUpgradePanel(node(id), record(id));
  for (int id = 1; id <= 16; ++id) node(id).infoPanel = buildInfoPopup(*group, game, "info" + std::to_string(id));
}

void SkillsPanel::buildNode(Node& n, const SkillRecord& r) {
  n.group = engine::newGroup(*panel.group);
  n.group->x = r.col * game.cw / 4;
  n.group->y = r.row * game.cw * 0.26;
  buildLinks(n, r);
  n.circle = engine::newCircle(*n.group, 0, 0, kNodeRadius);
  n.circle->fill = kGoldBrown;
  n.circle->strokeWidth = 6;
  n.circle->setStrokeColor(0.35, 0.2, 0);
  n.circle->name = "skillNode" + std::to_string(r.id);
  const int id = r.id;
  n.circle->onTap = [this, id](const engine::TapEvent&) {
    game.click(node(id).circle);
    selectNode(id);
    return true;
  };
  n.icon = placedImage(*n.group, "icons/noborder/" + r.image, 0, 0, 0.8);
  if (r.isSpell()) {
    n.evolvedIcon = placedImage(*n.group, "icons/noborder/" + r.evolvedImage, 0, 0, 0.8);
    n.evolvedIcon->isVisible = false;
  }
  buildBadges(n);
  n.namePlate = engine::newRoundedRect(*n.group, 0, kLabelDrop, 30, 50, 20);
  n.namePlate->fill = engine::kBlack;
  n.nameText = engine::newText(*n.group, "", 0, kLabelDrop, 40);
  n.nameText->name = "skillName" + std::to_string(r.id);
  // Neighbouring columns stand a quarter of the screen apart; a long name
  // (an evolved spell's, or in Turkish) is set smaller so the plates never meet.
  n.nameText->setFitWidth(game.cw / 4 - kPlatePadding - kPlateGap);
}

// A bar from each required node: short and upright to the node straight
// above, long and slanted to one above and beside.
void SkillsPanel::buildLinks(Node& n, const SkillRecord& r) {
  for (int required : r.requiredSkills) {
    const SkillRecord& above = record(required);
    const double dx = (above.col - r.col) * game.cw / 4, dy = (above.row - r.row) * game.cw * 0.26;
    const bool upright = above.col == r.col;
    auto bar = engine::newRect(*n.group, dx / 2, dy / 2, 20, upright ? 60 : 180);
    bar->fill = kGoldBrown;
    bar->rotation = upright ? 0 : dx > 0 ? 45 : -45;
    n.links.push_back(bar);
  }
}

void SkillsPanel::buildBadges(Node& n) {
  const double offset = kBadgeOffset * game.cw;
  n.levelBadge = badge(*n.group, offset, -offset, kOrangeRed, "0", n.levelCircle, n.levelText);
  n.levelText->name = "skillLevel" + std::to_string(n.id);
  std::shared_ptr<engine::Circle> infoCircle;
  std::shared_ptr<engine::Text> infoText;
  n.infoBadge = badge(*n.group, offset, -offset, kGold, "?", infoCircle, infoText);
  n.infoBadge->isVisible = false;
  infoCircle->name = "infoBadge" + std::to_string(n.id);
  const int id = n.id;
  infoCircle->onTap = [this, id](const engine::TapEvent&) {
    node(id).infoPanel.show(record(id));
    return true;
  };
}

void SkillsPanel::buildUpgradePanel(Node& n, SkillRecord& r) {
  UpgradePanel& u = n.upgradePanel;
  u.group = engine::newGroup(*group);
  u.group->alpha = 0;
  u.group->name = "upgradePanel" + std::to_string(r.id);
  u.image = engine::newImage(*u.group, "images/upgrade_panel.png");
  placeUpgradePanel(u, r);
  // Invisible, over the whole screen: takes every touch (so the tree stays
  // still) and lets taps through to the nodes and the backdrop.
  u.touchBlock = engine::newRect(*u.group, game.cx - u.group->x, game.cy - u.group->y, 2 * game.cw, 2 * game.ch);
  u.touchBlock->setFillColor(0, 0, 0, 0);
  u.touchBlock->onTouch = [](const engine::TouchEvent&) { return true; };
  u.touchBlock->toBack();
  u.image->onTap = [](const engine::TapEvent&) { return true; };
  u.nameText = engine::newText(*u.group, "", 0, -120, 60);
  u.nameText->setFillColor(1, 0.2, 0);
  u.nameText->setFitWidth(u.image->width() - 2 * kPlatePadding);
  u.nameText->name = "upgradeName" + std::to_string(r.id);
  u.levelText = engine::newText(*u.group, "", 0, -15, 50);
  u.levelText->name = "upgradeLevel" + std::to_string(r.id);
  u.costText = engine::newText(*u.group, "", 0, 65, 50);
  u.costText->name = "upgradeCost" + std::to_string(r.id);
  u.button = placedImage(*u.group, "images/upgrade.png", 145, 25, 1);
  u.button->name = "upgradeButton" + std::to_string(r.id);
  const int id = r.id;
  onPress(game, u.button, {}, [this, id] { record(id).upgrade(); }, u.group);
}

// Under the node while it fits on the paper, else above it, clear of the
// node's info badge; always within the paper's rim.
void SkillsPanel::placeUpgradePanel(UpgradePanel& u, const SkillRecord& r) {
  const engine::Bounds paper = popup->contentBounds();
  const double halfWidth = u.image->width() / 2, halfHeight = u.image->height() / 2;
  const engine::Vec2 place = screenPlace(r);
  u.group->x = std::clamp(place.x, paper.xMin + kPaperRim + halfWidth, paper.xMax - kPaperRim - halfWidth);
  const double below = place.y + kUpgradeDrop;
  const double badgeTop = place.y - kBadgeOffset * game.cw - kBadgeRadius;
  u.group->y = below + halfHeight <= paper.yMax - kPaperRim ? below : badgeTop - kBadgeClearance - halfHeight;
}

void SkillsPanel::buildTrayIcon(Node& n, const SkillRecord& r) {
  n.trayIcon = engine::newGroup(*group);
  n.trayIcon->y = game.ch - kSlotRise;
  n.trayIcon->isVisible = false;
  n.trayIcon->name = "trayIcon" + std::to_string(r.id);
  engine::newCircle(*n.trayIcon, 0, 0, 64)->fill = kGoldBrown;
  n.trayImage = placedImage(*n.trayIcon, "icons/noborder/" + r.image, 0, 0, 0.4);
  n.trayEvolvedImage = placedImage(*n.trayIcon, "icons/noborder/" + r.evolvedImage, 0, 0, 0.4);
}

engine::Vec2 SkillsPanel::screenPlace(const SkillRecord& r) const {
  const int column = (r.col - 1) % 4 + 1;  // columns 5 to 7 show as 1 to 3 on the second page
  return {column * game.cw / 4, frame->y + kTreeY + r.row * game.cw * 0.26};
}

void SkillsPanel::showSpells() {
  show();
  panel.pos = "right";
  engine::runtime().cancelTransitionsOf(*panel.group);
  panel.group->x = rightX();
}

void SkillsPanel::slidePage(const std::string& pos) {
  panel.pos = pos;
  play(Sound::pageTurn);
  engine::runtime().cancelTransitionsOf(*panel.group);
  engine::Tween tween;
  tween.time = kSlideMs;
  tween.x = pageX();
  engine::runtime().transitionTo(panel.group, tween);
}

void SkillsPanel::dragTree(const engine::TouchEvent& event) {
  auto& tree = *panel.group;
  switch (event.phase) {
    case engine::TouchPhase::began:
      engine::runtime().cancelTransitionsOf(tree);
      dragOffset_ = event.x - tree.x;
      engine::runtime().setFocus(panel.backdrop, event.id);
      return;
    case engine::TouchPhase::moved:
      // While the tutorial shows, a drag leaves the tree on its page; only the
      // page arrows turn it.
      tree.x = arrowLocksPage() ? pageX() : std::clamp(event.x - dragOffset_, rightX(), leftX());
      return;
    case engine::TouchPhase::ended:
    case engine::TouchPhase::cancelled: {
      const double d = event.xStart - event.x;  // positive when the finger moved left
      if (!arrowLocksPage() && d > kSnapDistance && panel.pos == "left") {
        slidePage("right");
      } else if (!arrowLocksPage() && d < -kSnapDistance && panel.pos == "right") {
        slidePage("left");
      } else {
        // Back to the page the title names, also when the touch stopped a slide.
        tree.x = pageX();
      }
      return;
    }
  }
}

void SkillsPanel::selectNode(int id) {
  Node* n = &node(id);
  panel.selected = panel.selected == n ? nullptr : n;
}

void SkillsPanel::slotSelected(int slot) {
  if (!panel.selected) return;
  SkillRecord& r = record(panel.selected->id);
  if (!r.isSpell() || r.level < 1 || r.id == 16) return;
  Skills& skills = *world.player->skillSet;
  for (int other = 1; other <= 3; ++other)
    if (other != slot && skills.selected[size_t(other - 1)] == &r) skills.setSlot(other, 0);
  skills.setSlot(slot, r.id);
  play(Sound::slot);
}

void SkillsPanel::refreshUpgradePanel(Node& n, SkillRecord& r) {
  UpgradePanel& u = n.upgradePanel;
  u.nameText->setText(r.displayName());
  u.levelText->setText(game.text("level") + " " + std::to_string(r.level) + "/" + std::to_string(r.maxLevel));
  const bool evolved = r.isSpell() && r.evolved;
  const bool atMax = !r.isSpell() && r.level >= r.maxLevel;
  if (evolved) {
    u.costText->setText(game.text("evolved"));
  } else if (atMax) {
    u.costText->setText("MAX");
  } else {
    u.costText->setText(game.text("cost") + ": " + std::to_string(r.upgradeCost()));
  }
  const engine::Color colour = evolved ? kPurple : atMax ? kYellow : kPaleYellow;
  u.costText->fill = colour;
  u.levelText->fill = colour;
  u.button->isVisible = !evolved && !atMax;
  // The level and cost lines share the room between the frame and the
  // button, or the whole window when there is no button.
  const double left = -u.image->width() / 2 + kPlatePadding;
  const double right = u.button->isVisible ? u.button->x - u.button->width() / 2 - kPlateGap : -left;
  for (engine::Text* line : {u.levelText.get(), u.costText.get()}) {
    line->x = (left + right) / 2;
    line->setFitWidth(right - left);
  }
}

void SkillsPanel::refreshNode(Node& n, SkillRecord& r) {
  const bool evolved = r.isSpell() && r.evolved;
  if (n.evolvedIcon) {
    n.evolvedIcon->isVisible = evolved;
    n.icon->isVisible = !evolved;
  }
  n.levelText->setText(evolved ? "E" : std::to_string(r.level));
  n.levelCircle->fill = evolved ? kPurple : r.level >= r.maxLevel ? kGold : kOrangeRed;
  const std::string name = r.displayName();
  if (name != n.nameText->text()) {
    n.nameText->setText(name);
    n.namePlate->w = n.nameText->width() + kPlatePadding;
  }
  const bool selected = panel.selected == &n;
  // The selection stays across a page turn, but its window shows only over its
  // own page: over the other tree it would hide and swallow that page's nodes.
  const bool windowShown = selected && panel.pos == (r.isSpell() ? "right" : "left");
  n.upgradePanel.group->alpha = windowShown ? 1 : 0;
  n.levelBadge->isVisible = !selected;
  n.infoBadge->isVisible = selected;
  if (selected) refreshUpgradePanel(n, r);
  if (n.infoPanel.shown()) {
    n.infoPanel.refresh(r);
    n.infoPanel.group->toFront();
  }
  bool learnable = true;
  for (int required : r.requiredSkills) learnable = learnable && record(required).level >= 1;
  for (auto& link : n.links) link->alpha = learnable ? 1 : 0.2;
  n.group->toFront();
}

void SkillsPanel::placeTrayIcons() {
  const Skills& skills = *world.player->skillSet;
  for (int id = 9; id <= 16; ++id) {
    Node& n = node(id);
    const SkillRecord& r = record(id);
    n.trayIcon->isVisible = false;
    for (size_t slot = 0; slot < 3; ++slot) {
      if (skills.selected[slot] != &r) continue;
      n.trayIcon->isVisible = true;
      n.trayIcon->x = slots[slot]->x;
      n.trayIcon->alpha = trayAlpha_;
      n.trayImage->isVisible = !r.evolved;
      n.trayEvolvedImage->isVisible = r.evolved;
    }
  }
}

void SkillsPanel::update(double ms) {
  SubPanel::update(ms);
  title->setText(game.text(panel.pos == "left" ? "skills" : "spells"));
  // The tray comes in with the spells page, in proportion while the tree slides.
  trayAlpha_ = std::clamp(1 - (panel.group->x - rightX()) / game.cw, 0.0, 1.0);
  tray->alpha = trayAlpha_;
  for (auto& slot : slots) slot->alpha = trayAlpha_;
  const int points = world.player->abilities->upgradePoints;
  if (points != shownPoints) {
    shownPoints = points;
    pointsText->setText(game.text("upgrade_points") + ": " + std::to_string(points));
    points == 0 ? pointsText->setFillColor(0.6, 0, 0) : pointsText->setFillColor(0, 0.6, 0);
  }
  placeTrayIcons();
  for (int id = 16; id >= 1; --id) refreshNode(node(id), record(id));
  group->toFront();
}

}  // namespace kz
