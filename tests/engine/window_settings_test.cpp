// The window's size and full-screen state, remembered beside the save.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/window.h"
#include "temp_dir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Each test gets a fresh directory, so a window file from one cannot be read by another.
class WindowSettingsTest : public ::testing::Test {
 protected:
  WindowSettingsTest() {
    dir = newTempDir("kz-window");
  }
  ~WindowSettingsTest() override { fs::remove_all(dir); }
  // Loads with the log captured; `logged` holds what was written.
  WindowSettings load() {
    ::testing::internal::CaptureStdout();
    // The log goes to standard output, which is why capturing that is enough to see it.
    WindowSettings s = loadWindowSettings(dir);
    logged = ::testing::internal::GetCapturedStdout();
    return s;
  }
  fs::path dir;
  std::string logged;
};

TEST_F(WindowSettingsTest, SavedSettingsComeBackInTheirOwnFile) {
  // The second round writes over the first round's file, so values left from before would show as
  // a mismatch.
  for (WindowSettings s : {WindowSettings{600, 1000, false}, WindowSettings{480, 854, true}}) {
    ASSERT_TRUE(saveWindowSettings(dir, s));
    EXPECT_EQ(load(), s);
    EXPECT_EQ(logged, "");
  }
  EXPECT_TRUE(fs::exists(dir / "window.txt"));
  EXPECT_FALSE(fs::exists(dir / "database.txt"));
}

TEST_F(WindowSettingsTest, NoFileMeansTheDefaultWindowQuietly) {
  // A missing file is an ordinary state and logs nothing, unlike a broken one, though both give
  // the same defaults.
  EXPECT_EQ(load(), WindowSettings{});
  EXPECT_EQ(logged, "");
}

TEST_F(WindowSettingsTest, ABrokenFileIsLoggedAndGivesTheDefaultWindow) {
  // One bad field spoils the whole file: a good width is not kept beside a height that is out of
  // range. The wrong values cover a missing key, wrong types, a fraction, a negative, a width too
  // small and a height beyond 32 bits.
  for (const char* text : {"", "not json", "[600, 1000]", R"({"width":600,"height":1000})",
                           R"({"width":"600","height":1000,"fullscreen":false})",
                           R"({"width":600.5,"height":1000,"fullscreen":false})",
                           R"({"width":100,"height":1000,"fullscreen":false})",
                           R"({"width":600,"height":99999999999,"fullscreen":false})",
                           R"({"width":-600,"height":1000,"fullscreen":false})",
                           R"({"width":600,"height":1000,"fullscreen":"yes"})"}) {
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // load.
    std::ofstream(dir / "window.txt") << text;
    EXPECT_EQ(load(), WindowSettings{}) << text;
    EXPECT_NE(logged.find("ERROR: window settings are broken"), std::string::npos) << text;
  }
}

TEST_F(WindowSettingsTest, AnUnwritableDirectoryIsLoggedAndRefused) {
  // A path that is a regular file fails for every user, while a read-only directory would not stop
  // root.
  fs::path blocked = dir / "file";
  std::ofstream(blocked) << "a file where the directory should be";
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(saveWindowSettings(blocked, {600, 1000, false}));
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("ERROR: window settings could not be saved"),
            std::string::npos);
}

}  // namespace
