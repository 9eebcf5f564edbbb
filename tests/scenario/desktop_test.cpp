// The desktop window on a virtual X display: its size and full-screen state
// come back from the last run, a broken settings file gives the default
// window, and no sound device or no font only costs a log line.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>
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

}  // namespace
