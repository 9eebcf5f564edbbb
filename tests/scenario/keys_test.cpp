// Escape and the mouse wheel as a desktop player uses them: Escape closes the
// front-most sheet, screen or question and leaves what lies under it open; it
// never leaves a roll. The wheel scrolls what lies under the pointer as a
// drag would, and no further than its end.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "engine/runtime.h"
#include "scenario/scenario.h"

namespace fs = std::filesystem;
using scenario::object;
using scenario::readJson;

namespace {

// Drives the game through scripts built from tables of cases and compares the dumps it leaves.
// Each test first plays three frames to get a save, edits that save, and then plays from it, so
// the short run has to come before the edit. The Escape cases compare two dumps taken within one
// run, while the Wheel cases replay the same opening with different input and compare where the
// objects end up.
struct EscapeCase {
  // Becomes part of the directory name and, through the suite's name function, of the test name,
  // so it must be unique and made of letters, digits or underscores.
  const char* what;
  std::vector<const char*> taps;  // 40 frames apart, from frame 10
  const char* closes;             // shown before Escape, gone after it
  const char* stays;              // shown before and after
};

class Escape : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(Escape, ClosesTheFrontMostAndLeavesWhatLiesUnder) {
  const EscapeCase& c = GetParam();
  const fs::path dir = scenario::tempDir(std::string("kz-escape-") + c.what);
  // A failed ASSERT returns before the cleanup at the end, so an earlier run may have left its
  // save here.
  fs::remove_all(dir);
  scenario::play(dir, "", 3);
  nlohmann::json save = readJson(dir / "database.txt");
  save["data"]["playerName"] = "Deniz";
  // A known balance, so that the last check can tell whether Escape spent any of it.
  save["data"]["korvelCoin"] = 5000;
  std::ofstream(dir / "database.txt") << save.dump();

  std::string script;
  int frame = 10;
  for (const char* tap : c.taps) {
    script += std::to_string(frame) + " tap " + tap + "\n";
    frame += 40;
  }
  // After three taps, at 10, 50 and 90, frame is 130: the first dump is at 130, Escape at 131 and
  // the second dump at 160. The run lasts 161 frames so that frame 160 is still played.
  script += std::to_string(frame) + " dump " + (dir / "before.json").string() + "\n";
  script += std::to_string(frame + 1) + " key escape\n";
  script += std::to_string(frame + 30) + " dump " + (dir / "after.json").string() + "\n";
  scenario::play(dir, script, frame + 31);

