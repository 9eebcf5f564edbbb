// The game's effects are the bank's, and the settings set their volume.

#include "modules/core/sounds.h"

#include <gtest/gtest.h>

#include <vector>

#include "art/manifest.h"

namespace kz {
namespace {

TEST(Sounds, TheGameNamesEveryEffectOfTheBankAndNoOther) {
  std::vector<std::string_view> bank(art::effectNames.begin(), art::effectNames.end());
  // Comparing vectors also checks order and count, so a name added, doubled or moved in only one
  // of the two lists fails here.
  EXPECT_EQ(soundNames(), bank);
}

TEST(Sounds, TheSettingsSetTheVolume) {
  struct Case {
    double soundVolume;
    bool muted;
    double volume;
  };
  // The setting counts down from full volume: 25 gives 1 - 25 / 100 = 0.75. Mute gives 0 whatever
  // the setting.
  const Case cases[] = {{0, false, 1}, {25, false, 0.75}, {100, false, 0}, {25, true, 0}, {0, true, 0}};
  for (const Case& c : cases) {
    SaveRecord data;
    data.soundVolume = c.soundVolume;
    data.muteSound = c.muted;
    EXPECT_DOUBLE_EQ(effectsVolume(data), c.volume) << c.soundVolume << (c.muted ? " muted" : "");
  }
}

}  // namespace
}  // namespace kz
