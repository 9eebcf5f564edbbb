// The particle presets: each complete for the way its user drives it, and a
// preview that draws every effect where the game puts it, at four moments
// of its life, so that it can be looked at. Set KZ_EMITTER_PREVIEW to a
// directory to keep the pictures (one PNG per effect).

#include "modules/combat/emitters.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "art/manifest.h"
#include "engine/app.h"
#include "engine/inspect.h"
#include "engine/assets.h"
#include "engine/emitter.h"
#include "engine/runtime.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace kz {
namespace {

using engine::EmitterParams;
using Preset = EmitterParams Emitters::*;

constexpr double kEndless = 0;

// How the game drives each preset: particles that move with the emitter or
// stay where they were born, and for the effects that end by themselves the
// time by which every particle must be gone.
struct Use {
  const char* name;
  Preset preset;
  bool relative;
  double endsWithinMs;  // kEndless: runs until its user stops it
};

const Use kUses[] = {
    {"levelup", &Emitters::levelup, true, 1000},  // removed by the fighter after 1000 ms
    {"legendary", &Emitters::legendary, false, kEndless},
    {"die", &Emitters::die, false, 1000},         // burnt out before the reward panel, 1000 ms on
    {"dieMini", &Emitters::dieMini, false, 500},  // removed by the enemy after 500 ms
    {"laser1", &Emitters::laser1, true, kEndless},
    {"laser2", &Emitters::laser2, true, kEndless},
    {"laserline", &Emitters::laserline, true, kEndless},
    {"explosive", &Emitters::explosive, true, 1000},  // relative, so the missile's scale 2 doubles it
    {"missileFlame", &Emitters::missileFlame, true, kEndless},
    {"flame", &Emitters::flame, true, kEndless},
    {"ice", &Emitters::ice, true, kEndless},
    {"magnet", &Emitters::magnet, true, kEndless},
    {"splitter", &Emitters::splitter, false, 1000},
    {"immune", &Emitters::immune, true, kEndless},
    {"rage", &Emitters::rage, true, kEndless},
};

bool inManifest(const std::string& path) {
  return std::any_of(art::assets.begin(), art::assets.end(), [&](const art::Asset& a) { return a.path == path; });
}

TEST(EmittersPresets, AreCompleteForTheirUsers) {
  engine::setAssetRoot(KZ_ASSET_DIR);
  for (const Use& use : kUses) {
    SCOPED_TRACE(use.name);
    const EmitterParams& p = emitters().*use.preset;
    EXPECT_TRUE(inManifest(p.textureFileName)) << p.textureFileName;
    EXPECT_TRUE(fs::exists(engine::assetPath(p.textureFileName))) << p.textureFileName;
    EXPECT_GT(p.maxParticles, 0);
    EXPECT_GT(p.particleLifespan - p.particleLifespanVariance, 0) << "no particle may be born dead";
    EXPECT_TRUE(p.emitterType == 0 || p.emitterType == 1);
    EXPECT_EQ(p.blendFuncSource, 770);
    EXPECT_TRUE(p.blendFuncDestination == 1 || p.blendFuncDestination == 771);
    EXPECT_LE(p.burstCount, p.maxParticles) << "a burst beyond the pool is cut short";
    EXPECT_EQ(p.relative, use.relative);
    const bool endsByItself = p.burstCount > 0 || p.duration >= 0;
    EXPECT_EQ(endsByItself, use.endsWithinMs != kEndless);
  }
  EXPECT_EQ(&emitters(), &emitters()) << "built once and shared";
}

void step(engine::Runtime& rt) {
  rt.advanceClock(engine::kFrameMs);
  rt.startFrame();
  rt.step();
  rt.flush();
}

void stepFor(engine::Runtime& rt, double ms) {
  for (int i = 0; i < int(std::lround(ms / engine::kFrameMs)); ++i) step(rt);
}

struct EmittersRun : ::testing::Test {
  EmittersRun() { engine::setAssetRoot(KZ_ASSET_DIR); }
  ~EmittersRun() override { engine::releaseAssets(); }
};

// Every user builds its emitter stopped and starts it when the effect is due.
TEST_F(EmittersRun, EachShowsAtOnceAndEndsWhenItsUserNeedsIt) {
  for (const Use& use : kUses) {
    SCOPED_TRACE(use.name);
    engine::Runtime rt(3);
    rt.useVirtualClock(true);
    auto emitter = engine::newEmitter(rt.stage(), emitters().*use.preset);
    emitter->x = 540;
    emitter->y = 960;
    emitter->stop();
    step(rt);
    EXPECT_EQ(emitter->particleCount(), 0u) << "stopped at build";
    emitter->start();
    stepFor(rt, 100);
    EXPECT_GT(emitter->particleCount(), 0u);
    if (use.endsWithinMs == kEndless) {
      stepFor(rt, 20000);
      EXPECT_TRUE(emitter->isActive());
      EXPECT_GT(emitter->particleCount(), 0u);
    } else {
      stepFor(rt, use.endsWithinMs - 100);
      EXPECT_TRUE(emitter->finished()) << emitter->particleCount() << " particles left";
    }
  }
}

// ---------------------------------------------------------------- Preview

// Four cells of the preview show one effect at four ages. A cell is a
// window on the 1080 × 1920 field: the whole field at half size, or a
// closer look around the effect.
constexpr int kCells = 4;
constexpr double kCellScale = 0.5;
const double kPlayerX = 540, kPlayerY = 1520;  // where a fight puts the player
const double kTopLine = 400;                   // where bombs and the magnet stop

// Called each frame with the seconds since the effect began (below 0: not yet).
using Driver = std::function<void(double age)>;

struct View {
  double x = 540, y = 960;  // the field's point at the centre of a cell
  double zoom = 1;
};
const View kWholeField{};

struct Scene {
  const char* name;
  View view;
  std::array<double, kCells> ages;  // seconds into the effect shown by each cell
  std::function<Driver(engine::Group& field)> build;
  // A square of the field that the effect must light, or leave dark, in one cell.
  struct Probe {
    int cell;
    double x, y, halfSize;
    bool lit;
  };
  std::vector<Probe> probes;
};

std::shared_ptr<engine::Emitter> stoppedEmitter(engine::Group& parent, Preset preset, double x, double y) {
  auto e = engine::newEmitter(parent, emitters().*preset);
  e->stop();
  e->x = x;
  e->y = y;
  return e;
}

// Starts the emitters once the effect begins.
Driver startAtZero(std::vector<std::shared_ptr<engine::Emitter>> list) {
  return [list, started = false](double age) mutable {
    if (started || age < 0) return;
    started = true;
    for (auto& e : list) e->start();
  };
}

std::shared_ptr<engine::Image> addPlayer(engine::Group& field) {
  auto sheet = engine::newImageSheet("images/Characters/Sprite/char_01.png", 128, 128, 12);
  auto body = engine::newImage(field, sheet, 11);  // standing, facing up the field
  body->x = kPlayerX;
  body->y = kPlayerY;
  return body;
}

// The outline of a box that a spell acts on, to judge the effect's size by.
void addBox(engine::Group& field, double x, double y, double w, double h) {
  auto line =
      engine::newLine(field, {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}, {-w / 2, -h / 2}}, 3);
  line->x = x;
  line->y = y;
  line->setStrokeColor(0.4, 0.9, 0.4, 0.5);
}

