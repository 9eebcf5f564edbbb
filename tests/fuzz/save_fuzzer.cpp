// libFuzzer target: arbitrary bytes as the stored save file.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "engine/log.h"
#include "fuzz_entries.h"

namespace {
std::filesystem::path workDir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Millions of start-ups would flood the output with the save store's log.
  engine::setLogFile(std::fopen("/dev/null", "w"));
  std::string tmpl = (std::filesystem::temp_directory_path() / "kz-fuzz-save-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  workDir = tmpl;
  std::atexit([] { std::filesystem::remove_all(workDir); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string fault = kzfuzz::checkSaveFile(workDir / "data", {reinterpret_cast<const char*>(data), size});
  if (!fault.empty()) {
    std::cerr << fault << "\n";
    std::abort();
  }
  return 0;
}
