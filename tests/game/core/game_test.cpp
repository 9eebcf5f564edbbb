/*
 * Checks the running game through the shared fixture: what the title screen holds, which pictures
 * are decoded and released, how time moves in a frame, and when saves, notices, questions, clicks,
 * adverts and music take effect. The tests set fields on the game or its data, send taps or let
 * frames pass, then read the outcome from the display tree, the audio channel or database.txt.
 * Elapsed time comes from counted frames of about 16.7 ms, so the limits in milliseconds are
 * checked in game time.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <set>

#include "engine/app.h"
#include "engine/inspect.h"
#include "engine/assets.h"
#include "engine/emitter.h"
#include "engine/prefetch.h"
#include "engine/services.h"
#include "modules/core/adshow.h"
#include "modules/core/game.h"
#include "game/game_fixture.h"

namespace fs = std::filesystem;


// Keeps the game on the title screen. The base constructor has already run when the flag is set,
// so it can influence just what the fixture does after that.
struct TitleScreen : GameFixture {
  TitleScreen() { keepTitleScreen = true; }
};

TEST_F(TitleScreen, StartsWithTheFieldsOfANewGame) {
  EXPECT_TRUE(game->over);
  EXPECT_EQ(game->level, 1);
  EXPECT_EQ(game->wave, 1);
  EXPECT_EQ(game->stage(), Stage::mainmenu);
  EXPECT_TRUE(shown("playButton"));
  EXPECT_EQ(game->lang->code(), "en");
  EXPECT_TRUE(fs::exists(dir / "database.txt"));
}

namespace {
// The pictures the shown part of the tree draws.
void collectShownPictures(const engine::DisplayObject& o, std::set<std::string>& names) {
  // Returning here prunes the whole branch: a removed, hidden or fully transparent group hides its
  // children, however visible they are themselves.
  if (o.removed() || !o.isVisible || o.alpha <= 0) return;
  if (auto* image = dynamic_cast<const engine::Image*>(&o); image && image->bitmap) {
    names.insert(image->bitmap->name());
    // A mask is a picture too, so it has to be counted or its decoding would look like waste.
    if (image->mask()) names.insert(image->mask()->name());
  }
  if (auto* sprite = dynamic_cast<const engine::Sprite*>(&o)) names.insert(sprite->sheet().bitmap->name());
  // The texture is counted from the emitter's parameters, without asking whether a particle is in
  // flight.
  if (auto* emitter = dynamic_cast<const engine::Emitter*>(&o)) names.insert(emitter->params().textureFileName);
  if (o.isGroup())
    for (auto& child : static_cast<const engine::Group&>(o).children()) collectShownPictures(*child, names);
}
std::set<std::string> shownPictures() {
  std::set<std::string> names;
  collectShownPictures(engine::runtime().stage(), names);
  return names;
}
bool decoded(const std::string& name) {
  auto now = engine::decodedPictures();
  return std::find(now.begin(), now.end(), name) != now.end();
}
}  // namespace

// The check runs one way: each decoded picture must be shown, but a shown one need not be in the
// decoded list. The emptiness check has to come before the first offscreen draw, because drawing
// is what triggers decoding.
TEST_F(TitleScreen, StartUpDecodesOnlyWhatTheTitleScreenDraws) {
  EXPECT_TRUE(engine::decodedPictures().empty()) << "nothing is decoded before the first frame is drawn";
  ASSERT_TRUE(engine::drawOffscreen());
  auto shown = shownPictures();
  // Without a decode the loop below would have nothing to check and would pass.
  EXPECT_GT(engine::pictureDecodes(), 0u);
  for (const auto& name : engine::decodedPictures())
    EXPECT_TRUE(shown.count(name)) << name << " is decoded but not on the title screen";
  ASSERT_TRUE(shown.count("images/mainmenu.png"));
}

TEST_F(TitleScreen, TheWorldBehindTheTitleIsNeitherDrawnNorDecoded) {
  // Asks which pictures the current tree would need, without drawing it, so the same question can
  // be put before and after the change of screen.
  auto toDecode = [] {
    std::set<std::string> names;
    for (const engine::Bitmap* b : engine::picturesToDecode(engine::runtime().stage())) names.insert(b->name());
    return names;
  };
  auto atTitle = toDecode();
  EXPECT_TRUE(atTitle.count("images/mainmenu.png"));
  EXPECT_FALSE(atTitle.count("images/bg.png")) << "the field lies behind the title's opaque backdrop";
  ASSERT_TRUE(tapNamed("playButton"));
  // Ten frames, about 167 ms, give the tap time to act, since a button's answer is delayed.
  frames(10);
  ASSERT_EQ(game->stage(), Stage::panel);
  EXPECT_TRUE(toDecode().count("images/bg.png")) << "the hub stands on the field";
}

TEST_F(TitleScreen, LeavingAScreenLetsItsBigPicturesGo) {
  // The same picture is handed out while something shows it; once nothing
  // does, it is gone, and asking again makes a new one.
  auto idOf = [](const std::string& name) { return engine::loadBitmap(name)->id(); };
  ASSERT_TRUE(engine::drawOffscreen());
  // The handle from loadBitmap is dropped within idOf and just the number is kept, so the test
  // does not itself keep the picture alive.
  const auto backdrop = idOf("images/mainmenu.png");
  EXPECT_EQ(idOf("images/mainmenu.png"), backdrop);

  ASSERT_TRUE(tapNamed("playButton"));
  frames(10);
  ASSERT_EQ(game->stage(), Stage::panel);
  ASSERT_TRUE(engine::drawOffscreen());
  EXPECT_NE(idOf("images/mainmenu.png"), backdrop) << "the title's backdrop outlived the title screen";
  // The line above has just loaded the picture anew, so this also shows that loading alone does
  // not decode.
  EXPECT_FALSE(decoded("images/mainmenu.png"));
  const auto paper = idOf("images/paper.png");
  EXPECT_EQ(idOf("images/paper.png"), paper);

  putStage(Stage::wavespawn);  // into a fight: the hub goes
  frames(2);
  ASSERT_TRUE(engine::drawOffscreen());
  EXPECT_NE(idOf("images/paper.png"), paper) << "the hub's paper outlived the hub";
  EXPECT_FALSE(decoded("images/paper.png"));
}

// A window's clock is uneven and may stall. Each frame's step is measured
// once, held to 100 ms, and everything in the frame moves by it: the
// player's handler (subscribed before the game's), the game's own autosave,
// what reads the game's dt, and the timers.
TEST_F(GameFixture, EverythingInAFrameMovesByItsOwnStepHeldAfterAStall) {
  world().spawnPlayer();
  putStage(Stage::fight);
  auto& spell = player().skillSet->skill(9);
  // 100,000 ms is far more than the roughly 212 ms this test lets pass, so the cooldown cannot
  // reach zero and distort the differences.
  spell.cooldownLeft = 1e5;  // counts down by the player's step while fighting
  const double start = rt->now();
  bool fired = false;
  rt->after(150, [&] { fired = true; });
  // The held steps are 16.7, 40, 5, 33.3, 100 and 16.7, adding up to 16.7, 56.7, 61.7, 95, 195 and
  // 211.7. The 150 ms timer therefore fires in the fifth frame, the stalled one.
  for (double passed : {16.7, 40.0, 5.0, 33.3, 30000.0, 16.7}) {
    SCOPED_TRACE(passed);
    const double step = std::min(passed, 100.0);
    const double cooldown = spell.cooldownLeft, save = game->saveDelay, clock = rt->now();
    // The frame is driven by hand here so that each one can be given its own length.
    rt->advanceClock(passed);
    rt->startFrame();
    rt->step();
    rt->flush();
    EXPECT_NEAR(cooldown - spell.cooldownLeft, step, 1e-6);
    EXPECT_NEAR(save - game->saveDelay, step, 1e-6);
    // The game's dt counts nominal frames, not milliseconds: a 40 ms step gives about 2.4, and the
    // stalled frame about 6 instead of 1800.
    EXPECT_NEAR(game->dt(), step / engine::kFrameMs, 1e-9);
    EXPECT_NEAR(rt->now() - clock, step, 1e-6);
    EXPECT_EQ(fired, rt->now() - start >= 150);
  }
}

TEST_F(GameFixture, AutosaveEveryFiveSeconds) {
  game->data.korvelCoin = 42;
  frames(1);
  ::testing::internal::CaptureStdout();
  // Polls the file itself, so the time measured is when the new coin count can be read back, not
  // when a save was asked for.
  double ms = msUntil([&] {
    std::ifstream in(dir / "database.txt");
    return nlohmann::json::parse(in)["data"]["korvelCoin"] == 42;
  });
  ::testing::internal::GetCapturedStdout();
  EXPECT_GT(ms, 4800);
  EXPECT_LT(ms, 5200);
}

// Saving that stops working is told once, and told again when it works again.
TEST_F(GameFixture, HowSavingGoesIsToldAsItChanges) {
  // Gives an empty string when no notice is on screen, which is how silence is checked below.
  auto notice = [] {
    auto text = engine::findNamed("noticeText");
    return text ? std::static_pointer_cast<engine::Text>(text)->text() : std::string();
  };
  // Works from the delay still left, so it can be called at any point between two saves. The
  // division is cut to a whole number, and two extra frames carry the run past the save.
  auto untilNextAutosave = [&] { frames(int(game->saveDelay / engine::kFrameMs) + 2); };
  ::testing::internal::CaptureStdout();
  // A plain file now has the directory's name, so nothing can be created under it. Removing that
  // file later leaves no directory at all, and the save must still succeed.
  fs::remove_all(dir);
  std::ofstream(dir) << "a file where the saves go";
  untilNextAutosave();
  EXPECT_EQ(notice(), game->text("saving_fails"));
  frames(300);  // the notice has gone
  untilNextAutosave();
  EXPECT_EQ(notice(), "") << "a second failed save is told again";
  fs::remove(dir);
  untilNextAutosave();
  EXPECT_EQ(notice(), game->text("saving_works"));
  ::testing::internal::GetCapturedStdout();
}

// A tick is 16 ms and the fade takes up the last 19 or so. For 80 ticks the fade starts near 16 *
// 61 = 976 ms and the notice is gone near 1280 ms. The tolerance of 20 ms is a little over one
// frame.
TEST_F(GameFixture, NoticeLifetimes) {
  for (int ticks : {80, 100, 160}) {
    SCOPED_TRACE(ticks);
    game->notify("HELLO", 50, ticks);
    auto notice = engine::findNamed("notice");
    ASSERT_TRUE(notice);
    double fadeStart = msUntil([&] { return notice->alpha < 1; });
    // The second wait counts from the start of the fade, so both spans are added to get the whole
    // life.
    double gone = fadeStart + msUntil([&] { return !notice->alive(); });
    EXPECT_NEAR(fadeStart, 16.0 * (ticks - 19), 20);
    EXPECT_NEAR(gone, 16.0 * ticks, 20);
  }
}

TEST_F(GameFixture, NoticeLetsTapsThroughQuestionDoesNot) {
  int behind = 0;
  auto target = engine::newRect(game->root(), game->cx, game->ch - 200, 1080, 400);
  // Counts the taps that get through to it, and returns true to report the tap as handled.
  target->onTap = [&](const engine::TapEvent&) {
    ++behind;
    return true;
  };
  game->notify("HELLO");
  rt->dispatchTap({game->cx, game->ch - 200});
  EXPECT_EQ(behind, 1);
  game->yesno("Sure?", 50, [] {}, [] {});
  rt->dispatchTap({game->cx, game->ch - 200});
  EXPECT_EQ(behind, 1);
}

TEST_F(GameFixture, QuestionIsAnsweredOnce) {
  int yes = 0, no = 0;
  game->yesno("Sure?", 50, [&] { ++yes; }, [&] { ++no; });
  auto yesButton = engine::findNamed("yesButton");
  auto noButton = engine::findNamed("noButton");
  ASSERT_TRUE(yesButton && noButton);
  auto centre = [](const std::shared_ptr<engine::DisplayObject>& o) {
    auto b = o->contentBounds();
    return engine::TapEvent{(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  };
  // Both points are taken before the first tap, so the later taps land in the same places whatever
  // has become of the buttons.
  engine::TapEvent yesTap = centre(yesButton), noTap = centre(noButton);
  rt->dispatchTap(yesTap);
  rt->dispatchTap(yesTap);
  rt->dispatchTap(noTap);
  frames(5);  // 83 ms: not yet
  EXPECT_EQ(yes, 0);
  // Seven frames in all, about 117 ms: the answer arrives between 83 and 117 ms after the tap, and
  // the second yes and the late no add nothing.
  frames(2);
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(no, 0);
  EXPECT_FALSE(shown("question"));
}

TEST_F(GameFixture, ClickFeedbackAndLock) {
  auto button = engine::newRect(game->root(), 100, 100, 50, 50);
  game->click(button);
  EXPECT_DOUBLE_EQ(button->xScale, 0.9);
  // If the lock failed, a second shrink could show up here as a changed scale.
  game->click(button);  // locked: nothing more
  EXPECT_DOUBLE_EQ(button->xScale, 0.9);
  frames(4);  // 67 ms
  EXPECT_DOUBLE_EQ(button->xScale, 1.1);
  frames(3);  // 117 ms
  EXPECT_DOUBLE_EQ(button->xScale, 1.0);
  // The lock has ended by the time the button is back at full size, so this click shrinks it
  // again.
  game->click(button);
  EXPECT_DOUBLE_EQ(button->xScale, 0.9);
}

// The advert becomes ready `readyAfterMs` after the overlay opens.
void advertCase(TitleScreen& f, double readyAfterMs, bool shows) {
  // One frame is added because the next line runs a frame before the overlay opens, and loading
  // already counts down during it.
  f.rt->ads().setLoadDelay(readyAfterMs + engine::kFrameMs);
  f.frames(1);  // the service starts and the game asks for a video
  f.game->adTag = "market";
  ::testing::internal::CaptureStdout();
  kz::adshow(*f.game, "rewardedVideo");
  EXPECT_TRUE(f.shown("adOverlay"));
  // Sixteen seconds of frames, enough to pass the fifteen second limit in either case.
  f.frames(60 * 16);
  ::testing::internal::GetCapturedStdout();
  EXPECT_FALSE(f.shown("adOverlay"));
  // The reward is 250 coins if the advert was shown. The tag is cleared in both cases, so it
  // cannot pay out for a later video.
  EXPECT_EQ(f.game->data.korvelCoin, shows ? 250 : 0);
  EXPECT_FALSE(f.game->adTag.has_value());
}

TEST_F(TitleScreen, AdvertReadyAtFourteenPointNineSecondsIsShown) { advertCase(*this, 14900, true); }

TEST_F(TitleScreen, AdvertReadyAfterFifteenSecondsIsNot) { advertCase(*this, 15050, false); }

TEST_F(GameFixture, RewardPaysOnlyForTheMarketTag) {
  rt->ads().setLoadDelay(0);
  frames(2);
  ::testing::internal::CaptureStdout();
  // With no tag the video still runs but must pay nothing.
  game->adTag.reset();
  rt->ads().show("rewardedVideo");
  frames(2);
  EXPECT_EQ(game->data.korvelCoin, 0);
  frames(2);
  game->adTag = "market";
  rt->ads().show("rewardedVideo");
  frames(2);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(game->data.korvelCoin, 250);
  // About eight frames have passed since the start of the test, far short of the five second
  // autosave, so the reward must have caused this save.
  std::ifstream in(dir / "database.txt");
  EXPECT_EQ(nlohmann::json::parse(in)["data"]["korvelCoin"], 250);  // saved at once
}

TEST_F(GameFixture, MutedMusicPlaysAtZeroVolume) {
  game->data.muteMusic = true;
  frames(1);
  EXPECT_EQ(rt->audio().volume(1), 0);
  game->data.muteMusic = false;
  game->data.musicVolume = 40;
  frames(1);
  // A setting of 40 is expected to give 0.6 on the channel, so the setting is not simply divided
  // by 100.
  EXPECT_NEAR(rt->audio().volume(1), 0.6, 1e-9);
}
