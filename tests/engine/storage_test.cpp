// Cabinets on disk: what a save writes, what a load reports, and that a
// failed save leaves the previous file whole.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "engine/storage.h"
#include "full_disk.h"
#include "temp_dir.h"

using namespace engine;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class StorageTest : public ::testing::Test {
 protected:
  StorageTest() {
    dir = newTempDir("kz-storage");
  }
  ~StorageTest() override {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  // Every file in the directory: a save leaves no temporary files behind.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  json sample() const {
    return json{{"name", "Işıl Güçlü"}, {"gold", 1250}, {"owned", {1, 4, 9}}, {"settings", {{"music", true}}}};
  }
  void saveSample(Storage& s) {
    s.createCabinet("database");
    json record = sample();
    for (auto& [k, v] : record.items()) s.set("database", k, v);
    ASSERT_TRUE(s.save("database"));
  }
  fs::path dir;
};

TEST_F(StorageTest, CabinetRoundTripsAndTheFileHoldsExactlyItsJson) {
  Storage out(dir);
  saveSample(out);
  EXPECT_EQ(out.fileOf("database"), dir / "database.txt");
  EXPECT_EQ(json::parse(read(dir / "database.txt")), sample());
  EXPECT_EQ(files(), (std::vector<std::string>{"database.txt"}));

  Storage in(dir);
  EXPECT_EQ(in.load("database"), LoadResult::loaded);
  json record = sample();
  for (auto& [k, v] : record.items()) EXPECT_EQ(in.get("database", k), v) << k;
  EXPECT_EQ(in.get("database", "missing"), std::nullopt);
  EXPECT_EQ(in.get("nothing", "name"), std::nullopt);
}

TEST_F(StorageTest, SaveReplacesTheWholeFile) {
  Storage s(dir);
  saveSample(s);
  Storage small(dir);
  small.createCabinet("database");
  small.set("database", "gold", 1);
  ASSERT_TRUE(small.save("database"));
  EXPECT_EQ(read(dir / "database.txt"), R"({"gold":1})");
}

TEST_F(StorageTest, SaveCreatesAMissingDataDirectory) {
  Storage s(dir / "a" / "b");
  saveSample(s);
  EXPECT_TRUE(fs::exists(dir / "a" / "b" / "database.txt"));
}

TEST_F(StorageTest, MissingFileLeavesTheCabinetAsItWas) {
  Storage s(dir);
  s.createCabinet("database");
  s.set("database", "gold", 5);
  EXPECT_EQ(s.load("database"), LoadResult::missing);
  EXPECT_EQ(s.get("database", "gold"), json(5));
}

struct BadFile {
  const char* what;
  const char* contents;
};
std::ostream& operator<<(std::ostream& out, const BadFile& b) { return out << b.what; }

class InvalidFile : public StorageTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(InvalidFile, IsReportedAndLoadsNothing) {
  write(dir / "database.txt", GetParam().contents);
  Storage s(dir);
  s.createCabinet("database");
  s.set("database", "gold", 5);
  EXPECT_EQ(s.load("database"), LoadResult::invalid) << GetParam().what;
  EXPECT_EQ(s.get("database", "gold"), std::nullopt);
  EXPECT_EQ(read(dir / "database.txt"), GetParam().contents);  // a load never touches the file
}

// Valid JSON, but nested deeper than any cabinet: refused before copying it could exhaust the stack.
const std::string kDeeplyNested = R"({"gold":)" + std::string(300, '[') + std::string(300, ']') + "}";

INSTANTIATE_TEST_SUITE_P(Storage, InvalidFile,
                         ::testing::Values(BadFile{"empty", ""}, BadFile{"cut short", R"({"gold": 12)"},
                                           BadFile{"not JSON", "gold=12"}, BadFile{"an array", "[1, 2]"},
                                           BadFile{"a number", "12"}, BadFile{"binary", "\x01\xff\xfe"},
                                           BadFile{"nested too deep", kDeeplyNested.c_str()}));

TEST_F(StorageTest, FileThatCannotBeReadIsUnreadableNotInvalid) {
  fs::create_directory(dir / "database.txt");  // reading a directory fails whoever we are
  Storage s(dir);
  EXPECT_EQ(s.load("database"), LoadResult::unreadable);
}

