#include "engine/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>

#include "engine/text.h"

namespace engine {

namespace {

bool toNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
#if defined(__cpp_lib_to_chars)
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && std::isfinite(out);
#else
  // A C++ library without floating-point from_chars (the web build's): the
  // same numbers through the C locale's stream, which alone also takes a '+'.
  if (s[0] == '+') return false;
  std::istringstream in(s);
  in.imbue(std::locale::classic());
  in >> std::noskipws >> out;
  return !in.fail() && in.peek() == std::char_traits<char>::eof() && std::isfinite(out);
#endif
}

bool toInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The rest of the line after the first `n` words, without leading spaces.
std::string restAfter(const std::string& line, int n) {
  size_t pos = 0;
  for (int i = 0; i < n; ++i) {
    pos = line.find_first_not_of(" \t", pos);
    pos = line.find_first_of(" \t", pos);
    if (pos == std::string::npos) return "";
  }
  pos = line.find_first_not_of(" \t", pos);
  return pos == std::string::npos ? "" : line.substr(pos);
}

// A word of the script as a message quotes it: a long one is cut, so that
// a refused line never fills the terminal.
std::string quotedWord(const std::string& word) {
  constexpr size_t kShown = 40;
  if (word.size() <= kShown) return "'" + word + "'";
  return "'" + word.substr(0, utf8FitBytes(word, kShown)) + "...' (" + std::to_string(word.size()) + " bytes)";
}

// Parses one non-empty line; returns an error message or "".
std::string parseLine(const std::string& line, ScriptCommand& cmd) {
  auto w = words(line);
  if (!toInt(w[0], cmd.frame) || cmd.frame < 1) return "frame number expected (1 or more), got " + quotedWord(w[0]);
  if (w.size() < 2) return "command expected after the frame number";
  const std::string& verb = w[1];
  auto argc = w.size() - 2;
  if (verb == "tap") {
    if (argc == 2 && toNumber(w[2], cmd.x) && toNumber(w[3], cmd.y)) {
      cmd.kind = ScriptCommand::Kind::tapAt;
      return "";
    }
    double lone = 0;
    if (argc == 1 && !toNumber(w[2], lone)) {  // a lone number is a point missing its Y, not a name
      cmd.kind = ScriptCommand::Kind::tapNamed;
      cmd.word = w[2];
      return "";
    }
    return "tap expects X Y or NAME";
  }
  if (verb == "touch") {
    static const std::vector<std::string> phases{"began", "moved", "ended", "cancelled"};
    if (argc != 4 || std::find(phases.begin(), phases.end(), w[2]) == phases.end() || !toInt(w[3], cmd.touchId) ||
        !toNumber(w[4], cmd.x) || !toNumber(w[5], cmd.y))
      return "touch expects began|moved|ended|cancelled ID X Y";
    cmd.kind = ScriptCommand::Kind::touch;
    cmd.word = w[2];
    return "";
  }
  if (verb == "wheel") {
    if ((argc != 3 && argc != 4) || !toNumber(w[2], cmd.x) || !toNumber(w[3], cmd.y) || !toNumber(w[4], cmd.value) ||
        (argc == 4 && !toNumber(w[5], cmd.across)))
      return "wheel expects X Y NOTCHES_UP, then optionally NOTCHES_RIGHT";
    cmd.kind = ScriptCommand::Kind::wheel;
    return "";
  }
  if (verb == "tilt") {
    if (argc != 1 || !toNumber(w[2], cmd.value)) return "tilt expects one number (sideways gravity in g)";
    cmd.kind = ScriptCommand::Kind::tilt;
    return "";
  }
  if (verb == "text") {
    cmd.kind = ScriptCommand::Kind::text;
    cmd.word = restAfter(line, 2);
    if (cmd.word.empty()) return "text expects a string";
    return "";
  }
  if (verb == "key") {
    if (argc != 1 || (w[2] != "return" && w[2] != "backspace" && w[2] != "escape"))
      return "key expects return, backspace or escape";
    cmd.kind = ScriptCommand::Kind::key;
    cmd.word = w[2];
    return "";
  }
  if (verb == "app") {
    // What the window or the system would tell the app: focus lost, sent to the background and back.
    if (argc != 1 || (w[2] != "focuslost" && w[2] != "background" && w[2] != "foreground"))
      return "app expects focuslost, background or foreground";
    cmd.kind = ScriptCommand::Kind::app;
    cmd.word = w[2];
    return "";
  }
  if (verb == "screenshot" || verb == "dump") {
    cmd.kind = verb == "dump" ? ScriptCommand::Kind::dump : ScriptCommand::Kind::screenshot;
    cmd.word = restAfter(line, 2);
    if (cmd.word.empty()) return verb + " expects a file name";
    return "";
  }
  return "unknown command " + quotedWord(verb);
}

}  // namespace

ScriptParse parseScript(const std::string& text) {
  ScriptParse out;
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    // Blanks before a comment or a Windows line end belong to no file name or typed text.
    line.erase(line.find_last_not_of(" \t\r") + 1);
    if (words(line).empty()) continue;
    ScriptCommand cmd;
    cmd.line = number;
    if (auto err = parseLine(line, cmd); !err.empty()) {
      out.commands.clear();
      out.error = "line " + std::to_string(number) + ": " + err;
      return out;
    }
    out.commands.push_back(std::move(cmd));
  }
  std::stable_sort(out.commands.begin(), out.commands.end(),
                   [](const ScriptCommand& a, const ScriptCommand& b) { return a.frame < b.frame; });
  return out;
}

}  // namespace engine
