/*
 * Builds the whole hub in the constructor, transparent at first, then runs it from update(), which
 * fades it in, ticks the sub-panels, keeps the coin balance current and opens the name field. The
 * sheets live in the menu group beside the buttons, so hiding that group hides them too, while the
 * bar, the rewards and the name layer are its siblings. Sub-panels report back through callbacks
 * that capture this hub. The shared flag game_.over decides whether continue resumes a paused
 * fight or opens the map. Nothing becomes visible until show() has been called, and hide() ends by
 * calling onClose.
 */
#include "modules/panels/panel.h"

#include <algorithm>

#include "engine/measure.h"
#include "engine/runtime.h"
#include "modules/combat/abilities.h"
#include "modules/combat/boss.h"
#include "modules/collection/cards.h"
#include "modules/collection/selectionpanel.h"
#include "modules/collection/collection.h"
#include "modules/combat/enemies.h"
#include "modules/core/entities.h"
#include "modules/core/format.h"
#include "modules/panels/levelpanel.h"
#include "modules/collection/market.h"
#include "modules/combat/player.h"
#include "modules/panels/profilepanel.h"
#include "modules/panels/settingspanel.h"
#include "modules/panels/skillspanel.h"
#include "modules/core/subpanel.h"
#include "modules/collection/storagepanel.h"
#include "modules/panels/travelpanel.h"

