// Runs the real game binary headless, as the tools and the other scenario
// tests do, and checks what holds for any scene: it exits cleanly, its
// screenshots are full-size pictures of something, its dumps list named
// objects with their boxes and opacity, and bad input is refused up front.

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>
#include "scenario/scenario.h"
#include "temp_dir.h"

extern char** environ;

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// GoogleTest builds a new fixture for each test and each parameter, so no save or output passes
// from one test to another.
class HeadlessRun : public ::testing::Test {
 protected:
  HeadlessRun() {
    dir = newTempDir("kz-scenario");
  }
  ~HeadlessRun() override {
    // With an error_code remove_all reports failure instead of throwing; an exception leaving a
    // destructor would end the whole test program.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // Runs the game with `args`; its output goes to out.txt and err.txt in the test's directory.
  int run(std::vector<std::string> args) {
    args.insert(args.begin(), KZ_GAME_BINARY);
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so they are taken only after the insert above,
    // which may move the strings, and args must not change until the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // An empty standard input keeps the game from waiting on, or reading from, the terminal that
    // runs the tests.
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, (dir / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, (dir / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // No shell is involved, so arguments with spaces or quotes need no escaping. posix_spawn
    // returns its error number, with 0 for success.
    int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    // No exit status or signal result below can be -1, so a failed start is not mistaken for a
    // refusal.
    if (spawned != 0) return -1;
    int status = 0;
    // A signal to the test process can interrupt the wait; without the retry, status would be read
    // before the child had filled it in.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Death by a signal counts from 128 up, as in a shell: signal 11 gives 139, which cannot pass
    // for the 0, 1 or 2 the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::string read(const std::string& name) const { return scenario::readText(dir / name); }
  // The temporary stream closes at the end of the statement, so the file is complete before a game
  // is started on it.
  void write(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }
  std::string path(const std::string& name) const { return (dir / name).string(); }

  fs::path dir;
};

// A 1080 × 1920 PNG whose pixels are not all the same.
void expectFullSizePicture(const std::string& file) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  ASSERT_NE(loaded, nullptr) << file << ": " << IMG_GetError();
  // The loaded format depends on the file; four bytes a pixel let each pixel be compared as one
  // Uint32.
  SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->w, 1080) << file;
  EXPECT_EQ(png->h, 1920) << file;
  const auto* pixels = static_cast<const Uint32*>(png->pixels);
  Uint32 first = pixels[0];
  // Counts the pixels unlike the top left one. The pitch is in bytes and may include padding, so a
  // row is pitch / 4 pixels apart, not necessarily w.
  size_t differing = 0;
  for (int y = 0; y < png->h; ++y)
    for (int x = 0; x < png->w; ++x) differing += pixels[y * (png->pitch / 4) + x] != first;
  // A full picture has 1080 × 1920 = 2,073,600 pixels, so this asks for less than a thousandth of
  // them to differ.
  EXPECT_GT(differing, 1000u) << file << " is blank";
  SDL_FreeSurface(png);
}

// {"objects": [{"name", "alpha", and for anything with a box: x, y, xMin, yMin, width, height}]}
void expectDumpOfNamedObjects(const std::string& text) {
  // With exceptions off, broken or empty text gives a discarded value, which is no object, so the
  // next check fails and shows the start of the text.
  json dump = json::parse(text, nullptr, false);
  ASSERT_TRUE(dump.is_object()) << text.substr(0, 200);
  ASSERT_TRUE(dump.contains("objects") && dump["objects"].is_array());
  size_t boxed = 0;
  for (const auto& o : dump["objects"]) {
    ASSERT_TRUE(o.is_object());
    ASSERT_TRUE(o.contains("name") && o["name"].is_string() && !o["name"].get<std::string>().empty()) << o;
    ASSERT_TRUE(o.contains("alpha") && o["alpha"].is_number()) << o;
    EXPECT_GT(o["alpha"].get<double>(), 0) << o;  // hidden and transparent objects are left out
    EXPECT_LE(o["alpha"].get<double>(), 1) << o;
    // xMin decides whether an object counts as having a box: without it the rest is skipped, with
    // it all six numbers must be there.
    if (!o.contains("xMin")) continue;
    for (const char* key : {"x", "y", "xMin", "yMin", "width", "height"})
      ASSERT_TRUE(o.contains(key) && o[key].is_number()) << key << " of " << o;
    EXPECT_GT(o["width"].get<double>(), 0) << o;
    EXPECT_GT(o["height"].get<double>(), 0) << o;
    ++boxed;
  }
  EXPECT_GT(boxed, 0u) << "no named object on screen";
}

TEST_F(HeadlessRun, PlaysAScriptAndLeavesScreenshotsAndDumps) {
  write("script.txt",
        "# a player's first touches\n"
        "5 tap 540 960\n"
        "\n"
        "20 tap playButton   # whatever is on screen, a name that is not there is only logged\n"
        "30 touch began 3 200 1500\n"
        "31 touch moved 3 260 1500\n"
        "32 touch ended 3 260 1500\n"
        "40 screenshot " + path("mid.png") + "\n"
        "40 dump " + path("mid.json") + "\n");
  // The script's last orders fall on frame 40, inside the 60 frames. The mid files come from the
  // script and the last files from the options, so both ways of asking are covered.
  int status = run({"--headless", "--data-dir", path("data"), "--seed", "3", "--frames", "60", "--script",
                    path("script.txt"), "--screenshot", path("last.png"), "--dump", path("last.json")});
  ASSERT_EQ(status, 0) << read("err.txt") << read("out.txt");
  expectFullSizePicture(path("mid.png"));
  expectFullSizePicture(path("last.png"));
  expectDumpOfNamedObjects(read("mid.json"));
  expectDumpOfNamedObjects(read("last.json"));
}

struct Refused {
  std::vector<std::string> args;
  // Text that err.txt must contain: the option at fault, or the path given to it.
  const char* mentions;
};
// Lets GoogleTest print a failing case as its arguments rather than as raw bytes.
std::ostream& operator<<(std::ostream& out, const Refused& r) { return out << ::testing::PrintToString(r.args); }

class BadOption : public HeadlessRun, public ::testing::WithParamInterface<Refused> {};

TEST_P(BadOption, IsRefusedWithStatusTwoNamingIt) {
  std::vector<std::string> args{"--headless", "--data-dir", path("data"), "--dump", path("dump.json")};
  // The case's arguments go last, so that a lone --frames really has no value after it.
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  EXPECT_EQ(run(args), 2);
  EXPECT_NE(read("err.txt").find(GetParam().mentions), std::string::npos) << read("err.txt");
  EXPECT_FALSE(fs::exists(dir / "dump.json"));  // no frame ran
}

INSTANTIATE_TEST_SUITE_P(Scenario, BadOption,
                         ::testing::Values(Refused{{"--frames", "soon"}, "--frames"}, Refused{{"--warp"}, "--warp"},
                                           Refused{{"--frames"}, "--frames"},
                                           // a directory is no script, not an empty one
                                           Refused{{"--frames", "5", "--script", "/tmp"}, "/tmp"}));

TEST_F(HeadlessRun, BadScriptLineIsRefusedWithItsLineNumber) {
  // The comment counts as a line, which makes the bad one the third; a count of commands alone
  // would say 2.
  write("script.txt", "# warming up\n5 tap 540 960\n9 jump 540 960\n");
  EXPECT_EQ(run({"--headless", "--data-dir", path("data"), "--frames", "20", "--script", path("script.txt"), "--dump",
                 path("dump.json")}),
            2);
  EXPECT_NE(read("err.txt").find("line 3"), std::string::npos) << read("err.txt");
  EXPECT_FALSE(fs::exists(dir / "dump.json"));
}

// A picture or dump asked for that cannot be written is a failed run: the
// game plays its frames, names the file, and exits 1 rather than 0.
TEST_F(HeadlessRun, AnOutputThatCannotBeWrittenFailsTheRun) {
  // Nothing creates no-such-dir, so opening a file inside it fails.
  const std::string nowhere = path("no-such-dir") + "/out";
  struct Case {
    std::vector<std::string> args;
    std::string script;
    const char* logged;
  };
  // Each kind of output is asked for once by option and once by script, and both ways must log the
  // same words.
  const Case cases[] = {
      {{"--screenshot", nowhere + ".png"}, "", "screenshot could not be written"},
      {{"--dump", nowhere + ".json"}, "", "dump could not be written"},
      {{}, "5 screenshot " + nowhere + ".png\n", "screenshot could not be written"},
      {{}, "5 dump " + nowhere + ".json\n", "dump could not be written"},
  };
  for (const Case& c : cases) {
    write("script.txt", c.script);
    std::vector<std::string> args{"--headless", "--data-dir", path("data"), "--frames", "10", "--script",
                                  path("script.txt")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(run(args), 1) << c.logged;
    // Both streams are joined because the test does not care which one carries the message.
    const std::string log = read("out.txt") + read("err.txt");
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_NE(log.find(nowhere), std::string::npos) << "the file is named\n" << log;
    EXPECT_TRUE(fs::exists(dir / "data" / "database.txt")) << "the run itself went on";
  }
}

}  // namespace
