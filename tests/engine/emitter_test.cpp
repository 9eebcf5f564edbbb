/*
 * Checks a particle emitter from the outside, by what it draws and by the counts and flags it
 * reports. The fixture steps a runtime on a virtual clock, and a renderer that only records
 * receives the stage's triangles, which are folded back into one square per particle. Newborns are
 * told apart by their full opacity, since particles fade from birth on. A typical test sets
 * parameters, steps frames and compares; where several cases share a runtime, the old emitter is
 * taken off the stage and flushed before the next, or its particles would be counted too.
 */
#include "engine/emitter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets.h"
#include "engine/runtime.h"

namespace {

using engine::BlendMode;
using engine::EmitterParams;

// Keeps what each emitter hands over, one entry per triangles call.
class RecordingRenderer : public engine::Renderer {
 public:
  struct Call {
    std::vector<engine::Vertex> vertices;
    // Not owned: the pointer is kept only to compare which bitmap was used.
    const engine::Bitmap* bitmap;
    BlendMode blend;
  };
  std::vector<Call> calls;

  // Pictures and clips are ignored, so calls holds particle triangles alone and an empty list
  // means no emitter drew.
  void image(const engine::Bitmap&, const engine::SourceRect&, const engine::Affine&, const engine::Bounds&,
             engine::Color, BlendMode) override {}
  void triangles(const std::vector<engine::Vertex>& vertices, const engine::Bitmap* bitmap, BlendMode blend) override {
    calls.push_back({vertices, bitmap, blend});
  }
  void pushClip(const engine::Bounds&) override {}
  void popClip() override {}
};

// One particle as drawn: the square's centre, edge length and colour.
struct Quad {
  double x, y, edge;
  engine::Color color;
};

// Six vertices make one square. Vertices 0 and 2 are opposite corners, so their midpoint is the
// centre even when the square is turned, and 0 to 1 is one edge. Corners (-10, -10) and (10, 10)
// give the centre (0, 0) and an edge of 20.
std::vector<Quad> quadsOf(const std::vector<engine::Vertex>& v) {
  std::vector<Quad> out;
  // Written as i + 6 <= size rather than i <= size - 6, which would wrap around for an empty list
  // because size_t is unsigned.
  for (size_t i = 0; i + 6 <= v.size(); i += 6)
    out.push_back({(v[i].x + v[i + 2].x) / 2.0, (v[i].y + v[i + 2].y) / 2.0,
                   std::hypot(v[i + 1].x - v[i].x, v[i + 1].y - v[i].y), v[i].color});
  return out;
}

// 60 particles a second that live 10 s; newborns are drawn fully opaque and
// fade from there, so a frame's births can be counted on screen.
EmitterParams steady(int maxParticles = 600, double lifespan = 10) {
  EmitterParams p;
  p.maxParticles = maxParticles;
  p.particleLifespan = lifespan;
  p.speed = 0;
  p.startColorAlpha = 1;
  p.finishColorAlpha = 0;
  return p;
}

// The pool is made exactly as large as the burst, so the whole count fits at once.
EmitterParams burstOf(int count, double lifespan = 1) {
  EmitterParams p = steady(count, lifespan);
  p.burstCount = count;
  return p;
}

class EmitterTest : public ::testing::Test {
 protected:
  EmitterTest() { rt.useVirtualClock(true); }

  // The clock must move before startFrame and step for the frame to have a length; flush comes
  // last, after the listeners have run.
  void frame(double ms) {
    rt.advanceClock(ms);
    rt.startFrame();
    rt.step();
    rt.flush();
  }
  void run(double seconds, double ms = 1000.0 / 60) {
    // The frame count is rounded to the nearest whole one, so run(0.5) is 30 frames of a sixtieth.
    for (long i = 0, n = std::lround(seconds * 1000 / ms); i < n; ++i) frame(ms);
  }
  RecordingRenderer drawStage() {
    // A fresh renderer for each draw, so calls never mixes two moments. Drawing does not advance
    // the particles.
    RecordingRenderer r;
    rt.stage().draw(r, {});
    return r;
  }
  std::vector<Quad> drawnQuads() {
    std::vector<Quad> out;
    // The loop binds to a member of the returned renderer, which keeps that temporary alive until
    // the loop ends. An accessor returning a reference to calls would not extend its life in the
    // same way.
    for (auto& call : drawStage().calls)
      for (auto& q : quadsOf(call.vertices)) out.push_back(q);
    return out;
  }
  int newborns() {
    int n = 0;
    // The exact comparison is intended: one step of fading already takes alpha below 1. It holds
    // only while no parent's opacity lowers the colour as well.
    for (auto& q : drawnQuads()) n += q.color.a == 1.0f;
    return n;
  }

