/*
 * Feeds one input through the engine or the save store, writes the result out, reads it back and
 * reports a difference as text. The save check goes through a directory on disk, the script check
 * through a string in memory. A script that survives its round trip then has its typed words
 * played into a text field, whose content must pass through the JSON of a save record.
 */
#include "fuzz_entries.h"

#include <algorithm>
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

// The name lists are built on the first call and kept for the life of the process, so later inputs
// don't pay for them again.
const Catalogues& catalogues() {
  static const Catalogues names{kz::CharacterData(kz::textTable("en")).nameList(),
                                kz::ShootballData(kz::textTable("en")).nameList()};
  return names;
}

bool sameCommand(const ScriptCommand& a, const ScriptCommand& b) {
  return a.frame == b.frame && a.kind == b.kind && a.x == b.x && a.y == b.y && a.touchId == b.touchId &&
         a.startGiven == b.startGiven && a.xStart == b.xStart && a.yStart == b.yStart && a.word == b.word &&
         a.value == b.value && a.across == b.across;
}

}  // namespace

std::string checkSaveFile(const fs::path& dir, std::string_view bytes) {
  // Whatever `dir` held is deleted, so no input sees files left by the one before.
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // the store opens it.
  std::ofstream(dir / "database.txt", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));

  engine::Storage storage(dir);
  kz::Database db(storage, catalogues().characters, catalogues().shootballs);
  kz::SaveRecord record = db.getData();
  if (!db.save(record)) return "the record it started with could not be saved";

  // A second store and database do the loading, so the comparison doesn't rest on state held by
  // the first pair.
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
  for (const auto& f : parsed.facts) written += engine::scriptFactLine(f.name, f.value) + "\n";
  for (const auto& c : cmds) {
    if (c.frame < 1 || c.line < 1) return "a command has frame or line below 1: " + engine::scriptLine(c);
    written += engine::scriptLine(c) + "\n";
  }
  engine::ScriptParse again = engine::parseScript(written);
  if (!again.ok()) return "the script written out again is refused: " + again.error + "\n" + written;
  auto sameFact = [](const engine::ScriptFact& a, const engine::ScriptFact& b) {
    return a.name == b.name && a.value == b.value;
  };
  // With both end iterators given, `std::equal` also compares lengths, so a lost or added entry
  // counts as a difference.
  if (!std::equal(cmds.begin(), cmds.end(), again.commands.begin(), again.commands.end(), sameCommand) ||
      !std::equal(parsed.facts.begin(), parsed.facts.end(), again.facts.begin(), again.facts.end(), sameFact))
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
    // `dump()` throws on invalid UTF-8, which the handler below turns into a finding.
    const nlohmann::json encoded = nlohmann::json::parse(kz::toJson(record).dump());
    if (encoded["playerName"] != field->text()) return "the typed name changed as it was encoded";
  } catch (const nlohmann::json::exception& e) {
    return std::string("the typed name cannot be encoded: ") + e.what();
  }
  return "";
}

}  // namespace kzfuzz
