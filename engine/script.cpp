/*
 * Turns script text into commands and facts, and turns them back into lines. parseScript strips
 * each line's comment and trailing blanks, sends known frame-0 lines to parseFact and the rest to
 * parseLine, stops at the first error, and finally sorts the commands by frame. scriptLine is the
 * reverse of parseLine: both must agree on argument order and on which words carry %XX escapes, so
 * a change to one needs the same change in the other. Nothing is shared between calls.
 */
#include "engine/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>

#include "engine/text.h"

namespace engine {

namespace {

// True only if the whole word is one finite number: "1e3" passes, while "12px", "+5" and "inf" do
// not. After a refusal `out` may already have been overwritten, as "12px" leaves 12 there.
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
  // fail() has to be asked before peek(): peeking at a stream that has already reached its end
  // sets the fail bit itself.
  return !in.fail() && in.peek() == std::char_traits<char>::eof() && std::isfinite(out);
#endif
}

// Whole words only, as in toNumber: "1.5" stops at the dot and is refused, and so is a value too
// large for an int.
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
  // Cuts from the original line instead of joining words, so blanks inside the rest survive: "3
  // text a  b" with n = 2 stops after "text", skips one blank and returns "a  b" with both spaces.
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
  std::string quoted(1, '\'');
  if (word.size() <= kShown) return quoted.append(word).append(1, '\'');
  return quoted.append(word, 0, utf8FitBytes(word, kShown)).append("...' (" + std::to_string(word.size()) + " bytes)");
}

// Only these names make a frame-0 line a fact. Any other goes on to parseLine, which refuses frame
// 0.
const char* const kFacts[] = {"version", "seed", "mode", "save", "frames"};

bool isFact(const std::string& word) { return std::find(std::begin(kFacts), std::end(kFacts), word) != std::end(kFacts); }

// A frame-0 line of a recording: one fact about the run, one word.
std::string parseFact(const std::vector<std::string>& w, ScriptFact& fact) {
  // w[1] exists because parseScript checks for a second word first. The value is taken as it
  // stands, without %XX decoding.
  if (w.size() != 3) return w[1] + " expects one word";
  fact.name = w[1];
  fact.value = w[2];
  return "";
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "%XX" is the byte XX; a '%' not followed by two hex digits is itself.
std::string decodeWord(const std::string& word) {
  std::string out;
  out.reserve(word.size());
  for (size_t i = 0; i < word.size(); ++i) {
    // The bound keeps both digits inside the word, so a "%4" at the very end stays literal. In
    // "%%41" the first '%' has no digit after it and is copied, then "%41" becomes 'A'.
    int high = i + 2 < word.size() && word[i] == '%' ? hexDigit(word[i + 1]) : -1;
    int low = high >= 0 ? hexDigit(word[i + 2]) : -1;
    if (low < 0) {
      out += word[i];
      continue;
    }
    out += char(high * 16 + low);
    // Steps over both digits, so decoded bytes are not decoded again: "%2541" gives "%41", not
    // 'A'.
    i += 2;
  }
  return out;
}

// The reverse of decodeWord. '%' is itself escaped, otherwise typed text such as "%41" would come
// back as 'A'.
std::string encodeWord(const std::string& word) {
  static const char* const kHex = "0123456789ABCDEF";
  const size_t first = word.find_first_not_of(" \t"), last = word.find_last_not_of(" \t");
  std::string out;
  for (size_t i = 0; i < word.size(); ++i) {
    // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, are not negative: they would pass
    // for control bytes and index kHex out of range.
    const auto c = static_cast<unsigned char>(word[i]);
    // Blanks at either end would be trimmed when the line is read back, so " a b " is written
    // "%20a b%20". A word of nothing but blanks has no first or last other character and is
    // escaped whole.
    const bool blankAtEnd = (c == ' ' || c == '\t') && (first == std::string::npos || i < first || i > last);
    if (c < 0x20 || c == 0x7f || c == '#' || c == '%' || blankAtEnd) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += char(c);
    }
  }
  return out;
}

// The shortest text that reads back as the same number.
std::string number(double v) {
#if defined(__cpp_lib_to_chars)
  char buf[64];
  // to_chars writes no terminating zero; the returned pointer marks the end of the text.
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
#else
  // The web build's library: 17 digits always read back the same.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
#endif
}