std::shared_ptr<engine::Group> spellGroup(engine::Group& field, double x, double y) {
  auto objs = engine::newGroup(field);
  objs->x = x;
  objs->y = y;
  return objs;
}

Driver laser(engine::Group& field, bool evolved) {
  auto objs = spellGroup(field, kPlayerX, kPlayerY);
  std::vector<std::shared_ptr<engine::Emitter>> list = {stoppedEmitter(*objs, &Emitters::laser1, 0, -760),
                                                        stoppedEmitter(*objs, &Emitters::laser2, 0, 0)};
  if (evolved) {
    for (double side : {-1.0, 1.0}) {
      list.push_back(stoppedEmitter(*objs, &Emitters::laser1, 150 * side, -910));
      list.push_back(stoppedEmitter(*objs, &Emitters::laser2, 150 * side, -150));
      auto line = stoppedEmitter(*objs, &Emitters::laserline, 75 * side, -75);
      line->rotation = 45 * side;
      list.push_back(line);
    }
  }
  addPlayer(field);
  return startAtZero(list);
}

Driver jet(engine::Group& field, Preset preset) {
  addBox(field, kPlayerX, kPlayerY, 192, 3840);
  auto objs = spellGroup(field, kPlayerX, kPlayerY);
  auto e = stoppedEmitter(*objs, preset, 0, 0);
  addPlayer(field);
  return startAtZero({e});
}

