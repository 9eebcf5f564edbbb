// The build installed into a fresh prefix works from there: the program,
// started by name from elsewhere, finds its assets beside itself, keeps its
// save in the user's data directory, and the desktop finds its entry and icon.
// The entry passes desktop-file-validate (desktop-file-utils), and the
// program is installed stripped.

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include "scenario/scenario.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Runs a shell command with its output in `log`; returns its status.
int shell(const std::string& cmd, const fs::path& log) {
  return std::system((cmd + " > '" + log.string() + "' 2>&1").c_str());
}

TEST(Install, TheInstalledGameRunsFromItsPrefix) {
  fs::path dir = newTempDir("kz-install");
  fs::path prefix = dir / "prefix";
  ASSERT_EQ(shell(std::string("'") + KZ_CMAKE_COMMAND + "' --install '" + KZ_BUILD_DIR + "' --prefix '" +
                      prefix.string() + "'",
                  dir / "install.txt"),
            0)
      << scenario::readText(dir / "install.txt");
  EXPECT_TRUE(fs::exists(prefix / "share/korvel-zamra/font.ttf"));
  EXPECT_TRUE(fs::exists(prefix / "share/korvel-zamra/images/bg.png"));
  EXPECT_TRUE(fs::exists(prefix / "share/icons/hicolor/256x256/apps/korvel-zamra.png"));
  std::string entry = scenario::readText(prefix / "share/applications/korvel-zamra.desktop");
  EXPECT_NE(entry.find("\nExec=korvel-zamra\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nIcon=korvel-zamra\n"), std::string::npos) << entry;
  // The desktop's own checker has nothing to say about the entry, and the program carries no debug information.
  fs::path said = dir / "validate.txt";
  EXPECT_EQ(shell("desktop-file-validate '" + (prefix / "share/applications/korvel-zamra.desktop").string() + "'", said), 0);
  EXPECT_EQ(scenario::readText(said), "");
  ASSERT_EQ(shell("readelf -S -W '" + (prefix / "bin/korvel-zamra").string() + "'", said), 0);
  EXPECT_EQ(scenario::readText(said).find(".debug_"), std::string::npos) << scenario::readText(said);

  // By name through PATH, from another directory, with no data directory given.
  std::string env = "cd / && env PATH='" + (prefix / "bin").string() + ":/usr/bin:/bin' XDG_DATA_HOME='" +
                    (dir / "xdg").string() + "' ";
  fs::path shot = dir / "menu.png";
  int status = shell(env + "korvel-zamra --headless --frames 30 --screenshot '" + shot.string() + "'", dir / "run.txt");
  std::string log = scenario::readText(dir / "run.txt");
  ASSERT_EQ(status, 0) << log;
  EXPECT_EQ(log.find("could not be loaded"), std::string::npos) << log;
  EXPECT_TRUE(fs::exists(dir / "xdg/korvel-zamra/database.txt")) << log;

  SDL_Surface* picture = IMG_Load(shot.c_str());
  ASSERT_NE(picture, nullptr) << IMG_GetError();
  EXPECT_EQ(picture->w, 1080);
  EXPECT_EQ(picture->h, 1920);
  SDL_FreeSurface(picture);

  // A named asset directory that holds none is logged, and the ones beside the program are used.
  ASSERT_EQ(shell(env + "KORVEL_ZAMRA_ASSETS=/nowhere korvel-zamra --headless --frames 2", dir / "named.txt"), 0);
  log = scenario::readText(dir / "named.txt");
  EXPECT_NE(log.find("ERROR: no game assets in /nowhere"), std::string::npos) << log;
  EXPECT_EQ(log.find("could not be loaded"), std::string::npos) << log;

  ASSERT_EQ(shell(env + "korvel-zamra --version", dir / "version.txt"), 0);
  EXPECT_EQ(scenario::readText(dir / "version.txt").rfind("Korvel Zamra ", 0), 0u) << scenario::readText(dir / "version.txt");
  fs::remove_all(dir);
}

}  // namespace
