// What the mixer really plays, written by a headless run as a WAV in step
// with its clock: the settings' volume and mute, an effect heard within one
// buffer of its frame, and the heaviest scene never reaching full scale.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scenario.h"

namespace fs = std::filesystem;
using scenario::play;
using scenario::readJson;

namespace {

constexpr int kRate = 44100, kBuffer = 1024;

// The samples of a 16-bit stereo WAV the game wrote, interleaved.
std::vector<std::int16_t> readMix(const fs::path& file) {
  std::string bytes = scenario::readText(file);
  std::vector<std::int16_t> samples;
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0) return samples;
  samples.resize((bytes.size() - 44) / 2);
  std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
  return samples;
}

int loudest(const std::vector<std::int16_t>& mix, std::size_t from = 0) {
  int peak = 0;
  for (std::size_t i = from; i < mix.size(); ++i) peak = std::max(peak, std::abs(int(mix[i])));
  return peak;
}

// The title's PLAY pressed at frame 30 with the music muted, so that the
// press is all there is to hear: the muted theme never sounds, not even in
// the mixer's first buffer.
struct Heard {
  std::vector<std::int16_t> mix;
  nlohmann::json sounds;
};

Heard pressPlay(const fs::path& dir, double soundVolume, bool muteSound) {
  fs::remove_all(dir);
  play(dir, "", 5);
  nlohmann::json save = readJson(dir / "database.txt");
  save["data"]["muteMusic"] = true;
  save["data"]["soundVolume"] = soundVolume;
  save["data"]["muteSound"] = muteSound;
  std::ofstream(dir / "database.txt") << save.dump();
  nlohmann::json dump = play(dir, "30 tap playButton\n", 60, "--seed 7 --sound-wav '" + (dir / "mix.wav").string() + "'");
  return {readMix(dir / "mix.wav"), dump["sounds"]};
}

TEST(Sound, TheSettingsVolumeAndMuteAreWhatTheMixerPlays) {
  struct Case {
    double soundVolume;
    bool muted;
    bool heard;
  };
  const Case cases[] = {{0, false, true}, {25, false, true}, {100, false, false}, {25, true, false}};
  int fullPeak = 0;
  for (const Case& c : cases) {
    Heard h = pressPlay(scenario::tempDir("kz-sound"), c.soundVolume, c.muted);
    ASSERT_GT(h.mix.size(), std::size_t(kRate)) << "no mix written";
    const std::string outcome = h.sounds["events"][0]["outcome"];
    EXPECT_EQ(outcome, c.heard ? "played" : "silent") << c.soundVolume << (c.muted ? " muted" : "");
    int peak = loudest(h.mix);
    if (c.soundVolume == 0) fullPeak = peak;
    if (!c.heard) {
      EXPECT_EQ(peak, 0) << c.soundVolume << (c.muted ? " muted" : "") << ": not silent";
    } else if (c.soundVolume == 25) {
      EXPECT_NEAR(peak, 0.75 * fullPeak, 0.03 * fullPeak) << "25 plays at 0.75";
    } else {
      EXPECT_GT(peak, 500) << c.soundVolume << ": not heard";
    }
  }
}

TEST(Sound, AnEffectSoundsWithinOneBufferOfItsFrame) {
  Heard h = pressPlay(scenario::tempDir("kz-sound-latency"), 0, false);
  const auto& first = h.sounds["events"][0];
  ASSERT_EQ(first["outcome"], "played");
  const auto asked = std::size_t(first["at"].get<double>() * kRate / 1000);  // the clock starts with the mix
  std::size_t heard = 0;
  while (heard < h.mix.size() / 2 && h.mix[2 * heard] == 0 && h.mix[2 * heard + 1] == 0) ++heard;
  EXPECT_GE(heard, asked) << "heard before it was asked for";
  EXPECT_LE(heard, asked + kBuffer) << "heard " << heard - asked << " samples after its frame";
}

TEST(Sound, TheHeaviestSceneNeverReachesFullScale) {
  const fs::path dir = scenario::tempDir("kz-sound-spells");
  fs::create_directories(dir);
  const std::string cmd = std::string("'") + KZ_GAME_BINARY + "' --bench spells --frames 600 --size 516x918 --sound-wav '" +
                          (dir / "mix.wav").string() + "' > '" + (dir / "log.txt").string() + "' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::vector<std::int16_t> mix = readMix(dir / "mix.wav");
  ASSERT_GT(mix.size(), std::size_t(2 * 9 * kRate)) << "the mix is shorter than the scene";
  EXPECT_LT(loudest(mix), 32767 * 0.95) << "the mix comes near full scale";
  fs::remove_all(dir);
}

}  // namespace