// Kinds that share a verb are told apart by their arguments when parsed: "tap" by X Y or a name,
// "key" by a leading down or up.
const char* verbOf(ScriptCommand::Kind kind) {
  switch (kind) {
    case ScriptCommand::Kind::tapAt:
    case ScriptCommand::Kind::tapNamed: return "tap";
    case ScriptCommand::Kind::touch: return "touch";
    case ScriptCommand::Kind::wheel: return "wheel";
    case ScriptCommand::Kind::tilt: return "tilt";
    case ScriptCommand::Kind::text: return "text";
    case ScriptCommand::Kind::key:
    case ScriptCommand::Kind::keyDown:
    case ScriptCommand::Kind::keyUp: return "key";
    case ScriptCommand::Kind::app: return "app";
    case ScriptCommand::Kind::step: return "step";
    case ScriptCommand::Kind::screen: return "screen";
    case ScriptCommand::Kind::screenshot: return "screenshot";
    case ScriptCommand::Kind::dump: return "dump";
  }
  return "?";
}

// Parses one non-empty line; returns an error message or "".
std::string parseLine(const std::string& line, ScriptCommand& cmd) {
  // There is at least one word, since parseScript skips blank lines. On an error cmd may be half
  // filled; the caller drops it.
  auto w = words(line);
  if (!toInt(w[0], cmd.frame) || cmd.frame < 1) return "frame number expected (1 or more), got " + quotedWord(w[0]);
  if (w.size() < 2) return "command expected after the frame number";
  const std::string& verb = w[1];
  // Cannot wrap below zero, as fewer than two words were refused above. Each branch tests argc
  // before it reads w[2] and beyond, so the order of its conditions matters.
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
    // Set before the check because the check uses it: six arguments carry the starting point, and
    // only then are w[6] and w[7] read.
    cmd.startGiven = argc == 6;
    if ((argc != 4 && argc != 6) || std::find(phases.begin(), phases.end(), w[2]) == phases.end() ||
        !toInt(w[3], cmd.touchId) || !toNumber(w[4], cmd.x) || !toNumber(w[5], cmd.y) ||
        (cmd.startGiven && (!toNumber(w[6], cmd.xStart) || !toNumber(w[7], cmd.yStart))))
      return "touch expects began|moved|ended|cancelled ID X Y [XSTART YSTART]";
    cmd.kind = ScriptCommand::Kind::touch;
    cmd.word = w[2];
    return "";
  }
  if (verb == "wheel") {
    // With three arguments `across` keeps its default of 0.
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
    // Decoded only after the leading blanks are skipped, so an escaped one is kept: "5 text %20hi"
    // types " hi".
    cmd.word = decodeWord(restAfter(line, 2));
    if (cmd.word.empty()) return "text expects a string";
    return "";
  }
  if (verb == "key") {
    // A bare "key down" has one argument, so it falls through to the usage message below.
    if (argc >= 2 && (w[2] == "down" || w[2] == "up")) {
      // One edge of any key, as a window sends it; the name may hold blanks ("left shift").
      cmd.kind = w[2] == "down" ? ScriptCommand::Kind::keyDown : ScriptCommand::Kind::keyUp;
      cmd.word = decodeWord(restAfter(line, 3));
      return cmd.word.empty() ? "key " + w[2] + " expects a key's name" : "";
    }
    if (argc != 1 || (w[2] != "return" && w[2] != "backspace" && w[2] != "escape"))
      return "key expects return, backspace, escape, or down|up NAME";
    cmd.kind = ScriptCommand::Kind::key;
    cmd.word = w[2];
    return "";
  }
  if (verb == "step") {
    // A length of 0 is accepted; NaN and infinity were already refused by toNumber.
    if (argc != 1 || !toNumber(w[2], cmd.value) || cmd.value < 0) return "step expects the frame's length in ms (0 or more)";
    cmd.kind = ScriptCommand::Kind::step;
    return "";
  }
  if (verb == "screen") {
    // The headless screen's size from this frame on: a phone turned, a window resized.
    constexpr double kLargest = 8192;
    if (argc != 2 || !toNumber(w[2], cmd.x) || !toNumber(w[3], cmd.y) || cmd.x < 1 || cmd.y < 1 || cmd.x > kLargest ||
        cmd.y > kLargest)
      return "screen expects WIDTH HEIGHT in pixels, from 1 to 8192";
    cmd.kind = ScriptCommand::Kind::screen;
    return "";
  }
  if (verb == "app") {
    // What the window or the system would tell the app: focus lost, sent to the background and back.
    // A window also says it is hidden (minimised) and shown again.
    static const std::vector<std::string> events{"focuslost", "background", "foreground", "hidden", "shown"};
    if (argc != 1 || std::find(events.begin(), events.end(), w[2]) == events.end())
      return "app expects focuslost, background, foreground, hidden or shown";
    cmd.kind = ScriptCommand::Kind::app;
    cmd.word = w[2];
    return "";
  }
  if (verb == "screenshot" || verb == "dump") {
    cmd.kind = verb == "dump" ? ScriptCommand::Kind::dump : ScriptCommand::Kind::screenshot;
    // A file name may hold blanks but is not decoded: "%20" stays those three characters.
    cmd.word = restAfter(line, 2);
    if (cmd.word.empty()) return verb + " expects a file name";
    return "";
  }
  return "unknown command " + quotedWord(verb);
}

}  // namespace