  engine::Runtime rt{7};
};

// A frame length and the births allowed in any one frame of it. At 144 frames a second 60 births
// cannot fill every frame, hence 0 or 1.
struct FrameCase {
  double ms;
  int fewestPerFrame, mostPerFrame;
};

TEST_F(EmitterTest, EmitsAtItsRateWhateverTheFrameTime) {
  for (FrameCase c : {FrameCase{1000.0 / 30, 2, 2}, {1000.0 / 60, 1, 1}, {1000.0 / 144, 0, 1}}) {
    SCOPED_TRACE(c.ms);
    auto e = engine::newEmitter(rt.stage(), steady());
    // One second in frames: 30, 60 or 144. Particles live 10 s, so none dies here and the final
    // count equals the births.
    for (long i = 0, n = std::lround(1000 / c.ms); i < n; ++i) {
      frame(c.ms);
      int born = newborns();
      EXPECT_GE(born, c.fewestPerFrame);
      EXPECT_LE(born, c.mostPerFrame);
    }
    // One short of 60 is allowed because the last birth falls right on the end of the second,
    // where summed fractions may land just below a whole particle.
    EXPECT_GE(e->particleCount(), 59u);
    EXPECT_LE(e->particleCount(), 60u);
    e->removeSelf();
    rt.flush();
  }
}

TEST_F(EmitterTest, LongFrameReleasesNoWaveAndAgesNoMoreThanAThirtieth) {
  for (double ms : {500.0, 5000.0}) {
    SCOPED_TRACE(ms);
    auto e = engine::newEmitter(rt.stage(), steady(120, 2));  // 60 a second that live 2 s
    run(1.5);
    size_t before = e->particleCount();
    frame(ms);
    // The frame counts as a thirtieth of a second whatever its real length: 60 / 30 is 2 births.
    // Taken in full, 500 ms would release 30.
    EXPECT_EQ(newborns(), 2);
    // No particle may die either. The oldest is about 1.5 s old and lives 2 s, so it survives a
    // thirtieth more but not a whole long frame.
    EXPECT_EQ(e->particleCount(), before + 2);
    e->removeSelf();
    rt.flush();
  }
}

TEST_F(EmitterTest, FullPoolIsRefilledSteadilyNotInABurst) {
  // Lives of 0.1 s to 1.9 s around a mean of 1 s keep the pool of 10 full for long stretches.
  EmitterParams p = steady(10, 1);
  p.particleLifespanVariance = 0.9;
  auto e = engine::newEmitter(rt.stage(), p);
  int fullFrames = 0, births = 0;
  // 20 s of frames. While the pool is full no particle can be born, and births missed then must
  // not be saved up, or several would appear in the frame where places come free.
  for (int i = 0; i < 60 * 20; ++i) {
    frame(1000.0 / 60);
    int born = newborns();
    ASSERT_LE(born, 1) << "frame " << i;
    ASSERT_LE(e->particleCount(), 10u);
    births += born;
    fullFrames += e->particleCount() == 10;
  }
  // Makes sure the pool really was full for a good while; otherwise the limit of one birth a frame
  // would prove little.
  EXPECT_GT(fullFrames, 60);
  EXPECT_GT(births, 100);  // at most 200 at 10 a second
}

TEST_F(EmitterTest, DurationEndsEmissionAndTheEmitterFinishes) {
  EmitterParams p = steady(60, 1);
  p.duration = 0.25;  // ends inside the eighth frame of a thirtieth of a second
  auto e = engine::newEmitter(rt.stage(), p);
  // Seven frames reach 0.233 s, still inside the duration; the next one reaches 0.267 s and passes
  // its end.
  run(0.25, 1000.0 / 30);
  EXPECT_TRUE(e->isActive());
  frame(1000.0 / 30);
  EXPECT_FALSE(e->isActive());
  // Only the part of the last frame before the end emits: 60 × 0.25 is 15, where eight whole
  // frames would give 16.
  EXPECT_EQ(e->particleCount(), 15u);
  // Inactive means that no more are born; finished also needs the last particle to be gone.
  EXPECT_FALSE(e->finished());
  for (int i = 0; i < 30; ++i) {
    frame(1000.0 / 60);
    ASSERT_EQ(newborns(), 0);
  }
  run(0.6);
  EXPECT_EQ(e->particleCount(), 0u);
  EXPECT_TRUE(e->finished());
  // Finishing alone leaves the emitter on the stage, since removeWhenFinished was not set.
  EXPECT_FALSE(e->removed());
}

TEST_F(EmitterTest, StartingARunningEmitterKeepsItsPace) {
  // An aura is started every frame it should show, and stopped every frame it
  // should not; at 20 a second no frame alone is long enough for a particle.
  auto e = engine::newEmitter(rt.stage(), steady(200, 10));
  for (int i = 0; i < 60; ++i) {
    // Each frame earns a third of a particle. If start on a running emitter cleared that fraction,
    // none would ever be born.
    e->start();
    frame(1000.0 / 60);
  }
  EXPECT_NEAR(double(e->particleCount()), 20, 1);
  e->stop();
  run(1);
  EXPECT_EQ(e->particleCount(), 20u);
  EXPECT_FALSE(e->finished());  // stopped, but its particles live on
  e->start();
  run(1);
  EXPECT_NEAR(double(e->particleCount()), 40, 1);
}

TEST_F(EmitterTest, RestartAfterItsDurationEmitsAnotherRound) {
  EmitterParams p = steady(60, 1);
  p.duration = 0.25;
  auto e = engine::newEmitter(rt.stage(), p);
  // The round is over after 0.25 s of births and 1 s of life, so 2 s leaves an empty, finished
  // emitter to start again.
  run(2);
  EXPECT_TRUE(e->finished());
  e->start();
  run(0.5);
  EXPECT_NEAR(double(e->particleCount()), 15, 1);
}

TEST_F(EmitterTest, BurstReleasesItsCountOnceAndEnds) {
  auto e = engine::newEmitter(rt.stage(), burstOf(50, 0.5));
  frame(1000.0 / 60);
  EXPECT_EQ(e->particleCount(), 50u);
  // A burst is spent in its first frame, yet start after it has finished releases the full count
  // again.
  EXPECT_FALSE(e->isActive());
  run(1);
  EXPECT_EQ(e->particleCount(), 0u);
  EXPECT_TRUE(e->finished());
  e->start();
  frame(1000.0 / 60);
  EXPECT_EQ(e->particleCount(), 50u);
}

TEST_F(EmitterTest, SampledValuesStayWithinTheirBounds) {
  EmitterParams p = burstOf(400);
  p.sourcePositionVariancex = 50;
  p.sourcePositionVariancey = 20;
  p.angle = 90;
  p.angleVariance = 30;
  p.speed = 100;
  p.speedVariance = 50;
  p.startParticleSize = 20;
  // Sizes are drawn from -10 to 50, so among 400 particles some should fall below 0 and be
  // clamped, which the check for a smallest edge of 0 relies on.
  p.startParticleSizeVariance = 30;  // would go below 0
  p.startColorRed = 0.5;
  p.startColorVarianceRed = 0.2;
  p.startColorGreen = 0.9;
  p.startColorVarianceGreen = 0.3;  // would go above 1
  p.particleLifespan = 1;
  p.particleLifespanVariance = 0.5;
  auto e = engine::newEmitter(rt.stage(), p);
  e->x = 300;
  e->y = 400;
  // Newborns are drawn before they have moved, so this frame shows the sampled birth positions
  // themselves.
  frame(1000.0 / 60);
  auto born = drawnQuads();
  ASSERT_EQ(born.size(), 400u);
  double smallest = 1e9, largest = 0;
  for (auto& q : born) {
    EXPECT_LE(std::abs(q.x - 300), 50 + 1e-3);
    EXPECT_LE(std::abs(q.y - 400), 20 + 1e-3);
    EXPECT_LE(q.edge, 50 + 1e-3);
    EXPECT_GE(q.color.r, 0.3f - 1e-6f);
    EXPECT_LE(q.color.r, 0.7f + 1e-6f);
    EXPECT_GE(q.color.g, 0.6f - 1e-6f);
    EXPECT_LE(q.color.g, 1.0f);
    smallest = std::min(smallest, q.edge);
    largest = std::max(largest, q.edge);
  }
  EXPECT_EQ(smallest, 0);  // clamped, not negative
  EXPECT_GT(largest, 40);

  // One frame later each particle has moved by its velocity for that frame.
  frame(1000.0 / 60);
  auto moved = drawnQuads();
  ASSERT_EQ(moved.size(), born.size());
  // Pairing by index needs the draw order to stay the same and no particle to have died; the
  // shortest life, 0.5 s, is far longer than these two frames.
  for (size_t i = 0; i < born.size(); ++i) {
    double dx = moved[i].x - born[i].x, dy = moved[i].y - born[i].y;
    // One frame's shift times 60 is the speed per second. That also multiplies the rounding of the
    // vertex positions, hence the wider tolerance below.
    double speed = std::hypot(dx, dy) * 60, heading = std::atan2(dy, dx) * 180 / M_PI;
    EXPECT_GE(speed, 50 - 1e-2);
    EXPECT_LE(speed, 150 + 1e-2);
    EXPECT_GE(heading, 60 - 1e-2);
    EXPECT_LE(heading, 120 + 1e-2);
  }

  // Lives run from 0.5 s to 1.5 s.
  run(0.45);
  // The particles are 28 frames old, 0.467 s, just short of the shortest life. After 66 more they
  // are 1.567 s old, past the longest.
  EXPECT_EQ(e->particleCount(), 400u);
  run(1.1);
  EXPECT_EQ(e->particleCount(), 0u);
}

TEST_F(EmitterTest, GravityEmitterMotion) {
  auto moving = [](double speed) {
    EmitterParams p = burstOf(1, 5);
    p.speed = speed;
    return p;
  };
  EmitterParams falling = moving(0), pushed = moving(100), turning = moving(100);
  falling.gravityy = 100;
  pushed.radialAcceleration = 100;
  turning.tangentialAcceleration = 100;
  struct Case {
    const char* what;
    EmitterParams params;
    double emissionAngle;
    double x, y;  // where the particle is after 59 frames of motion
  };
  // The run is 60 frames, but the first only gives birth. Speed is raised before each move, so
  // gravity adds 1 + 2 + ... + 59 = 1770 steps of 100 / 3600, about 49.17. The radial push starts
  // one step later and sums to 58: 98.33 + 47.53.
  const Case cases[] = {
      {"plain speed", moving(100), 0, 100 * 59 / 60.0, 0},
      {"gravity falls", falling, 0, 0, 100 * (59 * 60 / 2.0) / 3600},
      // No push on the first step, taken from the birth point itself.
      {"radial pushes out", pushed, 0, 100 * 59 / 60.0 + 100 * (58 * 59 / 2.0) / 3600, 0},
      {"tangential turns clockwise", turning, 0, 90.94, 46.64},
      {"turned half a turn", moving(100), 180, -100 * 59 / 60.0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto e = engine::newEmitter(rt.stage(), c.params);
    // Set on the emitter rather than in its parameters, and before the first frame, because the
    // particle takes its heading at birth.
    e->emissionAngle = c.emissionAngle;
    run(1);
    auto q = drawnQuads();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_NEAR(q[0].x, c.x, 0.01);
    EXPECT_NEAR(q[0].y, c.y, 0.01);
    e->removeSelf();
    rt.flush();
  }
}

TEST_F(EmitterTest, RadialEmitterCirclesInwardAndIgnoresSpeedAndGravity) {
  EmitterParams p = burstOf(1, 1);
  p.emitterType = 1;
  p.maxRadius = 100;
  p.minRadius = 0;
  p.rotatePerSecond = 90;
  // Speed, gravity and position variance are made large so that any of them leaking into the
  // circular motion would miss the expected points by far.
  p.speed = 500;
  p.gravityy = 1000;
  p.sourcePositionVariancex = 300;
  p.relative = true;
  auto e = engine::newEmitter(rt.stage(), p);
  e->x = 500;
  e->y = 500;
  frame(1000.0 / 60);
  auto q = drawnQuads();
  ASSERT_EQ(q.size(), 1u);
  // The particle starts maxRadius to the left of the emitter: 500 - 100.
  EXPECT_NEAR(q[0].x, 400, 1e-3);
  EXPECT_NEAR(q[0].y, 500, 1e-3);
  run(0.5);
  // Moved without stepping a frame: a relative particle is placed from the emitter's position when
  // drawn.
  e->x = 600;  // a relative swirl follows its emitter
  q = drawnQuads();
  ASSERT_EQ(q.size(), 1u);
  // Half its life: an eighth of a turn on, at half the radius.
  EXPECT_NEAR(q[0].x, 600 - std::cos(M_PI / 4) * 50, 1e-3);
  EXPECT_NEAR(q[0].y, 500 - std::sin(M_PI / 4) * 50, 1e-3);
}

TEST_F(EmitterTest, FreeParticlesStayInTheParentRelativeOnesFollow) {
  struct Case {
    bool relative;
    double x, y;  // content position after the emitter has moved
  };
  // A free particle stays at its birth point in the group, 50 + 100 = 150. A relative one goes
  // along with the emitter to 50 + 400 = 450 and 300.
  for (Case c : {Case{false, 150, 100}, Case{true, 450, 300}}) {
    SCOPED_TRACE(c.relative);
    auto group = engine::newGroup(rt.stage());
    group->x = 50;
    EmitterParams p = burstOf(1, 5);
    p.relative = c.relative;
    auto e = engine::newEmitter(*group, p);
    e->x = 100;
    e->y = 100;
    frame(1000.0 / 60);
    e->x = 400;
    e->y = 300;
    frame(1000.0 / 60);
    auto q = drawnQuads();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_NEAR(q[0].x, c.x, 1e-3);
    EXPECT_NEAR(q[0].y, c.y, 1e-3);
    group->removeSelf();
    rt.flush();
  }
}

TEST_F(EmitterTest, DrawsAllParticlesInOneCallWithTheGroupsOpacity) {
  EmitterParams p = burstOf(5);
  p.startParticleSize = 20;
  p.rotationStart = 45;
  p.startColorRed = 0.25;
  p.textureFileName = "images/particle_dot.png";
  auto group = engine::newGroup(rt.stage());
  group->alpha = 0.5;
  engine::newEmitter(*group, p);
  frame(1000.0 / 60);
  auto calls = drawStage().calls;
  ASSERT_EQ(calls.size(), 1u);
  // Five particles of six vertices each, in a single call.
  ASSERT_EQ(calls[0].vertices.size(), 30u);
  // Comparing pointers works because loading the same name again gives the same cached bitmap.
  EXPECT_EQ(calls[0].bitmap, engine::loadBitmap(p.textureFileName).get());
  const auto& v = calls[0].vertices;
  // The group's 0.5 scales alpha only; red keeps its 0.25 and is not multiplied by the opacity.
  EXPECT_FLOAT_EQ(v[0].color.a, 0.5f);
  EXPECT_FLOAT_EQ(v[0].color.r, 0.25f);
  // Turned 45°, the top-left corner of a 20-unit square sits straight above its centre.
  EXPECT_NEAR(v[0].x, 0, 1e-3);
  EXPECT_NEAR(v[0].y, -10 * std::sqrt(2.0), 1e-3);
  EXPECT_EQ(v[0].u, 0);
  EXPECT_EQ(v[2].u, 1);
  EXPECT_EQ(v[2].v, 1);
  // With the particles dead the emitter makes no call at all, not one with an empty list.
  run(2);
  EXPECT_TRUE(drawStage().calls.empty());
}

TEST_F(EmitterTest, BlendFactorsChooseTheBlendMode) {
  struct Case {
    int source, destination;
    BlendMode blend;
  };
  // Both factors matter: destination 1 adds when paired with source 770 but not when paired with
  // source 1.
  for (Case c : {Case{770, 1, BlendMode::add}, {770, 771, BlendMode::normal}, {1, 1, BlendMode::normal}}) {
    EmitterParams p = burstOf(1);
    p.blendFuncSource = c.source;
    p.blendFuncDestination = c.destination;
    auto e = engine::newEmitter(rt.stage(), p);
    frame(1000.0 / 60);
    auto calls = drawStage().calls;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].blend, c.blend) << c.source << "/" << c.destination;
    EXPECT_EQ(calls[0].bitmap, nullptr);  // no texture named: plain squares
    e->removeSelf();
    rt.flush();
  }
}

