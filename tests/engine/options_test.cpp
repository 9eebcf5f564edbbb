// The game binary's command line.

#include <gtest/gtest.h>

#include <functional>

#include "engine/options.h"

using namespace engine;

namespace {

// The check looks only at the fields its row is about. A new option therefore needs a row of its
// own, and its default belongs in the row with no arguments.
struct GoodArgs {
  // The words after the program name, which is not among them: an empty list is a run with no
  // options.
  std::vector<std::string> args;
  std::function<bool(const AppOptions&)> holds;
};
// GoogleTest prints a failing row through this operator. The arguments identify the row; the
// function beside them has no readable form.
std::ostream& operator<<(std::ostream& out, const GoodArgs& g) { return out << ::testing::PrintToString(g.args); }

class GoodOptions : public ::testing::TestWithParam<GoodArgs> {};

TEST_P(GoodOptions, AreTakenAsMeant) {
  auto parsed = parseOptions(GetParam().args);
  // A refusal ends the test here, so the check below never judges the options of a failed parse.
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  EXPECT_TRUE(GetParam().holds(parsed.options));
}

// The first row pins the defaults: frames is -1 when no count is given, and seeded tells a run
// without a seed from one given seed 0. The seed 9000000000 does not fit in 32 bits. In the last
// row --frames comes twice, 3 and then 5, and the later one wins.
INSTANTIATE_TEST_SUITE_P(
    Options, GoodOptions,
    ::testing::Values(
        GoodArgs{{}, [](const AppOptions& o) { return !o.headless && o.frames == -1 && !o.seeded && o.dataDir.empty(); }},
        GoodArgs{{"--headless"}, [](const AppOptions& o) { return o.headless; }},
        GoodArgs{{"--autopilot"}, [](const AppOptions& o) { return o.autopilot; }},
        GoodArgs{{"--help"}, [](const AppOptions& o) { return o.help; }},
        GoodArgs{{"-h"}, [](const AppOptions& o) { return o.help; }},
        GoodArgs{{"--version"}, [](const AppOptions& o) { return o.version; }},
        GoodArgs{{"--data-dir", "/tmp/kz save"}, [](const AppOptions& o) { return o.dataDir == "/tmp/kz save"; }},
        GoodArgs{{"--frames", "600"}, [](const AppOptions& o) { return o.frames == 600; }},
        GoodArgs{{"--seed", "0"}, [](const AppOptions& o) { return o.seeded && o.seed == 0; }},
        GoodArgs{{"--seed", "9000000000"}, [](const AppOptions& o) { return o.seed == 9000000000ULL; }},
        GoodArgs{{"--script", "s.txt"}, [](const AppOptions& o) { return o.scriptFile == "s.txt"; }},
        GoodArgs{{"--screenshot", "a.png"}, [](const AppOptions& o) { return o.screenshotFile == "a.png"; }},
        GoodArgs{{"--dump", "d.json"}, [](const AppOptions& o) { return o.dumpFile == "d.json"; }},
        GoodArgs{{"--bench", "wave5"}, [](const AppOptions& o) { return o.benchScene == "wave5"; }},
        GoodArgs{{"--size", "516x918"}, [](const AppOptions& o) { return o.viewWidth == 516 && o.viewHeight == 918; }},
        GoodArgs{{"--bench", "wave", "--window"}, [](const AppOptions& o) { return o.benchScene == "wave" && o.benchInWindow; }},
        GoodArgs{{"--headless", "--frames", "3", "--seed", "7", "--dump", "d", "--frames", "5"},
                 [](const AppOptions& o) { return o.headless && o.frames == 5 && o.seed == 7 && o.dumpFile == "d"; }}));

struct BadArgs {
  std::vector<std::string> args;
  const char* mentions;  // the option the message must name
};
std::ostream& operator<<(std::ostream& out, const BadArgs& b) { return out << ::testing::PrintToString(b.args); }

class BadOptions : public ::testing::TestWithParam<BadArgs> {};

TEST_P(BadOptions, AreRefusedNamingTheOption) {
  auto parsed = parseOptions(GetParam().args);
  EXPECT_FALSE(parsed.ok());
  // Only the option's name is looked for, so the rest of the message can be reworded freely.
  EXPECT_NE(parsed.error.find(GetParam().mentions), std::string::npos) << parsed.error;
}

// A value may be missing, empty, out of range or followed by junk, as in 10x. Twenty nines
// overflow even 64 bits and must be refused, not clamped. An equals sign does not join an option
// to its value, so --frames=10 is one unknown word and is quoted whole.
INSTANTIATE_TEST_SUITE_P(
    Options, BadOptions,
    ::testing::Values(BadArgs{{"--fly"}, "--fly"}, BadArgs{{"--headless", "extra"}, "extra"},
                      BadArgs{{"--frames=10"}, "--frames=10"}, BadArgs{{"--data-dir"}, "--data-dir"},
                      BadArgs{{"--data-dir", ""}, "--data-dir"}, BadArgs{{"--script"}, "--script"},
                      BadArgs{{"--screenshot"}, "--screenshot"}, BadArgs{{"--dump"}, "--dump"},
                      BadArgs{{"--bench"}, "--bench"}, BadArgs{{"--frames"}, "--frames"},
                      BadArgs{{"--frames", "0"}, "--frames"}, BadArgs{{"--frames", "-5"}, "--frames"},
                      BadArgs{{"--frames", "ten"}, "--frames"}, BadArgs{{"--frames", "10x"}, "--frames"},
                      BadArgs{{"--frames", "1.5"}, "--frames"},
                      BadArgs{{"--frames", "99999999999999999999"}, "--frames"}, BadArgs{{"--seed"}, "--seed"},
                      BadArgs{{"--seed", "-1"}, "--seed"}, BadArgs{{"--seed", "abc"}, "--seed"}));

}  // namespace
