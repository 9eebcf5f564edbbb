#include "modules/combat/emitters.h"

namespace kz {

namespace {

using engine::EmitterParams;

constexpr int kSourceAlpha = 770, kOne = 1;

struct Rgba {
  double r, g, b, a;
};

// Light adds to what lies below: fire, beams and glows are drawn additively.
EmitterParams light(const char* texture) {
  EmitterParams p;
  p.textureFileName = texture;
  p.blendFuncSource = kSourceAlpha;
  p.blendFuncDestination = kOne;
  return p;
}

void colours(EmitterParams& p, Rgba start, Rgba finish) {
  p.startColorRed = start.r;
  p.startColorGreen = start.g;
  p.startColorBlue = start.b;
  p.startColorAlpha = start.a;
  p.finishColorRed = finish.r;
  p.finishColorGreen = finish.g;
  p.finishColorBlue = finish.b;
  p.finishColorAlpha = finish.a;
}

void sizes(EmitterParams& p, double start, double finish, double variance) {
  p.startParticleSize = start;
  p.finishParticleSize = finish;
  p.startParticleSizeVariance = variance;
  p.finishParticleSizeVariance = variance;
}

// Everywhere at once, in every direction.
void allAround(EmitterParams& p) {
  p.angle = 0;
  p.angleVariance = 180;
}

// Golden stars rise from the fighter's feet in a short shower. The fighter
// drags it along 80 units below its hit box for a second and then removes
// it, so everything has died out well within that second.
EmitterParams levelup() {
  EmitterParams p = light("images/particle_star.png");
  p.relative = true;
  p.maxParticles = 110;
  p.duration = 0.3;
  p.angle = 270;
  p.angleVariance = 14;
  p.speed = 450;
  p.speedVariance = 120;
  p.sourcePositionVariancex = 70;
  p.sourcePositionVariancey = 12;
  p.gravityy = -300;
  p.particleLifespan = 0.5;
  p.particleLifespanVariance = 0.12;
  sizes(p, 46, 14, 12);
  p.rotationEnd = 200;
  p.rotationEndVariance = 120;
  colours(p, {1, 0.85, 0.35, 1}, {1, 0.5, 0.05, 0});
  p.startColorVarianceGreen = 0.1;
  return p;
}

// A soft golden glow that never stops. Under a Legendary character the
// player keeps it at the feet and runs it every frame; on a shootball it is
// kept on the ball and turned half a turn when the ball rises, so the sparks
// are left behind in the world as a trail: hence free particles.
EmitterParams legendary() {
  EmitterParams p = light("images/particle_spark.png");
  p.maxParticles = 70;
  p.angle = 270;
  p.angleVariance = 20;
  p.speed = 70;
  p.speedVariance = 30;
  p.sourcePositionVariancex = 26;
  p.sourcePositionVariancey = 8;
  p.particleLifespan = 0.55;
  p.particleLifespanVariance = 0.15;
  sizes(p, 56, 14, 12);
  p.rotationEnd = 90;
  p.rotationEndVariance = 90;
  colours(p, {1, 0.82, 0.3, 0.8}, {1, 0.45, 0.05, 0});
  return p;
}

// The player's or the boss's body goes up in flames when its death fade
// ends. Its user starts it once and never stops it: a fifth of a second of
// fire that billows upwards and has burnt out within the second that
// follows.
EmitterParams die() {
  EmitterParams p = light("images/particle_smoke.png");
  p.maxParticles = 600;
  p.duration = 0.2;
  allAround(p);
  p.speed = 420;
  p.speedVariance = 220;
  p.sourcePositionVariancex = 30;
  p.sourcePositionVariancey = 30;
  p.gravityy = -500;
  p.radialAcceleration = -300;
  p.particleLifespan = 0.65;
  p.particleLifespanVariance = 0.12;
  sizes(p, 140, 60, 30);
  p.rotationStartVariance = 180;
  p.rotationEndVariance = 180;
  colours(p, {1, 0.65, 0.25, 0.6}, {0.9, 0.18, 0.04, 0});
  p.startColorVarianceGreen = 0.15;
  return p;
}

// Sparks where an enemy falls. The enemy throws the emitter away 500 ms
// later, so the burst is done before that.
EmitterParams dieMini() {
  EmitterParams p = light("images/particle_spark.png");
  p.maxParticles = 45;
  p.burstCount = 45;
  allAround(p);
  p.speed = 300;
  p.speedVariance = 140;
  p.sourcePositionVariancex = 16;
  p.sourcePositionVariancey = 16;
  p.radialAcceleration = -420;
  p.particleLifespan = 0.32;
  p.particleLifespanVariance = 0.1;
  sizes(p, 54, 10, 14);
  p.rotationEndVariance = 180;
  colours(p, {1, 0.8, 0.45, 1}, {0.9, 0.15, 0.05, 0});
  return p;
}

const Rgba kLaserCore{1, 0.5, 0.78, 0.8};
const Rgba kLaserFade{0.9, 0.1, 0.45, 0};

// One beam: a column of pink light 1520 units long standing on the point
// 760 units above its foot, where the laser puts it, and moving with the
// player. The light streams upwards inside the column.
EmitterParams laser1() {
  EmitterParams p = light("images/particle_dot.png");
  p.relative = true;
  p.maxParticles = 150;
  p.angle = 270;
  p.speed = 320;
  p.speedVariance = 120;
  p.sourcePositionVariancex = 12;
  p.sourcePositionVariancey = 760;
  p.particleLifespan = 0.26;
  p.particleLifespanVariance = 0.08;
  sizes(p, 100, 76, 14);
  colours(p, kLaserCore, kLaserFade);
  return p;
}

// The white-hot foot of a beam, where the laser leaves the player (and, for
// the triple laser, where each slanted line meets a side beam): a flare that
// throws sparks up into the column.
EmitterParams laser2() {
  EmitterParams p = light("images/particle_dot.png");
  p.relative = true;
  p.maxParticles = 50;
  p.angle = 270;
  p.angleVariance = 22;
  p.speed = 520;
  p.speedVariance = 220;
  p.sourcePositionVariancex = 12;
  p.sourcePositionVariancey = 12;
  p.particleLifespan = 0.28;
  p.particleLifespanVariance = 0.08;
  sizes(p, 110, 24, 20);
  colours(p, {1, 0.85, 0.95, 0.6}, kLaserFade);
  return p;
}

// The triple laser's feeder: a short bright segment, 212 units long and
// centred on the emitter, which the laser turns by 45° either way to join
// the player to the foot of a side beam.
EmitterParams laserline() {
  EmitterParams p = light("images/particle_dot.png");
  p.relative = true;
  p.maxParticles = 90;
  p.angle = 270;
  p.speed = 120;
  p.sourcePositionVariancex = 4;
  p.sourcePositionVariancey = 106;
  p.particleLifespan = 0.2;
  p.particleLifespanVariance = 0.05;
  sizes(p, 56, 40, 8);
  colours(p, kLaserCore, kLaserFade);
  return p;
}

// The grenade's blast: a ball of fire that fills its 352-unit box at once
// and rolls out to smoke. The missile uses the same emitter at scale 2, so
// the particles are relative and grow with it.
EmitterParams explosive() {
  EmitterParams p = light("images/particle_smoke.png");
  p.relative = true;
  p.maxParticles = 90;
  p.burstCount = 90;
  allAround(p);
  p.speed = 420;
  p.speedVariance = 260;
  p.sourcePositionVariancex = 20;
  p.sourcePositionVariancey = 20;
  p.radialAcceleration = -560;
  p.particleLifespan = 0.6;
  p.particleLifespanVariance = 0.2;
  sizes(p, 130, 90, 36);
  p.rotationStartVariance = 180;
  p.rotationEndVariance = 180;
  colours(p, {1, 0.72, 0.3, 0.75}, {0.7, 0.1, 0, 0});
  p.startColorVarianceGreen = 0.15;
  return p;
}

// The rising missile's exhaust at its tail. The missile keeps its emitter
// relative, so the flame hangs under it as a short jet wherever it flies.
EmitterParams missileFlame() {
  EmitterParams p = light("images/particle_flame.png");
  p.relative = true;
  p.maxParticles = 90;
  p.angle = 90;
  p.angleVariance = 6;
  p.speed = 700;
  p.speedVariance = 160;
  p.sourcePositionVariancex = 5;
  p.particleLifespan = 0.2;
  p.particleLifespanVariance = 0.06;
  sizes(p, 46, 16, 8);
  p.rotationStart = 180;  // the flame's tip points away from the missile
  p.rotationEnd = 180;
  colours(p, {1, 0.9, 0.6, 1}, {1, 0.25, 0.05, 0});
  return p;
}

// A jet straight up the field from the player, who drags it along: the
// particles are relative. It widens to the 192-unit column it strikes and
// reaches the top of the screen.
EmitterParams jet(const char* texture, Rgba start, Rgba finish) {
  EmitterParams p = light(texture);
  p.relative = true;
  p.maxParticles = 110;
  p.angle = 270;
  p.angleVariance = 2.5;
  p.speed = 1700;
  p.speedVariance = 180;
  p.sourcePositionVariancex = 14;
  p.particleLifespan = 0.9;
  p.particleLifespanVariance = 0.12;
  sizes(p, 70, 150, 20);
  p.rotationStartVariance = 12;
  p.rotationEndVariance = 12;
  colours(p, start, finish);
  return p;
}

// The flame spell's fire.
EmitterParams flame() { return jet("images/particle_flame.png", {1, 0.6, 0.22, 0.75}, {0.85, 0.15, 0.02, 0}); }

// The evolved flame: the same jet, icy blue-white.
EmitterParams ice() {
  EmitterParams p = jet("images/particle_snow.png", {0.55, 0.85, 1, 0.7}, {0.1, 0.3, 1, 0});
  p.rotationEnd = 240;
  p.rotationEndVariance = 120;
  return p;
}

// The magnet at the top line: an arm of sparks winds in from the edge of
// its 384-unit pull box and vanishes in its heart, a turn and a bit on the
// way. The magnet keeps it relative and shows it only while it pulls.
EmitterParams magnet() {
  EmitterParams p = light("images/particle_spark.png");
  p.relative = true;
  p.emitterType = 1;
  p.maxParticles = 220;
  p.angleVariance = 14;  // born together, the sparks lie along one spiral
  p.maxRadius = 200;
  p.maxRadiusVariance = 16;
  p.minRadius = 0;
  p.rotatePerSecond = 320;
  p.rotatePerSecondVariance = 20;
  p.particleLifespan = 1.2;
  p.particleLifespanVariance = 0.1;
  sizes(p, 56, 14, 10);
  colours(p, {0.55, 0.3, 1, 0.3}, {1, 0.8, 1, 1});
  return p;
}

// The splitter's burst: a spray that shoves out to the left. The splitter
// sets off two of them on the playfield, the second turned to 0°, so the
// enemies are thrown apart to both sides.
EmitterParams splitter() {
  EmitterParams p = light("images/particle_spark.png");
  p.maxParticles = 60;
  p.burstCount = 60;
  p.angle = 180;
  p.angleVariance = 22;
  p.speed = 900;
  p.speedVariance = 320;
  p.sourcePositionVariancey = 30;
  p.radialAcceleration = -1500;
  p.particleLifespan = 0.4;
  p.particleLifespanVariance = 0.1;
  sizes(p, 70, 16, 16);
  colours(p, {0.85, 0.6, 1, 1}, {0.45, 0.15, 0.9, 0});
  return p;
}

// Fury's immunity: golden-white motes circling the player just outside the
// body, drawn over the rage glow and shown only while fury is in effect.
EmitterParams immune() {
  EmitterParams p = light("images/particle_star.png");
  p.relative = true;
  p.emitterType = 1;
  p.maxParticles = 60;
  allAround(p);
  p.maxRadius = 100;
  p.maxRadiusVariance = 8;
  p.minRadius = 112;
  p.minRadiusVariance = 8;
  p.rotatePerSecond = 140;
  p.rotatePerSecondVariance = 30;
  p.particleLifespan = 0.8;
  p.particleLifespanVariance = 0.2;
  sizes(p, 14, 40, 8);
  p.rotationEnd = 180;
  colours(p, {1, 0.95, 0.75, 0.9}, {0.8, 0.9, 1, 0});
  return p;
}

// Rage's red fire licking up around the player for the twelve seconds it
// lasts; it follows the player, behind the body.
EmitterParams rage() {
  EmitterParams p = light("images/particle_flame.png");
  p.relative = true;
  p.maxParticles = 90;
  p.angle = 270;
  p.angleVariance = 8;
  p.speed = 190;
  p.speedVariance = 60;
  p.sourcePositionVariancex = 62;
  p.sourcePositionVariancey = 36;
  p.gravityy = -120;
  p.particleLifespan = 0.65;
  p.particleLifespanVariance = 0.2;
  sizes(p, 80, 24, 20);
  p.rotationStartVariance = 8;
  p.rotationEndVariance = 8;
  colours(p, {1, 0.16, 0.08, 0.75}, {0.55, 0, 0.02, 0});
  return p;
}

}  // namespace

const Emitters& emitters() {
  static const Emitters presets{
      .levelup = levelup(),
      .legendary = legendary(),
      .die = die(),
      .dieMini = dieMini(),
      .laser1 = laser1(),
      .laser2 = laser2(),
      .laserline = laserline(),
      .explosive = explosive(),
      .missileFlame = missileFlame(),
      .flame = flame(),
      .ice = ice(),
      .magnet = magnet(),
      .splitter = splitter(),
      .immune = immune(),
      .rage = rage(),
  };
  return presets;
}

}  // namespace kz
