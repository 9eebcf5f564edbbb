// Recording a run and playing it again: the autopilot under random input,
// recorded from a save of its own, replays in a fresh directory to the same
// dump and the same save; a recording that cannot be played is refused with
// a line that says why, and never touches a save.

#include <gtest/gtest.h>

#include <random>

#include "scenario/scenario.h"

namespace fs = std::filesystem;

namespace {

std::string game() { return std::string("'") + KZ_GAME_BINARY + "'"; }

// Runs the game headless with `options`; its exit status.
int run(const std::string& options, const fs::path& log) {
  const int status = std::system((game() + " --headless " + options + " > '" + log.string() + "' 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The dump without what only drawing decides: the pictures drawn so far,
// and the part of the stage the screen showed, which a replay's need not.
nlohmann::json runOf(nlohmann::json dump) {
  dump.erase("pictures");
  dump.erase("shown");
  return dump;
}

class Replay : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }
  std::string in(const std::string& name) const { return std::string("'") + (dir / name).string() + "'"; }
  const fs::path dir = scenario::tempDir("kz-replay");
};

TEST_F(Replay, AnAutopilotRunUnderRandomInputPlaysAgainToTheSameEnd) {
  // A save that has played a while: the recording carries it.
  ASSERT_EQ(run("--autopilot --seed 5 --frames 3000 --data-dir " + in("player"), dir / "first.log"), 0);
  std::mt19937 random(20261231);
  std::ofstream(dir / "chaos.script") << scenario::randomInput(random, 9000);
  ASSERT_EQ(run("--autopilot --seed 11 --frames 9000 --data-dir " + in("player") + " --script " + in("chaos.script") +
                    " --record " + in("run.replay") + " --dump " + in("recorded.json"),
                dir / "recorded.log"),
            0);
  const std::string playerSave = scenario::readText(dir / "player" / "database.txt");

  ASSERT_EQ(run("--replay " + in("run.replay") + " --data-dir " + in("again") + " --dump " + in("replayed.json"),
                dir / "replayed.log"),
            0)
      << dir / "replayed.log";
  const auto recorded = scenario::readJson(dir / "recorded.json"), replayed = scenario::readJson(dir / "replayed.json");
  ASSERT_TRUE(recorded.is_object());
  EXPECT_EQ(recorded["stage"], "fight") << "the run got into a fight";
  const auto run = runOf(recorded);
  for (const auto& [member, value] : run.items()) EXPECT_EQ(value, replayed[member]) << member;
  EXPECT_EQ(scenario::readText(dir / "again" / "database.txt"), playerSave) << "the same save at the end";
  EXPECT_EQ(scenario::readText(dir / "player" / "database.txt"), playerSave) << "the player's save is left alone";
}

#ifdef KZ_XPROBE
// A real window on a display of its own, its frames as long as they come:
// the autopilot plays while a hand clicks, presses keys, turns the wheel and
// takes the focus away and back. Played again headless it ends the same.
TEST_F(Replay, AWindowRunPlaysAgainHeadless) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string probe = std::string("'") + KZ_XPROBE + "'";
  std::ofstream(dir / "hand.sh") << game() << " --autopilot --seed 4 --frames 900 --data-dir " << in("player")
                                 << " --record " << in("window.replay") << " --dump " << in("window.json") << " > "
                                 << in("window.log") << " 2>&1 &\n"
                                 << "G=$!\n" << probe << " wait-drawn 20\n"
                                 << "for i in 1 2; do sleep 2; " << probe << " click $((300*i)) 600; " << probe
                                 << " key Left; " << probe << " focus out; sleep 0.3; " << probe << " focus in; "
                                 << probe << " key Escape; " << probe << " wheel 500 800 up; done\n"
                                 << "wait $G\n";
  const std::string x = "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x1024x24' sh " + in("hand.sh");
  ASSERT_EQ(std::system(x.c_str()), 0);
  const std::string recording = scenario::readText(dir / "window.replay");
  EXPECT_NE(recording.find("app focuslost"), std::string::npos) << "the focus was lost";
  EXPECT_NE(recording.find(" key down left"), std::string::npos) << "a key reached the game";

  ASSERT_EQ(run("--replay " + in("window.replay") + " --data-dir " + in("again") + " --dump " + in("replayed.json"),
                dir / "replayed.log"),
            0);
  const auto recorded = runOf(scenario::readJson(dir / "window.json"));
  const auto replayed = scenario::readJson(dir / "replayed.json");
  ASSERT_TRUE(recorded.is_object()) << dir / "window.log";
  for (const auto& [member, value] : recorded.items()) EXPECT_EQ(value, replayed[member]) << member;
  EXPECT_EQ(scenario::readText(dir / "again" / "database.txt"), scenario::readText(dir / "player" / "database.txt"));
}
#endif

// A window run kept as it was recorded, 6600 frames of the real clock under
// Xvfb: a box bought in the market and its roll tapped, then the autopilot
// fighting, revived once by the advert and dying the next time, while clicks,
// keys, the wheel and five focus losses came from outside; with the dump it
// ended with, less its pictures. A change to the
// game's rules makes it end elsewhere; when that is meant, its new end is
//   build/korvel-zamra --headless --replay tests/scenario/replays/window_run.replay --dump F
// with "pictures" taken out, and the commit says why it moved.
TEST_F(Replay, TheKeptWindowRunStillEndsWhereItDid) {
  const fs::path kept = KZ_REPLAYS;
  ASSERT_EQ(run("--replay '" + (kept / "window_run.replay").string() + "' --dump " + in("replayed.json"),
                dir / "replayed.log"),
            0)
      << dir / "replayed.log";
  const auto stored = scenario::readJson(kept / "window_run.dump.json");
  const auto replayed = scenario::readJson(dir / "replayed.json");
  ASSERT_TRUE(stored.is_object());
  for (const auto& [member, value] : stored.items()) EXPECT_EQ(value, replayed[member]) << member;
}

struct Refusal {
  const char* name;
  std::string recording;
  std::string mentions;  // a word of the log line that says why
};
std::ostream& operator<<(std::ostream& out, const Refusal& r) { return out << r.name; }

class ReplayRefusal : public Replay, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ReplayRefusal, SaysWhyAndPlaysNothing) {
  const Refusal& r = GetParam();
  std::ofstream(dir / "bad.replay", std::ios::binary) << r.recording;
  fs::create_directories(dir / "player");
  std::ofstream(dir / "player" / "database.txt") << "{\"data\": {}}";
  const fs::path log = dir / "refused.log";
  EXPECT_EQ(run("--replay " + in("bad.replay") + " --data-dir " + in(r.name == std::string("over a save") ? "player" : "fresh"), log), 2);
  const std::string said = scenario::readText(log);
  EXPECT_NE(said.find("ERROR: replay "), std::string::npos) << said;
  EXPECT_NE(said.find(r.mentions), std::string::npos) << said;
  EXPECT_EQ(scenario::readText(dir / "player" / "database.txt"), "{\"data\": {}}");
}

