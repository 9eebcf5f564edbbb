/*
 * Writes log lines to a chosen stream and flushes each one, so the last line is out even if the
 * run then dies.
 */
#include "engine/log.h"

#include <cstdio>
#include <set>
#include <string>

namespace engine {

namespace {
std::FILE* logFile = nullptr;  // standard output
}

void setLogFile(std::FILE* file) { logFile = file; }

void log(std::string_view line) {
  std::FILE* out = logFile ? logFile : stdout;
  std::fwrite(line.data(), 1, line.size(), out);
  std::fputc('\n', out);
  std::fflush(out);
}

void logOnce(std::string_view line) {
  // Kept for the whole run.
  static std::set<std::string, std::less<>> seen;
  if (seen.contains(line)) return;
  seen.emplace(line);
  log(line);
}

}  // namespace engine
