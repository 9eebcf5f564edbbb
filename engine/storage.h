#pragma once
// Named cabinets of keys and JSON values, each kept as "<cabinet>.txt" in
// the data directory. Files are written whole and atomically: a crash or a
// full disk mid-save leaves the previous file as it was.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

enum class LoadResult { loaded, missing, unreadable, invalid };

class Storage {
 public:
  explicit Storage(std::filesystem::path dataDir);

  const std::filesystem::path& dataDir() const { return dataDir_; }
  std::filesystem::path fileOf(const std::string& cabinet) const;

  bool createCabinet(const std::string& cabinet);
  bool hasCabinet(const std::string& cabinet) const;
  // Reads the cabinet's file over the cabinet in memory. An invalid file
  // leaves the cabinet empty.
  LoadResult load(const std::string& cabinet);
  std::optional<nlohmann::json> get(const std::string& cabinet, const std::string& key) const;
  void set(const std::string& cabinet, const std::string& key, nlohmann::json value);
  // Writes the cabinet's file; false (and the old file untouched) on failure.
  bool save(const std::string& cabinet);
  void clearAll();

 private:
  std::filesystem::path dataDir_;
  std::map<std::string, nlohmann::json> cabinets_;
};

// Writes `contents` to `path` through a temporary file in the same
// directory, fsync and rename; returns false with nothing changed on failure.
bool writeFileAtomically(const std::filesystem::path& path, const std::string& contents);

// A copy of a file kept beside it before it is written over.
struct KeptCopy {
  std::filesystem::path name;  // empty: no copy could be made
  std::string error;           // why not
};

// Keeps the file at `path` as it is under the first free name PATH.N.bad
// (N from 1), which no later copy takes: a new file written and synced to
// disk, or, when the file cannot be read as one (a directory, no
// permission), the original moved there. The original stays unless moved.
KeptCopy keepAside(const std::filesystem::path& path);

// The platform's per-user directory for an app's files, by the app's folder name.
std::filesystem::path defaultDataDir(const std::string& appDirName);
// The directory named, or the app's per-user one when none is.
std::filesystem::path dataDirOrDefault(const std::string& named, const std::string& appDirName);

}  // namespace engine
