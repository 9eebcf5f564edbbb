/*
 * Builds the title screen and animates it. The constructor puts the backdrop, title, buttons,
 * language switch and two drifting pictures into one group; update then moves the pictures, shows
 * the flag of the current language and restores the stacking order. Presses go through one helper
 * tied to that group, and those that leave the screen hide it, set the game's stage and call
 * onClose. The drifting pictures are replaced while the menu runs, so code here must not hold on
 * to an old one across a replacement.
 */
#include "modules/panels/menu.h"

#include <algorithm>
#include <cmath>

#include "engine/measure.h"
#include "engine/runtime.h"
#include "engine/services.h"
#include "modules/combat/abilities.h"
#include "modules/core/entities.h"
#include "modules/core/game.h"
#include "modules/core/subpanel.h"
#include "modules/combat/player.h"

namespace kz {

namespace {

constexpr double kDriftSpeed = 15;        // units per 60 Hz frame
constexpr double kDriftMargin = 150;      // how far beyond the screen the drifters turn
constexpr double kSpinPerFrame = 5;       // degrees, whatever the frame time
constexpr double kFirstIconChangeMs = 2500;
constexpr double kIconChangeMs = 5000;
constexpr int kBossCount = 10;            // the menu shows bosses 1 to 10 only
constexpr int kBossFrame = 2;
constexpr double kBossScale = 2;

std::shared_ptr<engine::Text> label(engine::Group& parent, const std::string& text, double x, double y,
                                    double size, const std::string& name) {
  auto t = engine::newText(parent, text, x, y, size);
  t->name = name;
  return t;
}

}  // namespace

Menu::Menu(Entities& w, Game& g) : world(w), game(g), group(engine::newGroup(*w.group)), icons(catalogueOf<CharacterData>(*g.lang)) {
  group->name = "mainMenu";
  // The backdrop is opaque and fills the screen: the world behind the title
  // is neither drawn nor decoded while the title is up.
  group->coversWhatIsBehind = true;
  background = placedImage(*group, "images/mainmenu.png", game.cx, game.cy, 1, "menuBackground");
  background->onTap = [](const engine::TapEvent&) { return true; };
  background->onTouch = [](const engine::TouchEvent&) { return true; };
  buildTitle();
  buildButtons();
  buildLanguageSwitch();
  buildDecoration();
  // The drifters were added last and so lie on top; this puts the boss just above the backdrop
  // before the first update.
  bringControlsToFront();
}

// The parent group holds the menu's group too, so dropping our pointer would not take it off the
// screen. The removal also disarms pending presses, whose actions capture this.
Menu::~Menu() { group->removeSelf(); }

void Menu::buildTitle() {
  title1 = label(*group, "Korvel", game.cx - 130, 330, 200, "title1");
  title2 = label(*group, "Zamra", game.cx + 130, 520, 200, "title2");
  for (auto& word : {title1, title2}) {
    word->setFillColor(1, 0.84, 0.3);
    word->alpha = 0.9;
  }
}

void Menu::buildButtons() {
  const double rowY = game.cy + 280;
  playButton = placedImage(*group, "images/panel.png", game.cx, game.cy, 2, "playButton");
  playButtonText = label(*group, game.text("play"), game.cx, game.cy, 200, "playButtonText");
  fitToPlate(*playButtonText, *playButton);
  storageButton = placedImage(*group, "images/panel.png", game.cx - 215, rowY, 1, "storageButton");
  storageButton->xScale = 1.25;  // room for the label between the rivets
  storageButtonText = label(*group, game.text("storage"), game.cx - 215, rowY, 70, "storageButtonText");
  fitToPlate(*storageButtonText, *storageButton);
  marketButton = placedImage(*group, "images/market.png", game.cx + 235, rowY, 1, "marketButton");
  optionsButton = placedImage(*group, "images/settings.png", 120, game.ch - 330, 1, "optionsButton");
  quitButton = placedImage(*group, "images/quit.png", 120, game.ch - 140, 1, "quitButton");
  helpButton = placedImage(*group, "images/info.png", game.cw - 130, game.ch - 380, 1, "helpButton");
  helpButton->alpha = 0.5;
  creditsButton = placedImage(*group, "images/logo3.png", game.cx, game.ch - 110, 1, "creditsButton");

  onPress(playButton, playButtonText, [this] { leaveFor(Stage::panel); });
  onPress(storageButton, storageButtonText, [this] { leaveFor(Stage::paneltostorage); });
  onPress(marketButton, nullptr, [this] { leaveFor(Stage::paneltomarket); });
  onPress(optionsButton, nullptr, [this] { leaveFor(Stage::paneltosettings); });
  onPress(helpButton, nullptr, [this] { game.notify(game.text("ne")); });
  onPress(quitButton, nullptr, [] { engine::system().requestExit(); });
  // The address is a build setting; the platform opens only web addresses.
  onPress(creditsButton, nullptr, [this] { engine::system().openURL(game.settings.webAddress); });
}

void Menu::buildLanguageSwitch() {
  const double x = game.cw - 130, y = game.ch - 150;
  languageButtonBG = placedImage(*group, "images/selected_spell.png", x, y, 1, "languageButtonBG");
  // Both flags stand on the same spot; update picks one through its alpha.
  languageFlag1 = placedImage(*group, "images/tr.png", x, y, 2.5, "languageFlag1");
  languageFlag2 = placedImage(*group, "images/en.png", x, y, 2.5, "languageFlag2");
  languageButton = placedImage(*group, "images/change.png", x + 65, y + 65, 1, "languageButton");
  onPress(languageButton, nullptr, [this] { askLanguage(); });
}

void Menu::buildDecoration() {
  auto& looks = engine::runtime().looks();
  player.image = newIconImage();
  player.image->x = looks.random(0, int(game.cw));
  player.image->y = looks.random(0, int(game.ch));
  boss.image = newBossImage();
  boss.image->x = looks.random(0, int(game.cw));
  boss.image->y = looks.random(0, int(game.ch));
}

std::shared_ptr<engine::Image> Menu::newIconImage() {
  // Rows count from 1. The draw may give the same icon again.
  int row = engine::runtime().looks().random(1, icons.count());
  auto image = engine::newImage(*group, icons.iconPath(row));
  image->name = "menuIcon";
  return image;
}

// Also overwrites boss.number and boss.bodySheet, so the caller has to store the result in
// boss.image to keep the three in step. The caller sets the position as well.
std::shared_ptr<engine::Image> Menu::newBossImage() {
  boss.number = engine::runtime().looks().random(1, kBossCount);
  boss.bodySheet = engine::newImageSheet("images/Bosses/Boss_" + std::to_string(boss.number) + ".png", 128, 128, 12);
  auto image = engine::newImage(*group, boss.bodySheet, kBossFrame);
  image->setScale(kBossScale);
  image->name = "menuBoss";
  // Nothing on screen tells of it: a tap on the boss fills the unspent points.
  image->onTap = [this](const engine::TapEvent&) {
    world.player->abilities->upgradePoints = 999;
    return true;
  };
  return image;
}

// Puts the fresh image in the old one's place, angle and layer. A new image starts at the end of
// the group; with the old one at index 1, it is moved to 1 and the old one then leaves. The old
// image must still be in the group when its index is looked up, so it is removed last. Scale is
// not carried over.
void Menu::replaceImage(const std::shared_ptr<engine::Image>& old, const std::shared_ptr<engine::Image>& fresh) {
  fresh->x = old->x;
  fresh->y = old->y;
  fresh->rotation = old->rotation;
  const auto& children = group->children();
  auto at = std::find(children.begin(), children.end(), old);
  group->insertAt(size_t(at - children.begin()), fresh);
  old->removeSelf();
}

void Menu::recreatePlayer() {
  auto old = player.image;
  player.image = newIconImage();
  replaceImage(old, player.image);
  player.delay = kFirstIconChangeMs;
}

void Menu::recreateBoss() {
  auto old = boss.image;
  boss.image = newBossImage();
  replaceImage(old, boss.image);
}

// A picture-only button passes a null text, which reaches the shared helper as a null entry in its
// list. The call needs its kz:: because this member hides the helper of the same name.
void Menu::onPress(const std::shared_ptr<engine::DisplayObject>& button, const std::shared_ptr<engine::Text>& text,
                   std::function<void()> action) {
  // Bound to the menu's group: once the menu is gone, a pending press does nothing.
  kz::onPress(game, button, {text}, std::move(action), group);
}

// The group is only made invisible here; taking it away is left to the destructor. The new stage
// is already set when onClose runs.
void Menu::leaveFor(Stage stage) {
  group->alpha = 0;
  game.setStage(stage);
  if (onClose) onClose();
}

void Menu::askLanguage() {
  // The question may outlast the menu, and its answer uses this. The lock fails once the group is
  // freed, and removed() covers a group that something else still holds after the destructor ran.
  std::weak_ptr<engine::Group> menuGroup = group;
  game.yesno(game.text("change_lang"), 50, [this, menuGroup] {
    auto alive = menuGroup.lock();
    if (alive && !alive->removed()) switchLanguage();
  }, nullptr);
}

void Menu::switchLanguage() {
  // Only the record in memory changes; the next autosave or the exit writes it.
  game.data.curLang = game.data.curLang == "tr" ? "en" : "tr";
  // The language changes before the texts are fetched again. Only these two labels hold translated
  // words; the flag follows at the next update.
  game.setLanguage(game.data.curLang);
  playButtonText->setText(game.text("play"));
  storageButtonText->setText(game.text("storage"));
}

void Menu::update(double ms) {
  languageFlag1->alpha = game.data.curLang == "tr" ? 1 : 0;
  languageFlag2->alpha = 1 - languageFlag1->alpha;  // a language we do not have is shown in English
  moveIcon(ms);
  // The boss takes its time in 60 Hz frames, the icon in milliseconds because it also runs a
  // countdown.
  moveBoss(ms / engine::kFrameMs);
  bringControlsToFront();
}

void Menu::moveIcon(double ms) {
  const double dt = ms / engine::kFrameMs;
  auto& icon = *player.image;
  // The remainder keeps the angle from growing without end: 360 becomes 0, then 5.
  icon.rotation = std::fmod(icon.rotation, 360) + kSpinPerFrame;
  // The speed is set, not negated, so an icon still outside on the next frame keeps heading back.
  // At x = -160 it gets +15 and one 60 Hz frame takes it to -145.
  if (icon.x < -kDriftMargin) player.speedX = kDriftSpeed;
  if (icon.x > game.cw + kDriftMargin) player.speedX = -kDriftSpeed;
  if (icon.y < -kDriftMargin) player.speedY = kDriftSpeed;
  if (icon.y > game.ch + kDriftMargin) player.speedY = -kDriftSpeed;
  icon.x += player.speedX * dt;
  icon.y += player.speedY * dt;
  if (engine::countDown(player.delay, ms, engine::Countdown::fallOrAct)) {
    recreatePlayer();
    // Must follow recreatePlayer, which sets the shorter delay itself. The swap also comes after
    // the last use of icon, which refers to the replaced image.
    player.delay = kIconChangeMs;
  }
}

void Menu::moveBoss(double dt) {
  auto& image = *boss.image;
  image.rotation = std::fmod(image.rotation, 360) + kSpinPerFrame;
  bool leftBehind = image.x < -kDriftMargin, rightBehind = image.x > game.cw + kDriftMargin;
  // A boss that drifts out comes back from the same side as a newly drawn one, at another height;
  // it moves only sideways.
  if (leftBehind || rightBehind) {
    boss.speedX = leftBehind ? kDriftSpeed : -kDriftSpeed;
    recreateBoss();
    boss.image->y = engine::runtime().looks().random(0, int(game.ch));
  }
  // Goes through boss.image because image may refer to the boss just replaced.
  boss.image->x += boss.speedX * dt;
}

// Each call lifts its object above the earlier ones, so the list runs from back to front: a label
// has to follow its plate, and the flags their background.
void Menu::bringControlsToFront() {
  // The boss is left out, so it passes behind everything; the icon goes first,
  // so it passes behind the title and every control.
  for (const std::shared_ptr<engine::DisplayObject>& object :
       std::initializer_list<std::shared_ptr<engine::DisplayObject>>{
           player.image, title1, title2, playButton, playButtonText, storageButton, storageButtonText, marketButton,
           helpButton, quitButton, optionsButton, creditsButton, languageButtonBG, languageFlag1, languageFlag2,
           languageButton})
    object->toFront();
}

}  // namespace kz
