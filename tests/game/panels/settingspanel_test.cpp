#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "game/game_fixture.h"
#include "modules/panels/settingspanel.h"

namespace {

using Row = kz::SettingsPanel::VolumeRow;

// The settings sheet on a started game, shown and updated every frame as the
// hub does. open() builds it from the record as it stands.
class SettingsTest : public GameFixture {
 protected:
  std::unique_ptr<kz::SettingsPanel> panel;

  void open() {
    panel = std::make_unique<kz::SettingsPanel>(*world().group, *game);
    panel->show();
    rt->addFrameListener([this](double ms) {
      if (panel) panel->update(ms);
    });
    frames(16);  // past the fade-in
  }
  void TearDown() override {
    panel.reset();
    GameFixture::TearDown();
  }
  static engine::TapEvent centre(const engine::DisplayObject& object) {
    auto b = object.contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  }
  bool tap(const engine::DisplayObject& object) { return rt->dispatchTap(centre(object)); }
  void touch(engine::TouchPhase phase, double x, double y) { rt->dispatchTouch({phase, 0, x, y, x, y}); }
  // Drags a row's knob by dx from where it stands.
  void drag(const Row& row, double dx) {
    double x = row.slider->x, y = row.slider->y;
    touch(engine::TouchPhase::began, x, y);
    touch(engine::TouchPhase::moved, x + dx / 2, y);
    touch(engine::TouchPhase::moved, x + dx, y);
    touch(engine::TouchPhase::ended, x + dx, y);
  }
  static int shownSegments(const Row& row) {
    int n = 0;
    for (auto& s : row.segments) n += s->isVisible;
    return n;
  }
  nlohmann::json stored() {
    std::ifstream in(dir / "database.txt");
    return nlohmann::json::parse(in)["data"];
  }
};

TEST_F(SettingsTest, RowDrawsItsValueWithTheFirstSegmentsAndTheKnob) {
  open();
  struct Case {
    double value;
    int segments;
    double knobX;
    bool struck;
  };
  // The knob loses 5 units per step from cx + 350, so 25 puts it at 350 - 125 = 225 and 100 at
  // -150. The segments follow 101 minus the value, rounded down and held at 100: 25 gives 76, 25.5
  // gives 75, 100 gives 1, and 0 gives 100 instead of 101.
  for (const Case& c : {Case{0, 100, game->cx + 350, false}, Case{25, 76, game->cx + 225, false},
                        Case{25.5, 75, game->cx + 222.5, false}, Case{100, 1, game->cx - 150, true}}) {
    SCOPED_TRACE(c.value);
    // Set again for each case, so that a cleared flag can only come from the edit below.
    game->data.muteSound = true;
    panel->sound.edit(c.value);
    EXPECT_EQ(shownSegments(panel->sound), c.segments);
    // The count alone would accept gaps; this checks that the visible segments are the first ones
    // without a break.
    for (int k = 1; k <= 100; ++k) EXPECT_EQ(panel->sound.segments[size_t(k - 1)]->isVisible, k <= c.segments) << k;
    EXPECT_DOUBLE_EQ(panel->sound.slider->x, c.knobX);
    EXPECT_EQ(panel->sound.struck(), c.struck);
    EXPECT_EQ(game->data.muteSound, c.struck) << "drawing below 100 clears the mute flag; 100 leaves it";
  }
}

TEST_F(SettingsTest, DraggingTheKnobSetsTheVolumeHeldOnTheTrack) {
  open();
  Row& row = panel->music;
  drag(row, -2000);
  EXPECT_DOUBLE_EQ(row.slider->x, game->cx - 150);
  EXPECT_DOUBLE_EQ(game->data.musicVolume, 100);
  EXPECT_DOUBLE_EQ(row.value, 100);
  EXPECT_TRUE(row.struck());
  EXPECT_FALSE(game->data.muteMusic) << "silent through the volume alone";
  // The audio is checked one frame later, when the new volume has been passed on to it.
  frames(1);
  EXPECT_DOUBLE_EQ(engine::audio().volume(1), 0);

  drag(row, 2000);
  EXPECT_DOUBLE_EQ(row.slider->x, game->cx + 350);
  EXPECT_DOUBLE_EQ(game->data.musicVolume, 0);
  EXPECT_EQ(shownSegments(row), 100);

  // The finger keeps its grip: grabbing the knob off-centre moves it by the finger's travel.
  double x = row.slider->x;
  // The grip is 20 units left of the knob's centre. Moving from x - 20 to x - 120 is a travel of
  // 100, so the knob goes to x - 100 and the volume to 100 / 5 = 20. The 300 units of height have
  // no effect.
  touch(engine::TouchPhase::began, x - 20, row.slider->y);
  touch(engine::TouchPhase::moved, x - 120, row.slider->y + 300);
  EXPECT_DOUBLE_EQ(row.slider->x, x - 100);
  EXPECT_DOUBLE_EQ(game->data.musicVolume, 20);
  touch(engine::TouchPhase::ended, x - 400, row.slider->y);
  EXPECT_DOUBLE_EQ(game->data.musicVolume, 20) << "the end of the touch changes nothing";
  EXPECT_DOUBLE_EQ(game->data.soundVolume, 25) << "the other row is untouched";
}

TEST_F(SettingsTest, MuteToggleReturnsToTheValueAndDraggingAMutedRowUnmutesIt) {
  open();
  Row& row = panel->sound;
  EXPECT_TRUE(tap(*row.icon));
  EXPECT_TRUE(row.struck());
  EXPECT_TRUE(game->data.muteSound);
  // Muting sends the knob to the silent end, although the record keeps 25.
  EXPECT_DOUBLE_EQ(row.slider->x, game->cx - 150);
  EXPECT_DOUBLE_EQ(game->data.soundVolume, 25) << "muting keeps the volume";
  EXPECT_TRUE(tap(*row.icon));
  EXPECT_FALSE(row.struck());
  EXPECT_FALSE(game->data.muteSound);
  EXPECT_EQ(shownSegments(row), 76);

  tap(*row.icon);
  // The knob starts from the muted position at -150, not from the stored volume. 250 units to the
  // right put it at 100, and (350 - 100) / 5 gives 50, with 101 - 50 = 51 segments.
  drag(row, 250);
  EXPECT_FALSE(row.struck());
  EXPECT_FALSE(game->data.muteSound);
  EXPECT_DOUBLE_EQ(game->data.soundVolume, 50);
  EXPECT_EQ(shownSegments(row), 51);
}

// A muted row opens struck through and keeps its flag; one tap on its icon
// brings back the stored volume. (Drawing it at its volume would lose the
// flag on every opening of the hub; drawing the music at 100 while the
// music plays at its volume would show silence that is not.)
// The four ways a row is built, at a stored volume of 25: a muted row opens
// struck through and keeps its flag, and its icon unmutes it back to 25; an
// unmuted row opens at 25 and its icon mutes it.
TEST_F(SettingsTest, RowsAreBuiltAsStoredAndTheirIconTogglesTheMute) {
  struct Case {
    const char* row;
    bool muted;
  };
  for (const Case& c : {Case{"sound", true}, Case{"sound", false}, Case{"music", true}, Case{"music", false}}) {
    SCOPED_TRACE(std::string(c.row) + (c.muted ? " muted" : " unmuted"));
    const bool sound = std::string(c.row) == "sound";
    game->data.soundVolume = game->data.musicVolume = 25;
    game->data.muteSound = sound && c.muted;
    game->data.muteMusic = !sound && c.muted;
    bool& flag = sound ? game->data.muteSound : game->data.muteMusic;
    open();
    Row& row = sound ? panel->sound : panel->music;
    EXPECT_EQ(row.struck(), c.muted);
    EXPECT_EQ(shownSegments(row), c.muted ? 1 : 76);
    EXPECT_EQ(flag, c.muted) << "building keeps the flag";
    EXPECT_TRUE(tap(*row.icon));
    EXPECT_EQ(flag, !c.muted);
    EXPECT_EQ(row.struck(), !c.muted);
    EXPECT_EQ(shownSegments(row), c.muted ? 76 : 1) << "unmuted, the stored level shows";
    frames(1);
    if (!sound) {
      EXPECT_DOUBLE_EQ(engine::audio().volume(1), c.muted ? 0.75 : 0);
    }
  }
}

TEST_F(SettingsTest, ControllerRadios) {
  auto& sys = engine::system();
  sys.setHasAccelerometer(true);
  open();
  auto radioOn = [&](int i) { return panel->movementOptions[size_t(i)].on->alpha > 0; };
  EXPECT_TRUE(radioOn(0) && !radioOn(1) && !radioOn(2)) << "the stored touch";

  tap(*panel->movementOptions[1].area);
  EXPECT_EQ(game->data.controller, "touch") << "the button controller is refused";
  EXPECT_TRUE(radioOn(0) && !radioOn(1));
  auto notice = engine::findNamed("noticeText");
  ASSERT_TRUE(notice);
  EXPECT_EQ(std::static_pointer_cast<engine::Text>(notice)->text(), "Not Available!");

  tap(*panel->movementOptions[2].area);
  // The second tap chooses what is already chosen; a further subscription would make the listener
  // count 2.
  tap(*panel->movementOptions[2].area);
  EXPECT_EQ(game->data.controller, "tilt");
  EXPECT_TRUE(!radioOn(0) && radioOn(2));
  EXPECT_EQ(sys.accelerometerListeners(), 1u) << "tilt chosen twice listens once";
  EXPECT_DOUBLE_EQ(sys.accelerometerInterval(), 50);

  tap(*panel->movementOptions[0].area);
  EXPECT_EQ(game->data.controller, "touch");
  EXPECT_TRUE(radioOn(0) && !radioOn(2));
  EXPECT_EQ(sys.accelerometerListeners(), 0u);
  EXPECT_DOUBLE_EQ(sys.accelerometerInterval(), 0);
}

TEST_F(SettingsTest, TiltIsRefusedWithoutAnAccelerometerAndAStoredTiltIsNotSubscribedTwice) {
  auto& sys = engine::system();
  game->data.controller = "tilt";  // a save from a phone, on a desktop
  // The stored choice is shown as it is, even without an accelerometer. The refusal comes when
  // tilt is chosen anew, after touch has been picked.
  open();
  EXPECT_GT(panel->movementOptions[2].on->alpha, 0);
  tap(*panel->movementOptions[0].area);
  tap(*panel->movementOptions[2].area);
  EXPECT_EQ(game->data.controller, "touch") << "tilt could not steer here";
  EXPECT_GT(panel->movementOptions[0].on->alpha, 0);
  EXPECT_EQ(panel->movementOptions[2].on->alpha, 0);
  auto notice = engine::findNamed("noticeText");
  ASSERT_TRUE(notice);
  EXPECT_EQ(std::static_pointer_cast<engine::Text>(notice)->text(), "Not Available!");
  EXPECT_EQ(sys.accelerometerListeners(), 0u);

  // The game listened from the start: choosing tilt again adds nothing.
  game->data.controller = "tilt";
  sys.setHasAccelerometer(true);
  // Stands for the listener a game started with tilt already has. With "tilt" in the record, the
  // tap below must leave the count at 1.
  sys.onAccelerometer([this](double gx) { game->accelerometer(gx); });
  tap(*panel->movementOptions[2].area);
  EXPECT_EQ(sys.accelerometerListeners(), 1u);
}

TEST_F(SettingsTest, ResetSwitchShowsAPendingWipeAndOneTapCallsItOff) {
  game->data.reset = true;
  open();
  EXPECT_TRUE(panel->option3.isOn()) << "the wipe still pending";
  tap(*panel->option3.group);
  EXPECT_FALSE(panel->option3.isOn());
  // The file is read without running a frame first, so the autosave cannot be what wrote it.
  EXPECT_FALSE(stored()["reset"].get<bool>()) << "called off before any frame";
}

TEST_F(SettingsTest, ResetSwitchSavesAtOnce) {
  open();
  EXPECT_FALSE(panel->option3.isOn());
  tap(*panel->option3.group);
  EXPECT_TRUE(panel->option3.isOn());
  EXPECT_TRUE(stored()["reset"].get<bool>()) << "written before any frame";
  auto notice = engine::findNamed("noticeText");
  ASSERT_TRUE(notice);
  EXPECT_EQ(std::static_pointer_cast<engine::Text>(notice)->text(), "RESTART THE GAME TO RESET YOUR DATA");
  tap(*panel->option3.group);
  EXPECT_FALSE(panel->option3.isOn());
  EXPECT_FALSE(stored()["reset"].get<bool>());
}

// SHOW TUTORIALS hides both arrows while off, and the skills page it locks is
// free; the arrows come back where they point when it is switched on again.
TEST_F(SettingsTest, ShowTutorialsSwitchGovernsTheArrows) {
  putStage(Stage::fight);
  game->level = 1;
  world().startArrow(world().arrow1);
  frames(2);
  auto shown = [&](const kz::TutorialArrow& a) { return a.image->effectivelyShown(); };
  ASSERT_TRUE(shown(world().arrow1) && shown(world().arrow2));
  open();
  EXPECT_TRUE(panel->option2.isOn()) << "on by default";
  tap(*panel->option2.group);
  frames(2);
  EXPECT_FALSE(game->showTutorials);
  EXPECT_FALSE(shown(world().arrow1));
  EXPECT_FALSE(shown(world().arrow2));
  EXPECT_TRUE(world().arrow1.shown()) << "still running out of sight";
  open();  // a sheet built again, as by the next hub
  EXPECT_FALSE(panel->option2.isOn()) << "the switch keeps what was chosen";
  tap(*panel->option2.group);
  frames(2);
  EXPECT_TRUE(shown(world().arrow1) && shown(world().arrow2));
}

TEST_F(SettingsTest, SheetSwallowsTapsAndTouchesAndClosesWithItsButton) {
  int behind = 0;
  auto under = engine::newRect(game->root(), game->cx, 100, 1080, 200);
  // The handlers count each call and return true, so the rectangle takes whatever reaches it.
  under->onTap = [&](const engine::TapEvent&) { return ++behind > 0; };
  under->onTouch = [&](const engine::TouchEvent&) { return ++behind > 0; };
  // The rectangle goes to the back so that the sheet built next lies in front of it.
  under->toBack();
  open();
  rt->dispatchTap({game->cx, 100});
  touch(engine::TouchPhase::began, game->cx, 100);
  touch(engine::TouchPhase::moved, game->cx, 1000);
  touch(engine::TouchPhase::ended, game->cx, 1000);
  EXPECT_EQ(behind, 0);
  EXPECT_TRUE(panel->isOpen());
  EXPECT_TRUE(tap(*panel->close));
  frames(7);
  EXPECT_FALSE(panel->isOpen());
  rt->dispatchTap({game->cx, 100});
  EXPECT_EQ(behind, 1) << "a closed sheet lets taps through";
}

// What the sheet looks like. Set KZ_SHOTS_DIR to keep the pictures for a look.
TEST_F(SettingsTest, EveryControlIsOnScreen) {
  game->data.muteMusic = true;
  open();
  for (const char* name : {"settingsText", "sound", "soundSlider", "music", "musicSlider", "option1",
                           "option1on", "option2", "movementText", "touchRadio", "buttonRadio", "tiltRadio",
                           "tiltRadioText", "option3", "option3off"}) {
    auto object = engine::findNamed(name);
    ASSERT_TRUE(object) << name;
    auto b = object->contentBounds();
    auto paper = panel->popup->contentBounds();
    EXPECT_TRUE(b.xMin >= paper.xMin && b.xMax <= paper.xMax && b.yMin >= paper.yMin && b.yMax <= paper.yMax)
        << name << " stays on the sheet";
  }
  auto close = engine::findNamed("closeButton")->contentBounds().centre();
  EXPECT_TRUE(panel->popup->contentBounds().contains(close.x, close.y)) << "the close button sits on the sheet's corner";
  if (const char* dir = std::getenv("KZ_SHOTS_DIR")) {
    engine::saveScreenshot(std::string(dir) + "/settings.png");
    game->setLanguage("tr");
    panel = std::make_unique<kz::SettingsPanel>(*world().group, *game);
    panel->show();
    frames(20);
    engine::saveScreenshot(std::string(dir) + "/settings-tr.png");
  }
}

}  // namespace
