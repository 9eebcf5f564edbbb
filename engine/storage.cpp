#include "engine/storage.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "engine/log.h"
#ifdef __EMSCRIPTEN__
#include "engine/browser.h"
#endif

namespace engine {

Storage::Storage(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {}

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

std::optional<std::string> readWhole(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // Read so that a read error (a failing disk) sets badbit instead of
  // looking like a short file.
  std::string text;
  char chunk[4096];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) text.append(chunk, size_t(in.gcount()));
  if (in.bad()) return std::nullopt;
  return text;
}

// Writes a new file that no other may take the name of; removed again
// unless it is whole and on disk.
bool writeNewFile(const std::filesystem::path& name, const std::string& contents) {
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return false;
  bool ok = writeAll(fd, contents) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok) ::unlink(name.c_str());
  return ok;
}

}  // namespace

KeptCopy keepAside(const std::filesystem::path& path) {
  KeptCopy kept;
  int n = 0;
  if (auto bytes = readWhole(path)) {
    // Another copy may take a free name between the look and the write: the next number then.
    for (int tries = 0; tries < 100 && kept.name.empty(); ++tries) {
      auto name = freeCopyName(path, n);
      errno = 0;
      if (writeNewFile(name, *bytes)) kept.name = name;
      else if (errno != EEXIST) break;
    }
  } else {
    // Unreadable as a file (a directory, no permission): moved aside whole.
    auto name = freeCopyName(path, n);
    if (::rename(path.c_str(), name.c_str()) == 0) kept.name = name;
  }
  if (kept.name.empty()) {
    kept.error = std::strerror(errno ? errno : EIO);
    return kept;
  }
  syncDirectory(path);
  return kept;
}

LoadResult Storage::load(const std::string& cabinet) {
  std::error_code ec;
  auto path = fileOf(cabinet);
  removeLeftoverTemporaries(path);
  if (!std::filesystem::exists(path, ec)) return LoadResult::missing;
  auto text = readWhole(path);
  if (!text) return LoadResult::unreadable;
  auto parsed = nestedDeeperThan(*text, kMaxNesting) ? nlohmann::json(nlohmann::json::value_t::discarded)
                                                    : nlohmann::json::parse(*text, nullptr, false);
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
  if (it == cabinets_.end()) return false;
  // A string that is not UTF-8 is written with its broken sequences replaced, never refused.
  const std::string text = it->second.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::error_code ec;
  std::filesystem::create_directories(dataDir_, ec);
  if (!writeFileAtomically(fileOf(cabinet), text)) return false;
#ifdef __EMSCRIPTEN__
  browser::flushStorage();  // the file written in memory goes to the browser's lasting storage
#endif
  return true;
}

void Storage::clearAll() { cabinets_.clear(); }

bool writeFileAtomically(const std::filesystem::path& path, const std::string& contents) {
  std::string tmpl = (path.parent_path() / (temporaryPrefix(path) + std::string(kTemporarySuffix, 'X'))).string();
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) return false;
  bool ok = writeAll(fd, contents);
  ok = ok && ::fchmod(fd, 0644) == 0;
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(name.data(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(name.data());
    return false;
  }
  syncDirectory(path);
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