// A save that fails part-way (here the process may not write files past a
// few bytes, as on a full disk) reports false and leaves the old file whole.
TEST_F(StorageTest, FailedSaveLeavesTheOldFileAndNoTemporaryFile) {
  Storage s(dir);
  saveSample(s);
  std::string before = read(dir / "database.txt");
  s.set("database", "story", std::string(100000, 'x'));

  bool saved;
  {
    FullDisk full(4096);
    saved = s.save("database");
  }

  EXPECT_FALSE(saved);
  EXPECT_EQ(read(dir / "database.txt"), before);
  EXPECT_EQ(files(), (std::vector<std::string>{"database.txt"}));
}

TEST_F(StorageTest, LoadClearsWhatAWriteCutShortLeftBehind) {
  Storage s(dir);
  saveSample(s);
  write(dir / ".database.txt.a1B2c3", "{\"half");  // a temporary the killed writer never renamed
  write(dir / ".window.txt.a1B2c3", "{}");          // another cabinet's: not this load's business
  write(dir / ".database.txt.keep", "{}");          // not a temporary's name
  EXPECT_EQ(Storage(dir).load("database"), LoadResult::loaded);
  EXPECT_EQ(files(), (std::vector<std::string>{".database.txt.keep", ".window.txt.a1B2c3", "database.txt"}));
}

TEST_F(StorageTest, SaveIntoAReadOnlyDirectoryFailsCleanly) {
  Storage s(dir);
  saveSample(s);
  std::string before = read(dir / "database.txt");
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  if (access(dir.c_str(), W_OK) == 0) GTEST_SKIP() << "this user writes into read-only directories";
  s.set("database", "gold", 0);
  EXPECT_FALSE(s.save("database"));
  EXPECT_EQ(read(dir / "database.txt"), before);
}

TEST_F(StorageTest, SaveFailsWhenTheDataDirectoryIsAFile) {
  write(dir / "notadir", "x");
  Storage s(dir / "notadir");
  s.createCabinet("database");
  EXPECT_FALSE(s.save("database"));
  EXPECT_EQ(read(dir / "notadir"), "x");
}

TEST_F(StorageTest, TextThatIsNotUtf8IsSavedWithItsBrokenSequencesReplaced) {
  Storage s(dir);
  saveSample(s);
  s.set("database", "name", std::string("Ay\xff\xfe\xc5"));
  ASSERT_TRUE(s.save("database"));
  Storage again(dir);
  ASSERT_EQ(again.load("database"), LoadResult::loaded);
  EXPECT_EQ(again.get("database", "name"), json("Ay\uFFFD\uFFFD\uFFFD"));
}

// Brackets inside strings are text, not nesting; the limit itself still loads.
TEST_F(StorageTest, NestingIsCountedOutsideStringsOnly) {
  const std::string atTheLimit = "{\"a\":" + std::string(255, '[') + std::string(255, ']') + "}";
  const std::string bracketsInAString = R"({"a": "\"[[[[)" + std::string(1000, '{') + R"(\\", "b": [1]})";
  for (const std::string& text : {atTheLimit, bracketsInAString}) {
    write(dir / "database.txt", text);
    Storage s(dir);
    EXPECT_EQ(s.load("database"), LoadResult::loaded) << text.substr(0, 40);
  }
}

// Load time grows with the file, not with its square: ten times the
// entries take about ten times as long (a quadratic load would take a hundred).
TEST_F(StorageTest, LoadTimeGrowsLinearlyWithTheFile) {
  auto fastestLoad = [&](int entries) {
    std::string text = R"({"data": {"levels": [)";
    for (int i = 0; i < entries; ++i) text += std::string(i ? "," : "") + R"({"active": true, "waves": [1]})";
    write(dir / "database.txt", text + "]}}");
    auto best = std::chrono::nanoseconds::max();
    for (int run = 0; run < 3; ++run) {
      Storage s(dir);
      auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(s.load("database"), LoadResult::loaded);
      best = std::min(best, std::chrono::steady_clock::now() - start);
    }
    return double(best.count());
  };
  double small = fastestLoad(10'000), large = fastestLoad(100'000);
  EXPECT_LT(large / small, 30) << "10^4 entries: " << small / 1e6 << " ms, 10^5: " << large / 1e6 << " ms";
}

