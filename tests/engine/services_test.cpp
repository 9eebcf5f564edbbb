// The headless services: the rewarded-video stand-in, the app's lifecycle
// events, tilt samples, and web addresses that may be opened.

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/services.h"
#include "engine_fixture.h"
#include "temp_dir.h"

using namespace engine;

namespace {

using ServicesTest = EngineTest;

// Drives the services by hand on the fixture's clock: a test makes a request, lets time pass,
// calls update with the current time and then looks at what was reported. The advert tests gather
// event phases in one list, with an exclamation mark added for errors, so a single comparison
// checks both content and order. The remaining tests cover system events, address filtering and
// music played without a sound device.
class AdsTest : public EngineTest {
 protected:
  AdsTest() {
    rt.ads().init([this](const AdEvent& e) { heard.push_back(e.phase + (e.isError ? "!" : "")); }, "key", true,
                  nullptr);
  }
  // The clock must move before the adverts are updated, or they would still see the old time.
  void update(double afterMs) {
    runFor(afterMs);
    rt.ads().update(rt.now());
  }
};

TEST_F(AdsTest, LoadsAfterItsDelayAndRewardsWhenShown) {
  // Two updates of 250 ms reach the delay of 500 exactly; the advert is not ready after the first
  // and is ready after the second.
  rt.ads().setLoadDelay(500);
  rt.ads().load("rewardedVideo");
  update(250);
  EXPECT_FALSE(rt.ads().isLoaded("rewardedVideo"));
  update(250);
  EXPECT_TRUE(rt.ads().isLoaded("rewardedVideo"));
  rt.ads().show("rewardedVideo");
  EXPECT_FALSE(rt.ads().isLoaded("rewardedVideo"));  // one advert, one show
  update(0);
  EXPECT_EQ(heard, (std::vector<std::string>{"init", "loaded", "displayed", "reward", "closed"}));
}

TEST_F(AdsTest, FailedLoadIsAnErrorAndNothingCanBeShown) {
  // With the failure switched on, the later show must add no event, so the list ends at the failed
  // load.
  rt.ads().setFailLoads(true);
  rt.ads().load("rewardedVideo");
  update(0);
  rt.ads().show("rewardedVideo");
  update(100);
  EXPECT_EQ(heard, (std::vector<std::string>{"init", "failed!"}));
}

TEST_F(AdsTest, StartingWithoutAKeyIsReported) {
  // A separate object is needed because the fixture has already started its own with a key. The
  // list is shared, hence the look at its last entry.
  Ads ads;
  ads.init([this](const AdEvent& e) { heard.push_back(e.phase + (e.isError ? "!" : "")); }, "", true, nullptr);
  ads.update(rt.now());
  EXPECT_EQ(heard.back(), "init!");
}

TEST_F(ServicesTest, ExitIsAnnouncedOnceAndTiltReachesEveryListener) {
  int exits = 0;
  std::vector<double> tilts;
  rt.system().onExit([&] { ++exits; });
  rt.system().onAccelerometer([&](double gx) { tilts.push_back(gx); });
  rt.system().onAccelerometer([&](double gx) { tilts.push_back(-gx); });
  rt.system().fireExit();
  // The second call must not reach the listener again.
  rt.system().fireExit();
  rt.system().tiltSample(0.25);
  EXPECT_EQ(exits, 1);
  // Both listeners hear the one sample, in the order they were added; the second flips the sign so
  // that the entries can be told apart.
  EXPECT_EQ(tilts, (std::vector<double>{0.25, -0.25}));
}

TEST_F(ServicesTest, OnlyWebAddressesAreOpened) {
  // Covers an empty address, other schemes, something that looks like a command-line option, a
  // leading space before a valid address and a bare scheme name.
  for (const char* address : {"", "file:///etc/passwd", "javascript:alert(1)", "ftp://example.com", "-h",
                              " https://example.com", "HTTPS"})
    EXPECT_FALSE(rt.system().openURL(address)) << address;
}

// One second of silence as a WAV file (8 kHz, 8-bit, mono).
std::string writeSilence(const std::filesystem::path& file) {
  // WAV numbers are stored lowest byte first; 8000 in four bytes becomes 40 1f 00 00.
  auto le = [](uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xff);
    return out;
  };
  const uint32_t rate = 8000, samples = rate;
  // The RIFF size counts what follows it: 36 bytes of header and the samples. With one byte per
  // sample and one channel, the byte rate equals the sample rate. Unsigned 8-bit sound rests at
  // 128, not 0.
  std::string wav = "RIFF" + le(36 + samples, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(rate, 4) +
                    le(rate, 4) + le(1, 2) + le(8, 2) + "data" + le(samples, 4) + std::string(samples, char(128));
  std::ofstream(file, std::ios::binary) << wav;
  return file.string();
}

TEST_F(ServicesTest, HeadlessMusicEndsOnTheGamesClock) {
  std::filesystem::path dir = newTempDir("kz-audio");
  std::string track = writeSilence(dir / "theme.wav");
  int ended = 0;
  rt.audio().open(true);
  rt.audio().play(1, track, [&] { ++ended; });
  EXPECT_NEAR(rt.audio().duration(), 1000, 1);
  runFor(500);
  rt.audio().update(rt.now());
  EXPECT_NEAR(rt.audio().position(1), 500, 1);
  // From 900 the track has 100 ms left: 50 ms later it is still playing, and at 1050 it has passed
  // its end, so the callback has run once.
  rt.audio().seek(1, 900);
  runFor(50);
  rt.audio().update(rt.now());
  EXPECT_EQ(ended, 0);
  runFor(100);
  rt.audio().update(rt.now());
  EXPECT_EQ(ended, 1);
  std::filesystem::remove_all(dir);
}

}  // namespace
