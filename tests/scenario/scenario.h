#pragma once
// Running the real game headless with a script of a player's input, and
// reading what it leaves behind.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

namespace scenario {

namespace fs = std::filesystem;

// A scratch directory of this test process's own, so two test runs at once
// never share one.
inline fs::path tempDir(const std::string& name) {
  return fs::temp_directory_path() / (name + "-" + std::to_string(getpid()));
}

// The whole of a file as text; empty when it cannot be read.
inline std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline nlohmann::json readJson(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in, nullptr, false);
}

// Runs `frames` frames in `dir` (the save's directory too) with the script
// and returns the dump at exit; `options` go on the command line as they are.
inline nlohmann::json play(const fs::path& dir, const std::string& script, int frames,
                           const std::string& options = "--seed 7") {
  fs::create_directories(dir);
  std::ofstream(dir / "play.script") << script;
  std::string cmd = std::string("'") + KZ_GAME_BINARY + "' --headless " + options + " --frames " +
                    std::to_string(frames) + " --data-dir '" + dir.string() + "' --script '" +
                    (dir / "play.script").string() + "' --dump '" + (dir / "dump.json").string() + "' > '" +
                    (dir / "log.txt").string() + "' 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << "see " << (dir / "log.txt");
  return readJson(dir / "dump.json");
}

// A player gone wild: something random every second or so (a tap, a drag
// that may be cancelled, a tilt sample, an Escape) from frame 30 to `frames`.
inline std::string randomInput(std::mt19937& random, long long frames) {
  std::ostringstream script;
  std::uniform_real_distribution<double> x(0, 1080), y(0, 1920), tilt(-1, 1), unit(0, 1);
  for (long long f = 30; f < frames; f += 30 + random() % 60) {
    double pick = unit(random);
    if (pick < 0.5) {
      script << f << " tap " << x(random) << " " << y(random) << "\n";
    } else if (pick < 0.75) {
      double x0 = x(random), y0 = y(random), x1 = x(random), y1 = y(random);
      script << f << " touch began 9 " << x0 << " " << y0 << "\n";
      for (int i = 1; i <= 4; ++i)
        script << f + i << " touch moved 9 " << x0 + (x1 - x0) * i / 4 << " " << y0 + (y1 - y0) * i / 4 << "\n";
      script << f + 5 << " touch " << (unit(random) < 0.9 ? "ended" : "cancelled") << " 9 " << x1 << " " << y1
             << "\n";
    } else if (pick < 0.95) {
      script << f << " tilt " << tilt(random) << "\n";
    } else {
      script << f << " key escape\n";
    }
  }
  return script.str();
}

// The front-most shown object of that name in a dump, or null.
inline nlohmann::json object(const nlohmann::json& dump, const std::string& name) {
  nlohmann::json found;
  for (const auto& o : dump["objects"])
    if (o["name"] == name) found = o;
  return found;
}

}  // namespace scenario
