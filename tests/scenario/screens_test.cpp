// Every screen as a player meets it, in both languages: no text runs over
// another, or over the edge of a button, a switch or a sheet, and every text
// on screen has a name, so a dump shows all of them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "scenario/scenario.h"

namespace fs = std::filesystem;
using nlohmann::json;
using scenario::readJson;

namespace {

struct Box {
  double x0, y0, x1, y1;
};

Box boxOf(const json& o) {
  return {o["xMin"].get<double>(), o["yMin"].get<double>(), o["xMin"].get<double>() + o["width"].get<double>(),
          o["yMin"].get<double>() + o["height"].get<double>()};
}

// A text's line boxes hold room above and below its letters; only the
// middle of them is ink, and two lines set close may share the rest.
Box letters(const json& text) {
  Box b = boxOf(text["ink"]);
  const double lead = 0.18 * (b.y1 - b.y0);
  return {b.x0 + 2, b.y0 + lead, b.x1 - 2, b.y1 - lead};
}

bool meet(const Box& a, const Box& b) {
  constexpr double kTouch = 2;  // letters this close do not run into each other
  return std::min(a.x1, b.x1) - std::max(a.x0, b.x0) > kTouch && std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > kTouch;
}

bool inside(const Box& a, const Box& frame) {
  return a.x0 >= frame.x0 - 1 && a.y0 >= frame.y0 - 1 && a.x1 <= frame.x1 + 1 && a.y1 <= frame.y1 + 1;
}

bool endsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Where a text that reaches a frame must stay: a button plate's label stays
// between the rivets at its ends (their inner edges 0.13 of the plate's
// width in), any other frame's text inside its box.
Box labelRoom(const json& frame) {
  Box b = boxOf(frame);
  if (frame.value("image", "") != "images/panel.png") return b;
  const double rivets = 0.13 * (b.x1 - b.x0);
  return {b.x0 + rivets, b.y0, b.x1 - rivets, b.y1};
}

// Buttons, switches, plates, the bars' frames and the sheets: a text that
// reaches one stays inside it.
bool isFrame(const json& o) {
  if (o.contains("text") || !o.contains("width")) return false;
  if (o.value("image", "") == "images/panel.png") return true;
  const std::string name = o["name"];
  for (const char* end : {"Button", "Switch", "Close", "Popup", "Plate", "Frame"})
    if (endsWith(name, end)) return true;
  return name.rfind("characterBuy", 0) == 0 || name.rfind("shootballBuy", 0) == 0;
}

// What the player sees lies in front of the last thing that covers the whole
// screen (a sheet's dimmer, the market, the title screen); the rest is behind.
size_t frontLayer(const json& objects) {
  size_t front = 0;
  for (size_t i = 0; i < objects.size(); ++i) {
    const json& o = objects[i];
    if (!o.contains("text") && o.value("width", 0.0) >= 1080 && o.value("height", 0.0) >= 1920) front = i;
  }
  return front;
}

std::string describe(const json& o) {
  return o["name"].get<std::string>() + (o.contains("text") ? " \"" + o["text"].get<std::string>() + "\"" : "");
}

// Every way a screen's texts fall short: texts that meet, texts across a
// frame's edge, texts with no name.
std::vector<std::string> faults(const json& dump) {
  std::vector<std::string> out;
  const json& objects = dump["objects"];
  const size_t front = frontLayer(objects);
  std::vector<json> texts, frames;
  for (size_t i = front; i < objects.size(); ++i) {
    const json& o = objects[i];
    if (o.contains("ink") && o["alpha"].get<double>() > 0.05) texts.push_back(o);
    if (isFrame(o)) frames.push_back(o);
  }
  for (size_t i = 0; i < texts.size(); ++i)
    for (size_t j = i + 1; j < texts.size(); ++j)
      if (meet(letters(texts[i]), letters(texts[j])))
        out.push_back(describe(texts[i]) + " runs into " + describe(texts[j]));
  for (const json& t : texts)
    for (const json& f : frames)
      if (meet(letters(t), boxOf(f)) && !inside(letters(t), labelRoom(f)))
        out.push_back(describe(t) + " crosses the edge of " + describe(f));
  for (const json& t : dump["unnamedTexts"])
    if (t["after"].get<size_t>() > front) out.push_back("a text has no name: \"" + t["text"].get<std::string>() + "\"");
  return out;
}

// A stop on a walk: the screen's name, the frame to look at it, an object
// that shows the screen is really up and one that must not be seen there.
struct Stop {
  int frame;
  const char* screen;
  const char* shows;
  const char* absent = nullptr;
};
struct Step {
  int frame;
  std::string command;
};

std::vector<Step> swipeTabs(int frame, int toward) {
  const int from = toward > 0 ? 900 : 200, to = toward > 0 ? 200 : 900, y = 1480;  // the tab titles' strip
  auto at = [y](int x) { return " 1 " + std::to_string(x) + " " + std::to_string(y); };
  return {{frame, "touch began" + at(from)},
          {frame + 1, "touch moved" + at((from + to) / 2)},
          {frame + 2, "touch moved" + at(to)},
          {frame + 8, "touch ended" + at(to)}};
}

// From the title screen through the hub and every sheet, the market and a
// box rolled, the map and into a fight, then paused.
const std::vector<Stop> kTourStops{
    {60, "title", "playButton"},          {110, "hub", "profileButton"},
    {160, "profile", "profilePopup"},     {210, "skills", "skillsPopup"},
    {250, "skill upgrade", "upgradePanel1"}, {300, "spells", "skillName9"},
    {340, "spell upgrade", "upgradePanel13"}, {480, "characters", "charactersPopup"},
    {570, "shootballs", "shootballsPopup"}, {660, "characters storage", "storage1Popup"},
    {710, "sale", "saleWindow"},          {800, "shootballs storage", "storage2Popup"},
    {890, "settings", "settingsPopup"},   {980, "market boxes", "marketTab1"},
    {1040, "market characters", "marketTab2"}, {1100, "market shootballs", "marketTab3"},
    {1150, "market storage", "storage1Popup"}, {1320, "purchase question", "yesButton"},
    {1370, "roller", "rollerStrip"},      {1800, "roller reward", "rewardClaim"},
    {1930, "map", "travelPopup"},         {1980, "level", "levelPopup"},
    {2050, "wave banner", "waveText", "enemyText"},    {2250, "fight", "enemyText"},
    {2300, "paused", "continueButton"},
};

std::vector<Step> tourSteps() {
  std::vector<Step> s{{70, "tap playButton"},         {120, "tap profileButton"}, {170, "tap skillsButton"},
                      {220, "tap skillNode1"},         {260, "tap pageRight"},     {310, "tap skillNode13"},
                      {350, "tap skillsClose"},        {400, "tap profileClose"},  {440, "tap charactersButton"},
                      {490, "tap charactersClose"},    {530, "tap shootballsButton"}, {580, "tap shootballsClose"},
                      {620, "tap storageButton"},      {670, "tap storage1Item1"}, {720, "tap saleLayer"},
                      {760, "tap shootballsSwitch"},   {810, "tap storage2Close"}, {850, "tap settingsButton"},
                      {900, "tap closeButton"},        {940, "tap marketButton"}};
  for (auto part : {swipeTabs(990, 1), swipeTabs(1050, 1)}) s.insert(s.end(), part.begin(), part.end());
  s.insert(s.end(), {{1110, "tap marketStorage"}, {1160, "tap storage1Close"}});
  for (auto part : {swipeTabs(1200, -1), swipeTabs(1230, -1)}) s.insert(s.end(), part.begin(), part.end());
  s.insert(s.end(), {{1280, "tap box1"},
                     {1330, "tap yesButton"},
                     {1380, "tap rollerStrip"},
                     {1390, "tap rollerStrip"},
                     {1400, "tap rollerStrip"},
                     {1810, "tap rewardClaim"},
                     {1850, "tap marketBack"},
                     {1890, "tap continueButton"},
                     {1940, "tap platform1"},
                     {1990, "tap wave1"},
                     {2260, "tap pauseButton"}});
  return s;
}

// Level 1's waves are cleared: its boss, against a player that never
// fires, wins; the player declines the revive and sees the rewards.
const std::vector<Stop> kDeathStops{{860, "revive question", "noButton"},
                                    {1100, "rewards", "rewardHeading"}};
const std::vector<Step> kDeathSteps{{10, "tap playButton"},  {40, "tap continueButton"}, {80, "tap platform1"},
                                    {120, "tap levelBoss"}, {870, "tap noButton"}};

struct Walk {
  const char* name;
  std::vector<Stop> stops;
  std::vector<Step> steps;
  int frames;
};

const std::vector<Walk>& walks() {
  static const std::vector<Walk> w{{"tour", kTourStops, tourSteps(), 2310}, {"death", kDeathStops, kDeathSteps, 1110}};
  return w;
}

// The tour's player is rich: coins beyond what the bar and the market can
// show in full, a high level, points to spend and duplicates to sell. The
// one who dies is new, with level 1's waves behind it.
void prepareSave(const fs::path& dir, const std::string& lang, const std::string& walk) {
  fs::remove_all(dir);
  scenario::play(dir, "", 3);
  json save = readJson(dir / "database.txt");
  ASSERT_TRUE(save.is_object());
  json& data = save["data"];
  data["curLang"] = lang;
  data["playerName"] = "Deniz";
  if (walk == "tour") {
    data["korvelCoin"] = 1.2345678901e16;
    data["curLevel"] = 74;
    data["curXP"] = 1e12;  // more than the level needs: the longest the bar's middle label gets
    data["upgradePoint"] = 60;
    data["storage"]["Vill M"] = 2;
    data["storage"]["Sampli"] = 3;
  } else {
    for (json& wave : data["levels"][0]["waves"]) wave = {{"active", true}, {"passed", true}};
  }
  std::ofstream(dir / "database.txt") << save.dump();
}

class EveryScreen : public ::testing::TestWithParam<std::tuple<const char*, size_t>> {};

TEST_P(EveryScreen, ShowsItsTextsApartAndInsideTheirFrames) {
  const std::string lang = std::get<0>(GetParam());
  const Walk& walk = walks()[std::get<1>(GetParam())];
  const fs::path dir = scenario::tempDir(std::string("kz-screens-") + walk.name + "-" + lang);
  prepareSave(dir, lang, walk.name);
  std::string script;
  for (const Step& s : walk.steps) script += std::to_string(s.frame) + " " + s.command + "\n";
  // With KZ_SHOTS_DIR set, each stop is kept as a picture too: two runs of
  // the walks compare stop by stop. KZ_SHOTS_SCREEN ("1080 2398") takes
  // them on a screen of that size.
  const char* shots = std::getenv("KZ_SHOTS_DIR");
  if (const char* screen = std::getenv("KZ_SHOTS_SCREEN")) script = std::string("1 screen ") + screen + "\n" + script;
  for (const Stop& s : walk.stops) {
    const std::string frame = std::to_string(s.frame);
    script += frame + " dump " + (dir / (frame + ".json")).string() + "\n";
    if (shots) script += frame + " screenshot " + shots + "/" + walk.name + "-" + lang + "-" + frame + ".png\n";
  }
  scenario::play(dir, script, walk.frames);

  for (const Stop& stop : walk.stops) {
    SCOPED_TRACE(std::string(stop.screen) + " (" + lang + ")");
    const json dump = readJson(dir / (std::to_string(stop.frame) + ".json"));
    ASSERT_TRUE(dump.is_object());
    EXPECT_TRUE(scenario::object(dump, stop.shows).is_object()) << "the walk did not reach this screen";
    if (stop.absent) {
      EXPECT_FALSE(scenario::object(dump, stop.absent).is_object()) << stop.absent << " is shown";
    }
    for (const std::string& fault : faults(dump)) ADD_FAILURE() << fault;
  }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, EveryScreen,
                         ::testing::Combine(::testing::Values("en", "tr"), ::testing::Values(size_t(0), size_t(1))),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)) + "_" + walks()[std::get<1>(info.param)].name;
                         });

}  // namespace