namespace kz {

namespace {
// Length of the fade-in, from which showDelay counts down. Hiding has no fade: hide() sets the
// alpha to 0 at once.
constexpr double kFadeMs = 250;
// Both name limits are compared with std::string sizes, so they count bytes and not letters: in
// UTF-8, six letters of two bytes each already fill the 12.
constexpr size_t kNameMaxBytes = 12;
constexpr size_t kNameMinBytes = 3;
}  // namespace

// A refused start returns before anything is written, so a running attempt keeps its level, wave
// and stage. Otherwise the level is stored and the player spawned before the stage changes,
// whichever branch sets it.
bool startLevel(Entities& world, Game& game, int level) {
  if (!game.over) return false;
  const LevelRecord& record = game.data.level(level);
  game.over = false;
  game.level = level;
  world.spawnPlayer();
  game.waveSpawnDelay = 2500;
  if (record.wave(5).passed) {
    // The boss grows by five levels per map level, so level 3 meets a boss of level 15. Wave 6
    // stands for the boss fight, one past the five ordinary waves.
    world.boss->abilities->curLevel = 5 * level;
    game.wave = 6;
    game.setStage(Stage::bossspawn);
    return true;
  }
  game.wave = 1;
  // Counting down makes the first match the highest one. With waves 1 and 2 passed and active, and
  // wave 3 passed but not active, the attempt starts at wave 3. Wave 5 was dealt with above, so
  // this loop yields 2 to 5, and wave 1 stays when nothing matches.
  for (int w = 4; w >= 1; --w) {
    if (record.wave(w).passed && record.wave(w).active) {
      game.wave = w + 1;
      break;
    }
  }
  game.setStage(Stage::wavespawn);
  return true;
}

// The order of construction matters. The tiles and the bar read world.player, which must exist by
// now, and the callbacks are wired after the panels they were made for. The sub-panels are added
// to the menu group after its buttons.
Panel::Panel(Entities& world, Game& game)
    : group(engine::newGroup(*world.group)), language(game.lang), world_(world), game_(game) {
  group->name = "panel";
  // Stays at 0 until show() starts the countdown that update() turns into a fade.
  group->alpha = 0;
  background = newDimmer(*group, game, 0.5, false);
  popup = engine::newImage(*group, "images/paper.png");
  popup->x = game.cx;
  popup->y = game.cy;
  popup->yScale = 1.1;
  characterName = engine::newText(*group, world.player->name, game.cx, game.cy - 560, 80);
  characterName->fill = kLabelYellow;
  characterName->name = "characterName";
  characterName->onTap = [this](const engine::TapEvent&) {
    openNameField();
    return true;
  };
  menu = engine::newGroup(*group);
  menu->name = "buttonPage";
  buildTiles();
  buildButtons();
  buildBar();
  buildRewards();
  profilePanel = std::make_unique<ProfilePanel>(*menu, world, game);
  charactersPanel = std::make_unique<SelectionPanel>(*menu, world, game, ItemKind::Character);
  shootballsPanel = std::make_unique<SelectionPanel>(*menu, world, game, ItemKind::Shootball);
  storage1Panel = std::make_unique<StoragePanel>(*menu, game, ItemKind::Character);
  storage2Panel = std::make_unique<StoragePanel>(*menu, game, ItemKind::Shootball);
  // The two storage panels hold plain pointers to each other. This hub owns both, so replacing one
  // of them alone would leave the other pointing at a destroyed panel.
  storage1Panel->other = storage2Panel.get();
  storage2Panel->other = storage1Panel.get();
  // The tiles and the profile picture are images made from the player's current choice and do not
  // follow it, so both are made again after a character or shootball has been chosen.
  auto chosen = [this] {
    refreshTiles();
    profilePanel->recreateImage();
  };
  charactersPanel->onChosen = chosen;
  shootballsPanel->onChosen = chosen;
  skillsPanel = std::make_unique<SkillsPanel>(*menu, world, game);
  profilePanel->openSkills = [this] { skillsPanel->show(); };
  profilePanel->openSpells = [this] { skillsPanel->showSpells(); };
  levelPanel = std::make_unique<LevelPanel>(*menu, world, game);
  travelPanel = std::make_unique<TravelPanel>(*menu, game);
  settingsPanel = std::make_unique<SettingsPanel>(*menu, game);
  // The map hands the picked level to the level panel. A start from there closes the map and then
  // the hub.
  travelPanel->openLevel = [this](int level) { levelPanel->showLevel(level); };
  levelPanel->onStart = [this] {
    travelPanel->hide();
    hide();
  };
}

// The name field goes first, because its event handler captures this hub and has to be cleared
// before the hub is gone. Removing the group then takes the rest of the display objects off the
// screen.
Panel::~Panel() {
  closeNameField();
  group->removeSelf();
}

void Panel::onPress(const std::shared_ptr<engine::DisplayObject>& button,
                    std::vector<std::shared_ptr<engine::DisplayObject>> labels, std::function<void()> action) {
  // The kz:: prefix is needed: a plain onPress would find this member instead of the shared
  // function.
  kz::onPress(game_, button, std::move(labels), std::move(action), group);
}

// The button page from the top: the characters and shootballs tiles side by
// side under the name, the profile button, continue in the middle, a row for
// storage and market, then settings and menu (or main) at the bottom.
void Panel::buildTiles() {
  // The tiles are 300 wide and their centres 340 apart, which leaves a gap of 40 between them.
  auto tile = [this](double x, const char* name) {
    auto t = engine::newRect(*menu, x, game_.cy - 390, 300, 200);
    t->cornerRadius = 50;
    t->setFillColor(0.4, 0.2, 0, 1);
    t->setStrokeColor(1, 0.7, 0, 1);
    t->strokeWidth = 6;
    t->name = name;
    return t;
  };
  // Both open their panels at once, without the press feedback.
  charactersButton_ = tile(game_.cx - 170, "charactersButton");
  charactersButton_->onTap = [this](const engine::TapEvent&) {
    charactersPanel->show();
    return true;
  };
  shootballsButton_ = tile(game_.cx + 170, "shootballsButton");
  shootballsButton_->onTap = [this](const engine::TapEvent&) {
    shootballsPanel->show();
    return true;
  };
  // Comes last because it places the pictures by the positions of both tiles.
  refreshTiles();
}

// Removes the old pictures and makes new ones from the player's current body and ball. The
// pointers are still null on the first call, from buildTiles(), hence the checks.
void Panel::refreshTiles() {
  if (bodyIcon_) bodyIcon_->removeSelf();
  if (ballFlame_) ballFlame_->removeSelf();
  if (ballIcon_) ballIcon_->removeSelf();
  const Player& player = *world_.player;
  bodyIcon_ = engine::newImage(*menu, player.bodyIcon, 170, 170);
  bodyIcon_->x = charactersButton_->x;
  bodyIcon_->y = charactersButton_->y;
  ballFlame_ = newSideFlame(*menu, player.sballData.color(player.ballID));
  ballFlame_->setScale(0.7);
  ballFlame_->x = shootballsButton_->x - 20;
  ballFlame_->y = shootballsButton_->y;
  ballFlame_->play();
  ballIcon_ = engine::newImage(*menu, player.ballIcon, 80, 80);
  ballIcon_->x = shootballsButton_->x + 60;
  ballIcon_->y = shootballsButton_->y;
}

// A non-null marketPanel is what "open" means here, in update() and in buttonPageInView(). A
// second tap while it is open therefore does nothing.
void Panel::marketButtonTap() {
  if (marketPanel) return;
  marketPanel = std::make_unique<Market>(world_, game_);
  // Its back button closes it from inside its own press: it goes at the frame's end.
  marketPanel->onClose = [this] { engine::runtime().retire(std::move(marketPanel)); };
  marketPanel->show();
}

void Panel::buildButtons() {
  double rowY = game_.cy + 520;
  profileButton_ = engine::newImage(*menu, "images/panel.png");
  profileButton_->x = game_.cx;
  profileButton_->y = game_.cy - 175;
  profileButton_->setScale(1.4);
  profileButton_->name = "profileButton";
  auto profileText = engine::newText(*menu, game_.text("profile"), game_.cx, profileButton_->y - 25, 90);
  profileText->fill = kLabelYellow;
  profileText->name = "profileButtonText";
  fitToPlate(*profileText, *profileButton_);
  auto profileInfo = engine::newText(*menu, game_.text("profile_i"), game_.cx, profileButton_->y + 50, 40);
  profileInfo->fill = kLabelYellow;
  profileInfo->name = "profileButtonInfo";
  fitToPlate(*profileInfo, *profileButton_);
  // The profile opens at once, with the stats the fight would use now.
  profileButton_->onTap = [this, profileText, profileInfo](const engine::TapEvent&) {
    game_.click(profileButton_);
    game_.click(profileText);
    game_.click(profileInfo);
    // Recomputed before the panel shows, because the profile only reads the values that the
    // abilities already hold.
    world_.player->abilities->updateStats();
    profilePanel->show();
    return true;
  };
  continueButton_ = engine::newImage(*menu, "images/continue.png");
  continueButton_->x = game_.cx;
  continueButton_->y = game_.cy + 45;
  continueButton_->setScale(1.4);
  continueButton_->name = "continueButton";
  // While an attempt is paused this hides the hub and returns to the fight. With no attempt
  // running there is nothing to resume, so the map opens instead.
  onPress(continueButton_, {}, [this] {
    if (!game_.over) {
      hide();
      game_.setStage(Stage::fight);
    } else {
      travelPanel->show();
    }
  });
  auto storageButton = engine::newImage(*menu, "images/panel.png");
  storageButton->x = game_.cx - 190;
  storageButton->y = game_.cy + 285;
  storageButton->xScale = 0.9;
  storageButton->name = "storageButton";
  auto storageText = engine::newText(*menu, game_.text("storage"), storageButton->x, storageButton->y, 70);
  storageText->fill = kLabelYellow;
  storageText->name = "storageButtonText";
  fitToPlate(*storageText, *storageButton);
  onPress(storageButton, {storageText}, [this] { storage1Panel->show(); });
  auto marketButton = engine::newImage(*menu, "images/market.png");
  marketButton->x = game_.cx + 210;
  marketButton->y = game_.cy + 285;
  marketButton->name = "marketButton";
  onPress(marketButton, {}, [this] { marketButtonTap(); });
  settingsButton_ = engine::newImage(*menu, "images/settings.png");
  settingsButton_->x = game_.cx - 220;
  settingsButton_->y = rowY;
  settingsButton_->name = "settingsButton";
  onPress(settingsButton_, {}, [this] { settingsPanel->show(); });
  menuButton_ = engine::newImage(*menu, "images/menu.png");
  menuButton_->x = game_.cx + 220;
  menuButton_->y = rowY;
  menuButton_->name = "menuButton";
  onPress(menuButton_, {}, [this] { game_.setStage(Stage::mainmenu); });
  // The main button stands where the menu button does, while a fight is paused.
  mainButton_ = engine::newImage(*menu, "images/main.png");
  mainButton_->x = game_.cx + 220;
  mainButton_->y = rowY;
  mainButton_->name = "mainButton";
  // Gives up the paused attempt. Once game_.over is set, the next update() swaps this button for
  // the menu button, and continue leads to the map from then on.
  onPress(mainButton_, {}, [this] {
    world_.endAttempt();
    game_.over = true;
    travelPanel->show();
  });
}

// The level, the experience and the strip of segments are read once, here, and stay as they are
// for the life of this hub. The coin balance alone is refreshed, by update().
void Panel::buildBar() {
  bar = engine::newGroup(*group);
  bar->name = "bar";
  Abilities& a = *world_.player->abilities;
  double y = game_.cy - 780;  // below the enemy counter at the top of the screen
  auto frame = engine::newImage(*bar, "images/xp_bar1.png");
  frame->name = "xpFrame";
  frame->x = game_.cx - 140;
  frame->y = y;
  auto segments = engine::newImageSheet("images/xp_prog.png", 2, 48, 126);
  // The strip has 126 slices, each 2 wide, so 50% shows 63 of them and 33% shows 41, as 41.58 is
  // rounded down. The cap keeps the frame index inside the sheet if the percentage passes 100.
  int shown = int(engine::roundDown(std::min(126.0, a.perXP() / 100 * 126)));
  for (int i = 1; i <= shown; ++i) {
    auto seg = engine::newImage(*bar, segments, i, 2, 48);
    // Slice centres run from 125 left of the frame's middle to 125 right of it, so a full strip
    // covers 252 units without gaps.
    seg->x = frame->x - 126 + 2 * (i - 1) + 1;
    seg->y = y;
  }
  auto badge = engine::newImage(*bar, "images/selected_spell.png");
  badge->setScale(kSpellRingScale);
  badge->x = frame->x - 200;
  badge->y = y;
  auto xp = engine::newImage(*bar, "images/xp.png");
  xp->setScale(0.9);
  xp->x = badge->x;
  xp->y = y;
  constexpr double kLevelX = 118, kLabelGap = 10;
  auto level = engine::newText(*bar, std::to_string(game_.data.curLevel), frame->x - kLevelX, y, 30);
  level->anchorX = 0;
  level->name = "barLevel";
  auto next = engine::newText(*bar, std::to_string(game_.data.curLevel + 1), frame->x + kLevelX, y, 30);
  next->anchorX = 1;
  next->name = "barNextLevel";
  auto progress = engine::newText(*bar, numberFixer(a.barXP()) + "/" + numberFixer(a.needXP()), frame->x, y, 30);
  progress->name = "barXP";
  // The middle label keeps clear of the level numbers at both ends.
  progress->setFitWidth(2 * (kLevelX - std::max(level->width(), next->width()) - kLabelGap));
  auto kcFrame = engine::newImage(*bar, "images/kc_bar.png");
  kcFrame->name = "coinFrame";
  kcFrame->x = game_.cx + 290;
  kcFrame->y = y;
  // Starts empty and gets its text in update(), because shownCoin_ begins at -1 and so differs
  // from any real balance. The right edge is fixed, so a longer number grows to the left.
  kcText_ = engine::newText(*bar, "", kcFrame->x + 100, y, 40, 200, engine::TextAlign::right);
  kcText_->anchorX = 1;
  kcText_->fill = kLabelYellow;
  kcText_->name = "korvelCoin";
  kcText_->setFitWidth(200);
  auto coinBadge = engine::newImage(*bar, "images/selected_spell.png");
  coinBadge->setScale(kSpellRingScale);
  coinBadge->x = kcFrame->x - 190;
  coinBadge->y = y;
  auto coin = engine::newImage(*bar, "images/kc.png");
  coin->x = coinBadge->x;
  coin->y = y;
}

// Makes just the empty, hidden group. printRewards() fills it when an attempt has ended.
void Panel::buildRewards() {
  rewards = engine::newGroup(*group);
  rewards->name = "rewards";
  rewards->isVisible = false;
}

// Empties the group first, so a second call replaces the old results instead of stacking on them.
// Hiding the menu group also takes away the sub-panels inside it, and buttonPageInView() then
// reports false.
void Panel::printRewards() {
  rewards->removeAll();
  rewards->isVisible = true;
  menu->isVisible = false;
  Player& player = *world_.player;
  double cx = game_.cx, cy = game_.cy;
  auto xp = engine::newImage(*rewards, "images/xp.png");
  xp->x = cx + 120;
  xp->y = cy - 250;
  // The gain is the present total less the one kept in the player's lastXP. The cast drops the
  // fraction, so 12.7 reads "+12"; the coins below are worked out the same way.
  auto xpText = engine::newText(*rewards, "+" + std::to_string(long(player.abilities->curXP - player.lastXP)), cx + 40,
                                cy - 250, 60, 500, engine::TextAlign::right);
  xpText->anchorX = 1;
  xpText->setFillColor(1, 0.6, 0.1);
  xpText->name = "rewardXP";
  auto kc = engine::newImage(*rewards, "images/kc.png");
  kc->x = cx + 120;
  kc->y = cy - 100;
  auto kcText = engine::newText(*rewards, "+" + std::to_string(long(game_.data.korvelCoin - player.lastKorvelCoin)),
                                cx + 40, cy - 100, 60, 500, engine::TextAlign::right);
  kcText->anchorX = 1;
  kcText->fill = kLabelYellow;
  kcText->name = "rewardKC";
  auto heading = engine::newText(*rewards, game_.text(player.died ? "you_died" : "level_passed"), cx, cy - 420, 100);
  player.died ? heading->setFillColor(1, 0.2, 0.2) : heading->setFillColor(0.3, 1, 0.3);
  heading->name = "rewardHeading";

  auto button = [&](const char* image, double x, const char* name) {
    auto b = engine::newImage(*rewards, image);
    b->x = x;
    b->y = cy + 250;
    b->name = name;
    return b;
  };
  auto main = button("images/main.png", cx - 260, "mainButton");
  // The menu group has to be visible again before the map is shown, because the map lives inside
  // it and would stay hidden with it.
  onPress(main, {}, [this] {
    rewards->isVisible = false;
    menu->isVisible = true;
    travelPanel->show();
  });
  auto replay = button("images/return.png", cx, "replayButton");
  onPress(replay, {}, [this] {
    rewards->isVisible = false;
    // After a pass game_.level is taken to be the next level already, after a death still the one
    // just fought. Passing level 4 leaves 5, so replay goes back to 4, while dying on level 4
    // repeats 4.
    startLevel(world_.player->died ? game_.level : game_.level - 1);
  });
  rewardsContinue_ = button("images/continue.png", cx + 260, "continueButton");
  // Dimming is just a sign to the player: the button still takes taps, and its handler checks the
  // same two cases again.
  bool stuck = player.died || game_.level > 12;
  rewardsContinue_->alpha = stuck ? 0.5 : 1;
  // After a death a tap does nothing. Past level 12 there is no level to start, so a notice
  // appears and the rewards stay on screen.
  onPress(rewardsContinue_, {}, [this] {
    if (world_.player->died) return;
    if (game_.level <= 12) {
      rewards->isVisible = false;
      startLevel(game_.level);
    } else {
      game_.notify("COMING SOON!");
    }
  });
}

// The hub stays open when the start is refused, which happens while an attempt is still running.
void Panel::startLevel(int level) {
  if (kz::startLevel(world_, game_, level)) hide();
}

// A repeated call returns early, so it neither restarts the fade nor asks for the name again.
void Panel::show() {
  if (showing) return;
  showing = true;
  showDelay = kFadeMs;
  // A new player is asked for a name once each time the hub comes up; a tap
  // beside the field puts the question off until the next hub.
  namePromptPending_ = game_.data.playerName == "PLAYER";
}

// The early return makes onClose run at most once for each show(). The name field is closed before
// that, while the hub is still whole.
void Panel::hide() {
  if (!showing) return;
  showing = false;
  group->alpha = 0;
  closeNameField();
  if (onClose) onClose();
}

// Callers that care about the market have to test marketPanel themselves, as update() and
// buttonPageInView() do.
bool Panel::anySheetOpen() const {
  // The market leaves the bar in view.
  return profilePanel->isOpen() || skillsPanel->isOpen() || charactersPanel->isOpen() || shootballsPanel->isOpen() ||
         storage1Panel->isOpen() || storage2Panel->isOpen() || settingsPanel->isOpen() || travelPanel->isOpen() ||
         levelPanel->isOpen();
}

bool Panel::buttonPageInView() const { return menu->isVisible && !marketPanel && !anySheetOpen(); }

void Panel::update(double ms) {
  bar->isVisible = !anySheetOpen();
  // A balance that changes under an open sheet is not lost: shownCoin_ keeps the old value, so the
  // text is set on the first update after the bar returns.
  if (bar->isVisible && game_.data.korvelCoin != shownCoin_) {
    shownCoin_ = game_.data.korvelCoin;
    kcText_->setText(numberFixer(shownCoin_));
  }
  profilePanel->update(ms);
  charactersPanel->update(ms);
  shootballsPanel->update(ms);
  storage1Panel->update(ms);
  storage2Panel->update(ms);
  if (marketPanel) marketPanel->update(ms);
  skillsPanel->update(ms);
  travelPanel->update(ms);
  levelPanel->update(ms);
  settingsPanel->update(ms);
  // Exactly one of the two buttons sharing this place is visible, depending on whether an attempt
  // is running.
  menuButton_->isVisible = game_.over;
  mainButton_->isVisible = !game_.over;
  // After 100 ms showDelay is 150 and the alpha 1 - 150 / 250 = 0.4. The clamp catches the last
  // step, which can take showDelay below zero.
  if (showing && !engine::runOut(showDelay)) {
    showDelay -= ms;
    group->alpha = std::clamp(1 - showDelay / kFadeMs, 0.0, 1.0);
  } else {
    group->alpha = showing ? 1 : 0;
  }
  // The name is asked on the button page only, never over a sheet: a sheet
  // opened with the hub puts the question off until it closes.
  const bool sheetOpen = anySheetOpen() || marketPanel;
  // Closing the field drops what was typed so far. Setting the flag asks again later, even if the
  // field had been opened by a tap on the name.
  if (nameLayer_ && sheetOpen) {
    closeNameField();
    namePromptPending_ = true;
  }
  // The flag is cleared before the field opens, so one request opens it once.
  if (namePromptPending_ && !sheetOpen) {
    namePromptPending_ = false;
    openNameField();
  }
  if (nameLayer_) nameLayer_->toFront();
}

// ---------------------------------------------------------------- The name field

void Panel::openNameField() {
  if (nameLayer_) return;
  nameLayer_ = engine::newGroup(*group);
  auto dimmer = newDimmer(*nameLayer_, game_, 0.1, false);
  dimmer->onTap = [this](const engine::TapEvent&) {
    // A tap beside the field keeps a usable name and discards a short one.
    std::string text = nameField_ ? nameField_->text() : "";
    if (text.size() < kNameMinBytes)
      closeNameField();
    else
      acceptName(text);
    return true;
  };
  nameField_ = engine::newTextField(*nameLayer_, characterName->x, characterName->y, 750, 100);
  nameField_->name = "nameField";
  nameField_->setText(characterName->text());
  nameField_->onEvent = [this](const engine::TextFieldEvent& e) {
    using Phase = engine::TextFieldEvent::Phase;
    // Only an edit that lengthens a text past the limit is undone, so a longer
    // name from an old file can still be shortened.
    if (e.phase == Phase::editing && e.text.size() > kNameMaxBytes && e.text.size() > e.oldText.size()) {
      // Typing a 13th byte restores the 12-byte text, while cutting an old 15-byte name to 14 is
      // let through.
      nameField_->setText(e.oldText);
    } else if ((e.phase == Phase::submitted || e.phase == Phase::ended) && e.text.size() >= kNameMinBytes) {
      // A name of fewer than three bytes is not taken here, and the field stays open. Accepting
      // one clears this handler, so an "ended" event that follows "submitted" does not save twice.
      acceptName(e.text);
    }
  };
  nameField_->focus();
}

// The name is kept in the saved data, in the live player and in the label, and all three must
// agree. The data is changed before the save so that the record written contains the new name.
void Panel::acceptName(const std::string& name) {
  game_.data.playerName = name;
  world_.player->name = name;
  characterName->setText(name);
  game_.database->save(game_.recordToSave());
  closeNameField();
}

// Discards the field without saving, and does nothing when none is open. Both members are emptied
// first, so a call made during the teardown returns at once. The handler is cleared before the
// focus goes, since losing focus could otherwise raise an event that accepts the discarded text.
void Panel::closeNameField() {
  if (!nameLayer_) return;
  auto field = std::move(nameField_);
  auto layer = std::move(nameLayer_);
  if (field) {
    field->onEvent = nullptr;
    field->unfocus();
  }
  layer->removeSelf();
}

}  // namespace kz
