#pragma once
// A run written down as it plays, as a script that plays it again: what it
// started from (the version, the seed, whether it ran headless, the save,
// base64 in lines of their own), each frame's step where it changes, and
// every input at the frame it came in. The engine's input entry points (a
// touch, a key, typed text, a tilt sample, the app's events) note what they
// are given here, whoever gives it: the window, the page, a script or the
// autopilot.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "engine/display.h"
#include "engine/script.h"

namespace engine {

struct RunStart {
  std::string version;
  uint64_t seed = 0;
  bool headless = false;
  std::optional<std::string> save;  // the save's bytes as the run found them; none for a new player
};

// A save's bytes as a run finds them: none where there is no file, or one
// the game would not read (over its largest file).
std::optional<std::string> saveAsFound(const std::filesystem::path& file);

class Recording {
 public:
  ~Recording();
  // Starts the file and becomes where inputs are noted; false (logged) when
  // the file cannot be written.
  bool open(const std::filesystem::path& file, const RunStart& start);
  bool isOpen() const { return out_.is_open(); }
  // Frame `frame` begins, `stepMs` long.
  void startFrame(long long frame, double stepMs);
  // The frame's input is over: what it noted reaches the disk, so a run that
  // crashes leaves its recording up to its last frame.
  void endFrame();
  void note(ScriptCommand command);
  // Writes the number of frames played and closes the file.
  void finish();
  // What the file holds so far, ended as finish() would end it there (a
  // page's run, which never ends, is handed over this way); empty when not open.
  std::string soFar();
  const std::filesystem::path& file() const { return file_; }

 private:
  void write(const std::string& line);
  std::filesystem::path file_;
  std::ofstream out_;
  long long frame_ = 0;
  bool inFrame_ = false;
  double stepMs_ = -1;
  bool pending_ = false;
  std::map<int, std::pair<double, double>> touchStarts_;  // where each touch id last began
};

// The engine's input entry points note what they are given in the open
// recording; nothing when none is open. An input that comes between frames
// (a page's touch) belongs to the next.
void noteTouch(const TouchEvent& touch);
void noteWheel(const WheelEvent& wheel);
void noteKey(const std::string& key, bool down);
void noteTyped(const std::string& text);
void noteFieldKey(const char* key);  // "backspace" or "return" given to the focused text field
void noteTilt(double gx);
void noteApp(const char* event);  // what the window or the system told the app (the script's app words)

}  // namespace engine
