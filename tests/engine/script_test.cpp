// The headless input script: every command, comments and blank lines, the
// order commands run in, and lines that are refused with their number.

#include <gtest/gtest.h>

#include "engine/script.h"

using namespace engine;
using Kind = ScriptCommand::Kind;

namespace {

// One line and all that must come of it. The defaults are part of the check: a field that a row
// leaves out must come back as zero, empty or false, so a parser that writes into a field its
// command does not use fails here.
struct GoodLine {
  const char* line;
  Kind kind;
  int frame;
  double x = 0, y = 0;
  int touchId = 0;
  const char* word = "";
  double value = 0;
  // The second, optional number of a wheel line; value holds the first. Without it the parser must
  // leave 0.
  double across = 0;
  // Tells a touch that gives its start point from one that does not, since 0, 0 is itself a
  // possible start.
  bool startGiven = false;
  double xStart = 0, yStart = 0;
};
std::ostream& operator<<(std::ostream& out, const GoodLine& g) { return out << g.line; }

class GoodScriptLine : public ::testing::TestWithParam<GoodLine> {};

TEST_P(GoodScriptLine, ParsesEveryField) {
  const auto& g = GetParam();
  auto parsed = parseScript(g.line);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  // Stops the test before the index below could reach into an empty list.
  ASSERT_EQ(parsed.commands.size(), 1u);
  const auto& c = parsed.commands[0];
  EXPECT_EQ(c.kind, g.kind);
  EXPECT_EQ(c.frame, g.frame);
  // Lines count from 1, and each row is a script of a single line.
  EXPECT_EQ(c.line, 1);
  EXPECT_DOUBLE_EQ(c.x, g.x);
  EXPECT_DOUBLE_EQ(c.y, g.y);
  EXPECT_EQ(c.touchId, g.touchId);
  EXPECT_EQ(c.word, g.word);
  EXPECT_DOUBLE_EQ(c.value, g.value);
  EXPECT_DOUBLE_EQ(c.across, g.across);
  EXPECT_EQ(c.startGiven, g.startGiven);
  EXPECT_DOUBLE_EQ(c.xStart, g.xStart);
  EXPECT_DOUBLE_EQ(c.yStart, g.yStart);
}

// Two numbers after tap make a point, a word makes a name. A # starts a comment, so a literal one
// is written %23 and a percent sign %25; a percent sign that starts no such code stays, which
// turns "100%25 %23one%" into "100% #one%". Blanks around the fields and a closing carriage return
// are dropped, but the blank inside "left shift" belongs to the word.
INSTANTIATE_TEST_SUITE_P(
    Script, GoodScriptLine,
    ::testing::Values(GoodLine{"1 tap 540 960", Kind::tapAt, 1, 540, 960},
                      GoodLine{"  12\ttap  -5.5 1e3  ", Kind::tapAt, 12, -5.5, 1000},
                      GoodLine{"3 tap playButton", Kind::tapNamed, 3, 0, 0, 0, "playButton"},
                      GoodLine{"4 touch began 1 10 20", Kind::touch, 4, 10, 20, 1, "began"},
                      GoodLine{"4 touch moved 0 11.5 20", Kind::touch, 4, 11.5, 20, 0, "moved"},
                      GoodLine{"4 touch ended 0 1 2", Kind::touch, 4, 1, 2, 0, "ended"},
                      GoodLine{"4 touch cancelled 2 1 2", Kind::touch, 4, 1, 2, 2, "cancelled"},
                      GoodLine{"5 wheel 540 900 -2", Kind::wheel, 5, 540, 900, 0, "", -2},
                      GoodLine{"5 wheel 540 900 0.5 -1", Kind::wheel, 5, 540, 900, 0, "", 0.5, -1},
                      GoodLine{"4 touch ended 3 1 2 30 40", Kind::touch, 4, 1, 2, 3, "ended", 0, 0, true, 30, 40},
                      GoodLine{"5 tilt -0.35", Kind::tilt, 5, 0, 0, 0, "", -0.35},
                      GoodLine{"6 text Işıl Güçlü  ", Kind::text, 6, 0, 0, 0, "Işıl Güçlü"},
                      GoodLine{"7 key return", Kind::key, 7, 0, 0, 0, "return"},
                      GoodLine{"7 key backspace", Kind::key, 7, 0, 0, 0, "backspace"},
                      GoodLine{"7 key escape", Kind::key, 7, 0, 0, 0, "escape"},
                      GoodLine{"7 key down left shift", Kind::keyDown, 7, 0, 0, 0, "left shift"},
                      GoodLine{"7 key up %23", Kind::keyUp, 7, 0, 0, 0, "#"},
                      GoodLine{"6 text 100%25 %23one%", Kind::text, 6, 0, 0, 0, "100% #one%"},
                      GoodLine{"8 step 17", Kind::step, 8, 0, 0, 0, "", 17},
                      GoodLine{"8 app hidden", Kind::app, 8, 0, 0, 0, "hidden"},
                      GoodLine{"8 screenshot shots/menu.png", Kind::screenshot, 8, 0, 0, 0, "shots/menu.png"},
                      GoodLine{"8 screenshot menu.png # after the fade", Kind::screenshot, 8, 0, 0, 0, "menu.png"},
                      GoodLine{"9 dump out/state.json\r", Kind::dump, 9, 0, 0, 0, "out/state.json"}));

TEST(Script, CommentsAndBlankLinesAreSkippedAndLineNumbersKept) {
  auto parsed = parseScript(
      "# opening the map\n"
      "\n"
      "   \t\n"
      "10 tap 1 2   # the play button\n"
      "# 11 tap 3 4\n"
      "12 key escape\n");
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  ASSERT_EQ(parsed.commands.size(), 2u);
  EXPECT_EQ(parsed.commands[0].line, 4);
  EXPECT_EQ(parsed.commands[1].line, 6);
  EXPECT_TRUE(parseScript("").ok());
  EXPECT_TRUE(parseScript("# nothing but a comment").commands.empty());
}

TEST(Script, CommandsRunInFrameOrderAndInFileOrderWithinAFrame) {
  auto parsed = parseScript("30 tap a\n10 tap b\n30 tap c\n10 tap d\n20 tap e\n");
  ASSERT_TRUE(parsed.ok());
  std::string order;
  // The words spell the running order: b and d on frame 10, e on 20, a and c on 30. Sorting by
  // frame must be stable, or commands that share a frame could change places.
  for (const auto& c : parsed.commands) order += c.word;
  EXPECT_EQ(order, "bdeac");
}

struct BadLine {
  const char* script;
  int line;
  const char* mentions;  // a word of the message that says what is wrong
};
std::ostream& operator<<(std::ostream& out, const BadLine& b) { return out << b.script; }

class BadScriptLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadScriptLine, IsRefusedWithItsLineNumber) {
  const auto& b = GetParam();
  auto parsed = parseScript(b.script);
  EXPECT_FALSE(parsed.ok());
  // One bad line refuses the whole script: the good tap before "fly" must not come back either.
  EXPECT_TRUE(parsed.commands.empty());
  EXPECT_EQ(parsed.error.rfind("line " + std::to_string(b.line) + ":", 0), 0u) << parsed.error;
  EXPECT_NE(parsed.error.find(b.mentions), std::string::npos) << parsed.error;
}

