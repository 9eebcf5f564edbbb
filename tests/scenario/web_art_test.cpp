// The web's smaller assets (JPEG paintings, paletted interface art, the theme
// as Ogg Vorbis) play as the originals do: the same walk, played with each set,
// reads every file and gives screens at 1080 x 1920 that differ by less than
// a shade on average.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "rgba_picture.h"
#include "scenario/scenario.h"

namespace fs = std::filesystem;

namespace {

// The mean difference per colour channel, 0 to 255; negative when the two cannot be compared.
double meanDifference(const fs::path& a, const fs::path& b) {
  Surface one = loadRgba(a), other = loadRgba(b);
  if (!one || !other || one->w != other->w || one->h != other->h) return -1;
  double total = 0;
  for (int y = 0; y < one->h; ++y) {
    const auto* p = static_cast<const uint8_t*>(one->pixels) + y * one->pitch;
    const auto* q = static_cast<const uint8_t*>(other->pixels) + y * other->pitch;
    for (int x = 0; x < one->w * 4; ++x)
      if (x % 4 != 3) total += std::abs(int(p[x]) - int(q[x]));
  }
  return total / (double(one->w) * one->h * 3);
}

struct Screen {
  int frame;
  const char* name;
};

// A new player's way through the title, the hub and its sheets, the market, the map and a fight.
const std::vector<Screen> kScreens{{5, "title"},   {60, "hub"},  {110, "characters"}, {160, "skills"},
                                   {260, "market"}, {330, "map"}, {530, "fight"}};
const char* kSteps =
    "10 tap playButton\n20 key return\n"
    "70 tap charactersButton\n120 tap charactersClose\n130 tap profileButton\n140 tap skillsButton\n"
    "170 tap skillsClose\n180 tap profileClose\n190 tap marketButton\n"
    "270 tap marketBack\n300 tap continueButton\n340 tap platform1\n390 tap wave1\n";

fs::path playWith(const fs::path& dir, const std::string& assets) {
  std::string script = kSteps;
  for (const Screen& s : kScreens) script += std::to_string(s.frame) + " screenshot " + (dir / s.name).string() + ".png\n";
  fs::remove_all(dir);
  scenario::play(dir, script, kScreens.back().frame + 5, "--seed 7 --asset-dir '" + assets + "'");
  return dir;
}

TEST(WebArt, ScreensLookAsWithTheOriginalPictures) {
#ifndef KZ_WEB_ASSET_DIR
  GTEST_SKIP() << "the web's assets are not made in this build (scripts/deps web)";
#else
  const fs::path root = scenario::tempDir("kz-web-art");
  const fs::path native = playWith(root / "native", KZ_ASSET_DIR), web = playWith(root / "web", KZ_WEB_ASSET_DIR);
  // Each picture and the music is read, whatever its form.
  const std::string log = scenario::readText(web / "log.txt");
  EXPECT_EQ(log.find("could not be loaded"), std::string::npos) << log;
  for (const Screen& s : kScreens) {
    const double difference = meanDifference(native / (std::string(s.name) + ".png"), web / (std::string(s.name) + ".png"));
    std::printf("%-10s mean difference %.2f\n", s.name, difference);
    EXPECT_GE(difference, 0) << s.name << ": no screenshot to compare, see " << root;
    EXPECT_LT(difference, 1.5) << s.name << ": compare " << native << " and " << web;
  }
#endif
}

}  // namespace
