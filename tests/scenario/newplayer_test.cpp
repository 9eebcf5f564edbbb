// A new player's first minutes, played through the headless driver by named
// taps: each screen takes the taps a player gives it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "scenario/scenario.h"

namespace fs = std::filesystem;
using scenario::object;
using scenario::play;
using scenario::readJson;

namespace {

// Beside the name field, on the dimmer that comes with it.
const std::string kBesideTheName = "540 1750";

// A new player names itself, opens the map and starts level 1's first wave,
// whose banner runs until about frame 320.
const std::string kNamedIntoWave1 =
    "30 tap playButton\n"
    "60 text Deniz\n"
    "61 key return\n"
    "90 tap continueButton\n"
    "130 tap platform1\n"
    "170 tap wave1\n";

// A fresh directory with a new save, changed by `edit` when one is given.
fs::path newSave(const std::string& name, const std::function<void(nlohmann::json&)>& edit = nullptr) {
  fs::path dir = scenario::tempDir("kz-newplayer-" + name);
  // Leftovers of an earlier run would make this an old player, so the directory is emptied first.
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Without an edit no save is written here; the test's own first run then starts as a new
  // player's does.
  if (!edit) return dir;
  // Five frames without a script are enough for the game to leave a complete save, so `edit`
  // changes only the fields it cares about.
  play(dir, "", 5);
  nlohmann::json save = readJson(dir / "database.txt");
  EXPECT_TRUE(save.is_object());
  edit(save["data"]);
  // The unnamed stream closes at the end of this statement, so the file is whole before the next
  // run reads it.
  std::ofstream(dir / "database.txt") << save.dump();
  return dir;
}

// Plays the script and checks that every tap found what it named.
nlohmann::json playTaps(const fs::path& dir, const std::string& script, int frames,
                        const std::string& options = "--seed 7") {
  // `options` replaces the default seed and isn't added to it, so a caller passing its own options
  // must name a seed if it wants one.
  auto dump = play(dir, script, frames, options);
  EXPECT_TRUE(dump.is_object());
  std::ifstream log(dir / "log.txt");
  std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  // The game only logs a tap on a name that isn't on screen. Without this check a renamed button
  // would be skipped and the test could pass without doing its steps.
  EXPECT_EQ(text.find("nothing named"), std::string::npos) << text;
  return dump;
}

std::string textOf(const nlohmann::json& dump, const std::string& name) {
  auto o = object(dump, name);
  // A missing object gives a text that names it, so a failed comparison tells it apart from an
  // object that is shown with no text, which gives "".
  return o.is_null() ? "<" + name + " not shown>" : o.value("text", "");
}

}  // namespace

TEST(NewPlayer, OneTapBesideTheNamePromptLeavesTheHubsPlayToOpenTheMap) {
  fs::path dir = newSave("prompt");
  // The tap at frame 60 must close only the prompt. The one at 90 then has to reach the hub's own
  // button, and the last frame, 130, shows the result.
  auto dump = playTaps(dir,
                       "30 tap playButton\n"
                       "60 tap " + kBesideTheName + "\n"
                       "90 tap continueButton\n",
                       130);
  EXPECT_FALSE(object(dump, "travelHeading").is_null()) << "the map is open";
  EXPECT_TRUE(object(dump, "nameField").is_null()) << "the prompt stays away until the next hub";
  // Closing the prompt without typing leaves this default name in the record.
  EXPECT_EQ(dump["data"]["playerName"], "PLAYER");
  fs::remove_all(dir);
}

TEST(NewPlayer, SettingsFromTheTitleScreenTakeAControllerChoiceAndTheNameIsAskedAfter) {
  // The save starts with "tilt", so the "touch" found at the end can only come from the tap on the
  // radio button.
  fs::path dir = newSave("settings", [](nlohmann::json& data) { data["controller"] = "tilt"; });
  auto dump = playTaps(dir,
                       "30 tap optionsButton\n"
                       "70 tap touchRadio\n"
                       "100 dump " + (dir / "sheet.json").string() + "\n"
                       "110 tap closeButton\n",
                       150);
  EXPECT_EQ(dump["data"]["controller"], "touch");
  // Two moments are compared: frame 100, with the sheet still open, and the run's end, after it
  // was closed at 110. The name field must be missing from the first and present in the second.
  auto sheet = readJson(dir / "sheet.json");
  EXPECT_FALSE(object(sheet, "touchRadioOn").is_null());
  EXPECT_TRUE(object(sheet, "nameField").is_null()) << "no name prompt over the sheet";
  EXPECT_FALSE(object(dump, "nameField").is_null()) << "asked once the sheet is closed";
  fs::remove_all(dir);
}

