// The save file under faults: a game killed at any moment of a save, a full
// disk and a data directory that cannot be written. The file is always a
// whole record, and a save that fails loses nothing the game holds.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <variant>

#include "engine/log.h"
#include "modules/core/data.h"
#include "full_disk.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const std::vector<std::string> kCharacters{"Vill M", "Vill F", "Cloyn", "Nil"};
const std::vector<std::string> kShootballs{"Sampli", "Blower", "Nil"};

// The n-th record the writer saves: more coin, and a journal of a length
// that varies from save to save, so that some writes take a few blocks.
kz::SaveRecord recordNumber(int n) {
  kz::SaveRecord r = kz::newRecord(kCharacters, kShootballs);
  r.korvelCoin = n;
  r.unknown["journal"] = std::string(size_t(n % 8) * 500, char('a' + n % 26));
  return r;
}

class SaveFaults : public ::testing::Test {
 protected:
  SaveFaults() {
    // In memory where there is such a place: a kill puts the rename to the
    // test, not the disk, and two hundred rounds of fsync would take seconds.
    fs::path base = access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
    dir = newTempDir("kz-faults", base);
  }
  ~SaveFaults() override {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }
  fs::path file() const { return dir / "database.txt"; }
  std::string fileText() const {
    std::ifstream in(file(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The record in the file, or a description of why there is none.
  std::variant<kz::SaveRecord, std::string> storedRecord() const {
    json stored = json::parse(fileText(), nullptr, false);
    if (stored.is_discarded() || !stored.is_object() || !stored.contains("data"))
      return "not a whole save: " + fileText().substr(0, 80);
    std::vector<std::string> problems;
    kz::SaveRecord r = kz::fromJson(stored["data"], &problems);
    if (!problems.empty()) return "a record with unusable members, the first " + problems[0];
    return r;
  }
  // Saves once and returns what the save logged.
  std::pair<bool, std::string> save(kz::Database& db, const kz::SaveRecord& r) {
    ::testing::internal::CaptureStdout();
    bool ok = db.save(r);
    return {ok, ::testing::internal::GetCapturedStdout()};
  }
  int temporaryFiles() const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir)) n += e.path().filename().string().starts_with(".database.txt.");
    return n;
  }
  template <class Fault>
  void expectFailedSaveLosesNothing();
  template <class Fault>
  void expectForeignFileKeptUntilItsCopyIsMade();
  fs::path dir;
};

// Started in a child: loads the record as the game does at start-up, then
// saves ever newer records until it is killed, writing a byte to `progress`
// once loaded and after every save.
[[noreturn]] void saveUntilKilled(const fs::path& dir, int progress) {
  engine::setLogFile(std::fopen("/dev/null", "w"));
  engine::Storage storage(dir);
  kz::Database db(storage, kCharacters, kShootballs);
  for (int n = int(db.getData().korvelCoin) + 1;; ++n) {
    if (write(progress, "+", 1) != 1) _exit(1);
    db.save(recordNumber(n));
  }
}

// How long the largest record of the writer takes to save here.
std::chrono::microseconds saveTime(const fs::path& dir) {
  engine::Storage storage(dir);
  kz::Database db(storage, kCharacters, kShootballs);
  std::FILE* quiet = std::fopen("/dev/null", "w");
  engine::setLogFile(quiet);
  auto start = std::chrono::steady_clock::now();
  db.save(recordNumber(7));
  auto took = std::chrono::steady_clock::now() - start;
  engine::setLogFile(nullptr);
  std::fclose(quiet);
  return std::chrono::duration_cast<std::chrono::microseconds>(took);
}

// Waits for `n` bytes of progress from the writer.
bool awaitProgress(int fd, int n) {
  char byte;
  for (int i = 0; i < n; ++i)
    if (read(fd, &byte, 1) != 1) return false;
  return true;
}

