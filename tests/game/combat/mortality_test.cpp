#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>

#include "modules/combat/mortality.h"

namespace kz {
namespace {

TEST(Mortality, HitsTakeHealthDownToZeroAndCallDie) {
  struct Case {
    std::initializer_list<double> hits;
    double cur, last;
    int deaths;
  };
  const Case cases[] = {
      {{30}, 70, 100, 0},
      {{30, 80}, 0, 70, 1},    // more than is left: 0, never below
      {{150}, 0, 100, 1},
      {{100}, 0, 100, 1},      // exactly all of it
      {{60, 0}, 40, 40, 0},    // a hit of 0 still moves lastHealth up to the health
      {{100, 5, 5}, 0, 0, 3},  // every hit at 0 dies again; the owner keeps hits away
      {{0.25, 0.25}, 99.5, 99.75, 0},
  };
  for (const Case& c : cases) {
    int deaths = 0;
    Mortality health([&] { ++deaths; });
    EXPECT_TRUE(health.alive());
    for (double hit : c.hits) health.takeDamage(hit);
    EXPECT_DOUBLE_EQ(health.curHealth, c.cur);
    EXPECT_DOUBLE_EQ(health.lastHealth, c.last);
    EXPECT_EQ(health.alive(), c.cur > 0);
    EXPECT_EQ(deaths, c.deaths);
  }
}

TEST(Mortality, WhatIsNotDamageChangesNothing) {
  int deaths = 0;
  Mortality health([&] { ++deaths; });
  health.takeDamage(40);
  testing::internal::CaptureStdout();
  for (double amount : {-10.0, std::numeric_limits<double>::quiet_NaN()}) health.takeDamage(amount);
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(health.curHealth, 60);
  EXPECT_EQ(health.lastHealth, 100);
  EXPECT_NE(log.find("ignored"), std::string::npos);

  health.takeDamage(std::numeric_limits<double>::infinity());
  EXPECT_EQ(health.curHealth, 0);
  EXPECT_EQ(deaths, 1);
}

TEST(Mortality, DiesWithoutAHandlerToCall) {
  Mortality health({});
  health.takeDamage(500);
  EXPECT_FALSE(health.alive());
}

}  // namespace
}  // namespace kz
