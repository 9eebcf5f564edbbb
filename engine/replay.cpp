/*
 * Turns a recording back into something playable: the text goes through parseScript, its facts are
 * checked and copied into the run's start, and its commands are moved across. Before playing, a
 * data directory is made ready with the recorded save in it. Problems come back as text, an empty
 * string meaning success.
 */
#include "engine/replay.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "engine/base64.h"

namespace engine {

namespace {

// The whole string must be used up: "12x" stops early, "-3" is below zero and a number too big for
// long long sets ec, so each is refused.
bool wholeNumber(const std::string& s, long long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && out >= 0;
}

// The run's facts, each checked; an error message or "".
std::string readFacts(const std::vector<ScriptFact>& facts, Replay& replay) {
  bool version = false, seed = false, mode = false;
  std::string save;
  for (const ScriptFact& f : facts) {
    const std::string at = "line " + std::to_string(f.line) + ": ";
    long long n = 0;
    if (f.name == "version") {
      replay.start.version = f.value;
      version = true;
    } else if (f.name == "seed") {
      if (!wholeNumber(f.value, n)) return at + "seed expects a whole number";
      replay.start.seed = uint64_t(n);
      seed = true;
    } else if (f.name == "mode") {
      if (f.value != "window" && f.value != "headless") return at + "mode expects window or headless";
      replay.start.headless = f.value == "headless";
      mode = true;
    } else if (f.name == "save") {
      save += f.value;
    } else if (f.name == "frames") {
      if (!wholeNumber(f.value, n) || n < 1) return at + "frames expects a whole number of 1 or more";
      replay.frames = n;
    }
  }
  if (!version || !seed || !mode) return "not a recording: it lacks its version, seed or mode";
  // Several save facts are joined before decoding. A lone "=" gives a save that exists but is
  // empty; no save fact leaves start.save unset.
  if (save == "=") {
    replay.start.save = "";
  } else if (!save.empty()) {
    replay.start.save = fromBase64(save);
    if (!replay.start.save) return "its save is not base64";
  }
  return "";
}

}  // namespace

ReplayRead readReplay(const std::filesystem::path& file) {
  ReplayRead r;
  std::error_code ec;
  std::ifstream in(file, std::ios::binary);
  if (!in || std::filesystem::is_directory(file, ec)) {
    r.error = "cannot read (not a file)";
    return r;
  }
  std::stringstream text;
  text << in.rdbuf();
  ScriptParse parsed = parseScript(text.str());
  if (!parsed.ok()) {
    r.error = parsed.error;
    return r;
  }
  r.error = readFacts(parsed.facts, r.replay);
  r.replay.commands = std::move(parsed.commands);
  // Without a frames fact the count is still -1, so the last command's frame ends the run; with no
  // commands either, it stays -1.
  if (r.replay.frames < 0 && !r.replay.commands.empty()) r.replay.frames = r.replay.commands.back().frame;
  return r;
}

std::string prepareReplayDir(const std::filesystem::path& dir, const std::string& saveFile, const RunStart& start) {
  std::error_code ec;
  const auto save = dir / (saveFile.empty() ? "save" : saveFile);
  // exists follows links, so is_symlink is what catches a dangling one.
  if (std::filesystem::exists(save, ec) || std::filesystem::is_symlink(save, ec))
    return dir.string() + " holds a save already: a replay plays in a directory of its own";
  std::filesystem::create_directories(dir, ec);
  if (ec) return "cannot make " + dir.string() + ": " + ec.message();
  if (!start.save || saveFile.empty()) return "";
  std::ofstream out(save, std::ios::binary);
  out.write(start.save->data(), std::streamsize(start.save->size()));
  // Closing flushes, so a late write failure shows in the stream before it is tested.
  out.close();
  return out ? "" : "cannot write the recorded save to " + save.string();
}

}  // namespace engine
