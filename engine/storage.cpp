#include "engine/storage.h"

#include <SDL.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <unordered_set>

#include "engine/log.h"
#ifdef __EMSCRIPTEN__
#include "engine/browser.h"
#endif

namespace engine {

namespace fs = std::filesystem;

Storage::Storage(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {}

Storage::~Storage() {
  if (lock_ >= 0) ::close(lock_);
}

bool Storage::claim(const std::string& cabinet) {
#ifdef __EMSCRIPTEN__
  (void)cabinet;
  refused_ = !browser::ownsStorage();
#else
  if (lock_ >= 0 || refused_) return !refused_;
  std::error_code ec;
  fs::create_directories(dataDir_, ec);
  const fs::path lockFile = dataDir_ / (cabinet + ".lock");
  lock_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lock_ < 0) lock_ = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);  // a read-only directory
  // With no lock file at all (no directory can be made) no save can be
  // either, and the saves say so themselves.
  if (lock_ >= 0 && ::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
    refused_ = errno == EWOULDBLOCK;
    ::close(lock_);
    lock_ = -1;
  }
#endif
  return !refused_;
}

nlohmann::json* Storage::cabinet(const std::string& cabinet) {
  auto it = cabinets_.find(cabinet);
  return it == cabinets_.end() ? nullptr : &it->second;
}

std::filesystem::path Storage::fileOf(const std::string& cabinet) const { return dataDir_ / (cabinet + ".txt"); }

bool Storage::createCabinet(const std::string& cabinet) {
  if (cabinet.empty() || cabinet.find('/') != std::string::npos || cabinet.find("..") != std::string::npos)
    return false;
  cabinets_.try_emplace(cabinet, nlohmann::json::object());
  return true;
}

bool Storage::hasCabinet(const std::string& cabinet) const { return cabinets_.contains(cabinet); }

namespace {

// A file is written as ".NAME." and six random characters beside it, then
// renamed over it.
std::string temporaryPrefix(const std::filesystem::path& path) { return "." + path.filename().string() + "."; }
constexpr size_t kTemporarySuffix = 6;

// A write cut short (the process killed between making its temporary file
// and renaming it) leaves one behind; the next load clears it away.
void removeLeftoverTemporaries(const std::filesystem::path& path) {
  const std::string prefix = temporaryPrefix(path);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() == prefix.size() + kTemporarySuffix && name.starts_with(prefix) && entry.is_regular_file(ec))
      std::filesystem::remove(entry.path(), ec);
  }
}

// Copying or writing a value recurses once per level of nesting, so a file
// nested far deeper than any cabinet is refused before it is parsed. One
// pass over the bytes: brackets inside strings do not count.
constexpr int kMaxNesting = 256;

bool nestedDeeperThan(const std::string& text, int limit) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

// Where a write to `path` lands: `path` itself, or the file its chain of
// symbolic links ends at; none when the chain leads nowhere (or round).
std::optional<fs::path> writeTarget(const fs::path& path) {
  fs::path at = path;
  std::error_code ec;
  for (int hop = 0; hop < 40; ++hop) {
    auto type = fs::symlink_status(at, ec).type();
    if (type != fs::file_type::symlink) {
      if (hop > 0 && type == fs::file_type::not_found) return std::nullopt;
      return at;
    }
    fs::path to = fs::read_symlink(at, ec);
    if (ec) return std::nullopt;
    at = to.is_absolute() ? to : at.parent_path() / to;
  }
  return std::nullopt;
}

// The first PATH.N.bad (N from 1) that does not exist yet.
std::filesystem::path freeCopyName(const std::filesystem::path& path, int& n) {
  std::error_code ec;
  std::filesystem::path name;
  do name = path.string() + "." + std::to_string(++n) + ".bad";
  while (std::filesystem::symlink_status(name, ec).type() != std::filesystem::file_type::not_found);
  return name;
}

