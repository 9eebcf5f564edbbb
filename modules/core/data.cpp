/*
 * Reads, repairs and writes the player's save record. Database::getData claims the storage, loads
 * the stored JSON and takes one of three ways: a new record, migrateRecord for another version, or
 * readCurrent for the present one. The last two bring values into range and drop unknown members
 * that are too big; what had to be changed is logged and marks the file as foreign. Database::save
 * copies a foreign file aside before writing over it, so the claim and the load must come before
 * the first save.
 */
#include "modules/core/data.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/log.h"
#include "engine/text.h"

namespace kz {

using nlohmann::json;

namespace {

const char* kCabinet = "database";
const char* kKey = "data";

// Numbers count from 1, and one out of range takes the nearest end: of 12 levels, 0 gives the
// first and 13 the last. The array must not be empty.
template <class Array>
auto& clampedAt(Array& a, int n) {
  return a[size_t(std::clamp(n, 1, int(a.size())) - 1)];
}

// Reading a stored record: each reader takes the stored value when it has
// the right type, else keeps the default and notes the member.
struct Reader {
  // Held by reference, so the JSON must outlive the reader; the nested readers for levels, waves
  // and skills point into the same document.
  const json& obj;
  // May be null, and then nothing is noted.
  std::vector<std::string>* problems;
  std::string prefix;