  const auto before = readJson(dir / "before.json"), after = readJson(dir / "after.json");
  // These two stop the test when the taps led elsewhere; otherwise something that never opened
  // would pass below as closed.
  ASSERT_TRUE(object(before, c.closes).is_object()) << "the walk did not reach " << c.closes;
  ASSERT_TRUE(object(before, c.stays).is_object()) << "the walk did not reach " << c.stays;
  EXPECT_TRUE(object(after, c.closes).is_null()) << c.closes << " stays open";
  EXPECT_TRUE(object(after, c.stays).is_object()) << c.stays << " closed too";
  EXPECT_EQ(after["data"]["korvelCoin"], before["data"]["korvelCoin"]) << "Escape buys nothing";
  fs::remove_all(dir);
}

// The skills case must leave profilePopup open, and the profile case must close it, so together
// they show that one Escape takes off one layer.
INSTANTIATE_TEST_SUITE_P(
    Scenario, Escape,
    ::testing::Values(
        EscapeCase{"skills", {"playButton", "profileButton", "skillsButton"}, "skillsPopup", "profilePopup"},
        EscapeCase{"profile", {"playButton", "profileButton"}, "profilePopup", "continueButton"},
        EscapeCase{"level", {"playButton", "continueButton", "platform1"}, "levelPopup", "travelPopup"},
        EscapeCase{"settings", {"playButton", "settingsButton"}, "settingsPopup", "continueButton"},
        EscapeCase{"market", {"playButton", "marketButton"}, "marketTab1", "continueButton"},
        EscapeCase{"question", {"playButton", "marketButton", "box1"}, "yesButton", "marketTab1"}),
    [](const auto& info) { return std::string(info.param.what); });

// A roll goes on under Escape, and the market stays under it.
TEST(EscapeScenario, NeverLeavesARoll) {
  const fs::path dir = scenario::tempDir("kz-escape-roll");
  fs::remove_all(dir);
  scenario::play(dir, "", 3);
  nlohmann::json save = readJson(dir / "database.txt");
  save["data"]["playerName"] = "Deniz";
  save["data"]["korvelCoin"] = 5000;
  std::ofstream(dir / "database.txt") << save.dump();
  // Two Escapes on successive frames, 30 frames after the purchase is confirmed; the dump at the
  // end of the run must still show both the roll and the market.
  auto dump = scenario::play(dir, "10 tap playButton\n50 tap marketButton\n90 tap box1\n130 tap yesButton\n"
                                  "160 key escape\n161 key escape\n", 190);
  EXPECT_TRUE(object(dump, "rollerStrip").is_object());
  EXPECT_TRUE(object(dump, "marketBack").is_object());
  fs::remove_all(dir);
}

struct WheelCase {
  const char* what;
  std::vector<const char*> taps;  // 40 frames apart, from frame 10
  double x, y;                    // over the list
  // These carry sign and axis: up -1 is a notch down, and a 0 leaves that axis alone.
  double up, right;               // one notch's turn
  bool pager;                     // a drag of one notch turns a whole page, to the last
};
std::ostream& operator<<(std::ostream& out, const WheelCase& c) { return out << c.what; }

class Wheel : public ::testing::TestWithParam<WheelCase> {};

TEST_P(Wheel, ScrollsAsADragOfTheSameLengthAndStopsAtTheEnd) {
  const WheelCase& c = GetParam();
  const fs::path dir = scenario::tempDir(std::string("kz-wheel-") + c.what);
  fs::remove_all(dir);
  scenario::play(dir, "", 3);
  nlohmann::json save = readJson(dir / "database.txt");
  save["data"]["playerName"] = "Deniz";
  std::ofstream(dir / "database.txt") << save.dump();
  std::string opening;
  int frame = 10;
  for (const char* tap : c.taps) {
    opening += std::to_string(frame) + " tap " + tap + "\n";
    frame += 40;
  }
  const std::string at = std::to_string(frame) + " ";
  // Where a finger ends after a drag worth that many notches. A turn up adds to y, while a turn
  // right takes away from x: for the map one notch goes from y 1000 to 1000 + kWheelNotch, for
  // skills from x 540 to 540 - kWheelNotch.
  auto point = [&c](double notches) {
    return std::to_string(c.x - notches * c.right * engine::kWheelNotch) + " " +
           std::to_string(c.y + notches * c.up * engine::kWheelNotch);
  };
  // The pointer stays at the case's point, and only the turn is scaled. later moves the event on
  // by some frames, to send a second turn after the first.
  auto wheel = [&](double notches, int later = 0) {
    return std::to_string(frame + later) + " wheel " + std::to_string(c.x) + " " + std::to_string(c.y) + " " +
           std::to_string(notches * c.up) + " " + std::to_string(notches * c.right) + "\n";
  };
  // What the list shows a second after the input, once any glide is over.
  auto shown = [&](const std::string& input) {
    // Every call starts the game again and repeats the opening taps, so the comparisons rely on
    // equal input giving equal runs. After three taps the input comes at frame 130 of 190.
    return scenario::play(dir, opening + input, frame + 60)["objects"];
  };
  const auto untouched = shown("");
  const auto notch = shown(wheel(1));
  // The whole drag happens in one frame, the same one the wheel event uses, so both have equally
  // long to settle.
  const auto drag = shown(at + "touch began 9 " + point(0) + "\n" + at + "touch moved 9 " + point(1) + "\n" + at +
                          "touch ended 9 " + point(1) + "\n");
  const auto far = shown(wheel(60));
  // The second sixty notches come a frame later. Had the first sixty stopped short of the end,
  // these would move the list on and the last check would fail.
  const auto further = shown(wheel(60) + wheel(60, 1));
  EXPECT_NE(notch, untouched) << "a notch moved nothing";
  EXPECT_EQ(notch, drag) << "a notch and a drag of " << engine::kWheelNotch << " units differ";
  // In a pager one notch already reaches the last page, so sixty must end in the same place; a
  // plain list has to travel further.
  if (c.pager)
    EXPECT_EQ(far, notch) << "a notch turned no whole page";
  else
    EXPECT_NE(far, notch) << "sixty notches went no further than one";
  EXPECT_EQ(further, far) << "the wheel went on past the end";
  fs::remove_all(dir);
}

// Each turn must go a way in which the freshly opened list can still move, or the first check
// fails: down for characters and market, up for the map, right for skills.
INSTANTIATE_TEST_SUITE_P(
    Scenario, Wheel,
    ::testing::Values(WheelCase{"characters", {"playButton", "charactersButton"}, 540, 1000, -1, 0, false},
                      WheelCase{"market", {"playButton", "marketButton", "marketTabNext"}, 540, 900, -1, 0, false},
                      WheelCase{"map", {"playButton", "continueButton"}, 540, 1000, 1, 0, false},
                      WheelCase{"skills", {"playButton", "profileButton", "skillsButton"}, 540, 1100, 0, 1, true}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