Driver blast(engine::Group& field, double scale) {
  addBox(field, kPlayerX, kTopLine, 352 * scale, 352 * scale);
  auto e = stoppedEmitter(field, &Emitters::explosive, kPlayerX, kTopLine);
  e->setScale(scale);
  return startAtZero({e});
}

Driver rage(engine::Group& field, bool evolved) {
  auto objs = spellGroup(field, kPlayerX, kPlayerY);
  std::vector<std::shared_ptr<engine::Emitter>> list = {stoppedEmitter(*objs, &Emitters::rage, 0, 0)};
  if (evolved) list.push_back(stoppedEmitter(*objs, &Emitters::immune, 0, 0));
  addPlayer(field);
  return startAtZero(list);
}

// A shootball flying at its settled speed from its shooter, again and again.
Driver shootballs(engine::Group& field) {
  struct Ball {
    std::shared_ptr<engine::Image> image;
    std::shared_ptr<engine::Emitter> trail;
    double startY, direction;
  };
  std::vector<Ball> balls;
  for (auto [startY, direction] : {std::pair{kPlayerY - 80, -1.0}, std::pair{kTopLine + 80, 1.0}}) {
    auto trail = stoppedEmitter(field, &Emitters::legendary, kPlayerX, startY);
    if (direction < 0) trail->rotation = 180;  // a rising ball trails below itself
    auto image = engine::newImage(field, "images/Shootballs/Shootball_1.png", 48, 48);
    balls.push_back({image, trail, startY, direction});
  }
  addPlayer(field);
  return [balls](double age) {
    const double speed = 13.5 * 60;  // units a second once settled
    for (const Ball& ball : balls) {
      const double y = ball.startY + ball.direction * std::fmod(std::max(age, 0.0) * speed, 1000);
      ball.image->x = ball.trail->x = kPlayerX + 180 * ball.direction;
      ball.image->y = ball.trail->y = y;
      if (age >= 0) ball.trail->start();
    }
  };
}

// The player walks to and fro at about its fighting speed.
double walkX(double age) { return kPlayerX + 160 * std::sin(age * 2.5); }

Driver legendaryAura(engine::Group& field) {
  auto body = addPlayer(field);
  auto aura = stoppedEmitter(field, &Emitters::legendary, kPlayerX, kPlayerY + 80);  // at its feet
  return [aura, body](double age) {
    if (age < 0) return;
    aura->start();
    body->x = aura->x = walkX(age);
  };
}

Driver missile(engine::Group& field) {
  auto objs = spellGroup(field, kPlayerX, kPlayerY);
  auto image = engine::newImage(*objs, "images/missile.png");
  image->setScale(0.4);
  auto flame = stoppedEmitter(*objs, &Emitters::missileFlame, 0, 400 * 0.4 / 2);
  addPlayer(field);
  return [objs, flame](double age) {
    if (age < 0) return;
    flame->start();
    objs->y = std::max(kTopLine, kPlayerY - 750 * age);
  };
}

Driver magnetPull(engine::Group& field) {
  addBox(field, kPlayerX, kTopLine, 384, 384);
  auto objs = spellGroup(field, kPlayerX, kTopLine);
  objs->rotation = 140;  // wherever its spin left it when it reached the line
  auto e = stoppedEmitter(*objs, &Emitters::magnet, 0, 0);
  auto image = engine::newImage(*objs, "images/magnet.png");
  image->setScale(0.4);
  return startAtZero({e});
}

Driver splitterBurst(engine::Group& field) {
  addBox(field, kPlayerX, kTopLine, 256, 256);
  auto left = stoppedEmitter(field, &Emitters::splitter, kPlayerX, kTopLine);
  auto right = stoppedEmitter(field, &Emitters::splitter, kPlayerX, kTopLine);
  right->emissionAngle = 0;
  return startAtZero({left, right});
}

Driver plain(engine::Group& field, Preset preset, double x, double y) {
  return startAtZero({stoppedEmitter(field, preset, x, y)});
}