  void note(const std::string& key) const {
    if (problems) problems->push_back(prefix + key);
  }
  const json* find(const std::string& key) const {
    // A stored value that is no object reads as one that lacks every member, so all defaults stay.
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
  }
  void read(const std::string& key, bool& out) const {
    const json* v = find(key);
    if (v && v->is_boolean()) out = v->get<bool>();
    else note(key);
  }
  void read(const std::string& key, double& out) const {
    const json* v = find(key);
    if (v && v->is_number() && std::isfinite(v->get<double>())) out = v->get<double>();
    else note(key);
  }
  void read(const std::string& key, int& out) const {
    const json* v = find(key);
    // Past what an int holds is held at ±2e9 here, and to its own range later.
    if (v && v->is_number() && std::isfinite(v->get<double>()))
      out = int(std::lround(std::clamp(v->get<double>(), -2e9, 2e9)));
    else note(key);
  }
  void read(const std::string& key, std::string& out) const {
    const json* v = find(key);
    if (v && v->is_string()) out = v->get<std::string>();
    else note(key);
  }
  // An entry of the wrong type takes its default in place: the new record's
  // value for the name, else not owned and none spare.
  template <class T>
  void readMap(const std::string& key, std::map<std::string, T>& out,
               const std::map<std::string, T>& defaults) const {
    // A missing map leaves `out` alone and notes the bare key, which is what readCurrent looks for
    // to put in the new record's map.
    const json* v = find(key);
    if (!v || !v->is_object()) {
      note(key);
      return;
    }
    // Built apart and moved in at the end, so a present map replaces `out` whole. Names it lacks
    // are not taken from `defaults`.
    std::map<std::string, T> read;
    for (auto it = v->begin(); it != v->end(); ++it) {
      bool ok = std::is_same_v<T, bool> ? it->is_boolean() : it->is_number();
      if (!ok) {
        // Noted with its map, as in "characters.Quna", so it cannot be mistaken for the whole map
        // being unusable.
        note(key + "." + it.key());
        auto def = defaults.find(it.key());
        read[it.key()] = def == defaults.end() ? T{} : def->second;
      } else if constexpr (std::is_same_v<T, bool>) {
        read[it.key()] = it->template get<bool>();
      } else {
        // Clamped before rounding, because a value past the range of an int could not be
        // converted: 5e12 becomes 2000000000.
        read[it.key()] = int(std::lround(std::clamp(it->template get<double>(), -2e9, 2e9)));
      }
    }
    out = std::move(read);
  }
};

// Levels and waves are matched by position. One that is missing or no object is noted once as a
// whole and keeps its defaults, while the others are still read; entries past the array's size are
// ignored.
void readLevels(const Reader& r, std::array<LevelRecord, 12>& levels) {
  const json* v = r.find("levels");
  if (!v || !v->is_array()) {
    r.note("levels");
    return;
  }
  for (size_t i = 0; i < levels.size(); ++i) {
    std::string name = "levels[" + std::to_string(i + 1) + "]";
    if (i >= v->size() || !(*v)[i].is_object()) {
      r.note(name);
      continue;
    }
    Reader lr{(*v)[i], r.problems, name + "."};
    lr.read("active", levels[i].active);
    lr.read("passed", levels[i].passed);
    const json* waves = lr.find("waves");
    if (!waves || !waves->is_array()) {
      lr.note("waves");
      continue;
    }
    for (size_t w = 0; w < 5; ++w) {
      std::string wn = name + ".waves[" + std::to_string(w + 1) + "]";
      if (w >= waves->size() || !(*waves)[w].is_object()) {
        // Noted through `r`, not `lr`, since `wn` already carries the level's name; `lr` would put
        // it in front a second time.
        r.note(wn);
        continue;
      }
      Reader wr{(*waves)[w], r.problems, wn + "."};
      wr.read("active", levels[i].waves[w].active);
      wr.read("passed", levels[i].waves[w].passed);
    }
  }
}

void readSkills(const Reader& r, std::array<SavedSkill, 16>& skills) {
  const json* v = r.find("skills");
  if (!v || !v->is_array()) {
    r.note("skills");
    return;
  }
  for (size_t i = 0; i < skills.size(); ++i) {
    std::string name = "skills[" + std::to_string(i + 1) + "]";
    if (i >= v->size() || !(*v)[i].is_object()) {
      r.note(name);
      continue;
    }
    Reader sr{(*v)[i], r.problems, name + "."};
    sr.read("level", skills[i].level);
    // Only skills 9 to 16 store `evolved`, and toJson writes it for the same ones. Reading it for
    // the first eight would note a problem in each save.
    if (i >= 8) sr.read("evolved", skills[i].evolved);
  }
}

void readSelected(const Reader& r, std::array<int, 3>& selected) {
  const json* v = r.find("selectedSkills");
  if (!v || !v->is_array()) {
    r.note("selectedSkills");
    return;
  }
  for (size_t i = 0; i < 3; ++i) {
    if (i < v->size() && (*v)[i].is_number() && std::isfinite((*v)[i].get<double>()))
      selected[i] = int(std::lround(std::clamp((*v)[i].get<double>(), -2e9, 2e9)));
    else
      r.note("selectedSkills[" + std::to_string(i + 1) + "]");
  }
}

// Has to match the members that toJson writes. A stored member not listed here lands in `unknown`,
// counts against the room for unknown members and is written back with the next save.
const std::vector<std::string> kKnownKeys{
    "version",    "reset",       "controller",   "soundVolume", "musicVolume",    "muteMusic",    "muteSound",
    "bonusLuck",  "curLang",     "playerName",   "curLevel",    "curXP",          "upgradePoint", "korvelCoin",
    "levels",     "skills",      "selectedSkills", "storage",   "curCharacter",   "characters",   "curShootball",
    "shootballs"};

// Fills in every catalogue name the maps lack with its new-record value.
void completeMaps(SaveRecord& r, const SaveRecord& fresh) {
  // try_emplace leaves an entry that is already there as it is, so stored ownership and counts win
  // over the new record's.
  for (auto& [name, owned] : fresh.characters) r.characters.try_emplace(name, owned);
  for (auto& [name, owned] : fresh.shootballs) r.shootballs.try_emplace(name, owned);
  for (auto& [name, count] : fresh.storage) r.storage.try_emplace(name, count);
}

}  // namespace

WaveRecord& LevelRecord::wave(int n) { return clampedAt(waves, n); }
const WaveRecord& LevelRecord::wave(int n) const { return clampedAt(waves, n); }
LevelRecord& SaveRecord::level(int n) { return clampedAt(levels, n); }
const LevelRecord& SaveRecord::level(int n) const { return clampedAt(levels, n); }
SavedSkill& SaveRecord::skill(int id) { return clampedAt(skills, id); }
const SavedSkill& SaveRecord::skill(int id) const { return clampedAt(skills, id); }

// A name the map lacks counts as not owned. The lookup uses find, so asking about a name adds no
// entry to the save.
bool SaveRecord::owns(const std::map<std::string, bool>& owned, const std::string& name) const {
  auto it = owned.find(name);
  return it != owned.end() && it->second;
}

int SaveRecord::spare(const std::string& name) const {
  auto it = storage.find(name);
  return it == storage.end() ? 0 : it->second;
}

// The first wave of each level is open from the start, but only the first level is, so opening a
// level later needs no change to its waves. The storage has one count per name: a character and a
// shootball of the same name share it.
SaveRecord newRecord(const std::vector<std::string>& characterNames, const std::vector<std::string>& shootballNames) {
  SaveRecord r;
  for (auto& level : r.levels) level.waves[0].active = true;
  r.levels[0].active = true;
  r.skills[15] = {1, true};
  for (auto& n : characterNames) {
    r.characters[n] = false;
    r.storage[n] = 0;
  }
  for (auto& n : shootballNames) {
    r.shootballs[n] = false;
    r.storage[n] = 0;
  }
  // These three are owned whatever the catalogues hold, since the index adds a name that is not
  // there yet.
  r.characters["Vill M"] = true;
  r.characters["Vill F"] = true;
  r.shootballs["Sampli"] = true;
  return r;
}

json toJson(const SaveRecord& r) {
  json levels = json::array();
  for (auto& l : r.levels) {
    json waves = json::array();
    for (auto& w : l.waves) waves.push_back({{"active", w.active}, {"passed", w.passed}});
    levels.push_back({{"active", l.active}, {"passed", l.passed}, {"waves", waves}});
  }
  json skills = json::array();
  for (size_t i = 0; i < r.skills.size(); ++i) {
    json s{{"level", r.skills[i].level}};
    if (i >= 8) s["evolved"] = r.skills[i].evolved;
    skills.push_back(s);
  }
  // The unknown members go in first and the known ones over them, so a stale unknown member can't
  // replace a value of the record.
  json out = r.unknown.is_object() ? r.unknown : json::object();
  out.update({{"version", r.version},
              {"reset", r.reset},
              {"controller", r.controller},
              {"soundVolume", r.soundVolume},
              {"musicVolume", r.musicVolume},
              {"muteMusic", r.muteMusic},
              {"muteSound", r.muteSound},
              {"bonusLuck", r.bonusLuck},
              {"curLang", r.curLang},
              {"playerName", r.playerName},
              {"curLevel", r.curLevel},
              {"curXP", r.curXP},
              {"upgradePoint", r.upgradePoint},
              {"korvelCoin", r.korvelCoin},
              {"levels", levels},
              {"skills", skills},
              {"selectedSkills", r.selectedSkills},
              {"storage", r.storage},
              {"curCharacter", r.curCharacter},
              {"characters", r.characters},
              {"curShootball", r.curShootball},
              {"shootballs", r.shootballs}});
  return out;
}

// Never fails as a whole: each member that can't be read keeps its default and is noted in
// `problems`, if given. `defaults` serves only for single bad entries of the three maps.
SaveRecord fromJson(const json& stored, std::vector<std::string>* problems, const SaveRecord& defaults) {
  SaveRecord r;
  // Defaults of a new record for members that cannot be read. The maps
  // default to empty here; a missing map is completed by the caller's rules.
  for (auto& level : r.levels) level.waves[0].active = true;
  r.levels[0].active = true;
  r.skills[15] = {1, true};
  Reader rd{stored, problems, ""};
  rd.read("version", r.version);
  rd.read("reset", r.reset);
  rd.read("controller", r.controller);
  rd.read("soundVolume", r.soundVolume);
  rd.read("musicVolume", r.musicVolume);
  rd.read("muteMusic", r.muteMusic);
  rd.read("muteSound", r.muteSound);
  rd.read("bonusLuck", r.bonusLuck);
  rd.read("curLang", r.curLang);
  rd.read("playerName", r.playerName);
  rd.read("curLevel", r.curLevel);
  rd.read("curXP", r.curXP);
  rd.read("upgradePoint", r.upgradePoint);
  rd.read("korvelCoin", r.korvelCoin);
  readLevels(rd, r.levels);
  readSkills(rd, r.skills);
  readSelected(rd, r.selectedSkills);
  rd.readMap("storage", r.storage, defaults.storage);
  rd.read("curCharacter", r.curCharacter);
  rd.readMap("characters", r.characters, defaults.characters);
  rd.read("curShootball", r.curShootball);
  rd.readMap("shootballs", r.shootballs, defaults.shootballs);
  // Members of other layouts are carried along as they are, so that toJson can write them back.
  if (stored.is_object())
    for (auto it = stored.begin(); it != stored.end(); ++it)
      if (std::find(kKnownKeys.begin(), kKnownKeys.end(), it.key()) == kKnownKeys.end()) r.unknown[it.key()] = *it;
  return r;
}

// The position is the key: entry i of an old list belongs to name i here. Reordering or inserting
// names would hand the old progress to the wrong characters, and readOldLists relies on there
// being 22.
const std::vector<std::string>& oldCharacterOrder() {
  static const std::vector<std::string> order{"Vill M", "Vill F", "Cloyn",  "Dugoo",  "Hoftin",   "Ivyer",
                                              "Lizzey", "Loizey", "Museu",  "Nil",    "Yutro",    "Bloyn",
                                              "Elsyo",  "Jombe",  "Poptal", "Ricon",  "Risoe",    "Tetsy",
                                              "Yasez",  "Yusony", "Janisero", "Quna"};
  return order;
}

namespace {

// The collection as the "2.3" layout kept it: lists in the old character
// order and the shootball catalogue's order, storage counts of both in one list.
void readOldLists(const json& old, SaveRecord& r, const std::vector<std::string>& shootballNames) {
  // A member that is missing or no array gives an empty list, so its loop below does nothing. That
  // lets migrateRecord call this on a save that holds maps.
  auto list = [&](const char* key) { return old.contains(key) && old[key].is_array() ? old[key] : json::array(); };
  json chars = list("characters"), balls = list("shootballs"), store = list("storage");
  const auto& names = oldCharacterOrder();
  // Stops at the shorter of the two lists. An entry of the wrong type is skipped, and completeMaps
  // fills that name in later.
  for (size_t i = 0; i < names.size() && i < chars.size(); ++i)
    if (chars[i].is_boolean()) r.characters[names[i]] = chars[i].get<bool>();
  for (size_t i = 0; i < shootballNames.size() && i < balls.size(); ++i)
    if (balls[i].is_boolean()) r.shootballs[shootballNames[i]] = balls[i].get<bool>();
  auto count = [](const json& v) { return int(std::lround(std::clamp(v.get<double>(), -2e9, 2e9))); };
  // The first 22 counts are the characters', the rest the shootballs': index 25 is the count of
  // the fourth shootball name.
  for (size_t i = 0; i < names.size() && i < store.size(); ++i)
    if (store[i].is_number()) r.storage[names[i]] = count(store[i]);
  // A shootball that shares its name with an old character overwrites that count.
  for (size_t i = 0; i < shootballNames.size() && 22 + i < store.size(); ++i)
    if (store[22 + i].is_number()) r.storage[shootballNames[i]] = count(store[22 + i]);
}

}  // namespace

SaveRecord migrateRecord(const json& old, const std::vector<std::string>& characterNames,
                         const std::vector<std::string>& shootballNames) {
  // Settings and progress come over as they are; the collection maps are rebuilt.
  json copied = json::object();
  // The three collection members are held back because they may be lists, which fromJson would
  // only note as unusable.
  if (old.is_object())
    for (auto it = old.begin(); it != old.end(); ++it)
      if (it.key() != "characters" && it.key() != "shootballs" && it.key() != "storage") copied[it.key()] = *it;
  // Collected only to be dropped: the caller isn't told which members of an old save took their
  // defaults.
  std::vector<std::string> ignored;
  SaveRecord r = fromJson(copied, &ignored);
  // With the present version set, the record goes through readCurrent the next time it is loaded.
  r.version = kDataVersion;
  r.reset = false;
  r.bonusLuck = 0;
  r.characters.clear();
  r.shootballs.clear();
  r.storage.clear();
  // Unknown members of another layout are not carried over, unlike those fromJson finds in a
  // present record.
  r.unknown = json::object();

  // Whatever the version says, a collection is read by its shape: lists as
  // the "2.3" layout had them, maps as they are now. Every entry that can be
  // read comes over; one of the wrong type takes the new record's value.
  const SaveRecord fresh = newRecord(characterNames, shootballNames);
  if (old.is_object()) {
    // Each collection is handled by its own shape, so a save with `characters` as a list and
    // `storage` as a map still brings both over.
    readOldLists(old, r, shootballNames);
    Reader rd{old, &ignored, ""};
    if (old.contains("characters") && old["characters"].is_object())
      rd.readMap("characters", r.characters, fresh.characters);
    if (old.contains("shootballs") && old["shootballs"].is_object())
      rd.readMap("shootballs", r.shootballs, fresh.shootballs);
    if (old.contains("storage") && old["storage"].is_object()) rd.readMap("storage", r.storage, fresh.storage);
  }
  // Comes last, so it only adds the catalogue names that neither lists nor maps gave.
  completeMaps(r, fresh);
  return r;
}

// ---------------------------------------------------------------- Ranges

namespace {

// The most of a count or a sum of points the game can hold and still add to.
constexpr int kMostCount = 1'000'000'000;
// Below 2^53, about 9e15, up to which a double still holds every whole number, so adding 1 is not
// lost.
constexpr double kMostPoints = 1e15;
constexpr double kMostLuck = 1e6;
constexpr size_t kNameBytes = 12;
constexpr int kMostLevel = 75;
constexpr int kSkillCount = 16;

// A value in range passes without a word; any other is moved to the nearer end and reported. A
// soundVolume of 250 becomes 100, and -3 becomes 0.
template <class T>
void holdTo(T& value, T low, T high, const std::string& member, std::vector<std::string>& problems) {
  if (value >= low && value <= high) return;
  value = std::clamp(value, low, high);
  problems.push_back("save member " + member + " beyond its range, held to " + nlohmann::json(value).dump());
}

}  // namespace

// Changes the record in place and adds one line to `problems` for each value it had to change.
// curLevel is held before curXP because it then serves as an index into the level table.
void holdToRange(SaveRecord& r, const RecordBounds& bounds, std::vector<std::string>& problems) {
  // Counted in bytes, not characters: a name in two-byte letters has room for six.
  if (r.playerName.size() > kNameBytes) {
    r.playerName.resize(engine::utf8FitBytes(r.playerName, kNameBytes));
    problems.push_back("save member playerName longer than " + std::to_string(kNameBytes) + " bytes, cut to " +
                       r.playerName);
  }
  holdTo(r.curLevel, 1, kMostLevel, "curLevel", problems);
  holdTo(r.soundVolume, 0.0, 100.0, "soundVolume", problems);
  holdTo(r.musicVolume, 0.0, 100.0, "musicVolume", problems);
  for (size_t i = 0; i < r.skills.size(); ++i) {
    // The limits go by position; a skill past the end of the list is held only to the general
    // count.
    int most = i < bounds.skillMaxLevels.size() ? bounds.skillMaxLevels[i] : kMostCount;
    holdTo(r.skills[i].level, 0, most, "skills[" + std::to_string(i + 1) + "].level", problems);
  }
  for (size_t i = 0; i < r.selectedSkills.size(); ++i) {
    int& id = r.selectedSkills[i];
    // 0 is an empty slot and 1 to 16 are skills. Any other id empties the slot, since clamping it
    // would select a skill the player did not choose: 18 would turn into 16.
    if (id >= 0 && id <= kSkillCount) continue;
    problems.push_back("save member selectedSkills[" + std::to_string(i + 1) + "] holds no skill (" +
                       std::to_string(id) + "), emptied");
    id = 0;
  }
  holdTo(r.upgradePoint, 0, kMostCount, "upgradePoint", problems);
  holdTo(r.curXP, 0.0, kMostPoints, "curXP", problems);
  // A level claimed without its experience would show a negative progress.
  if (size_t(r.curLevel) <= bounds.levelXP.size() && r.curXP < bounds.levelXP[size_t(r.curLevel) - 1]) {
    // Level n starts at levelXP[n - 1]. If level 5 starts at 900 points, a record at level 5 with
    // 300 is raised to 900; the level itself stays. A level past the table is not checked.
    r.curXP = bounds.levelXP[size_t(r.curLevel) - 1];
    problems.push_back("save member curXP short of level " + std::to_string(r.curLevel) + ", raised to " +
                       nlohmann::json(r.curXP).dump());
  }
  holdTo(r.korvelCoin, 0.0, kMostPoints, "korvelCoin", problems);
  holdTo(r.bonusLuck, 0.0, kMostLuck, "bonusLuck", problems);
  for (auto& [name, count] : r.storage) holdTo(count, 0, kMostCount, "storage." + name, problems);
}

// ---------------------------------------------------------------- Unknown members

namespace {

// What is left of the room for unknown members, and what did not fit.
struct UnknownRoom {
  // Shared by all the places that dropLargeUnknowns goes through.
  size_t left = kMostUnknownBytes;
  size_t dropped = 0, droppedBytes = 0;
  std::string firstDropped;

