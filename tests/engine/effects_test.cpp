// Sound effects: what their limits let sound, what a crowded mixer drops,
// and the record tests hear a scene by. The game's own bank is played on the
// silent mixer of a headless run.

#include "engine/effects.h"

#include <filesystem>
#include <string>
#include <vector>

#include "engine/services.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

// The three effects are set so that each limit can be tripped on its own: hit runs out of voices,
// hurt has the long gap and the high priority, and crit has neither a gap nor a low voice count,
// so it can fill the mixer.
class EffectsTest : public EngineTest {
 protected:
  EffectsTest() {
    const std::filesystem::path assets(KZ_ASSET_DIR);
    fx().useBank((assets / "audios/effects.ogg").string(), (assets / "audios/effects.txt").string());
    fx().define("hit", {.voices = 2, .gapMs = 40, .priority = 0});  // 120 ms long
    fx().define("crit", {.voices = 12, .gapMs = 0, .priority = 0});
    fx().define("hurt", {.voices = 1, .gapMs = 100, .priority = 3});
    rt.audio().open(true);
  }
  Effects& fx() { return rt.effects(); }
  // Plays `name` at `at` ms after the test's start; the clock only moves on.
  EffectOutcome playAt(double at, const std::string& name) {
    // Times count from the start while the clock takes steps: plays at 0, 50 and 130 advance it by
    // 0, 50 and 80 ms.
    rt.advanceClock(at - elapsed_);
    elapsed_ = at;
    fx().play(name);
    return fx().recent().back().outcome;
  }
  double elapsed_ = 0;
};

using O = EffectOutcome;

TEST_F(EffectsTest, LimitsDecideWhatSounds) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, std::string>> plays;
    std::vector<O> outcomes;
  };
  // A hit lasts 120 ms. At 100 the plays from 0 and 50 both still sound, so a third is one too
  // many; at 130 the first has ended and left its voice free.
  const Case cases[] = {
      {"again within its gap", {{0, "hit"}, {20, "hit"}}, {O::played, O::tooSoon}},
      {"again after its gap", {{0, "hit"}, {50, "hit"}}, {O::played, O::played}},
      {"past its voices", {{0, "hit"}, {50, "hit"}, {100, "hit"}}, {O::played, O::played, O::tooMany}},
      {"a voice that ended is free", {{0, "hit"}, {50, "hit"}, {130, "hit"}}, {O::played, O::played, O::played}},
      {"each effect keeps its own gap", {{0, "hit"}, {10, "hurt"}, {20, "hurt"}}, {O::played, O::played, O::tooSoon}},
      {"a name the bank lacks", {{0, "no such sound"}}, {O::unknown}},
  };
  for (const Case& c : cases) {
    // The cases share one runtime, so voices are freed here and the longest gap, 100 ms, is waited
    // out. elapsed_ returns to 0 only after that step, which makes each case's times count from
    // this point.
    fx().stopAll();
    rt.advanceClock(1000);  // every gap of the case before has run out
    elapsed_ = 0;
    std::vector<O> got;
    for (const auto& [at, name] : c.plays) got.push_back(playAt(at, name));
    EXPECT_EQ(got, c.outcomes) << c.what;
  }
}

TEST_F(EffectsTest, AFullMixerGivesWayOnlyToAHigherPriority) {
  // With no gap and 12 voices crit can fill the mixer in one instant, provided kChannels is at
  // most 12; a larger mixer would end this loop with tooMany.
  for (int k = 0; k < Effects::kChannels; ++k) ASSERT_EQ(playAt(0, "crit"), O::played);
  EXPECT_EQ(fx().sounding(), Effects::kChannels);
  EXPECT_EQ(playAt(1, "hit"), O::crowded) << "as low as what sounds: dropped";
  EXPECT_EQ(playAt(2, "hurt"), O::played) << "the player hurt is never dropped for a small sound";
  // The count is unchanged, so hurt took the channel of something already sounding.
  EXPECT_EQ(fx().sounding(), Effects::kChannels);
}

TEST_F(EffectsTest, SilenceHoldsAndStopsAndTheRecordCounts) {
  fx().setVolume(0);
  EXPECT_EQ(playAt(0, "hurt"), O::silent);
  fx().setVolume(0.5);
  fx().hold(true);
  EXPECT_EQ(playAt(200, "hurt"), O::silent) << "held, as while an advert shows";
  fx().hold(false);
  EXPECT_EQ(playAt(400, "hurt"), O::played);
  EXPECT_NEAR(fx().lengthMs("hurt"), 400, 1) << "read from the bank's index as the first effect plays";
  fx().stopAll();
  EXPECT_EQ(fx().sounding(), 0);
  // Begun at 400 and 400 ms long, hurt would have kept its only voice until 800 without stopAll.
  EXPECT_EQ(playAt(600, "hurt"), O::played) << "a stopped voice is free at once";
  Effects::Tally t = fx().tally("hurt");
  // Silent plays count as asked: those at 0 and 200 were dropped, those at 400 and 600 played.
  EXPECT_EQ(t.asked, 4);
  EXPECT_EQ(t.played, 2);
  EXPECT_EQ(t.dropped, 2);
  for (int k = 0; k < int(Effects::kRecentEvents) + 10; ++k) playAt(700 + k, "hit");
  EXPECT_EQ(fx().recent().size(), Effects::kRecentEvents) << "the record keeps the newest events only";
  // The tally goes on counting plays that have already fallen out of the recent list.
  EXPECT_EQ(fx().record()["tallies"]["hit"]["asked"], Effects::kRecentEvents + 10);
}

}  // namespace
