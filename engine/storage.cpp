#include "engine/storage.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "engine/log.h"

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

}  // namespace

LoadResult Storage::load(const std::string& cabinet) {
  std::error_code ec;
  auto path = fileOf(cabinet);
  removeLeftoverTemporaries(path);
  if (!std::filesystem::exists(path, ec)) return LoadResult::missing;
  std::ifstream in(path, std::ios::binary);
  if (!in) return LoadResult::unreadable;
  // Read so that a read error (a directory, a failing disk) sets badbit
  // instead of looking like an empty file.
  std::string text;
  char chunk[4096];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) text.append(chunk, size_t(in.gcount()));
  if (in.bad()) return LoadResult::unreadable;
  // Copying or writing a value recurses once per level of nesting, so a file
  // nested far deeper than any cabinet is refused before it can exhaust the stack.
  constexpr int kMaxNesting = 256;
  bool tooDeep = false;
  auto limitNesting = [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
    tooDeep = tooDeep || depth > kMaxNesting;
    return !tooDeep;
  };
  auto parsed = nlohmann::json::parse(text, limitNesting, false);
  if (tooDeep || parsed.is_discarded() || !parsed.is_object()) {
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
  std::string text;
  try {
    text = it->second.dump();
  } catch (const nlohmann::json::exception& e) {  // invalid UTF-8 in a string
    log(std::string("ERROR: cabinet could not be encoded: ") + e.what());
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(dataDir_, ec);
  return writeFileAtomically(fileOf(cabinet), text);
}

void Storage::clearAll() { cabinets_.clear(); }

bool writeFileAtomically(const std::filesystem::path& path, const std::string& contents) {
  std::string tmpl = (path.parent_path() / (temporaryPrefix(path) + std::string(kTemporarySuffix, 'X'))).string();
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < contents.size();) {
    ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += size_t(n);
  }
  ok = ok && ::fchmod(fd, 0644) == 0;
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(name.data(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(name.data());
    return false;
  }
  int dir = ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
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
