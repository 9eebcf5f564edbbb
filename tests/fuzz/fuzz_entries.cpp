#include "fuzz_entries.h"

#include <algorithm>
#include <charconv>
#include <fstream>

#include "engine/runtime.h"
#include "engine/script.h"
#include "engine/textfield.h"
#include "engine/storage.h"
#include "langs/lang.h"
#include "modules/combat/characterdata.h"
#include "modules/combat/shootballdata.h"
#include "modules/core/data.h"

namespace kzfuzz {

namespace fs = std::filesystem;
using engine::ScriptCommand;

namespace {

struct Catalogues {
  std::vector<std::string> characters, shootballs;
};

const Catalogues& catalogues() {
  static const Catalogues names{kz::CharacterData(kz::textTable("en")).nameList(),
                                kz::ShootballData(kz::textTable("en")).nameList()};
  return names;
}

std::string number(double v) {
  char buf[64];
  auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
  return std::string(buf, end);
}

const char* verbOf(ScriptCommand::Kind kind) {
  switch (kind) {
    case ScriptCommand::Kind::tapAt:
    case ScriptCommand::Kind::tapNamed: return "tap";
    case ScriptCommand::Kind::touch: return "touch";
    case ScriptCommand::Kind::wheel: return "wheel";
    case ScriptCommand::Kind::tilt: return "tilt";
    case ScriptCommand::Kind::text: return "text";
    case ScriptCommand::Kind::key: return "key";
    case ScriptCommand::Kind::app: return "app";
    case ScriptCommand::Kind::screenshot: return "screenshot";
    case ScriptCommand::Kind::dump: return "dump";
  }
  return "?";
}

// The script line that gives `c`.
std::string lineOf(const ScriptCommand& c) {
  std::string args;
  switch (c.kind) {
    case ScriptCommand::Kind::tapAt: args = number(c.x) + " " + number(c.y); break;
    case ScriptCommand::Kind::touch:
      args = c.word + " " + std::to_string(c.touchId) + " " + number(c.x) + " " + number(c.y);
      break;
    case ScriptCommand::Kind::wheel:
      args = number(c.x) + " " + number(c.y) + " " + number(c.value) + " " + number(c.across);
      break;
    case ScriptCommand::Kind::tilt: args = number(c.value); break;
    default: args = c.word;
  }
  return std::to_string(c.frame) + " " + verbOf(c.kind) + " " + args;
}

bool sameCommand(const ScriptCommand& a, const ScriptCommand& b) {
  return a.frame == b.frame && a.kind == b.kind && a.x == b.x && a.y == b.y && a.touchId == b.touchId &&
         a.word == b.word && a.value == b.value && a.across == b.across;
}

}  // namespace

std::string checkSaveFile(const fs::path& dir, std::string_view bytes) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "database.txt", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));

  engine::Storage storage(dir);
  kz::Database db(storage, catalogues().characters, catalogues().shootballs);
  kz::SaveRecord record = db.getData();
  if (!db.save(record)) return "the record it started with could not be saved";

  engine::Storage again(dir);
  kz::SaveRecord back = kz::Database(again, catalogues().characters, catalogues().shootballs).getData();
  if (back == record) return "";
  return "the record changed across a save and a load:\n" + kz::toJson(record).dump() + "\n" + kz::toJson(back).dump();
}

std::string checkTypedText(const std::vector<ScriptCommand>& cmds);

std::string checkScript(std::string_view text) {
  engine::ScriptParse parsed = engine::parseScript(std::string(text));
  if (!parsed.ok()) {
    if (!parsed.commands.empty()) return "a refused script kept commands";
    if (!parsed.error.starts_with("line ")) return "the refusal names no line: " + parsed.error;
    return "";
  }
  const auto& cmds = parsed.commands;
  auto outOfOrder = [](const ScriptCommand& a, const ScriptCommand& b) {
    return a.frame != b.frame ? a.frame > b.frame : a.line > b.line;
  };
  if (std::adjacent_find(cmds.begin(), cmds.end(), outOfOrder) != cmds.end())
    return "commands are not in frame order, file order within a frame";

  std::string written;
  for (const auto& c : cmds) {
    if (c.frame < 1 || c.line < 1) return "a command has frame or line below 1: " + lineOf(c);
    written += lineOf(c) + "\n";
  }
  engine::ScriptParse again = engine::parseScript(written);
  if (!again.ok()) return "the script written out again is refused: " + again.error + "\n" + written;
  if (!std::equal(cmds.begin(), cmds.end(), again.commands.begin(), again.commands.end(), sameCommand))
    return "the script written out again parses differently:\n" + written;
  return checkTypedText(cmds);
}

// Typed text reaches the name: whatever a script types into a text field
// must leave a name that a save record encodes as it stands.
std::string checkTypedText(const std::vector<ScriptCommand>& cmds) {
  engine::Runtime rt(1);
  auto field = engine::newTextField(rt.stage(), 540, 960, 600, 100);
  field->focus();
  for (const auto& c : cmds)
    if (c.kind == ScriptCommand::Kind::text) field->type(c.word);
  kz::SaveRecord record;
  record.playerName = field->text();
  try {
    const nlohmann::json encoded = nlohmann::json::parse(kz::toJson(record).dump());
    if (encoded["playerName"] != field->text()) return "the typed name changed as it was encoded";
  } catch (const nlohmann::json::exception& e) {
    return std::string("the typed name cannot be encoded: ") + e.what();
  }
  return "";
}

}  // namespace kzfuzz
