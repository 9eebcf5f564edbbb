#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// The desktop build opens a real window (here on a virtual X display) and
// runs its frames like a player's session would.
TEST(WindowScenario, OpensAWindowAndRuns) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  fs::path dir = fs::temp_directory_path() / "kz-scenario-window";
  fs::remove_all(dir);
  fs::path log = fs::temp_directory_path() / "kz-scenario-window.log";
  // The X and GL drivers of a windowed run keep allocations until exit that
  // are not ours; the leak check of the game's own code is the headless runs'.
  std::string cmd = "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" xvfb-run -a -s '-screen 0 1280x1024x24' '" +
                    std::string(KZ_GAME_BINARY) +
                    "' --frames 30 --data-dir '" + dir.string() + "' > '" + log.string() + "' 2>&1";
  int status = std::system(cmd.c_str());
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(status, 0) << text.str();
  EXPECT_EQ(text.str().find("ERROR: no display"), std::string::npos) << text.str();
  EXPECT_TRUE(fs::exists(dir / "database.txt"));
  fs::remove_all(dir);
}
