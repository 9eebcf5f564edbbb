#include "engine/log.h"

#include <cstdio>
#include <set>
#include <string>

namespace engine {

void log(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void logOnce(std::string_view line) {
  static std::set<std::string, std::less<>> seen;
  if (seen.contains(line)) return;
  seen.emplace(line);
  log(line);
}

}  // namespace engine
