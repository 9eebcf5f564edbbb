// Objects let go of from inside their own code live until the frame's flush.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace {

using RetireTest = EngineTest;

// A screen with a close button: the press asks the owner to let go of the
// screen, and the screen goes on using itself after that.
struct Screen {
  std::vector<std::string>& heard;
  std::string name;
  std::function<void()> onClose;
  std::function<void()> onDestroy;
  ~Screen() {
    heard.push_back(name + " destroyed");
    if (onDestroy) onDestroy();
  }
  void press() {
    onClose();
    name += " (closed)";  // freed memory if the owner destroyed it at once
    heard.push_back(name + " pressed");
  }
};

TEST_F(RetireTest, AnObjectRetiredInItsOwnCallbackLivesUntilTheFlush) {
  auto screen = std::make_unique<Screen>(heard, "market");
  screen->onClose = [&] { rt.retire(std::move(screen)); };
  Screen* raw = screen.get();
  rt.after(10, [raw] { raw->press(); });
  rt.addFrameListener([&](double) { heard.push_back("listener"); });
  rt.advanceClock(engine::kFrameMs);
  rt.startFrame();
  rt.step();
  EXPECT_FALSE(screen) << "the owner's hand is empty at once";
  EXPECT_EQ(heard, (std::vector<std::string>{"market (closed) pressed", "listener"}));
  rt.flush();
  EXPECT_EQ(heard.back(), "market (closed) destroyed");
  frames(1);
  EXPECT_EQ(heard.size(), 4u) << "destroyed once";
}

TEST_F(RetireTest, WhatADestructorRetiresGoesInTheSameFlush) {
  // The hub goes, and as it goes it retires the market it held.
  auto market = std::make_unique<Screen>(heard, "market");
  auto hub = std::make_unique<Screen>(heard, "hub");
  hub->onDestroy = [&] { rt.retire(std::move(market)); };
  rt.retire(std::move(hub));
  rt.retire(std::unique_ptr<Screen>());  // nothing to let go of
  EXPECT_TRUE(heard.empty());
  rt.flush();
  EXPECT_EQ(heard, (std::vector<std::string>{"hub destroyed", "market destroyed"}));
}

}  // namespace
