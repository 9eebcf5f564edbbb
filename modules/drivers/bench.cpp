#include "modules/drivers/bench.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>

#include "engine/app.h"
#include "engine/emitter.h"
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
#include "modules/skills/skills.h"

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

// The time this thread has worked, in ms: other work on a busy machine does
// not count against the game.
double threadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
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
  game.stage = "fight";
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
  std::vector<double> logic, draw;
  Counts peak;
  double sceneMiB = 0;  // the most the scene itself held, start-up aside
};

Figures play(Entities& world, bool spells, int frames) {
  auto& rt = engine::runtime();
  Figures f;
  for (int i = 0; i < frames; ++i) {
    rt.advanceClock(engine::kFrameMs);
    auto t0 = threadMs();
    if (spells) keepSpellsGoing(world, i);
    keepEveryoneAlive(world);
    rt.step(engine::kFrameMs);
    rt.flush();
    auto t1 = threadMs();
    engine::drawOffscreen();
    auto t2 = threadMs();
    f.logic.push_back(t1 - t0);
    f.draw.push_back(t2 - t1);
    if (i % 60 == 0) f.sceneMiB = std::max(f.sceneMiB, residentMiB());
    Counts now;
    count(rt.stage(), now);
    if (now.objects + now.particles > f.peak.objects + f.peak.particles) f.peak = now;
  }
  return f;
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
  rt.step(engine::kFrameMs);
  engine::drawOffscreen();
  double firstFrameMs = engine::msSinceStart();
  std::printf("{\"scene\": \"startup\", \"first_frame_ms\": %.1f, \"peak_rss_mib\": %.1f, \"pictures_decoded\": %zu, "
              "\"view\": \"%dx%d\"}\n",
              firstFrameMs, peakMiB(), engine::pictureDecodes(), options.width, options.height);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int runBench(Game& game, const std::string& scene, const BenchOptions& options) {
  if (scene == "startup") return benchStartup(options);
  auto& world = static_cast<Entities&>(*game.entities);
  bool spells = scene == "spells";
  if (scene == "wave" || spells) {
    heavyWave(game, world);
    if (spells) learnEverySpell(world);
  } else {
    std::fprintf(stderr, "unknown benchmark scene '%s' (known: startup, wave, spells)\n", scene.c_str());
    return 2;
  }
  // At the phone's size, then (unless a size was asked for) at the size of
  // the window the game opens on a 1080p desktop, the scene going on.
  std::vector<std::pair<int, int>> sizes{{options.width, options.height}};
  if (!options.sizeGiven) sizes.emplace_back(516, 918);
  for (auto [width, height] : sizes) {
    engine::setOffscreenSize(width, height);
    Figures f = play(world, spells, options.frames);
    std::printf(
        "{\"scene\": \"%s\", \"view\": \"%dx%d\", \"frames\": %d, \"logic_ms_p50\": %.3f, \"logic_ms_p99\": %.3f, "
        "\"draw_ms_p50\": %.3f, \"draw_ms_p99\": %.3f, \"objects\": %zu, \"particles\": %zu, \"peak_rss_mib\": %.1f, "
        "\"scene_rss_mib\": %.1f}\n",
        scene.c_str(), width, height, options.frames, percentile(f.logic, 0.5), percentile(f.logic, 0.99),
        percentile(f.draw, 0.5), percentile(f.draw, 0.99), f.peak.objects, f.peak.particles, peakMiB(), f.sceneMiB);
    std::fflush(stdout);
  }
  // The last frame, drawn at the last size.
  if (!options.screenshotFile.empty()) engine::saveScreenshot(options.screenshotFile);
  return 0;
}

}  // namespace kz