  // A member has to pass its own limit and fit in what is left. A refused one takes no room, so a
  // smaller one after it may still be kept: with 100 bytes left, one of 150 is dropped and one of
  // 40 can stay, leaving 60.
  bool fits(const std::string& name, size_t bytes) {
    if (bytes <= kMostUnknownMember && bytes <= left) {
      left -= bytes;
      return true;
    }
    if (dropped++ == 0) firstDropped = name;
    droppedBytes += bytes;
    return false;
  }
  // One line for a place, then the count starts again.
  void report(const std::string& place, std::vector<std::string>& problems) {
    if (dropped > 0)
      problems.push_back("database.txt: " + std::to_string(dropped) + " unknown " + place + " (" +
                         std::to_string(droppedBytes) + " bytes, the first \"" + firstDropped +
                         "\") too big to keep, dropped from the save");
    // `left` is not reset, so the next place has only the room the earlier ones did not use.
    dropped = droppedBytes = 0;
  }
};

void keepSmallMembers(json& object, UnknownRoom& room) {
  if (!object.is_object()) return;
  // Measured as the key plus the value's JSON text. erase returns the next member, so the loop
  // moves on either way.
  for (auto it = object.begin(); it != object.end();)
    it = room.fits(it.key(), it.key().size() + it->dump().size()) ? std::next(it) : object.erase(it);
}

// Catalogue names are kept without taking room, since the test for them comes before `fits`. An
// unknown name of 20 bytes costs 36.
template <class T>
void keepSmallNames(std::map<std::string, T>& map, const std::set<std::string>& known, UnknownRoom& room) {
  constexpr size_t kEntryBytes = 16;  // quotes, colon, comma and a value
  std::erase_if(map, [&](const auto& entry) {
    return !known.contains(entry.first) && !room.fits(entry.first, entry.first.size() + kEntryBytes);
  });
}

}  // namespace

// The order of the calls is the order of precedence: unknown members of the record first, then
// names in the three maps, then what lies beside the record in the file. When room runs short, the
// later places lose first.
void dropLargeUnknowns(SaveRecord& r, json& beside, const std::vector<std::string>& characterNames,
                       const std::vector<std::string>& shootballNames, std::vector<std::string>& problems) {
  UnknownRoom room;
  keepSmallMembers(r.unknown, room);
  room.report("members of data", problems);
  const std::set<std::string> characters(characterNames.begin(), characterNames.end());
  const std::set<std::string> shootballs(shootballNames.begin(), shootballNames.end());
  keepSmallNames(r.characters, characters, room);
  room.report("names in characters", problems);
  keepSmallNames(r.shootballs, shootballs, room);
  room.report("names in shootballs", problems);
  // The storage counts characters and shootballs alike, so a name from either catalogue is known
  // here.
  std::set<std::string> items = characters;
  items.insert(shootballs.begin(), shootballs.end());
  keepSmallNames(r.storage, items, room);
  room.report("names in storage", problems);
  keepSmallMembers(beside, room);
  room.report("members beside data", problems);
}

// ---------------------------------------------------------------- Database

Database::Database(engine::Storage& storage, std::vector<std::string> characterNames,
                   std::vector<std::string> shootballNames, RecordBounds bounds)
    : storage_(storage),
      cNames_(std::move(characterNames)),
      sNames_(std::move(shootballNames)),
      bounds_(std::move(bounds)) {}

bool Database::createDatabase() {
  bool ok = storage_.createCabinet(kCabinet);
  engine::log(ok ? "Database created!" : "ERROR: Database could not created!");
  return ok;
}

// Returns whether the record reached the disk. A failure is not final, as the next call tries
// again; `elsewhere` is, because this method returns before it could change it.
bool Database::save(const SaveRecord& record) {
  if (saving_ == Saving::elsewhere) return false;  // said once, at the start
  // Has to come before the write: once the file is overwritten there is nothing left to copy
  // aside.
  bool ok = keepForeignFile();
  if (ok) {
    storage_.set(kCabinet, kKey, toJson(record));
    ok = storage_.save(kCabinet);
  }
  engine::log(ok ? "Database saved!" : "ERROR: Database could not saved!");
  saving_ = ok ? Saving::works : Saving::fails;
  return ok;
}

// A file this game did not write as it stands (broken, of another layout,
// hand-edited) is kept beside it before the first save writes over it. Until
// that copy is on disk nothing is written over the file.
bool Database::keepForeignFile() {
  if (!foreignFile_) return true;
  auto file = storage_.fileOf(kCabinet);
  std::error_code ec;
  // symlink_status looks at the link itself, so a link whose target is gone still counts as a file
  // to keep. If the check fails for another reason, the type is not `not_found` and the copy is
  // tried.
  if (std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found) {
    foreignFile_ = false;  // gone meanwhile: nothing left to keep
    return true;
  }
  engine::KeptCopy kept = engine::keepAside(file);
  if (kept.name.empty()) {
    // foreignFile_ stays set here, so every later save tries the copy again before it writes.
    engine::logOnce("ERROR: database.txt could not be copied aside (" + kept.error +
                    "); it is left as it was, and the game is not saved until a copy can be made");
    return false;
  }
  engine::log("The old database.txt is kept as " + kept.name.filename().string());
  foreignFile_ = false;
  return true;
}

void Database::dropUnknowns(SaveRecord& r, std::vector<std::string>& problems) {
  // Stands in for the cabinet when there is none, so that the record's own members are still
  // checked.
  json none = json::object();
  json* cabinet = storage_.cabinet(kCabinet);
  // Without this the whole stored record would be measured as an unknown member beside itself. The
  // caller reads from its own copy, so the erase doesn't reach it.
  if (cabinet) cabinet->erase(kKey);  // written anew from the record at every save
  dropLargeUnknowns(r, cabinet ? *cabinet : none, cNames_, sNames_, problems);
}

// The file on disk still holds what was changed in memory, so one change is enough to have it
// copied aside before the next save. An empty list leaves the mark as it was.
void Database::noteChanges(const std::vector<std::string>& changes) {
  for (auto& c : changes) engine::log("ERROR: " + c);
  if (!changes.empty()) foreignFile_ = true;
}

std::optional<json> Database::load() {
  auto result = storage_.load(kCabinet);
  // Cleared before noteChanges, which may set it again for changes the storage made while loading.
  foreignFile_ = false;
  if (result == engine::LoadResult::invalid) engine::log("ERROR: database.txt is not valid JSON");
  if (result == engine::LoadResult::unreadable) engine::log("ERROR: database.txt cannot be read");
  if (result == engine::LoadResult::tooBig)
    engine::log("ERROR: database.txt is bigger than any save (over " + std::to_string(engine::kMostFileBytes >> 20) +
                " MB): it is not read, and is moved aside before the first save");
  std::vector<std::string> changes;
  for (auto& c : storage_.changes()) changes.push_back("database.txt: " + c);
  noteChanges(changes);
  auto value = storage_.get(kCabinet, kKey);
  if (value && value->is_object()) return value;
  // Reached only without a usable record. Any file that was there, broken or not read, is then
  // foreign; only a missing one leaves nothing to keep.
  foreignFile_ = result != engine::LoadResult::missing;
  engine::log(result == engine::LoadResult::missing ? "ERROR: Database could not loaded!" : "Database loaded!");
  return std::nullopt;
}

SaveRecord Database::createNewData() {
  SaveRecord r = newRecord(cNames_, sNames_);
  engine::log("New data created!");
  // The result is not looked at: the game gets its record even if it can't be written, and saving_
  // tells how it went.
  save(r);
  return r;
}

// Ranges and room are checked after the migration, so they apply to the rebuilt maps and to the
// names taken from the old save.
SaveRecord Database::changeData(const json& old) {
  SaveRecord r = migrateRecord(old, cNames_, sNames_);
  std::vector<std::string> problems;
  holdToRange(r, bounds_, problems);
  dropUnknowns(r, problems);
  noteChanges(problems);
  engine::log("Data changed!");
  // Set even if nothing was reported, because the save just below replaces the old layout for
  // good.
  foreignFile_ = true;
  save(r);
  return r;
}

// A record of the current layout, used as stored but for what cannot be
// used, what is beyond the game's reach and what is too big to keep.
SaveRecord Database::readCurrent(const json& stored) {
  std::vector<std::string> unusable;
  // Gives fromJson the values for single bad entries and the loop below the maps that are missing
  // altogether.
  SaveRecord fresh = newRecord(cNames_, sNames_);
  SaveRecord r = fromJson(stored, &unusable, fresh);
  std::vector<std::string> problems;
  // A missing map gets the new record's; a present one is used as stored.
  for (auto& p : unusable) {
    if (p == "characters") r.characters = fresh.characters;
    if (p == "shootballs") r.shootballs = fresh.shootballs;
    if (p == "storage") r.storage = fresh.storage;
    problems.push_back("save member " + p + " unusable, using the new-record value");
  }
  holdToRange(r, bounds_, problems);
  dropUnknowns(r, problems);
  // Nothing is saved here: the repaired record reaches the disk with the next save, which first
  // copies the file aside if anything was noted.
  noteChanges(problems);
  return r;
}

SaveRecord Database::getData() {
  createDatabase();
  // Has to come before the load, since a new or migrated record is saved at once. With `elsewhere`
  // set, those saves return without writing.
  if (!storage_.claim(kCabinet)) {
    saving_ = Saving::elsewhere;
    engine::log("ERROR: another game is playing from " + storage_.dataDir().string() +
                ": this one plays its save without saving, and leaves the other's files alone");
  }
  auto stored = load();
  if (!stored) return createNewData();
  const json& rec = *stored;
  // Only a stored boolean true wipes the record; a 1 or the text "true" does not. This comes
  // before the version check, so it works for records of any version.
  if (rec.contains("reset") && rec["reset"] == true) {
    engine::log("DATA RESETTING...");
    foreignFile_ = true;  // the wiped record is kept beside the new one, for a change of mind
    return createNewData();
  }
  bool hasVersion = rec.contains("version") && rec["version"].is_string();
  engine::log(hasVersion ? "DATA VERSION: " + rec["version"].get<std::string>() : "ERROR: DATA VERSION NOT FOUNDED!");
  // Any version other than the present one, higher ones included, is migrated, and so is a record
  // without a version string.
  if (!hasVersion || rec["version"] != kDataVersion) return changeData(rec);
  return readCurrent(rec);
}

void Database::saveAtExit(const SaveRecord& record) {
  // Before clearAll, because the save writes through the storage that is cleared next.
  save(record);
  storage_.clearAll();
}

}  // namespace kz
