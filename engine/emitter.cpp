/*
 * Simulates a pool of short-lived particles and draws them as one display object. The factory puts
 * the emitter in its parent and registers a frame listener that passes the clamped frame time on
 * to be simulated: living particles age and move, dead ones are dropped, then new ones are born.
 * The random values are drawn once, at birth; afterwards motion and look follow from them, the age
 * and the shared parameters. Drawing leaves the particles as they are and sends them out as one
 * batch. Emission relies on the pool size and lifespan having been corrected at construction.
 */
#include "engine/emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/assets.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace engine {

namespace {

constexpr int kRadialEmitter = 1;
constexpr int kPoolLimit = 10000;        // more than this at once is a mistake, not a look
constexpr double kShortestLife = 0.001;  // seconds; a lifespan of 0 would make the rate endless
constexpr double kLongestFrame = 1.0 / 30;
constexpr int kSourceAlpha = 770, kOne = 1, kOneMinusSourceAlpha = 771;

double radians(double degrees) { return degrees * M_PI / 180.0; }
double mix(double from, double to, double t) { return from + (to - from) * t; }

// base ± variance, evenly
double vary(Random& random, double base, double variance) { return base + variance * random.signedUnit(); }

// Clamping comes after the variance, so a base of 1 with variance 0.2 stays at exactly 1 for about
// half the particles.
float channel(Random& random, double base, double variance) {
  return float(std::clamp(vary(random, base, variance), 0.0, 1.0));
}

Color mixColor(const Color& from, const Color& to, double t) {
  return {float(mix(from.r, to.r, t)), float(mix(from.g, to.g, t)), float(mix(from.b, to.b, t)),
          float(mix(from.a, to.a, t))};
}

BlendMode blendOf(int source, int destination) {
  if (source == kSourceAlpha && destination == kOne) return BlendMode::add;
  if (source != kSourceAlpha || destination != kOneMinusSourceAlpha)
    logOnce("ERROR: emitter blend factors " + std::to_string(source) + "/" + std::to_string(destination) +
            " are not supported; blending normally");
  return BlendMode::normal;
}

// Works on a copy, so the emitter's params() reports the corrected values. This has to run before
// the constructor reserves memory: a negative maxParticles cast to size_t would become enormous.
EmitterParams checked(EmitterParams p) {
  if (p.maxParticles < 0 || p.maxParticles > kPoolLimit) {
    log("ERROR: emitter maxParticles " + std::to_string(p.maxParticles) + " is outside 0.." +
        std::to_string(kPoolLimit) + "; clamped");
    p.maxParticles = std::clamp(p.maxParticles, 0, kPoolLimit);
  }
  if (p.emitterType != 0 && p.emitterType != kRadialEmitter) {
    log("ERROR: emitter type " + std::to_string(p.emitterType) + " is unknown; using a gravity emitter");
    p.emitterType = 0;
  }
  if (p.particleLifespan < 0) log("ERROR: emitter particleLifespan is negative; using the shortest life");
  p.particleLifespan = std::max(p.particleLifespan, kShortestLife);
  if (p.burstCount < 0) {
    log("ERROR: emitter burstCount is negative; emitting steadily");
    p.burstCount = 0;
  }
  return p;
}

// A frame's milliseconds as seconds, clamped so a pause or a hitch does not
// release particles in waves.
double frameSeconds(double ms) { return ms > 0 ? std::min(ms / 1000, kLongestFrame) : 0; }

}  // namespace

Emitter::Emitter(const EmitterParams& params) : params_(checked(params)) {
  emissionAngle = params_.angle;
  blend = blendOf(params_.blendFuncSource, params_.blendFuncDestination);
  if (!params_.textureFileName.empty()) texture_ = loadBitmap(params_.textureFileName);
  particles_.reserve(size_t(params_.maxParticles));
  quads_.reserve(size_t(params_.maxParticles));
  burstPending_ = params_.burstCount > 0;
}

// Living particles are kept and count against the pool. A released burst has already switched
// emission off, so calling this again re-arms it.
void Emitter::start() {
  if (emitting_) return;
  emitting_ = true;
  burstPending_ = params_.burstCount > 0;
  emittedTime_ = 0;
  accumulator_ = 0;
}

void Emitter::stop() {
  emitting_ = false;
  burstPending_ = false;
}

