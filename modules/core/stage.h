#pragma once
// The stage machine of the whole game: every stage it can be in and every
// step it may take. The game object holds the current stage and makes each
// step (Game::setStage).

#include <array>
#include <string_view>

namespace kz {

enum class Stage {
  mainmenu,
  panel,
  paneltoprofile,  // the five "paneltoX" stages each last one frame: the world
  paneltoreward,   // opens that part of a fresh hub, then the stage is "panel"
  paneltomarket,
  paneltosettings,
  paneltostorage,
  wavespawn,
  bossspawn,
  fight,
  adshow,
  die,
  afterdie,
  levelpass,
  movecenter,
  gotonext,
};

inline constexpr size_t kStageCount = size_t(Stage::gotonext) + 1;

// The name the dump and the log print: the enumerator's own.
std::string_view stageName(Stage stage);

// Whether the machine has a step from one stage to another. Staying where it
// is is no step and always allowed.
bool stageStepAllowed(Stage from, Stage to);

// The one-frame stages that open one part of the hub.
bool isOneFrameStage(Stage stage);

// Projectiles fly on in these stages, though they hit only in "fight".
bool projectilesFly(Stage stage);

}  // namespace kz