TEST_F(EmitterTest, RemovedWhileParticlesLiveItStopsAndIsLetGo) {
  auto e = engine::newEmitter(rt.stage(), steady());
  run(0.5);
  ASSERT_GT(e->particleCount(), 0u);
  std::weak_ptr<engine::Emitter> watch = e;
  size_t count = e->particleCount();
  e->removeSelf();
  // The test still holds e here, so it is removal and not destruction that stops the particles.
  run(0.5);
  EXPECT_EQ(e->particleCount(), count);  // no longer advanced
  EXPECT_TRUE(drawStage().calls.empty());
  // Once the last outside reference is dropped, nothing in the runtime, such as a frame listener,
  // may keep the emitter alive.
  e.reset();
  run(0.1);
  EXPECT_TRUE(watch.expired());
}

TEST_F(EmitterTest, RemovesItselfOnceFinishedWhenAsked) {
  std::weak_ptr<engine::Emitter> watch;
  {
    auto e = engine::newEmitter(rt.stage(), burstOf(20, 0.3));
    e->removeWhenFinished = true;
    watch = e;
  }
  run(0.2);
  ASSERT_FALSE(watch.expired());
  EXPECT_EQ(watch.lock()->particleCount(), 20u);
  run(0.2);
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(rt.stage().numChildren(), 0u);
  run(0.1);  // its listener never runs again
}

