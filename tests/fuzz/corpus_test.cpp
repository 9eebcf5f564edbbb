// The fuzzers' seed corpora, and every input that once broke the code, run
// through the same checks as ordinary tests.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "engine/log.h"
#include "fuzz_entries.h"

namespace fs = std::filesystem;

namespace {

// Directory order is unspecified; sorting makes failures come in the same order on each run.
std::vector<fs::path> corpus(const char* target) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(fs::path(KZ_FUZZ_CORPUS) / target)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(FuzzCorpus, SaveFiles) {
  // mkdtemp writes the real name over the X's in place, so the string must be writable and holds
  // the directory's name afterwards.
  std::string tmpl = (fs::temp_directory_path() / "kz-corpus-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  std::FILE* quiet = std::fopen("/dev/null", "w");
  engine::setLogFile(quiet);
  auto files = corpus("save");
  // Without a minimum, an emptied corpus would pass.
  EXPECT_GE(files.size(), 4u);
  // The check deletes the directory it is given, hence a subdirectory.
  for (const auto& file : files) EXPECT_EQ(kzfuzz::checkSaveFile(fs::path(tmpl) / "data", contents(file)), "") << file;
  // The log must let go of the file before it is closed.
  engine::setLogFile(nullptr);
  std::fclose(quiet);
  fs::remove_all(tmpl);
}

TEST(FuzzCorpus, Scripts) {
  auto files = corpus("script");
  EXPECT_GE(files.size(), 4u);
  for (const auto& file : files) EXPECT_EQ(kzfuzz::checkScript(contents(file)), "") << file;
}

}  // namespace
