#pragma once
// The input script of headless runs: one command a line, "#" starts a
// comment, and each command starts with the frame number (from 1) it acts at.

#include <string>
#include <vector>

namespace engine {

struct ScriptCommand {
  enum class Kind { tapAt, tapNamed, touch, wheel, tilt, text, key, app, screenshot, dump };
  int frame = 1;
  int line = 0;  // line number in the script, for messages
  Kind kind = Kind::tapAt;
  double x = 0, y = 0;
  int touchId = 0;
  std::string word;  // touch phase, key name, app event, object name, typed text or file
  double value = 0;   // tilt, or the wheel's notches away from the player
  double across = 0;  // the wheel's notches to the right
};

struct ScriptParse {
  std::vector<ScriptCommand> commands;  // in frame order, file order within a frame
  std::string error;                    // "line N: ..." when the script is refused
  bool ok() const { return error.empty(); }
};

ScriptParse parseScript(const std::string& text);

}  // namespace engine