// A copy kept before a file is written over takes the first free number and
// never the name of another copy, whatever stands there.
TEST_F(StorageTest, CopiesKeptAsideAreNumberedAndNeverOverwritten) {
  write(dir / "database.txt", "first");
  fs::create_directory(dir / "database.txt.2.bad");  // a name already taken
  EXPECT_EQ(keepAside(dir / "database.txt").name, dir / "database.txt.1.bad");
  write(dir / "database.txt", "second");
  EXPECT_EQ(keepAside(dir / "database.txt").name, dir / "database.txt.3.bad");
  EXPECT_EQ(read(dir / "database.txt.1.bad"), "first");
  EXPECT_EQ(read(dir / "database.txt.3.bad"), "second");
  EXPECT_EQ(read(dir / "database.txt"), "second");  // a copy leaves the original

  fs::remove(dir / "database.txt");
  fs::create_directory(dir / "database.txt");  // cannot be read as a file: moved aside whole
  EXPECT_EQ(keepAside(dir / "database.txt").name, dir / "database.txt.4.bad");
  EXPECT_TRUE(fs::is_directory(dir / "database.txt.4.bad"));
  EXPECT_FALSE(fs::exists(dir / "database.txt"));
}

// On a full disk no copy is made, and none is left half-written.
TEST_F(StorageTest, ACopyThatCannotBeWrittenWholeIsNotKept) {
  write(dir / "database.txt", std::string(4096, 'x'));
  KeptCopy kept;
  {
    FullDisk full(1024);
    kept = keepAside(dir / "database.txt");
  }
  EXPECT_TRUE(kept.name.empty());
  EXPECT_FALSE(kept.error.empty());
  EXPECT_EQ(files(), std::vector<std::string>{"database.txt"});
}

TEST_F(StorageTest, CabinetNamesCannotLeaveTheDataDirectory) {
  Storage s(dir);
  for (const char* bad : {"", "../escape", "a/b", ".."}) EXPECT_FALSE(s.createCabinet(bad)) << bad;
  EXPECT_FALSE(s.save("neverCreated"));
  EXPECT_TRUE(s.createCabinet("database"));
  EXPECT_TRUE(s.hasCabinet("database"));
}

TEST_F(StorageTest, ClearAllForgetsCabinetsButNotFiles) {
  Storage s(dir);
  saveSample(s);
  s.clearAll();
  EXPECT_FALSE(s.hasCabinet("database"));
  EXPECT_EQ(s.get("database", "gold"), std::nullopt);
  EXPECT_EQ(s.load("database"), LoadResult::loaded);
  EXPECT_EQ(s.get("database", "gold"), json(1250));
}

// One store holds a cabinet at a time. Another reads the file, but never
// writes it nor clears what the holder is writing; once the holder has
// ended, however it ended, the next store claims the cabinet.
TEST_F(StorageTest, OneStoreHoldsACabinetUntilItEndsHoweverItEnds) {
  auto holdUntilKilled = [&] {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
      Storage held(dir);
      if (!held.claim("database") || ::write(ready[1], "+", 1) != 1) _exit(1);
      pause();
    }
    char byte;
    EXPECT_EQ(::read(ready[0], &byte, 1), 1);
    close(ready[0]);
    close(ready[1]);
    return child;
  };
  for (bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "the holder is killed" : "the holder closes");
    Storage first(dir);
    saveSample(first);
    write(dir / ".database.txt.a1B2c3", "{\"half");  // a save under way
    std::unique_ptr<Storage> holder;
    pid_t child = -1;
    if (killed) child = holdUntilKilled();
    else ASSERT_TRUE((holder = std::make_unique<Storage>(dir))->claim("database"));

    Storage second(dir);
    EXPECT_FALSE(second.claim("database"));
    EXPECT_TRUE(second.refused());
    EXPECT_EQ(second.load("database"), LoadResult::loaded);
    second.set("database", "gold", 0);
    EXPECT_FALSE(second.save("database"));
    EXPECT_EQ(json::parse(read(dir / "database.txt")), sample());
    EXPECT_TRUE(fs::exists(dir / ".database.txt.a1B2c3"));

    if (child > 0) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
    holder.reset();
    Storage next(dir);
    EXPECT_TRUE(next.claim("database"));
    EXPECT_EQ(next.load("database"), LoadResult::loaded);
    EXPECT_FALSE(fs::exists(dir / ".database.txt.a1B2c3"));
  }
}

