#pragma once
// The save record and its store. Everything the player has earned and set
// lives in one record, written whole to "database.txt" as {"data": record}.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/storage.h"

namespace kz {

struct Game;

inline constexpr const char* kDataVersion = "2.5";

struct WaveRecord {
  bool active = false;
  bool passed = false;
  bool operator==(const WaveRecord&) const = default;
};

struct LevelRecord {
  bool active = false;
  bool passed = false;
  std::array<WaveRecord, 5> waves{};
  WaveRecord& wave(int n);  // 1 to 5; out of range gives the nearest
  const WaveRecord& wave(int n) const;
  bool operator==(const LevelRecord&) const = default;
};

struct SavedSkill {
  int level = 0;
  bool evolved = false;  // skills 9 to 16 only
  bool operator==(const SavedSkill&) const = default;
};

struct SaveRecord {
  std::string version = kDataVersion;
  bool reset = false;
  std::string controller = "touch";
  double soundVolume = 25;
  double musicVolume = 25;
  bool muteMusic = false;
  bool muteSound = false;
  double bonusLuck = 0;
  std::string curLang = "en";
  std::string playerName = "PLAYER";
  int curLevel = 1;
  double curXP = 0;
  int upgradePoint = 0;
  double korvelCoin = 0;
  std::array<LevelRecord, 12> levels{};
  std::array<SavedSkill, 16> skills{};
  std::array<int, 3> selectedSkills{0, 0, 0};
  std::map<std::string, int> storage;
  int curCharacter = 1;
  std::map<std::string, bool> characters;
  int curShootball = 1;
  std::map<std::string, bool> shootballs;
  // Members of the stored object this build does not know, written back as found.
  nlohmann::json unknown = nlohmann::json::object();

  // 1-based like the game's numbering; out of range gives the nearest.
  LevelRecord& level(int n);
  const LevelRecord& level(int n) const;
  SavedSkill& skill(int id);
  const SavedSkill& skill(int id) const;

  bool owns(const std::map<std::string, bool>& owned, const std::string& name) const;
  int spare(const std::string& name) const;  // storage count, 0 when absent

  bool operator==(const SaveRecord&) const = default;
};

// A new record: level 1 and every level's wave 1 open, the two starters and
// the first shootball owned, skill 16 learnt and evolved.
SaveRecord newRecord(const std::vector<std::string>& characterNames, const std::vector<std::string>& shootballNames);

nlohmann::json toJson(const SaveRecord& record);
// Reads a stored record. A member that is missing or of the wrong type takes
// the new-record value and is reported in `problems` (one line per member);
// a map entry of the wrong type takes its value in `defaults` (else false or 0).
SaveRecord fromJson(const nlohmann::json& stored, std::vector<std::string>* problems = nullptr,
                    const SaveRecord& defaults = {});

// Migrates an older record to the current layout ("2.3" lists become
// name-keyed maps) and completes the maps from a new record.
SaveRecord migrateRecord(const nlohmann::json& old, const std::vector<std::string>& characterNames,
                         const std::vector<std::string>& shootballNames);

// The character names of the old "2.3" layout, in its order.
const std::vector<std::string>& oldCharacterOrder();

// What the game's rules let a record hold.
struct RecordBounds {
  std::vector<int> skillMaxLevels;  // each skill's highest level, by id (empty: not checked)
  std::vector<double> levelXP;      // the experience each level starts at, from level 1 (empty: not checked)
};

// Holds every value of a loaded record to what the game can reach by
// playing: the level to 1 to 75 with at least its experience, volumes to 0
// to 100, skill levels to 0 to their maximum (by skill id order), spell
// slots to a skill or none, the name to 12 bytes cut at a letter, counts and
// points to what the game can add to. One line in `problems` for each value
// held back.
void holdToRange(SaveRecord& record, const RecordBounds& bounds, std::vector<std::string>& problems);

// Members a newer version may have written are kept while they are small:
// each up to kMostUnknownMember bytes of JSON, all of them (unknown members
// of the record, members beside it, names the catalogues lack) up to
// kMostUnknownBytes. Beyond that they are dropped from the record and from
// `beside` (the cabinet without its "data"), one line in `problems` for each place.
inline constexpr size_t kMostUnknownMember = 8 << 10;
inline constexpr size_t kMostUnknownBytes = 32 << 10;
void dropLargeUnknowns(SaveRecord& record, nlohmann::json& beside, const std::vector<std::string>& characterNames,
                       const std::vector<std::string>& shootballNames, std::vector<std::string>& problems);

// How saving goes: it works, the last save failed, or another game holds
// the save (this one reads it and never writes it).
enum class Saving { works, fails, elsewhere };

class Database {
 public:
  Database(engine::Storage& storage, std::vector<std::string> characterNames,
           std::vector<std::string> shootballNames, RecordBounds bounds = {});

  SaveRecord getData();
  bool save(const SaveRecord& record);
  Saving saving() const { return saving_; }
  std::optional<nlohmann::json> load();
  bool createDatabase();
  SaveRecord createNewData();
  SaveRecord changeData(const nlohmann::json& old);
  // At the app's exit: saves and clears the cabinets from memory.
  void saveAtExit(const SaveRecord& record);

  const std::string& version() const { return version_; }

 private:
  bool keepForeignFile();
  // Every change made to what the file said: logged, and the file kept aside before the first save.
  void noteChanges(const std::vector<std::string>& changes);
  SaveRecord readCurrent(const nlohmann::json& stored);
  void dropUnknowns(SaveRecord& record, std::vector<std::string>& problems);

  engine::Storage& storage_;
  std::vector<std::string> cNames_, sNames_;
  RecordBounds bounds_;
  // The file on disk was not written by this game as it stands.
  bool foreignFile_ = false;
  Saving saving_ = Saving::works;
  std::string version_ = kDataVersion;
};

}  // namespace kz
