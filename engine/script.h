#pragma once
// The input script of headless runs: one command a line, "#" starts a
// comment, and each command starts with the frame number (from 1) it acts at.
// A recording is a script too: lines of frame 0 say what the run was (its
// version, seed and save), `step` lines how long its frames were.

#include <string>
#include <vector>

namespace engine {

struct ScriptCommand {
  enum class Kind { tapAt, tapNamed, touch, wheel, tilt, text, key, keyDown, keyUp, app, step, screen, screenshot, dump };
  int frame = 1;
  int line = 0;  // line number in the script, for messages
  Kind kind = Kind::tapAt;
  double x = 0, y = 0;  // a point, or a screen's width and height in pixels
  int touchId = 0;
  bool startGiven = false;   // a touch that names where it began (else where its id last began)
  double xStart = 0, yStart = 0;
  std::string word;  // touch phase, key name, app event, object name, typed text or file
  double value = 0;   // tilt, the wheel's notches away from the player, or a frame's step in ms
  double across = 0;  // the wheel's notches to the right
};

// A frame-0 line: what a recording says about its run ("version", "seed",
// "mode", "save", "frames"), left to the replay to read.
struct ScriptFact {
  std::string name, value;
  int line = 0;
};

struct ScriptParse {
  std::vector<ScriptCommand> commands;  // in frame order, file order within a frame
  std::vector<ScriptFact> facts;        // in file order
  std::string error;                    // "line N: ..." when the script is refused
  bool ok() const { return error.empty(); }
};

ScriptParse parseScript(const std::string& text);

// The line (without its end) that parses back to `command`: typed text and
// key names are written with %XX for what the line could not hold as it
// stands ('#', '%', control bytes, blanks at either end).
std::string scriptLine(const ScriptCommand& command);
std::string scriptFactLine(const std::string& name, const std::string& value);

}  // namespace engine