TEST(NewPlayer, TheResetSwitchShowsOnInALaterHubAndOneTapCallsTheWipeOff) {
  fs::path dir = newSave("reset");
  // The switch is turned on at frame 70 from the title screen. The script then goes through the
  // hub, back by the menu button and into a hub again, closing the name prompt both times, before
  // it reopens the settings at 270. The dump at 310 comes before the second tap at 320, so it
  // shows the state that was carried along.
  auto dump = playTaps(dir,
                       "30 tap optionsButton\n"
                       "70 tap resetSwitch\n"
                       "90 tap closeButton\n"
                       "130 tap " + kBesideTheName + "\n"
                       "160 tap menuButton\n"
                       "200 tap playButton\n"
                       "240 tap " + kBesideTheName + "\n"
                       "270 tap settingsButton\n"
                       "310 dump " + (dir / "reopened.json").string() + "\n"
                       "320 tap resetSwitch\n",
                       350);
  auto reopened = readJson(dir / "reopened.json");
  EXPECT_TRUE(reopened["data"]["reset"].get<bool>());
  EXPECT_FALSE(object(reopened, "option3on").is_null()) << "the pending wipe shows";
  EXPECT_TRUE(object(reopened, "option3off").is_null());
  EXPECT_FALSE(dump["data"]["reset"].get<bool>()) << "one tap called it off";
  EXPECT_FALSE(object(dump, "option3off").is_null());
  // The file must agree with the running game, as the next start reads its settings from there.
  EXPECT_FALSE(readJson(dir / "database.txt")["data"]["reset"].get<bool>());
  fs::remove_all(dir);
}

TEST(NewPlayer, ThreeQuickSellOneTapsSellOneCopy) {
  std::string item;
  // `item` is captured by reference and filled while `newSave` runs, so it holds the name by the
  // time the checks use it. Taking the first key keeps the test free of any one character's name.
  fs::path dir = newSave("sell", [&item](nlohmann::json& data) {
    data["playerName"] = "Deniz";
    item = data["characters"].begin().key();
    data["storage"][item] = 3;
  });
  auto dump = playTaps(dir,
                       "30 tap storageButton\n"
                       "70 tap storage1Item1\n"
                       "110 tap sellOne\n"
                       "112 tap sellOne\n"
                       "114 tap sellOne\n",
                       160);
  // Of three copies two remain: the taps at 110, 112 and 114 are only two frames apart, and just
  // the first may sell.
  EXPECT_EQ(dump["data"]["storage"][item], 2);
  EXPECT_GT(dump["data"]["korvelCoin"].get<double>(), 0);
  fs::remove_all(dir);
}

TEST(NewPlayer, TheFirstHubAfterSwitchingToTurkishIsInTurkish) {
  fs::path dir = newSave("language");
  // The language is changed and confirmed before Play is tapped at 100, so the hub is first built
  // after the switch.
  auto dump = playTaps(dir,
                       "30 tap languageButton\n"
                       "60 tap yesButton\n"
                       "100 tap playButton\n"
                       "140 tap " + kBesideTheName + "\n"
                       "170 tap continueButton\n",
                       220);
  EXPECT_EQ(dump["data"]["curLang"], "tr");
  EXPECT_EQ(textOf(dump, "travelHeading"), "Bölüm seçmek için tıklayın:");
  fs::remove_all(dir);
}

