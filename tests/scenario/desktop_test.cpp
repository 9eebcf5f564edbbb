// The desktop window on a virtual X display: its size and full-screen state
// come back from the last run, a broken settings file gives the default
// window, no sound device or no font only costs a log line, and full screen
// without a window manager fills the screen and takes clicks where it draws.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include "engine/runtime.h"
#include "scenario/scenario.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

class DesktopRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    dir = newTempDir("kz-desktop");
    fs::create_directories(dir / "data");
  }
  void TearDown() override {
    if (!dir.empty()) fs::remove_all(dir);
  }

  // Runs the windowed game for a few frames; returns its log.
  std::string run(const std::string& env = "", const std::string& args = "") {
    // The X and GL drivers keep allocations until exit that are not ours.
    std::string cmd = "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" " + env +
                      " xvfb-run -a -s '-screen 0 1280x1024x24' '" + std::string(KZ_GAME_BINARY) +
                      "' --frames 20 --data-dir '" + (dir / "data").string() + "' " + args + " > '" +
                      (dir / "log.txt").string() + "' 2>&1";
    int status = std::system(cmd.c_str());
    std::string log = scenario::readText(dir / "log.txt");
    EXPECT_EQ(status, 0) << log;
    return log;
  }
  nlohmann::json remembered() const { return nlohmann::json::parse(scenario::readText(dir / "data" / "window.txt"), nullptr, false); }
  void remember(const std::string& text) const { std::ofstream(dir / "data" / "window.txt") << text; }

  fs::path dir;
};

TEST_F(DesktopRun, TheWindowComesBackAsItWasLeft) {
  for (bool fullscreen : {false, true}) {
    nlohmann::json left{{"width", 600}, {"height", 1000}, {"fullscreen", fullscreen}};
    remember(left.dump());
    std::string log = run();
    EXPECT_NE(log.find(fullscreen ? "Window 600 x 1000 (full screen)" : "Window 600 x 1000,"), std::string::npos)
        << log;
    EXPECT_EQ(remembered(), left);
  }
  // The save record knows nothing of the window.
  EXPECT_EQ(scenario::readText(dir / "data" / "database.txt").find("fullscreen"), std::string::npos);
}

TEST_F(DesktopRun, ABrokenSettingsFileGivesTheDefaultWindow) {
  remember(R"({"width": "wide", "height": 1000, "fullscreen": false})");
  std::string log = run();
  EXPECT_NE(log.find("ERROR: window settings are broken"), std::string::npos) << log;
  auto now = remembered();
  ASSERT_TRUE(now.is_object()) << "the default window is remembered in a sound file";
  EXPECT_TRUE(now["width"].is_number_integer());
  EXPECT_EQ(now["fullscreen"], false);
}

TEST_F(DesktopRun, NoSoundDeviceAndNoFontAreLoggedAndTheGameGoesOn) {
  // The game's assets without the font.
  fs::create_directories(dir / "assets");
  for (const auto& entry : fs::directory_iterator(KZ_ASSET_DIR))
    if (entry.path().filename() != "font.ttf")
      fs::create_symlink(entry.path(), dir / "assets" / entry.path().filename());
  std::string log = run("SDL_AUDIODRIVER=bogus", "--asset-dir '" + (dir / "assets").string() + "'");
  EXPECT_NE(log.find("ERROR: no sound device"), std::string::npos) << log;
  EXPECT_EQ(log.find("music could not be loaded"), std::string::npos) << "the silent theme still plays its time\n"
                                                                        << log;
  EXPECT_NE(log.find("ERROR: font could not be loaded"), std::string::npos) << log;
  EXPECT_NE(log.find("Database saved!"), std::string::npos) << log;
}

#ifdef KZ_XPROBE
// A binary PPM's pixels, 3 bytes each, row by row.
struct Screen {
  int width = 0, height = 0;
  std::string pixels;
  // Whether every pixel of column x has one colour.
  bool plainColumn(int x) const {
    for (int y = 1; y < height; ++y)
      if (pixels.compare(size_t(3 * (y * width + x)), 3, pixels, size_t(3 * x), 3) != 0) return false;
    return true;
  }
};

Screen readPpm(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int top = 0;
  Screen s;
  in >> magic >> s.width >> s.height >> top;
  in.get();
  s.pixels.assign(std::istreambuf_iterator<char>(in), {});
  if (magic != "P6" || s.pixels.size() != size_t(3 * s.width * s.height)) return {};
  return s;
}

// The game in a 600 × 1000 window on a 1280 × 1024 display where no window
// manager runs, as in a kiosk or a bare X session, handled by the X probe.
class BareDisplay : public DesktopRun {
 protected:
  // Where the window stands, centred on the screen.
  static constexpr const char* kWindowed = " wait-box 340 12 600 1000 ";

