#pragma once
// A runtime on the virtual clock, stepped one 60 Hz frame at a time the way
// the headless driver steps the game.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/assets.h"
#include "engine/runtime.h"

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() { rt.useVirtualClock(true); }
  // Fonts and pictures are cached for the whole run; the app lets them go at exit, a test at its end.
  ~EngineTest() override { engine::releaseAssets(); }

  void frames(int count) {
    for (int i = 0; i < count; ++i) {
      rt.advanceClock(engine::kFrameMs);
      rt.startFrame();
      rt.step();
      rt.flush();
    }
  }
  // Steps until `ms` of virtual time have passed since the call.
  void runFor(double ms) { frames(int(ms / engine::kFrameMs + 0.5)); }

  engine::Runtime rt{1};
  std::vector<std::string> heard;  // what listeners report, in order
};