void Emitter::update(double seconds) {
  for (auto& p : particles_) {
    p.age += seconds;
    move(p, seconds);
  }
  // Erasing before emitting frees the places of dead particles for this same frame. Newborns come
  // after the motion step, so they are first drawn at their birth position with age 0.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
  if (emitting_) emit(seconds);
  if (removeWhenFinished && finished()) removeSelf();
}

void Emitter::emit(double seconds) {
  const size_t capacity = size_t(params_.maxParticles);
  if (burstPending_) {
    burstPending_ = false;
    emitting_ = false;
    // The pool never exceeds its capacity, so the subtraction cannot wrap around. With 100 places
    // and 80 taken, a burst of 50 releases 20 and the other 30 are dropped.
    size_t count = std::min(size_t(params_.burstCount), capacity - particles_.size());
    for (size_t i = 0; i < count; ++i) spawn();
    return;
  }
  // Cuts the last step to what is left of the duration: with 1 s in all and 0.99 s used, a 0.03 s
  // frame emits for 0.01 s.
  if (params_.duration >= 0) seconds = std::max(0.0, std::min(seconds, params_.duration - emittedTime_));
  emittedTime_ += seconds;
  if (capacity > 0) {
    // The steady rate fills the pool once per lifespan: 100 particles living 2 s give one every
    // 0.02 s. A 0.03 s frame then releases one and carries 0.01 s over to the next frame.
    const double interval = params_.particleLifespan / double(capacity);
    accumulator_ += seconds;
    while (accumulator_ >= interval && particles_.size() < capacity) {
      spawn();
      accumulator_ -= interval;
    }
    // A full pool owes at most the next particle, so freed places are not refilled in a burst.
    if (particles_.size() >= capacity) accumulator_ = std::min(accumulator_, interval);
  }
  if (params_.duration >= 0 && emittedTime_ >= params_.duration) emitting_ = false;
}

// Point that radial motion and radial or tangential acceleration refer to. A free particle keeps
// the position the emitter had at its birth, even if the emitter moves on.
Vec2 Emitter::birthOrigin() const { return params_.relative ? Vec2{0, 0} : Vec2{x, y}; }

void Emitter::spawn() {
  Random& random = runtime().looks();
  const EmitterParams& q = params_;
  // Free particles live in the parent's space: they leave the way the emitter faces.
  const double turn = q.relative ? 0 : rotation;
  const Vec2 origin = birthOrigin();
  // Zeroing matters: age must start at 0, and the fields of the other emitter type are left unset
  // below.
  Particle p{};
  p.originX = origin.x;
  p.originY = origin.y;
  // A variance larger than the lifespan could give zero or less; the floor keeps the divisions by
  // life, here and in draw(), finite.
  p.life = std::max(kShortestLife, vary(random, q.particleLifespan, q.particleLifespanVariance));

  const double direction = radians(vary(random, emissionAngle, q.angleVariance) + turn);
  if (q.emitterType == kRadialEmitter) {
    p.theta = direction;
    p.spin = radians(vary(random, q.rotatePerSecond, q.rotatePerSecondVariance));
    p.radius = vary(random, q.maxRadius, q.maxRadiusVariance);
    // Needs life and the starting radius first. Shrinking from 100 to 0 over 2 s gives -50 per
    // second, so the radius arrives at its end value just as the particle dies.
    p.radiusRate = (vary(random, q.minRadius, q.minRadiusVariance) - p.radius) / p.life;
    // The offset is subtracted, so the particle starts opposite its angle: angle 0 and radius 100
    // put it 100 units left of the origin.
    p.x = origin.x - std::cos(p.theta) * p.radius;
    p.y = origin.y - std::sin(p.theta) * p.radius;
  } else {
    const double dx = vary(random, 0, q.sourcePositionVariancex), dy = vary(random, 0, q.sourcePositionVariancey);
    // Turns the spawn box with a free emitter: at 90 degrees an offset of (10, 0) becomes (0, 10).
    // Relative particles get their turn from the transform when drawn.
    const double cs = std::cos(radians(turn)), sn = std::sin(radians(turn));
    p.x = origin.x + dx * cs - dy * sn;
    p.y = origin.y + dx * sn + dy * cs;
    const double speed = vary(random, q.speed, q.speedVariance);
    p.vx = std::cos(direction) * speed;
    p.vy = std::sin(direction) * speed;
    p.radialAccel = vary(random, q.radialAcceleration, q.radialAccelVariance);
    p.tangentialAccel = vary(random, q.tangentialAcceleration, q.tangentialAccelVariance);
  }

  p.startSize = std::max(0.0, vary(random, q.startParticleSize, q.startParticleSizeVariance));
  p.finishSize = std::max(0.0, vary(random, q.finishParticleSize, q.finishParticleSizeVariance));
  p.startRotation = vary(random, q.rotationStart, q.rotationStartVariance) + turn;
  p.finishRotation = vary(random, q.rotationEnd, q.rotationEndVariance) + turn;
  p.startColor = {channel(random, q.startColorRed, q.startColorVarianceRed),
                  channel(random, q.startColorGreen, q.startColorVarianceGreen),
                  channel(random, q.startColorBlue, q.startColorVarianceBlue),
                  channel(random, q.startColorAlpha, q.startColorVarianceAlpha)};
  p.finishColor = {channel(random, q.finishColorRed, q.finishColorVarianceRed),
                   channel(random, q.finishColorGreen, q.finishColorVarianceGreen),
                   channel(random, q.finishColorBlue, q.finishColorVarianceBlue),
                   channel(random, q.finishColorAlpha, q.finishColorVarianceAlpha)};
  particles_.push_back(p);
}

