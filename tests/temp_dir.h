#pragma once
// A new, empty directory of a test's own: `prefix` and six random characters,
// under `base` (the system's temporary directory unless named).

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

inline std::filesystem::path newTempDir(const std::string& prefix,
                                        const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
  std::string pattern = (base / (prefix + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary directory could be made at " + pattern);
  return pattern;
}