  // Runs the game until `steps` (shell lines; `$probe` runs the probe,
  // `logged TEXT` waits for the game to log that, `fail WHY` gives up) are
  // done, then ends it as a signal would; returns its log. The window is
  // 600 × 1000 unless `box` gives another (" wait-box X Y W H ", centred).
  std::string play(const std::string& steps, const std::string& box = kWindowed) {
    std::istringstream words(box);
    std::string verb;
    int x = 0, y = 0, width = 0, height = 0;
    words >> verb >> x >> y >> width >> height;
    remember("{\"width\": " + std::to_string(width) + ", \"height\": " + std::to_string(height) +
             ", \"fullscreen\": false}");
    std::ofstream(dir / "run.sh") << "probe='" << KZ_XPROBE << "'\n"
                                  << "fail() { echo \"$1\" > '" << (dir / "failed.txt").string()
                                  << "'; kill -TERM $game; wait $game; exit 1; }\n"
                                  << "logged() { for i in $(seq 600); do grep -qF \"$1\" '" << (dir / "log.txt").string()
                                  << "' && return; sleep 0.1; done; fail \"never logged: $1\"; }\n"
                                  << "'" << KZ_GAME_BINARY << "' --frames 36000 --data-dir '" << (dir / "data").string()
                                  << "' --dump '" << (dir / "dump.json").string() << "' > '"
                                  << (dir / "log.txt").string() << "' 2>&1 &\ngame=$!\n"
                                  << "$probe" << box << "60 || fail 'no window'\n"
                                  << "$probe wait-drawn 60 || fail 'nothing drawn'\n"
                                  << steps << "kill -TERM $game\nwait $game\n";
    const std::string cmd = "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" SDL_AUDIODRIVER=dummy xvfb-run -a -s "
                            "'-screen 0 1280x1024x24' sh '" + (dir / "run.sh").string() + "' 2> '" + (dir / "run.err").string() + "'";
    const int status = std::system(cmd.c_str());
    const std::string log = scenario::readText(dir / "log.txt");
    EXPECT_EQ(status, 0) << scenario::readText(dir / "failed.txt") << scenario::readText(dir / "run.err") << log;
    return log;
  }
};

// F11 makes the window cover the screen; the 1080 × 1920 content is drawn
// 1024 high and 576 wide, centred between two plain bars, and a click on the
// screen lands where the picture shows PLAY. F11 again gives the window back
// where it was.
TEST_F(BareDisplay, FullScreenFillsTheScreenAndTakesClicksWhereItDraws) {
  const std::string log = play("$probe key F11\n"
                               "$probe wait-box 0 0 1280 1024 20 || fail 'F11 left the window as it was'\n"
                               "sleep 1\n"
                               "$probe shot '" + (dir / "full.ppm").string() + "'\n"
                               "$probe click 640 512\n"  // the content's (540, 960)
                               "sleep 1\n"
                               "$probe key F11\n"
                               "$probe" + kWindowed + "20 || fail 'F11 did not give the window back'\n");
  const Screen full = readPpm(dir / "full.ppm");
  ASSERT_EQ(full.width, 1280);
  ASSERT_EQ(full.height, 1024);
  for (int x : {0, 340, 939, 1279}) EXPECT_TRUE(full.plainColumn(x)) << "column " << x << " is no plain bar";
  EXPECT_EQ(full.pixels.substr(0, 3), full.pixels.substr(3 * 1279, 3)) << "the two bars differ";
  for (int x : {356, 640, 924}) EXPECT_FALSE(full.plainColumn(x)) << "column " << x << " shows no picture";
  EXPECT_TRUE(scenario::object(scenario::readJson(dir / "dump.json"), "playButton").is_null())
      << "the click missed PLAY\n" << log;
  EXPECT_EQ(remembered()["fullscreen"], false);
}

// A window taller than the content shows the title above and below it, and
// a click near the content's bottom edge lands where it is drawn: the
// language button, at the content's (1015, 1835), asks its question.
TEST_F(BareDisplay, ATallWindowTakesClicksWhereItDraws) {
  // 440 × 1000 draws 0.407 pixels to the unit, the content from 108.9 pixels down.
  const std::string log = play("sleep 1\n$probe shot '" + (dir / "tall.ppm").string() + "'\n$probe click 833 868\nsleep 1\n",
                               " wait-box 420 12 440 1000 ");
  const auto dump = scenario::readJson(dir / "dump.json");
  EXPECT_TRUE(scenario::object(dump, "yesButton").is_object()) << "the click missed the language button\n" << log;
  EXPECT_NEAR(dump["shown"]["height"].get<double>(), 1000 / (440 / 1080.0), 1) << "what the game was told it shows";
  // The window's first and last rows show the title's night and hill, not the clear colour.
  const Screen tall = readPpm(dir / "tall.ppm");
  ASSERT_EQ(tall.width, 1280);
  const std::string clear{13, 10, 26};
  for (int y : {12, 1011})
    for (int x = 425; x < 860; x += 40)
      EXPECT_NE(tall.pixels.substr(size_t(3 * (y * tall.width + x)), 3), clear) << "(" << x << ", " << y << ") is bare";
}

// A notch of the wheel toward the player over the characters' cards moves
// them a notch's 120 units up, as a drag of that length would.
TEST_F(BareDisplay, TheWheelScrollsTheListUnderThePointer) {
  // A player with a name, so that PLAY opens the hub.
  ASSERT_EQ(std::system(("'" + std::string(KZ_GAME_BINARY) + "' --headless --frames 3 --data-dir '" +
                         (dir / "data").string() + "' > /dev/null 2>&1").c_str()),
            0);
  nlohmann::json save = scenario::readJson(dir / "data" / "database.txt");
  save["data"]["playerName"] = "Deniz";
  std::ofstream(dir / "data" / "database.txt") << save.dump();
  // The content is drawn 0.52 to the unit from 18.75 pixels into the window.
  const std::string log = play("$probe click 640 512\n"  // PLAY, at the content's (540, 960)
                               "logged 'STAGE: mainmenu -> panel'\nsleep 1\n"
                               "$probe click 551 309\nsleep 2\n"  // the characters, at (370, 570)
                               "$probe wheel 640 533 down\nsleep 1\n");  // over the cards, at (540, 1000)
  const auto dump = scenario::readJson(dir / "dump.json");
  const auto card = scenario::object(dump, "characterCard5");  // the second row's middle, in view throughout
  ASSERT_TRUE(card.is_object()) << "the characters did not open\n" << log;
  EXPECT_NEAR(card["y"].get<double>(), 931.2 - engine::kWheelNotch, 1) << "the card's place, less a notch";
}
#endif

}  // namespace
