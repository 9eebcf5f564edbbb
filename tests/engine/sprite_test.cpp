// Sprite sequences: frames shown by time, loop counts, pausing and jumping.

#include <memory>

#include "engine_fixture.h"

using namespace engine;

namespace {

// Steps one sprite through time on the fixture's clock and compares the frame shown with the one
// worked out from the sequence's length. The constructor puts the sprite on the stage, stopped,
// with three sequences, and records every sequence end in a list. Tests then combine play, pause,
// setFrame and setSequence with runFor. Frames count from 1 within the sequence, while sheet
// frames count within the sheet.
class SpriteTest : public EngineTest {
 protected:
  SpriteTest() {
    auto s = std::make_shared<ImageSheet>();
    s->frameWidth = s->frameHeight = 10;
    s->numFrames = 8;
    sheet = s;
    // A sequence gives its name, sheet frames, time for one loop in milliseconds and number of
    // loops, where 0 means without end. So walk changes every 100 ms, hit ends after 400 ms, and
    // still has no time to advance by.
    sprite = newSprite(rt.stage(), sheet,
                       {{"walk", {1, 2, 3, 4}, 400, 0}, {"hit", {5, 6}, 200, 2}, {"still", {7, 8}, 0, 0}});
    sprite->onSequenceEnded = [this] { heard.push_back("ended " + sprite->sequence()); };
  }
  std::shared_ptr<const ImageSheet> sheet;
  std::shared_ptr<Sprite> sprite;
};

TEST_F(SpriteTest, FramesAdvanceByTheSequenceTimeFromPlay) {
  sprite->play();
  // 400 ms a loop over four frames: a new frame every 100 ms, counted from play().
  std::vector<int> shown, sheetFrames;
  // Reads before letting time pass, so the samples fall at 0, 100 and so on up to 500 ms, just as
  // each frame begins.
  for (int i = 0; i < 6; ++i) {
    shown.push_back(sprite->frame());
    sheetFrames.push_back(sprite->sheetFrame());
    runFor(100);
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 1, 2}));
  EXPECT_EQ(sheetFrames, shown);
  EXPECT_TRUE(sprite->isPlaying());
  EXPECT_TRUE(heard.empty());  // loops forever
}

TEST_F(SpriteTest, LoopCountPlaysOutOnTheLastFrameAndSaysSoOnce) {
  sprite->setSequence("hit");
  sprite->play();
  // At 350 ms the second loop is 150 ms in, which is past the 100 ms of its first frame.
  runFor(350);
  EXPECT_EQ(sprite->sheetFrame(), 6);  // second loop, second frame
  EXPECT_TRUE(heard.empty());
  runFor(50);  // two loops of 200 ms
  EXPECT_FALSE(sprite->isPlaying());
  EXPECT_EQ(sprite->frame(), 2);
  EXPECT_EQ(heard, (std::vector<std::string>{"ended hit"}));
  // More time after the end must not report it again.
  runFor(500);
  EXPECT_EQ(heard.size(), 1u);
  sprite->play();  // a played-out sequence starts over
  EXPECT_EQ(sprite->frame(), 1);
  runFor(400);
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(SpriteTest, PausedTimeDoesNotCount) {
  sprite->play();
  runFor(150);
  sprite->pause();
  runFor(1000);
  EXPECT_EQ(sprite->frame(), 2);
  // The 150 ms before the pause count on, so 50 ms more reach 200 ms and the third frame; the 1000
  // ms in between are ignored.
  sprite->play();
  runFor(50);
  EXPECT_EQ(sprite->frame(), 3);
}

TEST_F(SpriteTest, SetFrameJumpsAndPlayGoesOnFromThere) {
  sprite->setFrame(3);
  EXPECT_EQ(sprite->frame(), 3);
  sprite->play();
  // The jump also moves the sequence's time to the start of frame 3, so a full 100 ms pass before
  // frame 4.
  runFor(100);
  EXPECT_EQ(sprite->frame(), 4);
  // Numbers out of range are pulled to the nearest frame, 0 to the first and 99 to the last of
  // four.
  sprite->setFrame(0);
  EXPECT_EQ(sprite->frame(), 1);
  sprite->setFrame(99);
  EXPECT_EQ(sprite->frame(), 4);
}

TEST_F(SpriteTest, SetSequenceStartsTheNewOneStoppedAndIgnoresUnknownNames) {
  sprite->play();
  runFor(200);
  sprite->setSequence("hit");
  EXPECT_EQ(sprite->sequence(), "hit");
  EXPECT_EQ(sprite->sheetFrame(), 5);
  EXPECT_FALSE(sprite->isPlaying());
  // An unknown name leaves the current sequence in place.
  sprite->setSequence("fly");
  EXPECT_EQ(sprite->sequence(), "hit");
  sprite->setSequence("still");
  sprite->play();
  runFor(500);
  EXPECT_EQ(sprite->sheetFrame(), 7);  // no time: the first frame stays
}

TEST_F(SpriteTest, EndedCallbackMayChangeSequenceOrRemoveTheSprite) {
  sprite->onSequenceEnded = [this] {
    heard.push_back("ended " + sprite->sequence());
    if (sprite->sequence() == "hit") {
      sprite->setSequence("walk");
      sprite->play();
    }
  };
  sprite->setSequence("hit");
  sprite->play();
  // Time left over when a sequence ends goes to the one started in the callback, so walk is
  // already at its second frame.
  runFor(500);  // 400 ms of "hit", then 100 ms of "walk"
  EXPECT_EQ(sprite->sequence(), "walk");
  EXPECT_EQ(sprite->frame(), 2);

  std::weak_ptr<Sprite> weak = sprite;
  // Holds the sprite weakly, since a callback stored in the sprite that owned it would keep it
  // alive forever.
  sprite->onSequenceEnded = [weak] {
    if (auto s = weak.lock()) s->removeSelf();
  };
  sprite->setSequence("hit");
  sprite->play();
  // Gives up the test's own reference, so the removal inside the callback can destroy the sprite
  // while its sequence end is being handled.
  sprite.reset();
  runFor(500);
  EXPECT_TRUE(weak.expired());
}

TEST_F(SpriteTest, RemovedSpriteStopsAnimating) {
  sprite->setSequence("hit");
  sprite->play();
  runFor(100);
  sprite->removeSelf();
  runFor(1000);
  // Removed at 100 of 400 ms; the test still holds the sprite, yet its end is never reported.
  EXPECT_TRUE(heard.empty());
}

TEST_F(SpriteTest, WithoutSequencesTheSheetPlaysInOrder) {
  auto plain = newSprite(rt.stage(), sheet, {});
  plain->play();
  // The whole sheet takes 1000 ms, or 125 ms a frame, so 250 ms is the start of the third.
  runFor(250);  // eight frames a second
  EXPECT_EQ(plain->frame(), 3);
  EXPECT_EQ(plain->width(), 10);
}

}  // namespace
