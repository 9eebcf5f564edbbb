/*
 * Writes a run to a file as script lines: first the facts it started from, then steps and inputs
 * stamped with their frame. The free functions at the end turn each input into a ScriptCommand and
 * hand it to the recording that is currently open, if there is one. The expected order is open,
 * then startFrame and endFrame around each frame's input, then finish.
 */
#include "engine/recording.h"

#include <sstream>

#include "engine/base64.h"
#include "engine/log.h"
#include "engine/storage.h"

namespace engine {

namespace {

// Not owned. The latest successful open takes it over, which is why finish and the destructor
// clear it only when it still points to them.
Recording* current = nullptr;

// A save is written 64 letters a line, as mail writes base64.
constexpr size_t kSaveLetters = 64;

// Nothing is made while nothing records.
void noteCommand(ScriptCommand::Kind kind, std::string_view word, double value = 0) {
  if (!current) return;
  ScriptCommand c;
  c.kind = kind;
  c.word = word;
  c.value = value;
  current->note(std::move(c));
}

}  // namespace

// The error_code overloads make a missing file an empty result instead of an exception. An empty
// file gives an empty string, not nullopt: inserting nothing sets the fail bit on `bytes`, while
// the test is on `in`.
std::optional<std::string> saveAsFound(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) > kMostFileBytes) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in) return std::nullopt;
  return std::move(bytes).str();
}

Recording::~Recording() {
  if (current == this) current = nullptr;
}

bool Recording::open(const std::filesystem::path& file, const RunStart& start) {
  out_.open(file, std::ios::binary | std::ios::trunc);
  if (!out_) {
    log("ERROR: the recording cannot be written: " + file.string());
    return false;
  }
  file_ = file;
  out_ << "# A run of the game as it was played; replay it with --replay " << file.filename().string() << "\n";
  write(scriptFactLine("version", start.version));
  write(scriptFactLine("seed", std::to_string(start.seed)));
  write(scriptFactLine("mode", start.headless ? "headless" : "window"));
  // A save of 120 bytes makes 160 letters, so lines of 64, 64 and 32. Without a save no such line
  // is written, which keeps a new player apart from an empty save file.
  if (start.save) {
    const std::string letters = toBase64(*start.save);
    for (size_t at = 0; at < letters.size(); at += kSaveLetters)
      write(scriptFactLine("save", letters.substr(at, kSaveLetters)));
    if (letters.empty()) write(scriptFactLine("save", "="));  // a save file that was empty
  }
  out_.flush();
  // Set only once the facts are written, so that inputs land below them.
  current = this;
  log("Recording the run to " + file.string());
  return true;
}

void Recording::write(const std::string& line) {
  out_ << line << '\n';
  pending_ = true;
}

void Recording::startFrame(long long frame, double stepMs) {
  frame_ = frame;
  inFrame_ = true;
  // A step is written only when it differs from the last: steps of 16, 16 and 20 ms give lines at
  // the first and third frames. The initial -1 makes the first frame write its own.
  if (!isOpen() || stepMs == stepMs_) return;
  stepMs_ = stepMs;
  ScriptCommand step;
  step.kind = ScriptCommand::Kind::step;
  step.frame = int(frame);
  step.value = stepMs;
  write(scriptLine(step));
}

void Recording::endFrame() {
  inFrame_ = false;
  // Frames that wrote nothing skip the flush.
  if (!isOpen() || !pending_) return;
  out_.flush();
  pending_ = false;
}

void Recording::note(ScriptCommand command) {
  // After endFrame of frame 7 an input is stamped 8, and before any frame it is stamped 1.
  command.frame = int(inFrame_ ? frame_ : frame_ + 1);
  if (command.kind == ScriptCommand::Kind::touch) {
    // Most touches end where their id began: only the others say where that was.
    auto& began = touchStarts_[command.touchId];
    // If id 1 began at (100, 200), a later move with that same start leaves startGiven false; a
    // start of (90, 200) sets it. A new "began" replaces the id's old entry.
    if (command.word == "began") began = {command.x, command.y};
    command.startGiven = began != std::pair{command.xStart, command.yStart};
  }
  write(scriptLine(command));
}

std::string Recording::soFar() {
  if (!isOpen()) return "";
  // The file is read back through a second stream, so buffered lines must reach it first. The
  // closing frames line goes into the returned text alone, and the recording can go on.
  out_.flush();
  std::ifstream in(file_, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf() << scriptFactLine("frames", std::to_string(frame_)) << '\n';
  return std::move(text).str();
}

void Recording::finish() {
  if (!isOpen()) return;
  write(scriptFactLine("frames", std::to_string(frame_)));
  out_.close();
  // A failed write leaves the stream in its failed state, so this one test after closing covers
  // the earlier lines too.
  if (!out_) log("ERROR: the recording could not be finished: " + file_.string());
  if (current == this) current = nullptr;
}

void noteTouch(const TouchEvent& touch) {
  if (!current) return;
  static const char* const kPhases[] = {"began", "moved", "ended", "cancelled"};
  ScriptCommand c;
  c.kind = ScriptCommand::Kind::touch;
  // Indexed by the phase's number, so the words must keep the enum's order; note() compares
  // against "began".
  c.word = kPhases[int(touch.phase)];
  c.touchId = touch.id;
  c.x = touch.x;
  c.y = touch.y;
  c.xStart = touch.xStart;
  c.yStart = touch.yStart;
  current->note(std::move(c));
}

void noteWheel(const WheelEvent& wheel) {
  if (!current) return;
  ScriptCommand c;
  c.kind = ScriptCommand::Kind::wheel;
  c.x = wheel.x;
  c.y = wheel.y;
  c.value = wheel.dy;
  c.across = wheel.dx;
  current->note(std::move(c));
}

void noteKey(const std::string& key, bool down) {
  noteCommand(down ? ScriptCommand::Kind::keyDown : ScriptCommand::Kind::keyUp, key);
}

void noteTyped(const std::string& text) { noteCommand(ScriptCommand::Kind::text, text); }

// Uses a kind of its own, apart from the keyDown and keyUp of noteKey.
void noteFieldKey(const char* key) { noteCommand(ScriptCommand::Kind::key, key); }

void noteTilt(double gx) { noteCommand(ScriptCommand::Kind::tilt, {}, gx); }

void noteApp(const char* event) { noteCommand(ScriptCommand::Kind::app, event); }

}  // namespace engine