bool writeAll(int fd, const std::string& contents) {
  for (size_t done = 0; done < contents.size();) {
    ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

void syncDirectory(const std::filesystem::path& path) {
  int dir = ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

// The file's bytes; none when it cannot be read, or grows past the bound while it is.
std::optional<std::string> readWhole(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // Read so that a read error (a failing disk) sets badbit instead of
  // looking like a short file.
  std::string text;
  char chunk[4096];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    text.append(chunk, size_t(in.gcount()));
    if (text.size() > kMostFileBytes) return std::nullopt;
  }
  if (in.bad()) return std::nullopt;
  return text;
}

// Counts the keys given twice in one object, in one pass over the text:
// the parser keeps only the last value of each.
struct RepeatedKeys : nlohmann::json_sax<nlohmann::json> {
  std::vector<std::unordered_set<std::string>> open;
  size_t count = 0;
  std::string first;

  bool key(std::string& k) override {
    if (!open.empty() && !open.back().insert(k).second && count++ == 0) first = k;
    return true;
  }
  bool start_object(std::size_t) override {
    open.emplace_back();
    return true;
  }
  bool end_object() override {
    open.pop_back();
    return true;
  }
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

// Parses a cabinet's text, noting in `changes` what is read otherwise than
// the text says.
nlohmann::json parseNoting(const std::string& text, std::vector<std::string>& changes) {
  auto parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded()) return parsed;
  RepeatedKeys repeated;
  nlohmann::json::sax_parse(text, &repeated);
  if (repeated.count > 0)
    changes.push_back("the key \"" + repeated.first + "\" given twice in one object" +
                      (repeated.count > 1 ? " (and " + std::to_string(repeated.count - 1) + " more keys so)"
                                          : std::string()) +
                      ": only the last value is read");
  // The parser stops at a NUL byte: what follows it is not read.
  if (size_t nul = text.find('\0'); nul != std::string::npos)
    changes.push_back(std::to_string(text.size() - nul) + " bytes from a NUL at byte " + std::to_string(nul) +
                      " on are not read");
  return parsed;
}

// Writes `contents` whole and synced to disk under a temporary name beside
// `path` (which the next load clears away if it is left); empty on failure,
// with nothing left.
std::string writeTemporary(const fs::path& path, const std::string& contents) {
  std::string name = (path.parent_path() / (temporaryPrefix(path) + std::string(kTemporarySuffix, 'X'))).string();
  int fd = mkstemp(name.data());
  if (fd < 0) return {};
  bool ok = writeAll(fd, contents);
  ok = ok && ::fchmod(fd, 0644) == 0;
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) return name;
  int why = errno;
  ::unlink(name.c_str());
  errno = why;
  return {};
}

// Gives `from` the name `to` only if nothing has that name (errno EEXIST then).
bool renameWithoutReplacing(const fs::path& from, const fs::path& to) {
#ifdef __EMSCRIPTEN__
  // One page owns the directory: nothing takes the name between the look and the rename.
  std::error_code ec;
  if (fs::symlink_status(to, ec).type() != fs::file_type::not_found) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
#else
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without it: a hard link takes only a free name.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
#endif
}

bool withinBound(const fs::path& path) {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  return !ec && size <= kMostFileBytes;
}

}  // namespace

KeptCopy keepAside(const std::filesystem::path& path) {
  KeptCopy kept;
  // A copy is made whole under a temporary name; a file that cannot be
  // read as one (a directory, no permission, too big) is moved aside itself.
  std::optional<std::string> bytes = withinBound(path) ? readWhole(path) : std::nullopt;
  const std::string copy = bytes ? writeTemporary(path, *bytes) : std::string();
  if (!bytes || !copy.empty()) {
    const fs::path from = bytes ? fs::path(copy) : path;
    // Another copy may take a free name between the look and the rename: the next number then.
    int n = 0;
    for (int tries = 0; tries < 100 && kept.name.empty(); ++tries) {
      auto name = freeCopyName(path, n);
      errno = 0;
      if (renameWithoutReplacing(from, name)) kept.name = name;
      else if (errno != EEXIST) break;
    }
  }
  if (kept.name.empty()) {
    int why = errno ? errno : EIO;
    if (!copy.empty()) ::unlink(copy.c_str());
    kept.error = std::strerror(why);
    return kept;
  }
  syncDirectory(path);
  return kept;
}