TEST(NewPlayer, WithTheFirstTutorialArrowTheSkillsPageArrowsShowThePagesTheyName) {
  fs::path dir = newSave("tutorial");
  // The first fight reaches level 2, which brings up the tutorial arrow; a
  // second Escape pauses should the first come between two waves.
  std::string script = kNamedIntoWave1 +
      "400 tap skill16\n"
      "2100 key escape\n"
      "2260 key escape\n"
      "2300 tap profileButton\n"
      "2340 tap skillsButton\n";
  // Each arrow is tapped, and the page dumped 20 frames later into a file named after the tap's
  // frame: taps at 2380, 2410 and 2440 are dumped at 2400, 2430 and 2460. The loop leaves `frame`
  // at 2470, which becomes the run's length, so every dump is taken.
  int frame = 2380;
  for (const char* arrow : {"pageRight", "pageLeft", "pageRight"}) {
    script += std::to_string(frame) + " tap " + arrow + "\n";
    script += std::to_string(frame + 20) + " dump " + (dir / (std::to_string(frame) + ".json")).string() + "\n";
    frame += 30;
  }
  // The fight's course depends on the seed, and the frames in the script are fitted to this one;
  // another may need other times.
  auto dump = playTaps(dir, script, frame, "--seed 1");
  ASSERT_FALSE(object(dump, "arrow1").is_null()) << "the tutorial arrow shows";
  // Back to the first tap's frame, since the files are found again by the same steps of 30.
  frame = 2380;
  for (const char* page : {"SPELLS", "SKILLS", "SPELLS"}) {
    SCOPED_TRACE(page);
    auto shown = readJson(dir / (std::to_string(frame) + ".json"));
    EXPECT_EQ(textOf(shown, "skillsTitle"), page);
    // The page's first node stands in the middle of the screen.
    auto node = object(shown, std::string(page) == "SKILLS" ? "skillNode1" : "skillNode9");
    // Stops here if the node is missing, because reading a number from a null value would throw.
    ASSERT_FALSE(node.is_null());
    // Half of the 1080 wide screen.
    EXPECT_DOUBLE_EQ(node["x"].get<double>(), 540);
    frame += 30;
  }
  fs::remove_all(dir);
}

TEST(NewPlayer, XShootsInfoBadgeOpensItsDescription) {
  // The save already has a name, so no prompt comes up and the script needs no tap to close one.
  fs::path dir = newSave("xshoot", [](nlohmann::json& data) {
    data["playerName"] = "Deniz";
    data["curLevel"] = 10;
    data["upgradePoint"] = 9;
  });
  auto dump = playTaps(dir,
                       "30 tap playButton\n"
                       "60 tap profileButton\n"
                       "100 tap skillsButton\n"
                       "140 tap skillNode8\n"
                       "160 tap infoBadge8\n",
                       190);
  EXPECT_FALSE(object(dump, "info8Text").is_null()) << "X SHOOT's description is open";
  fs::remove_all(dir);
}

// A finger presses the walking band, another pauses, the first is lifted
// over the hub and the fight goes on: the character stops and stays. The
// banner before the fight shows the player's real vitals.
TEST(NewPlayer, AFingerLiftedDuringAPauseLeavesThePlayerStandingAfterContinue) {
  fs::path dir = newSave("pause-touch");
  // Finger 1 goes down at 350 and the pause comes at 380, so the character walks for about 30
  // frames. The finger is lifted at 410, while the fight is paused, and the fight resumes at 440.
  // If that lift were lost, the character would go on walking towards 900 with no finger down.
  auto dump = playTaps(dir,
                       kNamedIntoWave1 +
                       "250 dump " + (dir / "banner.json").string() + "\n"
                       "350 touch began 1 900 1300\n"
                       "380 tap pauseButton\n"
                       "410 touch ended 1 540 1300\n"
                       "440 tap continueButton\n"
                       "560 dump " + (dir / "settled.json").string() + "\n",
                       620);
  auto banner = readJson(dir / "banner.json");
  // The vitals are only worth comparing while the banner is up, so the stage is checked first.
  ASSERT_EQ(banner["stage"], "wavespawn");
  EXPECT_EQ(textOf(banner, "healthText"), "100/100");
  EXPECT_EQ(textOf(banner, "energyText"), "100/100");
  EXPECT_EQ(dump["stage"], "fight");
  double x = readJson(dir / "settled.json")["player"]["x"].get<double>();
  EXPECT_GT(x, 540) << "it walked right while the finger was down";
  EXPECT_LT(x, 900) << "walking on by itself, it would stand at the right edge";
  // The two positions are 60 frames apart, from frame 560 to the end at 620; a character still
  // walking would have moved more than 1.
  EXPECT_NEAR(dump["player"]["x"].get<double>(), x, 1) << "it stands still after the pause";
  fs::remove_all(dir);
}
