#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "scenario/scenario.h"

namespace fs = std::filesystem;

namespace {

// Runs the game in a window on a virtual X display; returns its exit status
// and, through `log`, what it wrote.
int runInWindow(const std::string& args, std::string& log) {
  fs::path logFile = fs::temp_directory_path() / ("kz-scenario-window-" + std::to_string(::getpid()) + ".log");
  // The X and GL drivers of a windowed run keep allocations until exit that
  // are not ours; the leak check of the game's own code is the headless runs'.
  std::string cmd = "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" xvfb-run -a -s '-screen 0 1280x1024x24' '" +
                    std::string(KZ_GAME_BINARY) + "' " + args + " > '" + logFile.string() + "' 2>&1";
  int status = std::system(cmd.c_str());
  log = scenario::readText(logFile);
  fs::remove(logFile);
  return status;
}

}  // namespace

// The desktop build opens a real window (here on a virtual X display) and
// runs its frames like a player's session would; the title screen's
// pictures, decoded while the window opened, are all there.
TEST(WindowScenario, OpensAWindowAndRuns) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  fs::path dir = scenario::tempDir("kz-scenario-window");
  fs::remove_all(dir);
  std::string log;
  int status = runInWindow("--frames 30 --data-dir '" + dir.string() + "' --dump '" + (dir / "dump.json").string() + "'",
                           log);
  EXPECT_EQ(status, 0) << log;
  EXPECT_EQ(log.find("ERROR: no display"), std::string::npos) << log;
  EXPECT_EQ(log.find("could not be decoded"), std::string::npos) << log;
  EXPECT_NE(log.find("First frame shown "), std::string::npos) << log;
  EXPECT_TRUE(fs::exists(dir / "database.txt"));
  EXPECT_NE(scenario::readText(dir / "dump.json").find("\"playButton\""), std::string::npos) << "the title screen is up";
  fs::remove_all(dir);
}

// A bench scene drawn in the window: at the window's size, paced by it.
TEST(WindowScenario, TheBenchDrawsInTheWindow) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  std::string log;
  int status = runInWindow("--bench wave --window --frames 20", log);
  EXPECT_EQ(status, 0) << log;
  auto line = log.find("{\"scene\": \"wave\"");
  ASSERT_NE(line, std::string::npos) << log;
  auto figures = nlohmann::json::parse(log.substr(line, log.find('\n', line) - line), nullptr, false);
  ASSERT_TRUE(figures.is_object()) << log;
  EXPECT_NE(figures["view"], "1080x1920") << "drawn at the window's size, not offscreen";
  EXPECT_GT(figures["fps_median"].get<double>(), 0);
  EXPECT_GT(figures["heap_mib"].get<double>(), 0);
  EXPECT_EQ(log.find("\"view\": \"516x918\""), std::string::npos) << "one line, at the window's size";
}

// What the heavy scenes ask of a phone's GPU, counted (not timed), so it
// holds on any machine: the fight's pictures and texts come from one atlas
// page in a few runs, the pixels shaded stay near what the scene shows, and
// steady play makes no texture. The limits sit a little above what the
// scenes measure, so a change that breaks the batching or draws more than
// it needs fails here.
TEST(WindowScenario, TheHeavyScenesKeepTheGpuBudget) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  struct Budget {
    const char* scene;
    double callsP50, callsP90, overdraw;
  };
  for (const Budget& b : {Budget{"wave", 4, 4, 1.7}, Budget{"spells", 10, 16, 2.72}}) {
    std::string log;
    ASSERT_EQ(runInWindow(std::string("--bench ") + b.scene + " --window --frames 300", log), 0) << log;
    auto line = log.find("{\"scene\"");
    ASSERT_NE(line, std::string::npos) << log;
    auto figures = nlohmann::json::parse(log.substr(line, log.find('\n', line) - line), nullptr, false);
    ASSERT_TRUE(figures.is_object()) << log;
    EXPECT_LT(figures["draw_calls_p50"].get<double>(), b.callsP50) << b.scene;
    EXPECT_LT(figures["draw_calls_p90"].get<double>(), b.callsP90) << b.scene;
    EXPECT_LT(figures["overdraw_p50"].get<double>(), b.overdraw) << b.scene;
    EXPECT_EQ(figures["textures_per_frame"].get<double>(), 0) << b.scene;
  }
}
