#include <gtest/gtest.h>

#include <string>

#include "game/game_fixture.h"

namespace {

// From each case's first stage the game is asked for one change: a step the
// machine has is taken and logged, any other is refused with a line in the
// log and the stage stays. The dump names the stage it ends in.
TEST_F(GameFixture, StageTakesOnlyTheStepsOfTheMachine) {
  struct Case {
    Stage from, to;
    const char* log;  // what the change writes to the log
    const char* dumped;
  };
  const Case cases[] = {
      {Stage::mainmenu, Stage::paneltomarket, "STAGE: mainmenu -> paneltomarket\n", "paneltomarket"},
      {Stage::paneltomarket, Stage::panel, "STAGE: paneltomarket -> panel\n", "panel"},
      {Stage::panel, Stage::bossspawn, "STAGE: panel -> bossspawn\n", "bossspawn"},
      {Stage::fight, Stage::adshow, "STAGE: fight -> adshow\n", "adshow"},
      {Stage::adshow, Stage::fight, "STAGE: adshow -> fight\n", "fight"},
      {Stage::afterdie, Stage::levelpass, "STAGE: afterdie -> levelpass\n", "levelpass"},
      {Stage::gotonext, Stage::paneltoreward, "STAGE: gotonext -> paneltoreward\n", "paneltoreward"},
      {Stage::fight, Stage::fight, "", "fight"},  // staying is no step
      {Stage::mainmenu, Stage::fight,
       "ERROR: the stage machine has no step mainmenu -> fight; the stage stays mainmenu\n", "mainmenu"},
      {Stage::die, Stage::adshow, "ERROR: the stage machine has no step die -> adshow; the stage stays die\n", "die"},
      {Stage::wavespawn, Stage::bossspawn,
       "ERROR: the stage machine has no step wavespawn -> bossspawn; the stage stays wavespawn\n", "wavespawn"},
      {Stage::paneltoprofile, Stage::fight,
       "ERROR: the stage machine has no step paneltoprofile -> fight; the stage stays paneltoprofile\n",
       "paneltoprofile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(kz::stageName(c.from)) + " -> " + std::string(kz::stageName(c.to)));
    putStage(c.from);
    ::testing::internal::CaptureStdout();
    const bool taken = game->setStage(c.to);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.log);
    EXPECT_EQ(taken, c.log[0] != 'E');
    EXPECT_EQ(game->dumpState()["stage"], c.dumped);
  }
}

}  // namespace
