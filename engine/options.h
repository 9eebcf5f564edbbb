#pragma once
// The game binary's command line: what a run is asked to do, and the usage text.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct AppOptions {
  std::string dataDir;  // empty: the platform's per-user directory
  std::string assetDir;  // empty: found beside the program
  bool headless = false;
  // The game plays as a headless one (its advert stand-in answers at once,
  // scripts may tilt): --headless, or a replay of a headless run.
  bool headlessGame = false;
  long long frames = -1;  // -1: until the window closes
  uint64_t seed = 0;
  bool seeded = false;
  std::string scriptFile;
  std::string screenshotFile;
  std::string dumpFile;
  std::string soundWavFile;  // --sound-wav: headless, the mix written as WAV
  std::string recordFile;    // --record: the run written down as it plays
  std::string replayFile;    // --replay: a recording played again
  bool anyVersion = false;   // --any-version: a recording of another version plays too
  bool autopilot = false;
  std::string benchScene;
  bool benchInWindow = false;  // --window: the bench draws in a window
  int viewWidth = 0, viewHeight = 0;  // --size WxH: the headless screen or a bench's drawing; 0: its own
  bool help = false, version = false;
};

struct OptionParse {
  AppOptions options;
  std::string error;
  bool ok() const { return error.empty(); }
};

OptionParse parseOptions(const std::vector<std::string>& args);
std::string usageText(const std::string& program);

}  // namespace engine