const std::string kHead = "0 version " KZ_VERSION "\n0 seed 1\n0 mode headless\n";

INSTANTIATE_TEST_SUITE_P(
    Replay, ReplayRefusal,
    ::testing::Values(Refusal{"another version", "0 version 0.1\n0 seed 1\n0 mode headless\n5 tap 1 1\n", "version 0.1"},
                      Refusal{"not a recording", "5 tap 1 1\n", "not a recording"},
                      Refusal{"bytes", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "line 1"},
                      Refusal{"a broken line", kHead + "5 tap 1 1\n6 touch began\n", "line 5"},
                      Refusal{"a save not base64", kHead + "0 save e3!=\n5 tap 1 1\n", "base64"},
                      Refusal{"a save cut short", kHead + "0 save e30\n5 tap 1 1\n", "base64"},
                      Refusal{"a seed not a number", "0 version " KZ_VERSION "\n0 seed -4\n0 mode headless\n", "seed"},
                      Refusal{"no frames", kHead, "no frames"},
                      Refusal{"over a save", kHead + "5 tap 1 1\n", "holds a save already"}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST_F(Replay, AnotherVersionsRecordingPlaysWithAWarningWhenAsked) {
  std::ofstream(dir / "old.replay") << "0 version 0.1\n0 seed 1\n0 mode headless\n0 save e30=\n5 tap 540 960\n0 frames 20\n";
  const fs::path log = dir / "old.log";
  ASSERT_EQ(run("--replay " + in("old.replay") + " --any-version --data-dir " + in("fresh") + " --dump " + in("d.json"), log), 0);
  EXPECT_NE(scenario::readText(log).find("WARNING: replay"), std::string::npos);
  EXPECT_TRUE(scenario::readJson(dir / "d.json").is_object());
}

}  // namespace
