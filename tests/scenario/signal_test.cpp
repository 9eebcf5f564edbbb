// A terminal's Ctrl+C, a shutdown's TERM and a closed terminal's HUP end the
// game as closing its window does: through its exit, with the exit save,
// headless and in a window.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "scenario/scenario.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct Ended {
  int status = -1;
  std::string log;
};

// Starts the game (through `sh -c`, so that it can stand inside xvfb-run),
// waits until it has made its save, sends `signal` and waits for the end.
Ended endBySignal(const fs::path& dir, int signal, bool window) {
  const fs::path pidFile = dir / "pid", log = dir / "log.txt", run = dir / "run.sh";
  // The shell that writes its number down becomes the game.
  std::ofstream(run) << "echo $$ > '" << pidFile.string() << "'\nexec '" << KZ_GAME_BINARY << "' --data-dir '"
                     << (dir / "data").string() << "' --dump '" << (dir / "dump.json").string() << "'"
                     << (window ? "" : " --headless") << " > '" << log.string() << "' 2>&1\n";
  // The X and GL drivers of a windowed run keep allocations until exit that
  // are not ours; the leak check of the game's own code is the headless runs'.
  const std::string cmd = window ? "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" exec xvfb-run -a -s "
                                   "'-screen 0 1280x1024x24' sh '" + run.string() + "'"
                                 : "exec sh '" + run.string() + "'";
  pid_t child = fork();
  if (child == 0) {
    execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  Ended ended;
  if (child < 0) return ended;
  // Started once it has saved the new record; then a few frames more.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(dir / "data" / "database.txt") && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const pid_t gamePid = std::atoi(scenario::readText(pidFile).c_str());
  if (gamePid > 0) kill(gamePid, signal);
  // A game that goes on after the signal is stopped for good, and fails.
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline && gamePid > 0) kill(gamePid, SIGKILL);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ended.status = status;
  ended.log = scenario::readText(log);
  return ended;
}

TEST(SignalScenario, IntTermAndHupEndTheGameWithItsExitSave) {
  const bool canWindow = std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
  for (bool window : {false, true}) {
    if (window && !canWindow) {
      std::printf("xvfb-run is not installed: the window's signals are not tried\n");
      continue;
    }
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(window ? "window, " : "headless, ") + strsignal(signal));
      const fs::path dir = newTempDir("kz-signal");
      const Ended ended = endBySignal(dir, signal, window);
      EXPECT_TRUE(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 0) << ended.log;
      const size_t noted = ended.log.find("Ending on signal " + std::to_string(signal));
      ASSERT_NE(noted, std::string::npos) << ended.log;
      EXPECT_NE(ended.log.find("Database saved!", noted), std::string::npos) << "the exit save\n" << ended.log;
      EXPECT_TRUE(fs::exists(dir / "dump.json")) << "the exit's dump";
      fs::remove_all(dir);
    }
  }
}

}  // namespace