TEST_F(EmitterTest, BadParametersGetSoundDefaults) {
  struct Case {
    const char* what;
    EmitterParams params;
    size_t fewest, most;  // particles after 0.5 s
  };
  EmitterParams noLife = steady(50, 0);
  EmitterParams negativePool = steady(-3, 1);
  // Taken as given, 2^30 / 1e6 is about 1074 a second, some 537 in half a second. The limit of 10
  // passes only if the pool size is cut down first.
  EmitterParams hugePool = steady(1 << 30, 1e6);
  // An unknown type and a negative burst count must both leave ordinary emission running: 60 × 0.5
  // is 30, give or take one.
  EmitterParams unknownType = steady(60, 1);
  unknownType.emitterType = 7;
  EmitterParams negativeBurst = steady(60, 1);
  negativeBurst.burstCount = -4;
  const Case cases[] = {
      {"lifespan 0", noLife, 0, 50},
      {"negative pool", negativePool, 0, 0},
      {"huge pool", hugePool, 0, 10},
      {"unknown type", unknownType, 29, 31},
      {"negative burst", negativeBurst, 29, 31},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto e = engine::newEmitter(rt.stage(), c.params);
    run(0.5);
    // Drawn for its own sake, as odd parameters must get through drawing as well as stepping.
    drawStage();
    EXPECT_GE(e->particleCount(), c.fewest);
    EXPECT_LE(e->particleCount(), c.most);
    e->removeSelf();
    rt.flush();
  }
}

}  // namespace
