#include "modules/core/stage.h"

#include <algorithm>
#include <initializer_list>

namespace kz {

namespace {

struct Steps {
  Stage from;
  std::initializer_list<Stage> to;
};

using enum Stage;

// Every step the machine takes, and who takes it.
const std::array<Steps, kStageCount> kSteps{{
    {mainmenu, {panel, paneltostorage, paneltomarket, paneltosettings}},  // the title's buttons
    {panel, {mainmenu, wavespawn, bossspawn, fight}},  // menu; a start; continue or the profile's close
    {paneltoprofile, {panel}},                         // the world, one frame later
    {paneltoreward, {panel}},
    {paneltomarket, {panel}},
    {paneltosettings, {panel}},
    {paneltostorage, {panel}},
    {wavespawn, {fight}},  // the banner has run out
    {bossspawn, {fight}},
    // a wave cleared; the player's health gone; the boss beaten; the pause; the HUD's level badge
    {fight, {wavespawn, bossspawn, adshow, die, panel, paneltoprofile}},
    {adshow, {fight, die}},                    // the revive question's yes or no
    {die, {afterdie}},                         // the fade has played
    {afterdie, {paneltoreward, levelpass}},    // the player beaten, or the boss
    {levelpass, {movecenter}},                 // the korvel has shaken
    {movecenter, {gotonext}},                  // the player is centred
    {gotonext, {paneltoreward}},               // the player has walked up to the next level
}};

constexpr std::array<std::string_view, kStageCount> kNames{
    "mainmenu",       "panel",     "paneltoprofile", "paneltoreward", "paneltomarket", "paneltosettings",
    "paneltostorage", "wavespawn", "bossspawn",      "fight",         "adshow",        "die",
    "afterdie",       "levelpass", "movecenter",     "gotonext"};

}  // namespace

std::string_view stageName(Stage stage) { return kNames[size_t(stage)]; }

bool stageStepAllowed(Stage from, Stage to) {
  if (from == to) return true;
  auto row = std::find_if(kSteps.begin(), kSteps.end(), [&](const Steps& s) { return s.from == from; });
  return row != kSteps.end() && std::find(row->to.begin(), row->to.end(), to) != row->to.end();
}

bool isOneFrameStage(Stage stage) {
  return stage == paneltoprofile || stage == paneltoreward || stage == paneltomarket || stage == paneltosettings ||
         stage == paneltostorage;
}

bool projectilesFly(Stage stage) { return stage == fight || stage == die || stage == afterdie || stage == levelpass; }

}  // namespace kz
