/*
 * Drives the hub, the panel that stands between fights, through a running game: its buttons, the
 * player's name field, the rewards view, the tutorial arrow, the experience bar, and the fight HUD
 * on the banner before a fight. A test sets saved data or a stage, runs frames so the game can act
 * on the change, then finds controls by name and taps where they are drawn. Results are read back
 * from the stage, the game data, the controls and, for names, the save file. The hub object is
 * gone once a fight begins, so a test has to return to the panel stage and run frames before
 * touching it again.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <vector>

#include "engine/textfield.h"
#include "game/game_fixture.h"
#include "modules/collection/selectionpanel.h"
#include "modules/collection/storagepanel.h"
#include "modules/combat/abilities.h"
#include "modules/combat/hud.h"
#include "modules/combat/mortality.h"
#include "modules/core/entities.h"
#include "modules/core/format.h"
#include "modules/panels/panel.h"
#include "modules/panels/settingspanel.h"
#include "modules/panels/travelpanel.h"

namespace {

struct HubTest : GameFixture {
  void SetUp() override {
    GameFixture::SetUp();
    game->data.playerName = "Ayla";  // no name prompt unless a test wants it
    putStage(Stage::panel);
    frames(20);  // past the fade-in
  }
  // Dereferences the world's panel unchecked, so call it only while the hub is up; during a fight
  // the pointer is empty.
  kz::Panel& hub() { return *world().panel; }
  // Taps the middle of the object's bounds through the runtime instead of calling its handler, so
  // a sheet lying over the button can take the tap. The assertion leaves only this helper: after a
  // missing name the calling test still runs on.
  void tapNamed(const std::string& name) {
    auto o = engine::findNamed(name);
    ASSERT_TRUE(o) << name;
    auto b = o->contentBounds();
    rt->dispatchTap({(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2});
    frames(8);
  }
  // Parses the file afresh on each call, so it proves the name reached the disk and not just
  // memory.
  std::string savedName() {
    std::ifstream in(dir / "database.txt");
    return nlohmann::json::parse(in)["data"]["playerName"];
  }
  // Returns with the hub destroyed when the fight is reached. The wait is limited to 200 frames,
  // so a level that never gets there fails the caller's checks instead of hanging the run.
  void fightLevel(int level) {
    game->over = true;
    hub().startLevel(level);
    for (int i = 0; i < 200 && game->stage() != Stage::fight; ++i) frames(1);
  }
};

}  // namespace

TEST_F(HubTest, ShowsOnPanelAndGoesAwayOnAFight) {
  ASSERT_TRUE(world().panel);
  EXPECT_EQ(hub().group->alpha, 1);
  EXPECT_TRUE(shown("continueButton"));
  EXPECT_TRUE(shown("menuButton"));
  EXPECT_FALSE(shown("mainButton"));
  fightLevel(1);
  EXPECT_FALSE(world().panel);
}

TEST_F(HubTest, PauseResumeAndAbandon) {
  fightLevel(1);
  putStage(Stage::panel);  // the pause button
  frames(2);
  EXPECT_TRUE(shown("mainButton"));
  EXPECT_FALSE(shown("menuButton"));
  tapNamed("continueButton");
  frames(1);
  EXPECT_EQ(game->stage(), Stage::fight);
  // Still false after resuming: the paused fight goes on, whereas abandoning it below sets the
  // flag.
  EXPECT_FALSE(game->over);
  putStage(Stage::panel);
  frames(2);
  tapNamed("mainButton");  // abandon
  EXPECT_TRUE(game->over);
  EXPECT_TRUE(hub().travelPanel->isOpen());
  EXPECT_EQ(game->stage(), Stage::panel);
}

TEST_F(HubTest, NameFieldRules) {
  struct Case {
    const char* typed;
    bool byReturn;
    const char* saved;  // what the name is afterwards
    bool stillOpen;
  };
  const Case cases[] = {
      {"Twelve bytes", true, "Twelve bytes", false},
      {"Twelve bytes", false, "Twelve bytes", false},
      {"Ab", true, "Ayla", true},  // refused: the field stays open
      {"Ab", false, "Ayla", false},  // discarded by a tap beside it
      {"Işıl", true, "Işıl", false},  // 6 bytes of Turkish letters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    game->data.playerName = "Ayla";
    tapNamed("characterName");
    auto field = engine::focusedTextField();
    ASSERT_TRUE(field);
    while (!field->text().empty()) field->backspace();
    field->type(c.typed);
    if (c.byReturn)
      field->submit();
    else
      rt->dispatchTap({100, 1800});
    frames(1);
    EXPECT_EQ(game->data.playerName, c.saved);
    EXPECT_EQ(engine::focusedTextField() != nullptr, c.stillOpen);
    // The "Ayla" cases are skipped because that name was put straight into memory above, so the
    // file need not hold it.
    if (!c.stillOpen && std::string(c.saved) != "Ayla") {
      EXPECT_EQ(savedName(), c.saved);
    }
    // The refused name leaves its field open. Submitting a valid name closes it, so the next case
    // starts by opening a fresh field.
    if (auto still = engine::focusedTextField()) {
      still->setText("Ayla");
      still->submit();
    }
  }
}

TEST_F(HubTest, ThirteenthByteIsUndone) {
  tapNamed("characterName");
  auto field = engine::focusedTextField();
  ASSERT_TRUE(field);
  // The limit is 12 bytes, not characters: 11 + 2 is refused whole, with no half letter left
  // behind, while the one-byte "l" makes exactly 12 and stays.
  field->setText("abcdefghijk");  // 11 bytes
  field->type("ı");                // 2 more would make 13
  EXPECT_EQ(field->text(), "abcdefghijk");
  field->type("l");
  EXPECT_EQ(field->text(), "abcdefghijkl");
  // A longer name from an old file can still be shortened, but not lengthened.
  field->setText("Fifteen letters");
  // From 15 bytes, typing would make 16 and is undone; backspace makes 14, still over 12, yet is
  // kept because the text got shorter.
  field->type("s");
  EXPECT_EQ(field->text(), "Fifteen letters");
  field->backspace();
  EXPECT_EQ(field->text(), "Fifteen letter");
}

TEST_F(HubTest, ANewPlayerIsAskedForANameOnceEachTimeTheHubComesUp) {
  game->data.playerName = "PLAYER";
  for (int hubShown = 1; hubShown <= 2; ++hubShown) {
    SCOPED_TRACE("hub " + std::to_string(hubShown));
    // Leaving for the main menu and returning is what makes the hub come up again and ask anew.
    putStage(Stage::mainmenu);
    frames(2);
    putStage(Stage::panel);
    frames(2);
    EXPECT_TRUE(engine::focusedTextField());
    rt->dispatchTap({100, 1800});  // beside the field
    // Long enough for a prompt that wrongly repeats to show itself.
    frames(20);
    EXPECT_FALSE(engine::focusedTextField()) << "put off until the hub comes up again";
    tapNamed("continueButton");
    EXPECT_TRUE(hub().travelPanel->isOpen()) << "the button page takes taps";
    EXPECT_EQ(game->data.playerName, "PLAYER");
  }
}

TEST_F(HubTest, TheNameIsAskedOnlyOnceASheetOpenedWithTheHubCloses) {
  game->data.playerName = "PLAYER";
  putStage(Stage::mainmenu);
  frames(2);
  // Brings up the hub with its settings sheet already open, so the prompt has to wait for the
  // sheet to close.
  putStage(Stage::paneltosettings);  // the title screen's options button
  frames(20);
  ASSERT_TRUE(hub().settingsPanel->isOpen());
  EXPECT_FALSE(engine::focusedTextField()) << "never over a sheet";
  tapNamed("closeButton");
  frames(1);
  EXPECT_TRUE(engine::focusedTextField());
}

TEST_F(HubTest, RewardsAfterADeath) {
  fightLevel(2);
  // Set before the stage change, since the rewards view picks its heading and dims the continue
  // button from it.
  world().player->died = true;
  game->over = true;
  putStage(Stage::paneltoreward);
  frames(2);
  auto heading = std::static_pointer_cast<engine::Text>(engine::findNamed("rewardHeading"));
  ASSERT_TRUE(heading);
  EXPECT_EQ(heading->text(), "YOU DIED!");
  // Checks that the colour leans to red without tying the test to an exact shade.
  EXPECT_GT(heading->fill.r, heading->fill.g);
  auto cont = engine::findNamed("continueButton");
  EXPECT_DOUBLE_EQ(cont->alpha, 0.5);
  tapNamed("continueButton");
  EXPECT_EQ(game->stage(), Stage::panel);  // nothing
  tapNamed("replayButton");
  EXPECT_EQ(game->level, 2);
  EXPECT_EQ(game->stage(), Stage::wavespawn);
}

// The banner before a fight shows the player as it spawned, also after a
// death and a replay (not the empty bars of the death).
TEST_F(HubTest, TheHudShowsTheFreshVitalsOnEveryBanner) {
  const kz::Hud& hud = *player().hud;
  // Reads the maximums at the time of each call, so the expected texts follow the player's current
  // stats. A failed assertion ends only this lambda, not the test.
  auto expectFresh = [&](const char* when) {
    ASSERT_EQ(game->stage(), Stage::wavespawn) << when;
    const double health = player().mortality->maxHealth, shield = player().abilities->maxShield;
    EXPECT_EQ(hud.healthText->text(), kz::numberFixer(health) + "/" + kz::numberFixer(health)) << when;
    EXPECT_EQ(hud.shieldText->text(), kz::numberFixer(shield) + "/" + kz::numberFixer(shield)) << when;
    EXPECT_EQ(hud.energyText->text(), "100/100") << when;
    EXPECT_EQ(hud.levelText->text(), "1") << when;
    EXPECT_DOUBLE_EQ(hud.health->width(), hud.lastHealth->width()) << when;
  };
  game->over = true;
  hub().startLevel(1);
  frames(30);
  expectFresh("the first banner");

  for (int i = 0; i < 200 && game->stage() != Stage::fight; ++i) frames(1);
  // Far more than any health here, so one blow kills.
  player().mortality->takeDamage(1e9);
  frames(1);
  tapNamed("noButton");
  for (int i = 0; i < 300 && !shown("replayButton"); ++i) frames(1);
  // Shows that the bars really were empty, without which the check after the replay would prove
  // little.
  EXPECT_EQ(hud.healthText->text(), "0/" + kz::numberFixer(player().mortality->maxHealth)) << "the death";
  tapNamed("replayButton");
  expectFresh("the banner after the replay");
  keepShot("banner-after-replay.png");
}

// The first tutorial arrow is drawn only over what it points into, and in
// its place from the first frame.
TEST_F(HubTest, TheTutorialArrowShowsOnlyWhereItPoints) {
  kz::TutorialArrow& arrow = world().arrow1;
  world().startArrow(arrow);
  // No frame has run since startArrow, so the position must have been set by that call itself.
  EXPECT_DOUBLE_EQ(arrow.image->x, game->cx) << "at the profile button at once, never at the corner";
  EXPECT_NEAR(arrow.image->y, game->cy - 240, 1e-9);
  struct Case {
    const char* what;
    std::function<void()> open, close;
  };
  const std::vector<Case> covers{
      {"characters", [&] { hub().charactersPanel->show(); }, [&] { hub().charactersPanel->hide(); }},
      {"storage", [&] { hub().storage1Panel->show(); }, [&] { hub().storage1Panel->hide(); }},
      {"settings", [&] { hub().settingsPanel->show(); }, [&] { hub().settingsPanel->hide(); }},
      {"map", [&] { hub().travelPanel->show(); }, [&] { hub().travelPanel->hide(); }},
      {"market", [&] { hub().marketButtonTap(); }, [&] { tapNamed("marketBack"); }},
  };
  for (const Case& c : covers) {
    SCOPED_TRACE(c.what);
    c.open();
    frames(2);
    // Two different questions: effectivelyShown() tells whether the image can be seen, shown()
    // whether the arrow is still running.
    EXPECT_FALSE(arrow.image->effectivelyShown());
    EXPECT_TRUE(arrow.shown()) << "still running, for when the sheet closes";
    c.close();
    frames(2);
    EXPECT_TRUE(arrow.image->effectivelyShown());
  }
  hub().printRewards();
  frames(2);
  EXPECT_FALSE(arrow.image->effectivelyShown()) << "the rewards view stands over the buttons";
}

TEST_F(HubTest, AfterTheLastLevelComesSoon) {
  game->data.level(12).wave(5) = {true, true};
  // One past the last level, as after winning level 12: continue has nowhere to go and shows a
  // notice, while replay steps back to 12.
  game->level = 13;
  world().player->died = false;
  putStage(Stage::paneltoreward);
  frames(2);
  tapNamed("continueButton");
  EXPECT_TRUE(shown("noticeText"));
  EXPECT_EQ(game->stage(), Stage::panel);
  tapNamed("replayButton");
  EXPECT_EQ(game->level, 12);
  EXPECT_EQ(game->stage(), Stage::bossspawn);
}

TEST_F(HubTest, ExperienceBarHasAtMost126Segments) {
  world().player->abilities->curXP = 1e9;  // far past the level's need
  // The hub is brought up anew so that its bar is drawn from the changed experience.
  putStage(Stage::mainmenu);
  frames(2);
  putStage(Stage::panel);
  frames(2);
  size_t segments = 0;
  for (auto& c : hub().bar->children()) {
    auto* img = dynamic_cast<engine::Image*>(c.get());
    // Segments are told from the bar's other children by being images 2 wide; changing that width
    // would make this count 0.
    if (img && img->w == 2) ++segments;
  }
  EXPECT_EQ(segments, 126u);
}
