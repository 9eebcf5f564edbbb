// The script's app events: what the window or the system would tell the app.

#include <gtest/gtest.h>

#include "engine/script.h"

using namespace engine;

// Feeds the parser three valid app lines and then four faulty ones, checking that good lines
// become app commands in file order and bad ones fail with a message.
TEST(LifecycleScript, AppEventsAreReadAndOthersRefusedWithTheirLine) {
  auto parsed = parseScript("5 app focuslost\n6 app background\n7 app foreground\n");
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  ASSERT_EQ(parsed.commands.size(), 3u);
  for (const auto& c : parsed.commands) EXPECT_EQ(c.kind, ScriptCommand::Kind::app);
  EXPECT_EQ(parsed.commands[1].word, "background");

  for (const char* bad : {"1 app\n", "1 app minimise\n", "1 app focuslost now\n", "1 app FOCUSLOST\n"}) {
    auto refused = parseScript(std::string("# first\n") + bad);
    EXPECT_FALSE(refused.ok()) << bad;
    EXPECT_EQ(refused.error.rfind("line 2: app expects", 0), 0u) << refused.error;
  }
}