// A copy kept aside is whole under its name, whatever moment the copying
// is killed at; what a kill leaves under a temporary name goes at the next load.
TEST_F(StorageTest, ACopyKeptAsideIsWholeUnderItsNameWhereverItIsKilled) {
  const std::string original(8 << 20, 'c');
  write(dir / "database.txt", original);
  auto start = std::chrono::steady_clock::now();
  fs::remove(keepAside(dir / "database.txt").name);
  const auto copyTime = std::chrono::steady_clock::now() - start;
  std::mt19937 rng(::testing::UnitTest::GetInstance()->random_seed());
  std::uniform_int_distribution<long> delayUs(0, 2 * std::chrono::duration_cast<std::chrono::microseconds>(copyTime).count());
  int whole = 0;
  for (int kill = 0; kill < 30; ++kill) {
    pid_t child = fork();
    if (child == 0) _exit(keepAside(dir / "database.txt").name.empty());
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ::kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    for (const auto& name : files()) {
      if (!name.ends_with(".bad")) continue;
      ASSERT_EQ(fs::file_size(dir / name), original.size()) << "kill " << kill << " left a part of a copy as " << name;
      fs::remove(dir / name);
      ++whole;
    }
    Storage(dir).load("database");
    ASSERT_EQ(files(), std::vector<std::string>{"database.txt"}) << "kill " << kill;
  }
  std::printf("%d of 30 kills came after a whole copy\n", whole);
}

// A file over the bound is never read, however big: it is moved aside
// whole, at once (a 4 GiB file with no blocks on disk).
TEST_F(StorageTest, AFileOverTheBoundIsMovedAsideUnread) {
  for (std::uintmax_t size : {kMostFileBytes + 1, std::uintmax_t(4) << 30}) {
    SCOPED_TRACE(size);
    { std::ofstream(dir / "database.txt") << "{}"; }
    fs::resize_file(dir / "database.txt", size);
    struct stat before {};
    ASSERT_EQ(stat((dir / "database.txt").c_str(), &before), 0);
    auto start = std::chrono::steady_clock::now();
    Storage s(dir);
    EXPECT_EQ(s.load("database"), LoadResult::tooBig);
    KeptCopy kept = keepAside(dir / "database.txt");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    struct stat after {};
    ASSERT_EQ(stat(kept.name.c_str(), &after), 0) << kept.error;
    EXPECT_EQ(after.st_ino, before.st_ino) << "copied, not moved";
    EXPECT_FALSE(fs::exists(dir / "database.txt"));
    fs::remove(kept.name);
  }
  write(dir / "database.txt", "{}" + std::string(kMostFileBytes - 2, ' '));  // the bound itself is read
  EXPECT_EQ(Storage(dir).load("database"), LoadResult::loaded);
}

// A save through a symbolic link writes the file the link leads to (its
// temporary file beside that file) and keeps the link; a link that leads
// nowhere is left as it is and nothing is written.
TEST_F(StorageTest, ASaveThroughALinkWritesWhereItLeadsOrNothing) {
  struct Case {
    const char* name;
    const char* linkTo;  // from the data directory
    bool saved;
  };
  const Case cases[] = {
      {"a link to a save elsewhere", "elsewhere/save.txt", true},
      {"a link to a link", "elsewhere/link.txt", true},
      {"a link to nothing", "elsewhere/gone.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path home = dir / c.name, elsewhere = home / "elsewhere";
    fs::create_directories(elsewhere);
    write(elsewhere / "save.txt", R"({"gold":1})");
    fs::create_symlink("save.txt", elsewhere / "link.txt");
    fs::create_symlink(c.linkTo, home / "database.txt");
    Storage s(home);
    s.createCabinet("database");
    s.set("database", "gold", 2);
    EXPECT_EQ(s.save("database"), c.saved);
    EXPECT_TRUE(fs::is_symlink(home / "database.txt"));
    EXPECT_EQ(fs::read_symlink(home / "database.txt"), c.linkTo);
    EXPECT_EQ(read(elsewhere / "save.txt"), c.saved ? R"({"gold":2})" : R"({"gold":1})");
    EXPECT_FALSE(fs::exists(elsewhere / "gone.txt"));
    int entries = 0;
    for (const auto& e : fs::recursive_directory_iterator(home)) entries += !e.is_directory();
    EXPECT_EQ(entries, 3) << "a temporary file is left";
  }
}

}  // namespace