TEST_F(SaveFaults, AKillAtAnyMomentLeavesTheOldRecordOrTheNew) {
  {
    engine::Storage storage(dir);
    kz::Database db(storage, kCharacters, kShootballs);
    ASSERT_TRUE(save(db, recordNumber(0)).first);
  }
  std::mt19937 rng(::testing::UnitTest::GetInstance()->random_seed());
  std::uniform_int_distribution<int> savesFirst(0, 1);
  std::uniform_int_distribution<long> delayUs(0, 2 * saveTime(dir / "timing").count());
  int last = 0, advanced = 0;
  for (int kill = 0; kill < 200; ++kill) {
    int progress[2];
    ASSERT_EQ(pipe(progress), 0);
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(progress[0]);
      saveUntilKilled(dir, progress[1]);
    }
    close(progress[1]);
    // Loaded, then maybe a whole save, then somewhere in the next few.
    ASSERT_TRUE(awaitProgress(progress[0], 1 + savesFirst(rng)));
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(progress[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself at kill " << kill;

    auto stored = storedRecord();
    ASSERT_TRUE(std::holds_alternative<kz::SaveRecord>(stored))
        << "kill " << kill << ": " << std::get<std::string>(stored);
    const auto& r = std::get<kz::SaveRecord>(stored);
    int n = int(r.korvelCoin);
    ASSERT_GE(n, last) << "kill " << kill << " brought back an older record";
    ASSERT_EQ(r, recordNumber(n)) << "kill " << kill << ": record " << n << " is not the one that was written";
    advanced += n > last;
    last = n;
  }
  EXPECT_GT(advanced, 0) << "no save ever completed before its kill";
  std::printf("%d of 200 kills found a newer record (the last was record %d); %d temporary files were left behind\n",
              advanced, last, temporaryFiles());
}

// A full disk for the fault tests below, which also ask whether it holds.
struct FullDiskFault : FullDisk {
  explicit FullDiskFault(const fs::path&) {}
  bool holds() const { return true; }
};

// A data directory that cannot be written while it lives: its mode becomes
// read-only, and a root user, whom modes do not stop, acts as "nobody"
// meanwhile.
struct ReadOnlyDirectory {
  const fs::path& dir;
  bool asNobody = false;
  explicit ReadOnlyDirectory(const fs::path& d) : dir(d) {
    using fs::perms;
    fs::permissions(dir, perms::owner_read | perms::owner_exec | perms::group_read | perms::group_exec |
                             perms::others_read | perms::others_exec);
    if (access(dir.c_str(), W_OK) == 0) asNobody = seteuid(65534) == 0;
  }
  ~ReadOnlyDirectory() {
    if (asNobody) {
      EXPECT_EQ(seteuid(0), 0);
    }
    fs::permissions(dir, fs::perms::owner_all);
  }
  bool holds() const { return faccessat(AT_FDCWD, dir.c_str(), W_OK, AT_EACCESS) != 0; }
};

// A save under the fault fails with the log line and changes neither the
// record nor the file; once the fault has passed, the next save stores it.
template <class Fault>
void SaveFaults::expectFailedSaveLosesNothing() {
  engine::Storage storage(dir);
  kz::Database db(storage, kCharacters, kShootballs);
  ::testing::internal::CaptureStdout();
  db.getData();
  ::testing::internal::GetCapturedStdout();
  const std::string before = fileText();

  kz::SaveRecord record = recordNumber(7);  // far past what the full disk lets through
  const kz::SaveRecord kept = record;
  std::pair<bool, std::string> saved;
  {
    Fault fault(dir);
    if (!fault.holds()) GTEST_SKIP() << "this user cannot be kept from writing";
    saved = save(db, record);
  }
  EXPECT_FALSE(saved.first);
  EXPECT_NE(saved.second.find("ERROR: Database could not saved!"), std::string::npos) << saved.second;
  EXPECT_EQ(record, kept);
  EXPECT_EQ(fileText(), before);
  EXPECT_EQ(temporaryFiles(), 0);

  EXPECT_TRUE(save(db, record).first);
  auto stored = storedRecord();
  ASSERT_TRUE(std::holds_alternative<kz::SaveRecord>(stored)) << std::get<std::string>(stored);
  EXPECT_EQ(std::get<kz::SaveRecord>(stored), kept);
}

TEST_F(SaveFaults, AFullDiskIsLoggedAndLosesNothing) { expectFailedSaveLosesNothing<FullDiskFault>(); }

TEST_F(SaveFaults, AReadOnlyDataDirectoryIsLoggedAndLosesNothing) {
  expectFailedSaveLosesNothing<ReadOnlyDirectory>();
}

// While no copy of a file the game did not write can be made (a full disk,
// a read-only directory), the file stays as it was and saves are refused,
// saying so; once the fault has passed, the copy comes first, then the save.
template <class Fault>
void SaveFaults::expectForeignFileKeptUntilItsCopyIsMade() {
  const std::string broken = "{" + std::string(4000, 'x');
  std::ofstream(file(), std::ios::binary) << broken;
  engine::Storage storage(dir);
  kz::Database db(storage, kCharacters, kShootballs);
  kz::SaveRecord r;
  std::pair<bool, std::string> saved;
  std::string startLog;
  {
    Fault fault(dir);
    if (!fault.holds()) GTEST_SKIP() << "this user cannot be kept from writing";
    ::testing::internal::CaptureStdout();
    r = db.getData();
    startLog = ::testing::internal::GetCapturedStdout();
    r.korvelCoin = 12;
    saved = save(db, r);
  }
  EXPECT_FALSE(saved.first);
  EXPECT_NE(startLog.find("could not be copied aside"), std::string::npos) << startLog;
  EXPECT_EQ((startLog + saved.second).find("kept as"), std::string::npos) << startLog;
  EXPECT_EQ(fileText(), broken);
  EXPECT_FALSE(fs::exists(dir / "database.txt.1.bad"));

  saved = save(db, r);
  EXPECT_TRUE(saved.first);
  EXPECT_NE(saved.second.find("kept as database.txt.1.bad"), std::string::npos) << saved.second;
  std::ifstream copy(dir / "database.txt.1.bad", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), broken);
  auto stored = storedRecord();
  ASSERT_TRUE(std::holds_alternative<kz::SaveRecord>(stored)) << std::get<std::string>(stored);
  EXPECT_EQ(std::get<kz::SaveRecord>(stored).korvelCoin, 12);
}

TEST_F(SaveFaults, OnAFullDiskAFileIsNeverWrittenOverBeforeItsCopyIsOnDisk) {
  expectForeignFileKeptUntilItsCopyIsMade<FullDiskFault>();
}

TEST_F(SaveFaults, InAReadOnlyDirectoryAFileIsNeverWrittenOverBeforeItsCopyIsOnDisk) {
  expectForeignFileKeptUntilItsCopyIsMade<ReadOnlyDirectory>();
}

}  // namespace