// Numbers must be finite and whole words, so nan, inf and 10x-like leftovers are no coordinates. A
// touch takes its id and a point, or its id and two points: four numbers are refused. Frame 0 is
// open to a recording's facts but not to commands, so "0 tap 1 1" is blamed on its frame. The
// frame 99999999999 is too large for a 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Script, BadScriptLine,
    ::testing::Values(BadLine{"1 jump 2 3", 1, "jump"}, BadLine{"# fine\n\n1 tap 1 1\n2 fly\n", 4, "fly"},
                      BadLine{"0 tap 1 1", 1, "frame"}, BadLine{"-3 tap 1 1", 1, "frame"},
                      BadLine{"x tap 1 1", 1, "frame"}, BadLine{"1.5 tap 1 1", 1, "frame"},
                      BadLine{"99999999999 tap 1 1", 1, "frame"}, BadLine{"5", 1, "command"},
                      BadLine{"1 tap", 1, "tap"}, BadLine{"1 tap 10 y", 1, "tap"},
                      BadLine{"1 tap 10", 1, "tap"}, BadLine{"1 tap 1 2 3", 1, "tap"},
                      BadLine{"1 tap nan 2", 1, "tap"},
                      BadLine{"1 touch began 0 1", 1, "touch"}, BadLine{"1 touch pressed 0 1 1", 1, "touch"},
                      BadLine{"1 touch began one 1 1", 1, "touch"}, BadLine{"1 touch began 0 1 inf", 1, "touch"},
                      BadLine{"1 wheel 1 2", 1, "wheel"}, BadLine{"1 wheel 1 2 up", 1, "wheel"},
                      BadLine{"1 wheel 1 2 3 4 5", 1, "wheel"}, BadLine{"1 wheel 1 2 3 nan", 1, "wheel"},
                      BadLine{"1 tilt", 1, "tilt"}, BadLine{"1 tilt left", 1, "tilt"},
                      BadLine{"1 text", 1, "text"}, BadLine{"1 text   # only a comment", 1, "text"},
                      BadLine{"1 key space", 1, "key"}, BadLine{"1 key", 1, "key"},
                      BadLine{"1 key down", 1, "key"}, BadLine{"1 key up   # nothing", 1, "key"},
                      BadLine{"1 step", 1, "step"}, BadLine{"1 step -1", 1, "step"},
                      BadLine{"1 screen 1080", 1, "screen"}, BadLine{"1 screen 0 1920", 1, "screen"},
                      BadLine{"1 screen 1080 9000", 1, "screen"},
                      BadLine{"1 touch ended 0 1 2 3", 1, "touch"}, BadLine{"0 seed", 1, "seed"},
                      BadLine{"0 save a b", 1, "save"}, BadLine{"0 colour red", 1, "frame"},
                      BadLine{"1 screenshot", 1, "screenshot"}, BadLine{"1 dump  ", 1, "dump"}));

