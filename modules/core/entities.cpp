#include "modules/core/entities.h"

#include <algorithm>

#include "art/manifest.h"
#include "engine/measure.h"
#include "modules/combat/abilities.h"
#include "modules/combat/boss.h"
#include "modules/combat/enemies.h"
#include "modules/panels/menu.h"
#include "modules/panels/panel.h"
#include "modules/panels/settingspanel.h"
#include "modules/combat/character.h"
#include "modules/combat/mortality.h"
#include "modules/combat/player.h"
#include "modules/panels/profilepanel.h"
#include "modules/combat/shootballs.h"
#include "modules/combat/skills.h"
#include "modules/panels/skillspanel.h"
#include "modules/collection/storagepanel.h"

namespace kz {

namespace {

const char* kBackgroundFiles[3] = {"images/bg.png", "images/map_to2.png", "images/map_2.png"};

constexpr double kBadgeArrowX = 90;  // over the HUD's level badge

// The wave compositions, the same for every level: for each wave its five
// lines, each in queue order.
const std::vector<std::vector<std::vector<const char*>>> kWaves{
    {{"normal"}},
    {{"normal"}, {"paladin"}, {"normal"}, {"warrior"}},
    {{"warrior", "normal"}, {"paladin", "normal"}, {"warrior", "paladin"}, {"normal", "normal"}, {"warrior"}},
    {{"normal", "wizard", "normal", "normal"},
     {"paladin", "wizard", "normal"},
     {"warrior", "normal", "wizard"},
     {"warrior", "wizard", "paladin"},
     {"wizard", "paladin", "paladin"}},
    {{"normal", "wizard", "normal", "warrior", "warrior"},
     {"paladin", "wizard", "normal", "warrior", "normal"},
     {"warrior", "wizard", "warrior", "normal", "warrior"},
     {"warrior", "wizard", "warrior", "warrior", "paladin"},
     {"paladin", "paladin", "wizard", "warrior", "warrior"}},
};

}  // namespace

Entities::Entities(Game& g) : game(g), group(engine::newGroup(g.root())) {
  group->name = "world";
  background = newBackground(1, backgroundRestY());
  korvel = engine::newImage(*group, "images/korvel.png");
  korvel->setScale(1.3);
  korvel->x = game.cx;
  korvel->y = korvelRestY();
  korvel->alpha = 0;
  korvel->name = "korvel";
  buildArrows();
  pauseButton = engine::newImage(*group, "images/pause.png");
  pauseButton->x = 70;
  pauseButton->y = 70;
  pauseButton->name = "pauseButton";
  auto pause = [this] { game.pause(); };
  pauseButton->onTap = [pause](const engine::TapEvent&) {
    pause();
    return true;
  };
  pauseButton->onTouch = [](const engine::TouchEvent&) { return true; };
  engine::runtime().addKeyListener(
      [pause](const std::string& key, bool down) {
        if (key != "escape") return false;
        if (down) pause();
        return true;
      },
      pauseButton);
  player = Player::create(game, *this);
  boss = Boss::create(game, *this);
  createEnemies();
  buildMenu();  // the hub is built when it first opens
}

Panel& Entities::openHub(double ms) {
  // A hub built before a language switch still speaks the old language.
  if (!panel || panel->language != game.lang) {
    panel = std::make_unique<Panel>(*this, game);
    // Hidden for good, the hub lets go of itself; it goes at the frame's end.
    panel->onClose = [this] { engine::runtime().retire(std::move(panel)); };
  } else {
    panel->show();
    panel->update(ms);
  }
  return *panel;
}

void Entities::buildMenu() {
  menu = std::make_unique<Menu>(*this, game);
  // The menu lets go of itself when one of its buttons leads elsewhere, from
  // inside that button's press: it goes at the frame's end.
  menu->onClose = [this] { engine::runtime().retire(std::move(menu)); };
}

Entities::~Entities() {
  if (group) group->removeSelf();
}

void Entities::buildArrows() {
  for (TutorialArrow* arrow : {&arrow1, &arrow2}) {
    arrow->image = engine::newImage(*group, "images/arrow.png");
    arrow->image->alpha = 0;
  }
  arrow1.image->name = "arrow1";
  arrow2.image->name = "arrow2";
  // Until a screen gives it a place, the first arrow points at the level badge.
  arrow1.image->x = kBadgeArrowX;
  arrow1.baseY = game.ch - 250;
  startArrow(arrow2);
  arrow2.image->alpha = 0;
}

void Entities::startArrow(TutorialArrow& arrow) {
  arrow.image->alpha = 1;
  engine::runtime().cancel(arrow.timer);
  arrow.timer = engine::runtime().performWithDelay(
      16, [this, &arrow](int tick) { placeArrows(arrow, tick); }, 0, arrow.image);
  placeArrows(arrow, 0);  // in its place from the first frame it is drawn
}

void Entities::stopArrow(TutorialArrow& arrow) {
  arrow.image->alpha = 0;
  engine::runtime().cancel(arrow.timer);
}

void Entities::placeArrows(TutorialArrow& arrow, int tick) {
  arrow.image->toFront();
  const Stage stage = game.stage();
  if (&arrow == &arrow2) {
    bool show = stage == Stage::fight && game.level == 1 && player && !player->skillSet->skill(16).active;
    arrow.image->alpha = show ? 1 : 0;
    arrow.image->isVisible = game.showTutorials;
    arrow.image->x = 525;
    arrow.baseY = game.ch - 250;
  } else if (stage == Stage::fight) {
    arrow.image->isVisible = true;
    arrow.image->x = kBadgeArrowX;
    arrow.baseY = game.ch - 250;
  } else if (stage == Stage::panel && panel) {
    auto pointAt = [&](double x, double baseY) {
      arrow.image->isVisible = true;
      arrow.image->x = x;
      arrow.baseY = baseY;
    };
    const SkillsPanel& skills = *panel->skillsPanel;
    if (skills.isOpen() && skills.panel.list[0].upgradePanel.group->alpha > 0) {
      pointAt(game.cx + 160, game.cy - 175);  // skill 1's upgrade button
    } else if (skills.isOpen()) {
      pointAt(game.cx, game.cy - 500);  // skill 1's node
    } else if (panel->profilePanel->isOpen()) {
      pointAt(game.cx + 100, game.cy - 600);  // the profile's skills button
    } else if (panel->buttonPageInView()) {
      pointAt(game.cx, game.cy - 200);  // the hub's profile button
    } else {
      arrow.image->isVisible = false;  // another sheet, the market or the rewards stand over the hub
    }
  } else if (stage == Stage::mainmenu) {
    arrow.image->isVisible = false;
  }
  // Switched off, the arrows keep their course out of sight, so that they
  // point where they should when the tutorials are switched on again.
  if (!game.showTutorials) arrow.image->isVisible = false;
  // The arrow bobs 40 units above and below its base every 32 ticks.
  int m = tick % 32;
  arrow.image->y = m <= 16 ? arrow.baseY - 40 + 5 * m : arrow.baseY + 40 - 5 * (m - 16);
}

void Entities::spawnPlayer() { player->spawn(); }

void Entities::spawnBoss() { boss->spawn(); }

void Entities::createEnemies() {
  // The group being replaced may be the one running this frame's update; it
  // goes at the frame's end.
  engine::runtime().retire(std::move(enemies));
  enemies = std::make_unique<Enemies>(*this, game);
}

void Entities::spawnEnemy(int wave) {
  wave = std::clamp(wave, 1, 5);
  if (enemies) enemies->removeAll();
  createEnemies();
  enemies->getReadyToSpawn(wave * wave);
  const auto& lines = kWaves[size_t(wave - 1)];
  for (size_t line = 0; line < lines.size(); ++line)
    for (const char* kind : lines[line]) enemies->prepareSpawn(0, 500, kind, int(line) + 1);
  enemies->spawning = true;
}

void Entities::endAttempt() {
  enemies->removeAll();
  boss->visible = false;
}

std::shared_ptr<engine::Image> Entities::newBackground(int number, double y) {
  // The fields are large: each is loaded when it is shown, and only the shown one is kept.
  auto field = engine::newImage(*group, kBackgroundFiles[number - 1]);
  field->x = game.cx;
  field->y = y;
  // Its place is that of the fights' own rows; the rows for tall screens lie beyond them.
  field->anchorY = (art::fieldRowsAbove + art::fieldRows / 2.0) /
                   (art::fieldRowsAbove + art::fieldRows + art::fieldRowsBelow);
  field->name = "background" + std::to_string(number);
  backgroundNumber_ = number;
  return field;
}

void Entities::chooseBackground() {
  const Stage stage = game.stage();
  if (stage != Stage::fight && stage != Stage::panel) return;
  int chosen = game.data.level(12).passed ? 3 : game.level == 12 ? 2 : 1;
  if (chosen == backgroundNumber_) return;
  // The field left behind is 1080 × 3500. Its group keeps the removed object
  // until the frame's flush, so its picture is let go of here, before the
  // next field loads: the two are never held at once.
  const double y = background->y;
  background->removeSelf();
  background->bitmap.reset();
  background = newBackground(chosen, y);
}

void Entities::playKorvel(double ms) {
  const Stage stage = game.stage();
  if (stage == Stage::levelpass) {
    korvel->alpha = std::clamp(1 - korvelDelay / 1000, 0.0, 1.0);
    if (!engine::runOut(korvelDelay)) {
      // The shake decides nothing, so it draws from the looks generator.
      auto& looks = engine::runtime().looks();
      korvel->x = game.cx + looks.random(-10, 10);
      korvel->y = korvelRestY() + looks.random(-10, 10);
      korvelDelay -= ms;
    }
    if (engine::runOut(korvelDelay)) {
      korvel->x = game.cx;
      korvel->y = korvelRestY();
      game.setStage(Stage::movecenter);
    }
  } else if (stage != Stage::movecenter && stage != Stage::gotonext) {
    korvel->alpha = 0;
  }
}

void Entities::update(double ms) {
  korvel->toBack();
  chooseBackground();
  background->toBack();
  enemies->update(ms);
  if (game.stage() == Stage::panel) {
    openHub(ms);
  } else if (panel) {
    panel->hide();
  }
  // Each one-frame stage opens its part of a fresh hub, then the hub holds the stage.
  if (isOneFrameStage(game.stage())) {
    Panel& hub = openHub(ms);
    if (game.stage() == Stage::paneltoprofile) {
      hub.profilePanel->continue_ = true;
      hub.profilePanel->show();
    }
    if (game.stage() == Stage::paneltoreward) hub.printRewards();
    if (game.stage() == Stage::paneltosettings) hub.settingsPanel->show();
    if (game.stage() == Stage::paneltostorage) hub.storage1Panel->show();
    if (game.stage() == Stage::paneltomarket) hub.marketButtonTap();
    game.setStage(Stage::panel);
  }
  if (game.stage() == Stage::mainmenu) {
    if (!menu) {
      buildMenu();
    } else {
      menu->update(ms);
      menu->group->alpha = 1;
    }
  } else if (menu) {
    menu->group->alpha = 0;
  }
  playKorvel(ms);
}

void Entities::acceUpdate(double gx) { player->acceUpdate(gx); }

void Entities::dump(nlohmann::json& out) const {
  const Abilities& a = *player->abilities;
  const Mortality& m = *player->mortality;
  out["player"] = {{"visible", player->visible},
                   {"x", player->character->x()},
                   {"y", player->character->y()},
                   {"curHealth", m.curHealth},
                   {"maxHealth", m.maxHealth},
                   {"lastHealth", m.lastHealth},
                   {"curShield", a.curShield},
                   {"maxShield", a.maxShield},
                   {"curEnergy", a.curEnergy},
                   {"curLevel", a.curLevel},
                   {"curXP", a.curXP},
                   {"upgradePoints", a.upgradePoints},
                   {"avgDamage", a.avgDamage},
                   {"bodyArmor", a.bodyArmor},
                   {"critChance", a.critChance},
                   {"shooterSpeed", a.shooterSpeed},
                   {"moveSpeed", a.moveSpeed},
                   {"xShoot", a.xShoot},
                   {"shootballs", player->shootballs->list.size()},
                   {"firing", player->skillSet->skill(16).active},
                   {"reviveAmount", player->reviveAmount},
                   {"died", player->died}};
  nlohmann::json spells = nlohmann::json::array();
  for (int id = 9; id <= 16; ++id) {
    const auto& s = player->skillSet->skill(id);
    spells.push_back({{"id", id}, {"level", s.level}, {"active", s.active}, {"cooldownLeft", s.cooldownLeft}});
  }
  out["spells"] = spells;
  out["enemies"] = enemies->enemyLeft();
  out["enemiesLeft"] = enemies->left;
  out["boss"] = {{"visible", boss->visible},
                 {"curHealth", boss->mortality->curHealth},
                 {"maxHealth", boss->mortality->maxHealth},
                 {"curShield", boss->abilities->curShield},
                 {"curEnergy", boss->abilities->curEnergy},
                 {"curLevel", boss->abilities->curLevel},
                 {"raged", boss->raged},
                 {"ultimate", boss->casting ? boss->ultimate : ""}};
  out["background"] = background->name;
  out["korvelAlpha"] = korvel->alpha;
}

}  // namespace kz