std::vector<Scene> scenes() {
  using P = Scene::Probe;
  return {
      {"levelup",
       {kPlayerX, kPlayerY - 100, 2.5},
       {0.15, 0.35, 0.6, 0.95},
       [](engine::Group& f) {
         addPlayer(f);
         return plain(f, &Emitters::levelup, kPlayerX, kPlayerY + 80);
       },
       {P{1, kPlayerX, kPlayerY + 40, 40, true}, P{3, kPlayerX, kPlayerY - 220, 140, false}}},
      {"legendary_aura",
       {kPlayerX, kPlayerY, 2.5},
       {0.5, 1, 2, 4},
       legendaryAura,
       {P{3, walkX(4), kPlayerY + 95, 12, true}}},
      {"legendary_trail",
       kWholeField,
       {0.3, 0.6, 0.9, 1.2},
       shootballs,
       {P{3, 360, 560, 30, true}, P{3, 360, 330, 30, false}}},
      {"die",
       {kPlayerX, kPlayerY - 150, 1.5},
       {0.1, 0.3, 0.6, 0.95},
       [](engine::Group& f) { return plain(f, &Emitters::die, kPlayerX, kPlayerY); },
       {P{1, kPlayerX, kPlayerY, 20, true}, P{3, kPlayerX, kPlayerY - 120, 300, false}}},
      {"dieMini",
       {kPlayerX, kTopLine, 3},
       {0.05, 0.15, 0.3, 0.45},
       [](engine::Group& f) { return plain(f, &Emitters::dieMini, kPlayerX, kTopLine); },
       {P{0, kPlayerX, kTopLine, 10, true}, P{3, kPlayerX, kTopLine, 120, false}}},
      {"laser",
       kWholeField,
       {0.1, 0.5, 1, 2},
       [](engine::Group& f) { return laser(f, false); },
       {P{3, kPlayerX, 150, 10, true}, P{3, kPlayerX, 1000, 10, true}, P{3, 300, 1000, 30, false}}},
      {"triple_laser",
       kWholeField,
       {0.1, 0.5, 1, 2},
       [](engine::Group& f) { return laser(f, true); },
       {P{3, kPlayerX - 150, 200, 10, true}, P{3, kPlayerX + 150, 200, 10, true}, P{3, 200, 1000, 30, false}}},
      {"grenade_blast",
       {kPlayerX, kTopLine + 150, 2},
       {0.05, 0.15, 0.35, 0.6},
       [](engine::Group& f) { return blast(f, 1); },
       {P{1, kPlayerX, kTopLine, 20, true}, P{1, 790, kTopLine, 20, false}}},
      {"missile_blast",
       {kPlayerX, kTopLine + 300, 1.25},
       {0.05, 0.15, 0.35, 0.6},
       [](engine::Group& f) { return blast(f, 2); },
       {P{2, 850, kTopLine, 15, true}}},
      {"missile_flame",
       kWholeField,
       {0.2, 0.6, 1.0, 1.4},
       missile,
       {P{3, kPlayerX, 600, 10, true}, P{3, kPlayerX, 330, 30, false}}},
      {"flame",
       kWholeField,
       {0.2, 0.5, 1, 2},
       [](engine::Group& f) { return jet(f, &Emitters::flame); },
       {P{3, kPlayerX, 400, 20, true}, P{3, kPlayerX, 1300, 10, true}, P{3, 340, 800, 30, false}}},
      {"ice",
       kWholeField,
       {0.2, 0.5, 1, 2},
       [](engine::Group& f) { return jet(f, &Emitters::ice); },
       {P{3, kPlayerX, 400, 20, true}, P{3, kPlayerX, 1300, 10, true}, P{3, 340, 800, 30, false}}},
      {"magnet",
       {kPlayerX, kTopLine + 150, 2},
       {0.3, 0.8, 1.5, 3},
       magnetPull,
       {P{3, kPlayerX, 150, 30, false}, P{3, kPlayerX, 700, 30, false}}},
      {"splitter",
       {kPlayerX, kTopLine + 150, 2},
       {0.05, 0.12, 0.25, 0.4},
       splitterBurst,
       {P{2, 360, kTopLine, 40, true}, P{2, 720, kTopLine, 40, true}, P{2, kPlayerX, 180, 40, false}}},
      {"rage",
       {kPlayerX, kPlayerY - 50, 3},
       {0.3, 1, 2, 4},
       [](engine::Group& f) { return rage(f, false); },
       {P{3, kPlayerX - 66, kPlayerY - 70, 8, true}, P{3, kPlayerX, 1100, 40, false}}},
      {"fury",
       {kPlayerX, kPlayerY - 50, 3},
       {0.3, 1, 2, 4},
       [](engine::Group& f) { return rage(f, true); },
       {P{3, kPlayerX, kPlayerY + 106, 40, true}}},
  };
}