LoadResult Storage::load(const std::string& cabinet) {
  std::error_code ec;
  changes_.clear();
  auto path = fileOf(cabinet);
  // What another process holding the cabinet is writing is its own.
  if (!refused_) {
    removeLeftoverTemporaries(path);
    if (auto target = writeTarget(path); target && *target != path) removeLeftoverTemporaries(*target);
  }
  if (!std::filesystem::exists(path, ec)) return LoadResult::missing;
  if (std::filesystem::is_regular_file(path, ec) && !withinBound(path)) return LoadResult::tooBig;
  auto text = readWhole(path);
  if (!text) return LoadResult::unreadable;
  auto parsed = nestedDeeperThan(*text, kMaxNesting) ? nlohmann::json(nlohmann::json::value_t::discarded)
                                                    : parseNoting(*text, changes_);
  if (parsed.is_discarded() || !parsed.is_object()) {
    cabinets_[cabinet] = nlohmann::json::object();
    return LoadResult::invalid;
  }
  cabinets_[cabinet] = std::move(parsed);
  return LoadResult::loaded;
}

std::optional<nlohmann::json> Storage::get(const std::string& cabinet, const std::string& key) const {
  auto it = cabinets_.find(cabinet);
  if (it == cabinets_.end() || !it->second.contains(key)) return std::nullopt;
  return it->second[key];
}

void Storage::set(const std::string& cabinet, const std::string& key, nlohmann::json value) {
  cabinets_[cabinet][key] = std::move(value);
}

bool Storage::save(const std::string& cabinet) {
  auto it = cabinets_.find(cabinet);
  if (it == cabinets_.end() || refused_) return false;
  // A string that is not UTF-8 is written with its broken sequences replaced, never refused.
  const std::string text = it->second.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::error_code ec;
  std::filesystem::create_directories(dataDir_, ec);
  if (!writeFileAtomically(fileOf(cabinet), text)) return false;
#ifdef __EMSCRIPTEN__
  // The file written in memory goes to the browser's lasting storage: a
  // copy at once that a closed or reloaded page keeps, and the whole directory soon after.
  browser::keepFileCopy(fileOf(cabinet), text);
  browser::flushStorage();
#endif
  return true;
}

void Storage::clearAll() { cabinets_.clear(); }

bool writeFileAtomically(const std::filesystem::path& path, const std::string& contents) {
  auto target = writeTarget(path);
  if (!target) {
    std::error_code ec;
    logOnce("ERROR: " + path.filename().string() + " is a link to " + fs::read_symlink(path, ec).string() +
            ", which leads to no file: it is left as it is, and nothing is written through it");
    errno = ENOENT;
    return false;
  }
  const std::string name = writeTemporary(*target, contents);
  if (name.empty()) return false;
  if (::rename(name.c_str(), target->c_str()) != 0) {
    ::unlink(name.c_str());
    return false;
  }
  syncDirectory(*target);
  return true;
}

std::filesystem::path defaultDataDir(const std::string& appDirName) {
  char* pref = SDL_GetPrefPath("", appDirName.c_str());
  if (!pref) return std::filesystem::current_path();
  std::filesystem::path p(pref);
  SDL_free(pref);
  return p;
}

std::filesystem::path dataDirOrDefault(const std::string& named, const std::string& appDirName) {
  return named.empty() ? defaultDataDir(appDirName) : std::filesystem::path(named);
}

}  // namespace engine