std::string scriptLine(const ScriptCommand& c) {
  std::string line = std::to_string(c.frame);
  auto add = [&line](std::string_view word) {
    line += ' ';
    line += word;
  };
  add(verbOf(c.kind));
  switch (c.kind) {
    case ScriptCommand::Kind::tapAt:
    case ScriptCommand::Kind::screen:
      add(number(c.x));
      add(number(c.y));
      break;
    case ScriptCommand::Kind::touch:
      add(c.word);
      add(std::to_string(c.touchId));
      add(number(c.x));
      add(number(c.y));
      // Writes four or six arguments to match, so that reading the line back restores startGiven
      // too.
      if (c.startGiven) {
        add(number(c.xStart));
        add(number(c.yStart));
      }
      break;
    case ScriptCommand::Kind::wheel:
      add(number(c.x));
      add(number(c.y));
      add(number(c.value));
      // Written even when 0, which parseLine accepts as the four-argument form.
      add(number(c.across));
      break;
    case ScriptCommand::Kind::tilt:
    case ScriptCommand::Kind::step: add(number(c.value)); break;
    case ScriptCommand::Kind::text: add(encodeWord(c.word)); break;
    case ScriptCommand::Kind::keyDown:
    case ScriptCommand::Kind::keyUp:
      add(c.kind == ScriptCommand::Kind::keyDown ? "down" : "up");
      add(encodeWord(c.word));
      break;
    // Named taps, plain keys, app events and file names go out unescaped, because parseLine does
    // not decode them. A new kind that carries numbers needs its own case, or they would be lost
    // here.
    default: add(c.word);
  }
  return line;
}

// Nothing is escaped, so a value reads back only if it is a single word without '#'.
std::string scriptFactLine(const std::string& name, const std::string& value) { return "0 " + name + " " + value; }

ScriptParse parseScript(const std::string& text) {
  ScriptParse out;
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    // Counts blank and comment lines too, so messages give the line's place in the text.
    ++number;
    // Cuts at the first '#' wherever it stands, even within typed text, which is why encodeWord
    // writes it as "%23".
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    // Blanks before a comment or a Windows line end belong to no file name or typed text.
    line.erase(line.find_last_not_of(" \t\r") + 1);
    if (words(line).empty()) continue;
    ScriptCommand cmd;
    cmd.line = number;
    auto err = std::string();
    if (auto w = words(line); w[0] == "0" && w.size() > 1 && isFact(w[1])) {
      ScriptFact fact;
      fact.line = number;
      err = parseFact(w, fact);
      if (err.empty()) {
        out.facts.push_back(std::move(fact));
        continue;
      }
    } else {
      err = parseLine(line, cmd);
    }
    if (!err.empty()) {
      // A refused script yields no commands at all, so a caller cannot run its first half by
      // mistake.
      out.commands.clear();
      out.error = "line " + std::to_string(number) + ": " + err;
      return out;
    }
    out.commands.push_back(std::move(cmd));
  }
  // Lines may come in any frame order. Frames 3, 1, 3 become 1, 3, 3 with the two 3s as written;
  // an unstable sort could swap them, say a touch's "began" and "ended".
  std::stable_sort(out.commands.begin(), out.commands.end(),
                   [](const ScriptCommand& a, const ScriptCommand& b) { return a.frame < b.frame; });
  return out;
}

}  // namespace engine
