// A sound device that goes away while the theme plays, or is not there at all.

#include <SDL.h>

#include <filesystem>

#include "engine/services.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

using AudioDeviceTest = EngineTest;

TEST_F(AudioDeviceTest, ALostDeviceIsLoggedAndTheTrackStillEndsOnTheGamesClock) {
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");  // a device that opens as a real one would
  rt.audio().open(false);
  ASSERT_TRUE(rt.audio().available());
  int ended = 0;
  rt.audio().play(1, (std::filesystem::path(KZ_ASSET_DIR) / "audios/theme.mp3").string(), [&] { ++ended; });
  ASSERT_GT(rt.audio().duration(), 1000);

  ::testing::internal::CaptureStdout();
  // The loss is reported twice, yet the log must hold the message once.
  rt.audio().deviceLost();
  rt.audio().deviceLost();
  std::string logged = ::testing::internal::GetCapturedStdout();
  EXPECT_FALSE(rt.audio().available());
  EXPECT_EQ(logged, "ERROR: the sound device was lost, playing on without sound\n");

  rt.audio().seek(1, rt.audio().duration() - 500);
  // From 500 ms before the end, 400 ms leave the track running; the next 200 ms carry it past the
  // end, and the callback must come exactly once.
  runFor(400);
  rt.audio().update(rt.now());
  EXPECT_EQ(ended, 0);
  runFor(200);
  rt.audio().update(rt.now());
  EXPECT_EQ(ended, 1);
}

TEST_F(AudioDeviceTest, WithoutASoundDeviceTheTrackIsStillMeasuredAndEnds) {
  // SDL has no driver of this name, so opening the device fails.
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "no-such-driver");
  ::testing::internal::CaptureStdout();
  rt.audio().open(false);
  std::string logged = ::testing::internal::GetCapturedStdout();
  EXPECT_FALSE(rt.audio().available());
  // rfind with position 0 tests only the start of the text, because the reason after the colon is
  // left open.
  EXPECT_EQ(logged.rfind("ERROR: no sound device, playing without sound: ", 0), 0u) << logged;
  int ended = 0;
  rt.audio().play(1, (std::filesystem::path(KZ_ASSET_DIR) / "audios/theme.mp3").string(), [&] { ++ended; });
  // The length has to be known even without a device, since the seek below is reckoned from it.
  ASSERT_GT(rt.audio().duration(), 1000);
  rt.audio().seek(1, rt.audio().duration() - 100);
  runFor(200);
  rt.audio().update(rt.now());
  EXPECT_EQ(ended, 1);
}

TEST_F(AudioDeviceTest, ATrackAskedForBeforeTheSoundOpensStartsAsItOpens) {
  int ended = 0;
  // The track is asked for before open(), so it has to wait at position 0.
  rt.audio().play(1, (std::filesystem::path(KZ_ASSET_DIR) / "audios/theme.mp3").string(), [&] { ++ended; });
  EXPECT_EQ(rt.audio().position(1), 0);
  runFor(1000);
  rt.audio().open(true);
  ASSERT_GT(rt.audio().duration(), 1000);
  runFor(500);
  // Had the 1000 ms of waiting counted, the position would be near 1500.
  EXPECT_NEAR(rt.audio().position(1), 500, 20) << "the track starts when the sound opens, not when it was asked for";
  rt.audio().seek(1, rt.audio().duration() - 100);
  runFor(200);
  rt.audio().update(rt.now());
  EXPECT_EQ(ended, 1);
}

}  // namespace
