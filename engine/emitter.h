#pragma once
// Particle emitters built from a parameter set. Angles are degrees clockwise
// from +x (y grows downward), times seconds, sizes and distances content
// units, colours fractions from 0 to 1. Each variance widens its value to
// base ± variance, drawn fresh for every particle.
//
// An emitter emits from the moment it is made; stop() lets the living
// particles finish their lives, start() begins again. It advances itself each
// frame and draws all its particles as textured squares in one batch.

#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/renderer.h"

namespace engine {

struct EmitterParams {
  std::string textureFileName;  // asset-relative; empty draws plain squares
  int maxParticles = 100;
  int emitterType = 0;   // 0 gravity emitter, 1 radial emitter
  double duration = -1;  // seconds of emission; below 0 endless

  double angle = 0, angleVariance = 0;
  double speed = 100, speedVariance = 0;
  double sourcePositionVariancex = 0, sourcePositionVariancey = 0;
  double gravityx = 0, gravityy = 0;
  double radialAcceleration = 0, radialAccelVariance = 0;
  double tangentialAcceleration = 0, tangentialAccelVariance = 0;

  double maxRadius = 100, maxRadiusVariance = 0;
  double minRadius = 0, minRadiusVariance = 0;
  double rotatePerSecond = 0, rotatePerSecondVariance = 0;

  double particleLifespan = 1, particleLifespanVariance = 0;
  double startParticleSize = 32, startParticleSizeVariance = 0;
  double finishParticleSize = 32, finishParticleSizeVariance = 0;
  double rotationStart = 0, rotationStartVariance = 0;
  double rotationEnd = 0, rotationEndVariance = 0;

  double startColorRed = 1, startColorGreen = 1, startColorBlue = 1, startColorAlpha = 1;
  double startColorVarianceRed = 0, startColorVarianceGreen = 0, startColorVarianceBlue = 0,
         startColorVarianceAlpha = 0;
  double finishColorRed = 1, finishColorGreen = 1, finishColorBlue = 1, finishColorAlpha = 0;
  double finishColorVarianceRed = 0, finishColorVarianceGreen = 0, finishColorVarianceBlue = 0,
         finishColorVarianceAlpha = 0;

  int blendFuncSource = 770, blendFuncDestination = 771;  // 770/1 adds light, 770/771 is normal

  // Particles move with the emitter (auras, swirls); otherwise each stays
  // where it was born in the emitter's parent (trails, exhaust).
  bool relative = false;
  // Above 0: each start releases this many particles at once and nothing more.
  int burstCount = 0;
};

class Emitter : public DisplayObject {
 public:
  void start();  // a running emitter keeps running undisturbed
  void stop();
  bool isActive() const { return emitting_; }
  // Not emitting (stopped, burst released or out of duration) and no particle left.
  bool finished() const { return !emitting_ && particles_.empty(); }
  size_t particleCount() const { return particles_.size(); }
  const EmitterParams& params() const { return params_; }

  // Direction of emission, and the start angle of a radial emitter; starts at params().angle.
  double emissionAngle = 0;
  // Once finished, the emitter takes itself out of the tree.
  bool removeWhenFinished = false;

  void draw(Renderer& renderer, const DrawState& state) const override;

 private:
  friend std::shared_ptr<Emitter> newEmitter(Group& parent, const EmitterParams& params);
  explicit Emitter(const EmitterParams& params);
  struct Particle {
    double x, y;              // in the emitter's space (relative) or its parent's (free)
    double originX, originY;  // where the emitter stood at birth
    double vx, vy;
    double radialAccel, tangentialAccel;
    double theta, spin, radius, radiusRate;  // radial emitter
    double age, life;
    double startSize, finishSize;
    double startRotation, finishRotation;
    Color startColor, finishColor;
  };
  // One step of motion and emission, called each frame by the emitter's own listener.
  void update(double seconds);
  void emit(double seconds);
  void spawn();
  void move(Particle& p, double seconds) const;
  Vec2 birthOrigin() const;

  EmitterParams params_;
  std::shared_ptr<const Bitmap> texture_;
  std::vector<Particle> particles_;
  mutable std::vector<Renderer::Quad> quads_;
  bool emitting_ = true;
  bool burstPending_ = false;
  double emittedTime_ = 0;  // seconds of emission since the last start
  double accumulator_ = 0;  // emission time not yet turned into particles
};

// Builds an emitter into `parent` (at the top), already emitting.
std::shared_ptr<Emitter> newEmitter(Group& parent, const EmitterParams& params);

}  // namespace engine
