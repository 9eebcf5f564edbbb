// Base64, as a recording carries a save: every byte and length comes back,
// and what is not base64 is refused, not guessed at.

#include <gtest/gtest.h>

#include "engine/base64.h"

using namespace engine;

TEST(Base64, EveryByteAndLengthComesBack) {
  EXPECT_EQ(toBase64(""), "");
  EXPECT_EQ(toBase64("Man"), "TWFu");
  EXPECT_EQ(toBase64("Ma"), "TWE=");
  EXPECT_EQ(toBase64("M"), "TQ==");
  std::string all;
  for (int b = 0; b < 256; ++b) all += char(b);
  for (size_t length = 0; length <= all.size(); length += 1 + length / 8) {
    const std::string bytes = all.substr(all.size() - length);
    EXPECT_EQ(fromBase64(toBase64(bytes)), bytes) << length << " bytes";
  }
}

TEST(Base64, WhatIsNotBase64IsRefused) {
  for (const char* text : {"TWF", "TWFu=", "TW=u", "T===", "TWE!", "TW\nFu", "====", "TWFu TWFu"})
    EXPECT_FALSE(fromBase64(text)) << text;
}
