#pragma once
// Named cabinets of keys and JSON values, each kept as "<cabinet>.txt" in
// the data directory. Files are written whole and atomically: a crash or a
// full disk mid-save leaves the previous file as it was.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// `tooBig`: a file over kMostFileBytes, never read.
enum class LoadResult { loaded, missing, unreadable, invalid, tooBig };

// Far above any real cabinet (a few kB): a bigger file is not read at all.
inline constexpr std::uintmax_t kMostFileBytes = 16 << 20;

class Storage {
 public:
  explicit Storage(std::filesystem::path dataDir);
  ~Storage();
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;

  const std::filesystem::path& dataDir() const { return dataDir_; }
  std::filesystem::path fileOf(const std::string& cabinet) const;

  // Claims the cabinet for this process alone, for as long as the store
  // lives: a lock on "<cabinet>.lock" beside its file (in the browser, on
  // the page's storage across tabs), which the system lets go of when the
  // process ends however it ends. False when another holds it: this store
  // then reads the file but never writes it nor clears anything beside it.
  // A store that never claims writes unasked.
  bool claim(const std::string& cabinet);
  bool refused() const { return refused_; }

  bool createCabinet(const std::string& cabinet);
  bool hasCabinet(const std::string& cabinet) const;
  // Reads the cabinet's file over the cabinet in memory. An invalid file
  // leaves the cabinet empty. What the load read otherwise than the file
  // says (a key twice, bytes after a NUL) is in changes().
  LoadResult load(const std::string& cabinet);
  const std::vector<std::string>& changes() const { return changes_; }
  // The cabinet in memory, to be pruned in place; null when there is none.
  nlohmann::json* cabinet(const std::string& cabinet);
  std::optional<nlohmann::json> get(const std::string& cabinet, const std::string& key) const;
  void set(const std::string& cabinet, const std::string& key, nlohmann::json value);
  // Writes the cabinet's file; false (and the old file untouched) on
  // failure, and when another process holds the cabinet.
  bool save(const std::string& cabinet);
  void clearAll();

 private:
  std::filesystem::path dataDir_;
  std::map<std::string, nlohmann::json> cabinets_;
  std::vector<std::string> changes_;
  int lock_ = -1;
  bool refused_ = false;
};

// Writes `contents` to `path` through a temporary file in the same
// directory, fsync and rename; returns false with nothing changed on failure.
// A `path` that is a symbolic link is written through it: the temporary file
// beside the link's target, renamed there. A link to nothing is left alone
// and nothing written (logged once).
bool writeFileAtomically(const std::filesystem::path& path, const std::string& contents);

// A copy of a file kept beside it before it is written over.
struct KeptCopy {
  std::filesystem::path name;  // empty: no copy could be made
  std::string error;           // why not
};

// Keeps the file at `path` as it is under the first free name PATH.N.bad
// (N from 1), which no later copy takes: a copy written under a temporary
// name, synced to disk and only then given its number, so that a crash
// never leaves a part of a copy under a copy's name; or, when the file
// cannot be read as one (a directory, no permission, over kMostFileBytes),
// the original moved there. The original stays unless moved.
KeptCopy keepAside(const std::filesystem::path& path);

// The platform's per-user directory for an app's files, by the app's folder name.
std::filesystem::path defaultDataDir(const std::string& appDirName);
// The directory named, or the app's per-user one when none is.
std::filesystem::path dataDirOrDefault(const std::string& named, const std::string& appDirName);

}  // namespace engine