class EmittersPreview : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::setAssetRoot(KZ_ASSET_DIR);
    ASSERT_NE(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, 0) << IMG_GetError();
    const char* keep = std::getenv("KZ_EMITTER_PREVIEW");
    if (keep && *keep) {
      dir = keep;
      fs::create_directories(dir);
    } else {
      dir = newTempDir("kz-emitters");
      removeAfter = true;
    }
  }
  void TearDown() override {
    if (picture) SDL_FreeSurface(picture);
    if (removeAfter) fs::remove_all(dir);
    engine::releaseAssets();
  }

  // Builds the scene in four cells whose effects begin at staggered times,
  // runs it to the oldest age and saves the picture.
  void shoot(const Scene& scene) {
    engine::Runtime rt(11);
    rt.useVirtualClock(true);
    std::vector<std::pair<Driver, double>> drivers;  // and the moment its effect begins
    const double end = *std::max_element(scene.ages.begin(), scene.ages.end());
    for (int k = 0; k < kCells; ++k) {
      const View& view = scene.view;
      auto cell = engine::newContainer(rt.stage(), 1080 / view.zoom, 1920 / view.zoom);
      cell->setScale(kCellScale * view.zoom);
      cell->x = (k % 2 + 0.5) * 540;
      cell->y = (k / 2 + 0.5) * 960;
      auto field = engine::newGroup(*cell);
      field->x = -view.x;
      field->y = -view.y;
      engine::newRect(*field, 540, 960, 1080, 1920)
          ->setFillColor(kGround[0] / 255.0, kGround[1] / 255.0, kGround[2] / 255.0);
      auto label =
          engine::newText(*cell, std::string(scene.name) + "  " + std::to_string(scene.ages[k]).substr(0, 4) + " s", 0,
                          (50 - 960) / view.zoom, 56 / view.zoom);
      label->setFillColor(0.6, 0.6, 0.7);
      drivers.emplace_back(scene.build(*field), end - scene.ages[k]);
    }
    for (double t = 0; t < end - 1e-9; t += engine::kFrameMs / 1000) {
      for (auto& [drive, begin] : drivers) drive(t - begin);
      step(rt);
    }
    const std::string file = (dir / (std::string(scene.name) + ".png")).string();
    ASSERT_TRUE(engine::saveScreenshot(file));
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    if (picture) SDL_FreeSurface(picture);
    picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
  }

  // How much brighter than the field's ground the brightest point of a
  // probe's square is, 0 to 255.
  int light(const View& view, const Scene::Probe& probe) const {
    const double scale = kCellScale * view.zoom;
    auto column = [&](double x) {
      return std::clamp(int((probe.cell % 2 + 0.5) * 540 + (x - view.x) * scale), 0, 1079);
    };
    auto row = [&](double y) { return std::clamp(int((probe.cell / 2 + 0.5) * 960 + (y - view.y) * scale), 0, 1919); };
    int brightest = 0;
    for (int py = row(probe.y - probe.halfSize); py <= row(probe.y + probe.halfSize); ++py)
      for (int px = column(probe.x - probe.halfSize); px <= column(probe.x + probe.halfSize); ++px) {
        const auto* p = static_cast<const Uint8*>(picture->pixels) + py * picture->pitch + px * 4;
        brightest = std::max({brightest, int(p[0]) - kGround[0], int(p[1]) - kGround[1], int(p[2]) - kGround[2]});
      }
    return brightest;
  }
  static constexpr int kGround[3] = {18, 20, 31};  // the field's colour as drawn

  fs::path dir;
  bool removeAfter = false;
  SDL_Surface* picture = nullptr;
};

TEST_F(EmittersPreview, DrawsEveryEffectWhereItsUserPutsIt) {
  for (const Scene& scene : scenes()) {
    SCOPED_TRACE(scene.name);
    shoot(scene);
    ASSERT_NE(picture, nullptr);
    for (const auto& probe : scene.probes) {
      const int seen = light(scene.view, probe);
      if (probe.lit)
        EXPECT_GT(seen, 60) << "cell " << probe.cell << " around " << probe.x << ", " << probe.y;
      else
        EXPECT_LT(seen, 12) << "cell " << probe.cell << " around " << probe.x << ", " << probe.y;
    }
  }
}

}  // namespace
}  // namespace kz
