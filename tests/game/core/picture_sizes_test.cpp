// Every picture is made at the largest size a screen shows it, not larger:
// a tour of the screens, drawn at a phone's 1080 × 1920, notes how large
// each picture was drawn, and the manifest's sizes are held against it.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string_view>

#include "art/manifest.h"
#include "engine/inspect.h"
#include "engine/bitmap.h"
#include "game/game_fixture.h"
#include "modules/collection/market.h"
#include "modules/collection/roller.h"
#include "modules/combat/abilities.h"
#include "modules/combat/boss.h"
#include "modules/combat/enemies.h"
#include "modules/combat/enemy.h"
#include "modules/combat/mortality.h"

namespace {

struct PictureSizes : GameFixture {
  PictureSizes() { keepTitleScreen = true; }
  void draw() { ASSERT_TRUE(engine::drawOffscreen()); }
  // A fresh hub, then the button's screen once it has faded in.
  void visit(const std::string& button, int settle = 30) {
    putStage(Stage::wavespawn);
    frames(2);
    putStage(Stage::panel);
    frames(20);
    draw();
    if (button.empty()) return;
    ASSERT_TRUE(tapNamed(button)) << button;
    frames(settle);
    draw();
  }
  void tapAndDraw(const std::string& name, int settle = 30) {
    ASSERT_TRUE(tapNamed(name)) << name;
    frames(settle);
    draw();
  }
  void fight() {
    auto& w = world();
    game->level = 12;
    game->wave = 5;
    game->over = false;
    putStage(Stage::fight);
    w.spawnPlayer();
    w.spawnEnemy(5);
    for (int line = 1; line <= 5; ++line) w.enemies->spawn(line);
    auto& skills = *player().skillSet;
    skills.skill(16).active = true;
    for (int id = 9; id <= 15; ++id) skills.skill(id).level = 5;
    for (bool evolved : {false, true}) {
      for (int id = 9; id <= 15; ++id) {
        auto& spell = skills.skill(id);
        spell.evolved = evolved;
        spell.cooldownLeft = 0;
        player().abilities->curEnergy = player().abilities->maxEnergy;
        player().mortality->curHealth = player().mortality->maxHealth;
        spell.cast();
        for (int i = 0; i < 6; ++i) {
          frames(10);
          draw();
        }
      }
    }
    w.spawnBoss();
    frames(120);
    draw();
  }
};

TEST_F(PictureSizes, EveryPictureIsMadeAtTheLargestSizeAScreenShowsIt) {
  draw();  // the title screen
  game->data.playerName = "Deniz";  // no name prompt over the sheets
  visit("profileButton");
  tapAndDraw("skillsButton");
  tapAndDraw("pageRight");
  for (const char* sheet : {"charactersButton", "shootballsButton", "storageButton", "settingsButton"}) visit(sheet);
  visit("continueButton");
  tapAndDraw("platform1");
  visit("marketButton");
  auto& market = *world().panel->marketPanel;
  for (int tab = 2; tab <= 3; ++tab) {
    market.tabs.curTab = tab;
    market.tabs.panel->x = market.tabLocation(tab);
    frames(1);
    draw();
  }
  // Every box rolled to its reward, where the box and the item are largest.
  game->data.korvelCoin = 1e6;
  for (const char* type : {"char", "sball", "random"}) {
    for (int id = 1; id <= 4; ++id) {
      market.roller->openBox(type, id);
      frames(40);
      draw();
      market.roller->speed = 1.2;
      for (int i = 0; i < 4; ++i) {
        frames(30);
        draw();
      }
      tapNamed("rewardClaim");
      frames(5);
    }
  }
  putStage(Stage::paneltoreward);
  frames(30);
  draw();
  fight();

  // Pictures of one kind (the characters' portraits, the shootballs...) are
  // made alike, at the largest size any of them is shown: the tour shows
  // only some of them in the roller's reward.
  auto kind = [](std::string_view path) {
    auto folder = path.substr(0, path.rfind('/'));
    return folder == "images" ? path : folder;
  };
  std::map<std::string_view, engine::ShownSize> largest;
  for (const auto& [name, size] : engine::largestShown()) {
    auto& k = largest[kind(kz::art::findAsset(name) ? kz::art::findAsset(name)->path : std::string_view())];
    k = {std::max(k.width, size.width), std::max(k.height, size.height)};
  }
  // A picture made more than a third larger than it is ever shown is too
  // large (a sheet of thin bar frames cannot shrink by less).
  constexpr double kSlack = 1.34;
  int checked = 0;
  for (const auto& asset : kz::art::assets) {
    auto it = largest.find(kind(asset.path));
    if (it == largest.end()) continue;
    ++checked;
    const auto& [width, height] = it->second;
    EXPECT_LE(asset.width, std::ceil(width * kSlack)) << asset.path << " is drawn " << width << " wide at most";
    EXPECT_LE(asset.height, std::ceil(height * kSlack)) << asset.path << " is drawn " << height << " high at most";
  }
  EXPECT_GT(checked, 100) << "the tour missed most screens";
}

}  // namespace
