#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "modules/combat/movement.h"

namespace kz {
namespace {

std::shared_ptr<engine::Rect> objectAt(double x, double y) {
  auto object = std::make_shared<engine::Rect>();
  object->x = x;
  object->y = y;
  return object;
}

TEST(Movement, VelocityBuildsUpAndIsDampedOncePerStep) {
  auto object = objectAt(500, 500);
  Movement m(object, 0, 1080, 0, 1920);
  m.speedX = 1;
  m.speedY = -1;
  const double velocities[] = {0.9, 1.71, 2.439};
  double x = 500;
  for (double v : velocities) {
    m.move(1);
    x += v;
    EXPECT_NEAR(m.velX, v, 1e-12);
    EXPECT_NEAR(m.velY, -v, 1e-12);
    EXPECT_NEAR(object->x, x, 1e-9);
    EXPECT_NEAR(object->y, 1000 - x, 1e-9);
  }
}

TEST(Movement, SettlesAtNineTimesSpeedTimesFrameTime) {
  // The damping does not follow dt, so a slow frame rate moves farther per step.
  struct Case {
    double speed, dt, settled;
  };
  const Case cases[] = {{1, 1, 9}, {1, 2, 18}, {0.75, 1, 6.75}, {-1.5, 0.5, -6.75}, {1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << " dt " << c.dt);
    auto object = objectAt(0, 0);
    Movement m(object, -1e9, 1e9, -1e9, 1e9);
    m.speedX = c.speed;
    double x = 0;
    for (int i = 0; i < 400; ++i) {
      m.move(c.dt);
      x += m.velX;  // the whole velocity, not scaled by dt
    }
    EXPECT_NEAR(m.velX, c.settled, 1e-9);
    EXPECT_NEAR(object->x, x, 1e-6);
    EXPECT_EQ(m.velY, 0);
  }
}

TEST(Movement, TheBoxStopsThePositionNotTheVelocity) {
  auto object = objectAt(900, 10);
  Movement m(object, 164, 916, 0, 1920);
  m.speedX = 1;
  m.speedY = -1;
  for (int i = 0; i < 400; ++i) m.move(1);
  EXPECT_EQ(object->x, 916);
  EXPECT_EQ(object->y, 0);
  EXPECT_NEAR(m.velX, 9, 1e-9);
  EXPECT_NEAR(m.velY, -9, 1e-9);

  // Let go: it stays against the edge while the velocity dies away.
  m.speedX = m.speedY = 0;
  for (double v : {8.1, 7.29, 6.561}) {
    m.move(1);
    EXPECT_EQ(object->x, 916);
    EXPECT_EQ(object->y, 0);
    EXPECT_NEAR(m.velX, v, 1e-9);
  }

  // Pushing the other way, it leaves the edge only once the velocity has turned.
  m.speedX = -5;
  m.move(1);
  EXPECT_NEAR(m.velX, (6.561 - 5) * 0.9, 1e-9);
  EXPECT_EQ(object->x, 916);
  m.move(1);
  EXPECT_LT(object->x, 916);
}

TEST(Movement, BoxIsGivenAsBothXBoundsThenBothYBounds) {
  struct Case {
    double x, y, wantX, wantY;
  };
  const Case cases[] = {{-500, -500, 164, 300}, {5000, 5000, 916, 500}, {600, 400, 600, 400}};
  for (const Case& c : cases) {
    auto object = objectAt(c.x, c.y);
    Movement m(object, 164, 916, 300, 500);
    m.move(1);
    EXPECT_EQ(object->x, c.wantX) << c.x;
    EXPECT_EQ(object->y, c.wantY) << c.y;
  }
}

TEST(Movement, BadInputKeepsThePositionSound) {
  testing::internal::CaptureStdout();
  auto object = objectAt(50, 50);
  Movement upsideDown(object, 100, 0, 200, 0);  // swapped into 0..100, 0..200
  upsideDown.move(1);
  upsideDown.move(1);
  EXPECT_EQ(object->x, 50);
  EXPECT_EQ(object->y, 50);

  Movement m(object, 0, 100, 0, 100);
  m.speedX = 1;
  m.move(std::numeric_limits<double>::quiet_NaN());
  m.move(-3);
  EXPECT_EQ(m.velX, 0);
  EXPECT_EQ(object->x, 50);
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("upside down"), std::string::npos);
  EXPECT_NE(log.find("frame time"), std::string::npos);

  object.reset();  // the object is gone: the movement has nothing left to move
  m.move(1);
}

}  // namespace
}  // namespace kz
