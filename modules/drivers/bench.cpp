#include "modules/drivers/bench.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app.h"
#include "engine/bench_timing.h"
#include "engine/effects.h"
#include "engine/inspect.h"
#include "engine/emitter.h"
#include "engine/services.h"
#include "modules/combat/abilities.h"
#include "modules/combat/bot.h"
#include "modules/combat/mortality.h"
#include "modules/combat/boss.h"
#include "modules/combat/enemies.h"
#include "modules/combat/enemy.h"
#include "modules/panels/menu.h"
#include "modules/panels/panel.h"
#include "modules/core/entities.h"
#include "modules/combat/player.h"
#include "modules/combat/skills.h"

namespace kz {

namespace {

struct Counts {
  size_t objects = 0, particles = 0;
};

void count(const engine::DisplayObject& o, Counts& c) {
  if (o.removed() || !o.isVisible || o.alpha <= 0) return;
  ++c.objects;
  if (auto* e = dynamic_cast<const engine::Emitter*>(&o)) c.particles += e->particleCount();
  if (o.isGroup())
    for (auto& child : static_cast<const engine::Group&>(o).children()) count(*child, c);
}

// The memory the process holds now, in MiB.
double residentMiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// Level 12, wave 5: all 25 enemies of the wave on the field at once, the
// wizards raining, the player firing four-shot volleys, the boss hidden.
void heavyWave(Game& game, Entities& world) {
  // In a fight the title screen and the hub are gone, as a player leaves them.
  world.menu.reset();
  world.panel.reset();
  engine::runtime().flush();
  game.level = 12;
  game.wave = 5;
  game.over = false;
  for (Stage step : {Stage::panel, Stage::wavespawn, Stage::fight}) game.setStage(step);  // play, a start, the banner
  world.spawnPlayer();
  world.boss->visible = false;
  world.spawnEnemy(5);
  auto& enemies = *world.enemies;
  for (int line = 1; line <= 5; ++line) enemies.spawn(line);
  enemies.spawning = false;
  for (size_t i = 0; i < enemies.list.size(); ++i) {
    auto& e = *enemies.list[i];
    e.ultiDelay = 0;
    // Walked in already: spread over the band near the top.
    e.bot->group->x = 200 + double(i) * 28;
  }
  auto& player = *world.player;
  player.abilities->xShoot = 4;
  player.abilities->shooterSpeed = 4;
  player.skillSet->skill(16).active = true;
}

// Nobody dies in the benchmark, so the moment stays heavy: whoever falls
// below a quarter of their health is healed whole, so health bars and damage
// numbers stay those of a real level 12 fight.
void keepEveryoneAlive(Entities& world) {
  auto heal = [](Mortality& m) {
    if (m.curHealth < m.maxHealth / 4) m.curHealth = m.maxHealth;
  };
  for (auto& e : world.enemies->list) heal(*e->mortality);
  heal(*world.player->mortality);
}

// Without spells the player shrugs the volleys off: a death would stop the
// fight and put its question over it, which is not the moment measured.
// (With them the barrier takes the volleys, breaking and cast anew.)
void shrugOffVolleys(Entities& world) { world.player->abilities->bodyArmor = 1e15; }

// The same moment with every spell in effect at once: laser and flame by
// turns, the barrier, rage, the magnet at the top and a grenade in flight.
void learnEverySpell(Entities& world) {
  auto& skills = *world.player->skillSet;
  for (int id = 9; id <= 15; ++id) skills.skill(id).level = 5;
  skills.skill(14).evolved = true;  // the magnet
}

void keepSpellsGoing(Entities& world, int frame) {
  auto& skills = *world.player->skillSet;
  auto& energy = world.player->abilities->curEnergy;
  bool laserTurn = (frame / 240) % 2 == 0;
  for (int id : {laserTurn ? 10 : 13, 11, 12, 14, 15}) {
    auto& spell = skills.skill(id);
    if (spell.active) continue;
    spell.cooldownLeft = 0;
    energy = world.player->abilities->maxEnergy;
    spell.cast();
  }
}

struct Figures {
  std::vector<double> logic;
  Counts peak;
  double sceneMiB = 0;  // the most the scene itself held, start-up aside
  double heapMiB = 0;   // the most the allocator had handed out
};

// One frame of the scene's logic, timed.
void playFrame(Entities& world, bool spells, int frame, Figures& f) {
  auto& rt = engine::runtime();
  rt.advanceClock(engine::kFrameMs);
  rt.audio().keepPace(rt.now());  // a captured mix keeps up with the scene
  auto t0 = engine::threadCpuMs();
  if (spells) keepSpellsGoing(world, frame);
  keepEveryoneAlive(world);
  rt.startFrame();
  rt.step();
  rt.flush();
  f.logic.push_back(engine::threadCpuMs() - t0);
  if (frame % 60 == 0) {
    f.sceneMiB = std::max(f.sceneMiB, residentMiB());
    f.heapMiB = std::max(f.heapMiB, engine::heapInUseMiB());
  }
  Counts now;
  count(rt.stage(), now);
  if (now.objects + now.particles > f.peak.objects + f.peak.particles) f.peak = now;
}

double peakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

// Start-up to the first title-screen frame drawn, from the process's start.
int benchStartup(const BenchOptions& options) {
  auto& rt = engine::runtime();
  engine::setOffscreenSize(options.width, options.height);
  rt.advanceClock(engine::kFrameMs);
  rt.startFrame();
  rt.step();
  engine::drawOffscreen();
  double firstFrameMs = engine::msSinceStart();
  std::printf("{\"scene\": \"startup\", \"first_frame_ms\": %.1f, \"peak_rss_mib\": %.1f, \"heap_mib\": %.1f, "
              "\"pictures_decoded\": %zu, \"view\": \"%dx%d\"}\n",
              firstFrameMs, peakMiB(), engine::heapInUseMiB(), engine::pictureDecodes(), options.width, options.height);
  std::fflush(stdout);
  return 0;
}

// What the frames asked of the renderer: draw calls (p50, p90), the pixels
// shaded in screens (p50), and the textures made per frame once the first
// second has warmed the scene up.
std::string drawnFigures(const std::vector<engine::FrameCounts>& counts) {
  constexpr size_t kWarmUpFrames = 60;
  std::vector<double> calls, overdraw;
  double made = 0;
  size_t steady = 0;
  for (size_t i = 0; i < counts.size(); ++i) {
    calls.push_back(double(counts[i].drawCalls));
    overdraw.push_back(counts[i].pixels > 0 ? counts[i].fragments / counts[i].pixels : 0);
    if (i < kWarmUpFrames) continue;
    made += double(counts[i].texturesMade);
    ++steady;
  }
  char text[160];
  std::snprintf(text, sizeof text,
                ", \"draw_calls_p50\": %.0f, \"draw_calls_p90\": %.0f, \"overdraw_p50\": %.2f, "
                "\"textures_per_frame\": %.2f",
                percentile(calls, 0.5), percentile(calls, 0.9), percentile(overdraw, 0.5),
                steady ? made / double(steady) : 0.0);
  return text;
}

// How many effects the scene asked for, and what starting them cost the frame.
std::string effectFigures() {
  const auto& cost = engine::effects().cost();
  char text[160];
  std::snprintf(text, sizeof text, ", \"effects_asked\": %lld, \"effect_start_ms_mean\": %.4f, \"effect_start_ms_max\": %.4f",
                cost.calls, cost.calls ? cost.totalMs / double(cost.calls) : 0.0, cost.maxMs);
  return text;
}

struct Run {
  Entities& world;
  std::string scene;
  bool spells;
  BenchOptions options;
  std::vector<std::pair<int, int>> sizes;
  std::function<void()> finished;
};

// Plays the scene at the size of that number and then at the ones after it,
// one JSON line each; then keeps the last frame if asked and says it is done.
void playFrom(const std::shared_ptr<Run>& run, size_t index) {
  if (index == run->sizes.size()) {
    if (!run->options.screenshotFile.empty()) engine::saveScreenshot(run->options.screenshotFile);  // at the last size
    if (run->finished) run->finished();
    return;
  }
  engine::setOffscreenSize(run->sizes[index].first, run->sizes[index].second);
  auto f = std::make_shared<Figures>();
  auto step = [run, f](int frame) { playFrame(run->world, run->spells, frame, *f); };
  auto report = [run, f, index](const engine::BenchTimes& times) {
    // Where a display paces the frames (a browser), how many it shows a second:
    // the median, and the 1 % low (the rate of the slowest frame in a hundred).
    std::string rate;
    if (!times.frameMs.empty()) {
      char text[96];
      std::snprintf(text, sizeof text, ", \"fps_median\": %.1f, \"fps_1pct_low\": %.1f",
                    1000 / percentile(times.frameMs, 0.5), 1000 / percentile(times.frameMs, 0.99));
      rate = text;
    }
    std::printf(
        "{\"scene\": \"%s\", \"view\": \"%dx%d\", \"frames\": %d, \"logic_ms_p50\": %.3f, \"logic_ms_p99\": %.3f, "
        "\"draw_ms_p50\": %.3f, \"draw_ms_p99\": %.3f, \"objects\": %zu, \"particles\": %zu, \"peak_rss_mib\": %.1f, "
        "\"scene_rss_mib\": %.1f, \"heap_mib\": %.1f%s%s%s}\n",
        run->scene.c_str(), times.width, times.height, run->options.frames, percentile(f->logic, 0.5),
        percentile(f->logic, 0.99), percentile(times.drawMs, 0.5), percentile(times.drawMs, 0.99), f->peak.objects,
        f->peak.particles, peakMiB(), f->sceneMiB, f->heapMiB, drawnFigures(times.counts).c_str(), rate.c_str(),
        effectFigures().c_str());
    std::fflush(stdout);
    playFrom(run, index + 1);
  };
  engine::runBenchFrames(run->options.frames, step, report);
}

}  // namespace

int runBench(Game& game, const std::string& scene, const BenchOptions& options, std::function<void()> finished) {
  if (scene == "startup") {
    int status = benchStartup(options);
    if (finished) finished();
    return status;
  }
  auto& world = static_cast<Entities&>(*game.entities);
  bool spells = scene == "spells";
  if (scene == "wave" || spells) {
    heavyWave(game, world);
    if (spells)
      learnEverySpell(world);
    else
      shrugOffVolleys(world);
  } else {
    std::fprintf(stderr, "unknown benchmark scene '%s' (known: startup, wave, spells)\n", scene.c_str());
    if (finished) finished();
    return 2;
  }
  // At the phone's size, then (unless a size was asked for) at the size of
  // the window the game opens on a 1080p desktop, the scene going on. A
  // page draws at its own size, once.
  auto run = std::make_shared<Run>(Run{world, scene, spells, options, {{options.width, options.height}},
                                       std::move(finished)});
  if (!options.sizeGiven && !engine::benchDrawsOnScreen()) run->sizes.emplace_back(516, 918);
  playFrom(run, 0);
  return 0;
}

}  // namespace kz
