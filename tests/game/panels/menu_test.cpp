#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>

#include "game/game_fixture.h"
#include "modules/combat/abilities.h"
#include "modules/panels/menu.h"

namespace {

// A started game with its title screen, animated every frame while the
// stage is "mainmenu".
class MenuTest : public GameFixture {
 protected:
  // Set in the constructor because GoogleTest runs SetUp() after it, so the flag is in place when
  // the fixture starts the game.
  MenuTest() { keepTitleScreen = true; }
  // The world's title screen, which it animates every frame of "mainmenu".
  std::unique_ptr<kz::Menu>& menu() { return world().menu; }
  // Returns whether something took the tap. It runs no frames, so the caller has to wait for the
  // button's action.
  bool tap(const engine::DisplayObject& object) {
    auto b = object.contentBounds();
    return rt->dispatchTap({(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2});
  }
  std::string storedLanguage() {
    std::ifstream in(dir / "database.txt");
    return nlohmann::json::parse(in)["data"]["curLang"];
  }
};

TEST_F(MenuTest, IconTurnsIntoAnotherCharacterAt2500MsThenEvery5000) {
  for (double expected : {2500.0, 5000.0, 5000.0}) {
    // Holding the old image keeps the object around after the menu replaces it, so its alive() and
    // its last position can still be read below.
    auto before = menu()->player.image;
    double ms = msUntil([&] { return menu()->player.image != before; });
    EXPECT_NEAR(ms, expected, 2 * engine::kFrameMs);
    EXPECT_FALSE(before->alive());
    EXPECT_DOUBLE_EQ(menu()->player.image->x, before->x) << "the new icon takes the old one's place";
    EXPECT_DOUBLE_EQ(menu()->player.image->y, before->y);
    EXPECT_EQ(menu()->player.image->name, "menuIcon");
  }
}

TEST_F(MenuTest, DriftingBossIsAlwaysOneOfTheFirstTen) {
  std::set<int> seen;
  // If the ten numbers are equally likely, the chance that 400 draws miss one of them is about 10
  // * 0.9^400, below 1e-17, so the check for all ten does not fail by bad luck.
  for (int i = 0; i < 400; ++i) {
    menu()->recreateBoss();
    seen.insert(menu()->boss.number);
    EXPECT_EQ(menu()->boss.bodySheet->path, "images/Bosses/Boss_" + std::to_string(menu()->boss.number) + ".png");
  }
  EXPECT_EQ(*seen.begin(), 1);
  EXPECT_EQ(*seen.rbegin(), 10);
  EXPECT_EQ(seen.size(), 10u);
}

TEST_F(MenuTest, DriftersTurnBack150UnitsBeyondTheScreen) {
  // Starting against the edge, each case must turn; the other axis keeps its speed.
  struct Case {
    double x, y;
    double startX, startY, wantX, wantY;
  };
  const double right = game->cw + 151, bottom = game->ch + 151;
  for (const Case& c : {Case{-151, 500, -15, -15, 15, -15}, Case{right, 500, 15, 15, -15, 15},
                        Case{500, -151, -15, -15, -15, 15}, Case{500, bottom, 15, 15, 15, -15}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    menu()->player.speedX = c.startX;
    menu()->player.speedY = c.startY;
    menu()->player.image->x = c.x;
    menu()->player.image->y = c.y;
    menu()->update(engine::kFrameMs);
    EXPECT_EQ(menu()->player.speedX, c.wantX);
    EXPECT_EQ(menu()->player.speedY, c.wantY);
    EXPECT_DOUBLE_EQ(menu()->player.image->x, c.x + c.wantX);
  }
  // The boss comes back across at a new height, as another boss.
  for (double x : {-151.0, game->cw + 151}) {
    auto before = menu()->boss.image;
    before->x = x;
    menu()->update(engine::kFrameMs);
    EXPECT_NE(menu()->boss.image, before);
    EXPECT_EQ(menu()->boss.speedX, x < 0 ? 15 : -15);
    EXPECT_DOUBLE_EQ(menu()->boss.image->x, x + menu()->boss.speedX);
    EXPECT_GE(menu()->boss.image->y, 0);
    EXPECT_LE(menu()->boss.image->y, game->ch);
  }
}

TEST_F(MenuTest, ButtonsThatLeadElsewhereCloseTheMenuAfterTheirPress) {
  struct Case {
    const char* button;
    Stage stage;
  };
  for (const Case& c : {Case{"playButton", Stage::panel}, Case{"storageButton", Stage::paneltostorage},
                        Case{"marketButton", Stage::paneltomarket}, Case{"optionsButton", Stage::paneltosettings}}) {
    SCOPED_TRACE(c.button);
    putStage(Stage::mainmenu);
    frames(1);  // the world builds a new title screen
    ASSERT_TRUE(menu());
    // The world turns a one-frame stage into "panel" in the same frame, so
    // the stage is read as the menu lets go. The menu goes from inside its
    // own press: it stays whole through the frame and goes at its end.
    std::optional<Stage> closedWith;
    auto worldLetsGo = menu()->onClose;
    menu()->onClose = [&, worldLetsGo] {
      closedWith = game->stage();
      worldLetsGo();
    };
    std::weak_ptr<engine::Group> group = menu()->group;
    std::optional<bool> wholeAfterTheFrame;
    auto late = rt->addFrameListener([&](double) {
      if (closedWith && !wholeAfterTheFrame) wholeAfterTheFrame = !group.expired() && group.lock()->alive();
    });
    auto button = engine::findNamed(c.button);
    ASSERT_TRUE(button);
    double scale = button->xScale;
    EXPECT_TRUE(tap(*button));
    EXPECT_DOUBLE_EQ(button->xScale, 0.9 * scale) << "press feedback";
    frames(5);
    EXPECT_EQ(game->stage(), Stage::mainmenu) << "acts only after the press";
    frames(2);
    EXPECT_EQ(closedWith, c.stage);
    EXPECT_FALSE(menu());
    EXPECT_EQ(wholeAfterTheFrame, true) << "kept through the frame's listeners";
    EXPECT_TRUE(group.expired() || !group.lock()->alive()) << "gone after the frame";
    rt->removeFrameListener(late);
  }
}

TEST_F(MenuTest, HelpQuitAndTheWebSiteKeepTheMenuOpen) {
  game->settings.webAddress = "";  // no browser in a test: the platform refuses it with a log line
  for (auto* button : {menu()->helpButton.get(), menu()->quitButton.get(), menu()->creditsButton.get()}) {
    SCOPED_TRACE(button->name);
    EXPECT_TRUE(tap(*button));
    frames(7);
    EXPECT_EQ(game->stage(), Stage::mainmenu);
    ASSERT_TRUE(menu());
    EXPECT_EQ(menu()->group->alpha, 1);
  }
  auto notice = engine::findNamed("noticeText");
  ASSERT_TRUE(notice);
  EXPECT_EQ(std::static_pointer_cast<engine::Text>(notice)->text(), "Not Available!");
  EXPECT_TRUE(engine::system().exitRequested());
}

TEST_F(MenuTest, LanguageSwitchRelabelsAtOnceAndReachesTheFileWithTheAutosave) {
  EXPECT_EQ(menu()->languageFlag2->alpha, 1);
  // No keeps everything; yes switches to Turkish and back.
  for (const char* answer : {"noButton", "yesButton", "yesButton"}) {
    SCOPED_TRACE(answer);
    std::string before = game->data.curLang;
    EXPECT_TRUE(tap(*menu()->languageButton));
    frames(7);
    auto reply = engine::findNamed(answer);
    ASSERT_TRUE(reply) << "the question is up";
    EXPECT_TRUE(tap(*reply));
    frames(7);
    ASSERT_TRUE(menu()) << "the menu stays";
    EXPECT_EQ(game->stage(), Stage::mainmenu);
    bool switched = std::string(answer) == "yesButton";
    EXPECT_EQ(game->data.curLang == before, !switched);
    bool turkish = game->data.curLang == "tr";
    EXPECT_EQ(game->lang->code(), game->data.curLang);
    EXPECT_EQ(menu()->playButtonText->text(), turkish ? "OYNA" : "PLAY");
    EXPECT_EQ(menu()->storageButtonText->text(), turkish ? "DEPO" : "STORAGE");
    EXPECT_EQ(menu()->languageFlag1->alpha, turkish ? 1 : 0);
    EXPECT_EQ(menu()->languageFlag2->alpha, turkish ? 0 : 1);
    if (turkish) {
      EXPECT_EQ(storedLanguage(), "en") << "not saved at once";
      msUntil([&] { return storedLanguage() == "tr"; }, 400);
      EXPECT_EQ(storedLanguage(), "tr") << "the autosave writes it";
    }
  }
}

TEST_F(MenuTest, ALanguageWeDoNotHaveShowsTheEnglishFlag) {
  game->data.curLang = "de";
  frames(1);
  EXPECT_EQ(menu()->languageFlag1->alpha, 0);
  EXPECT_EQ(menu()->languageFlag2->alpha, 1);
}

TEST_F(MenuTest, TappingTheDriftingBossGivesNineHundredNinetyNinePoints) {
  for (int round = 0; round < 2; ++round) {
    player().abilities->upgradePoints = 3;
    // Clear of every control, between the title and the play button.
    menu()->boss.image->x = game->cx;
    menu()->boss.image->y = 720;
    EXPECT_TRUE(tap(*menu()->boss.image));
    EXPECT_EQ(player().abilities->upgradePoints, 999);
    EXPECT_EQ(game->stage(), Stage::mainmenu);
    menu()->recreateBoss();  // a new boss reacts the same way
  }
}

// What a player sees first. Set KZ_SHOTS_DIR to keep the pictures for a look.
TEST_F(MenuTest, EveryControlIsOnScreen) {
  frames(40);
  for (const char* name : {"title1", "title2", "playButton", "playButtonText", "storageButton", "storageButtonText",
                           "marketButton", "optionsButton", "quitButton", "helpButton", "languageButton",
                           "creditsButton"}) {
    auto object = engine::findNamed(name);
    ASSERT_TRUE(object) << name;
    auto b = object->contentBounds();
    EXPECT_TRUE(b.xMin >= 0 && b.xMax <= game->cw && b.yMin >= 0 && b.yMax <= game->ch) << name;
  }
  // The bounds checks above run either way; just the pictures depend on the variable. The yes
  // answer switches the menu to Turkish for the last one.
  if (const char* dir = std::getenv("KZ_SHOTS_DIR")) {
    engine::saveScreenshot(std::string(dir) + "/menu.png");
    tap(*menu()->languageButton);
    frames(7);
    engine::saveScreenshot(std::string(dir) + "/menu-question.png");
    tap(*engine::findNamed("yesButton"));
    frames(20);
    engine::saveScreenshot(std::string(dir) + "/menu-tr.png");
  }
}

}  // namespace