void Emitter::move(Particle& p, double seconds) const {
  if (params_.emitterType == kRadialEmitter) {
    // The position is recomputed from angle and radius each step, so velocity and accelerations
    // play no part for radial emitters.
    p.theta += p.spin * seconds;
    p.radius += p.radiusRate * seconds;
    p.x = p.originX - std::cos(p.theta) * p.radius;
    p.y = p.originY - std::sin(p.theta) * p.radius;
    return;
  }
  // Radial pushes away from where the emitter stood at birth; tangential turns clockwise around it.
  double rx = p.x - p.originX, ry = p.y - p.originY;
  const double distance = std::hypot(rx, ry);
  // A particle exactly on its origin has no outward direction; skipping the division avoids NaN
  // and leaves gravity alone to act on it.
  if (distance > 0) {
    rx /= distance;
    ry /= distance;
  }
  const double ax = params_.gravityx + rx * p.radialAccel - ry * p.tangentialAccel;
  const double ay = params_.gravityy + ry * p.radialAccel + rx * p.tangentialAccel;
  // Velocity is updated first, so the position step below already uses the new speed.
  p.vx += ax * seconds;
  p.vy += ay * seconds;
  p.x += p.vx * seconds;
  p.y += p.vy * seconds;
}

void Emitter::draw(Renderer& renderer, const DrawState& state) const {
  if (particles_.empty()) return;
  // Free particles are kept in the parent's coordinates, so moving the emitter leaves them be.
  const Affine space = params_.relative ? state.transform : state.transform * localTransform().inverse();
  const double scale = space.scaleX();
  const double spaceTurn = space.rotationDegrees();
  // Clearing keeps the capacity reserved at construction, so drawing does not allocate each frame.
  quads_.clear();
  for (const auto& p : particles_) {
    // Fraction of life spent: age 0.5 of 2 s gives 0.25, so a size going from 32 to 0 is drawn at
    // 24 before scaling.
    const double t = std::clamp(p.age / p.life, 0.0, 1.0);
    Color color = mixColor(p.startColor, p.finishColor, t);
    color.a = float(color.a * state.alpha);
    Vec2 c = space.apply(p.x, p.y);
    quads_.push_back({float(c.x), float(c.y), float(mix(p.startSize, p.finishSize, t) * scale),
                      float(mix(p.startRotation, p.finishRotation, t) + spaceTurn), color});
  }
  renderer.quads(quads_, texture_.get(), blend);
}

std::shared_ptr<Emitter> newEmitter(Group& parent, const EmitterParams& params) {
  std::shared_ptr<Emitter> emitter(new Emitter(params));
  parent.insert(emitter);
  // The listener holds a weak pointer so that it does not keep the emitter alive; the lock inside
  // it does so just for the length of one update.
  std::weak_ptr<Emitter> self = emitter;
  runtime().addFrameListener(
      [self](double ms) {
        if (auto e = self.lock()) e->update(frameSeconds(ms));
      },
      self);
  return emitter;
}

}  // namespace engine
