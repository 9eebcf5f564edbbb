// libFuzzer target: arbitrary bytes as a headless script.

#include <cstdlib>
#include <iostream>

#include "fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string fault = kzfuzz::checkScript({reinterpret_cast<const char*>(data), size});
  if (!fault.empty()) {
    std::cerr << fault << "\n";
    std::abort();
  }
  return 0;
}