// A recording's frame-0 lines are facts about the run, kept in file order apart from the commands.
TEST(Script, FactsOfARecordingAreKeptApart) {
  auto parsed = parseScript("0 version 1.2\n0 seed 7\n3 tap 1 2\n0 save QUJD\n0 save RA==\n");
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  ASSERT_EQ(parsed.commands.size(), 1u);
  ASSERT_EQ(parsed.facts.size(), 4u);
  EXPECT_EQ(parsed.facts[0].name, "version");
  EXPECT_EQ(parsed.facts[3].value, "RA==");
  EXPECT_EQ(parsed.facts[3].line, 5);
}

// What a recording writes reads back as it was, whatever a player typed or pressed.
TEST(Script, WrittenLinesReadBackTheSame) {
  // Builds a command with only the common fields set; touch and wheel add their own below.
  auto command = [](Kind kind, std::string word, double value = 0) {
    ScriptCommand c;
    c.frame = 12;
    c.kind = kind;
    c.word = std::move(word);
    c.value = value;
    return c;
  };
  ScriptCommand touch = command(Kind::touch, "ended");
  touch.touchId = 3;
  touch.x = 0.1;
  // These values need full precision in the written text: with six decimals 1919.9999999 would
  // become 1920 and -2.5e-7 would become zero.
  touch.y = 1919.9999999;
  touch.startGiven = true;
  touch.xStart = -2.5e-7;
  touch.yStart = 1e300;
  ScriptCommand wheel = command(Kind::wheel, "", -1.5);
  wheel.x = 540;
  wheel.y = 900;
  wheel.across = 0.25;
  // Each word holds something that plain writing would lose: a # would start a comment, outer
  // blanks would be trimmed, and a line break would cut the command in two. The key named by a
  // single blank would have no name left at all.
  for (const ScriptCommand& c : {command(Kind::text, "  #1 100% Ayşe\t"), command(Kind::text, "a\nb\rc\x7f"),
                                 command(Kind::keyDown, "keypad #"), command(Kind::keyUp, " "),
                                 command(Kind::step, "", 1000.0 / 60), command(Kind::tilt, "", -0.1), touch, wheel}) {
    const std::string line = scriptLine(c);
    auto parsed = parseScript(line);
    ASSERT_TRUE(parsed.ok()) << line << ": " << parsed.error;
    ASSERT_EQ(parsed.commands.size(), 1u) << line;
    const ScriptCommand& back = parsed.commands[0];
    EXPECT_EQ(back.kind, c.kind) << line;
    EXPECT_EQ(back.word, c.word) << line;
    // Compared exactly, not nearly: a step of 1000.0 / 60 has to come back as the same double for
    // a replay to use the same time.
    EXPECT_EQ(back.value, c.value) << line;
    EXPECT_EQ(back.x, c.x) << line;
    EXPECT_EQ(back.y, c.y) << line;
    EXPECT_EQ(back.startGiven, c.startGiven) << line;
    EXPECT_EQ(back.xStart, c.xStart) << line;
    EXPECT_EQ(back.yStart, c.yStart) << line;
    EXPECT_EQ(back.across, c.across) << line;
  }
}

// A refused word of a megabyte is quoted cut short, with its length, never whole.
TEST(Script, ALongRefusedWordIsCutInTheMessage) {
  // The long word stands once where the command belongs and once where the frame belongs, so both
  // messages are tested. The x after the sevens makes that word no number.
  for (const std::string& line : {"1 " + std::string(1 << 20, 'j'), std::string(1 << 20, '7') + "x tap 1 1"}) {
    auto parsed = parseScript(line);
    EXPECT_FALSE(parsed.ok());
    EXPECT_LT(parsed.error.size(), 200u) << parsed.error.substr(0, 200);
    // The length quoted is that of the refused word, not of the line. The first line loses "1 ", 2
    // bytes, leaving 1048576; the second loses " tap 1 1", 8 bytes, leaving 1048577 with its x.
    EXPECT_NE(parsed.error.find(std::to_string(line.size() - (line[0] == '1' ? 2 : 8)) + " bytes"), std::string::npos)
        << parsed.error.substr(0, 200);
  }
}

}  // namespace
