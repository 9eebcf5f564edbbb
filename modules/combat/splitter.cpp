#include <cmath>

#include "engine/emitter.h"
#include "modules/combat/bot.h"
#include "modules/combat/character.h"
#include "modules/combat/emitters.h"
#include "modules/combat/spellhelpers.h"
#include "modules/combat/spells.h"
#include "modules/core/sounds.h"

namespace kz {

namespace {

constexpr double kTopLine = 400;  // the bomb rises no higher
constexpr double kRisePerFrame = 25;
constexpr double kTurnPerFrame = 20;
constexpr double kBurstSize = 256, kShove = 50;
constexpr double kPullSize = 384, kPull = 5;

// The bomb flies in its own group; the burst goes off on the playfield
// itself, so it stays where the bomb burst. The splitter deals no damage.
class SplitterObjs : public SpellObjs {
 public:
  ~SplitterObjs() override {
    if (emitter1) emitter1->removeSelf();
    if (emitter2) emitter2->removeSelf();
  }

  std::shared_ptr<engine::Image> splitter, magnet;
  std::shared_ptr<engine::Emitter> magnetPull;
  std::shared_ptr<engine::Emitter> emitter1, emitter2;  // the burst, sprayed to both sides
  // The bomb has reached the top line; unevolved, it has also burst.
  bool exploded = false;
};

void buildObjs(SkillRecord& r, Player& owner) {
  auto objs = std::make_unique<SplitterObjs>();
  engine::Group& field = *owner.world.group;
  objs->group = engine::newGroup(field);
  objs->group->name = "splitter";
  objs->group->isVisible = false;
  engine::Group& g = *objs->group;
  objs->splitter = engine::newImage(g, "images/splitter.png");
  objs->magnet = engine::newImage(g, "images/magnet.png");
  objs->magnetPull = stoppedEmitter(g, emitters().magnet);
  objs->emitter1 = stoppedEmitter(field, emitters().splitter);
  objs->emitter2 = stoppedEmitter(field, emitters().splitter);
  objs->emitter2->emissionAngle = 0;
  r.objs = std::move(objs);
}

SplitterObjs& splitterObjs(SkillRecord& r) { return static_cast<SplitterObjs&>(*r.objs); }

void activate(SkillRecord& r, Player& owner) {
  r.active = true;
  r.activeTimeLeft = r.activeTime;
  SplitterObjs& objs = splitterObjs(r);
  objs.exploded = false;
  play(Sound::splitter);
  showAtOwner(objs, owner);
  objs.group->rotation = 0;
}

// -1, 0 or 1: which way from `from` lies `to`.
double towards(double from, double to) { return to > from ? 1 : to < from ? -1 : 0; }

// Every frame at the top line the magnet draws the enemies in its box
// towards itself; the boss only sideways.
void pull(SkillRecord& r, Entities& world) {
  const engine::Group& magnet = *splitterObjs(r).group;
  const double x = magnet.x, y = magnet.y;
  if (world.enemies)
    for (const auto& enemy : world.enemies->list) {
      if (!enemy || enemy->removed || !boxOverlaps(x, y, kPullSize, kPullSize, enemy->hitBox())) continue;
      Movement& body = enemy->bot->movement;
      body.velX = kPull * towards(enemy->hitBox().x, x);
      body.velY = kPull * towards(enemy->hitBox().y, y);
    }
  Boss* boss = world.boss.get();
  if (boss && boss->isVisible() && boxOverlaps(x, y, kPullSize, kPullSize, boss->hitBox()))
    boss->character->movement.velX = kPull * towards(boss->hitBox().x, x);
}

// The burst shoves the enemies around the bomb apart, away from its
// column; one exactly under the bomb goes left.
void burst(SkillRecord& r, Entities& world) {
  SplitterObjs& objs = splitterObjs(r);
  objs.exploded = true;
  const double x = objs.group->x, y = objs.group->y;
  for (auto* emitter : {objs.emitter1.get(), objs.emitter2.get()}) {
    emitter->x = x;
    emitter->y = y;
    emitter->start();
  }
  auto shove = [x](const engine::DisplayObject& box) { return x >= box.x ? -kShove : kShove; };
  if (world.enemies)
    for (const auto& enemy : world.enemies->list)
      if (enemy && !enemy->removed && boxOverlaps(x, y, kBurstSize, kBurstSize, enemy->hitBox()))
        enemy->bot->movement.velX = shove(enemy->hitBox());
  Boss* boss = world.boss.get();
  if (boss && boss->isVisible() && boxOverlaps(x, y, kBurstSize, kBurstSize, boss->hitBox()))
    boss->character->movement.velX = shove(boss->hitBox());
}

void showLooks(SkillRecord& r) {
  SplitterObjs& objs = splitterObjs(r);
  objs.splitter->isVisible = !r.evolved;
  objs.magnet->isVisible = r.evolved;
  objs.magnetPull->isVisible = r.evolved;
}

// The bomb spins up to the top line. There the splitter bursts at once;
// the magnet stays and pulls until its time runs out.
void active(SkillRecord& r, Player&, Entities& world, double ms) {
  SplitterObjs& objs = splitterObjs(r);
  engine::Group& g = *objs.group;
  g.y -= kRisePerFrame * ms / engine::kFrameMs;
  if (g.y <= kTopLine) {
    if (!r.evolved) {
      r.deactivate();
      return;
    }
    objs.magnetPull->start();
    g.y = kTopLine;
    objs.exploded = true;
  } else {
    g.rotation = std::fmod(g.rotation, 360) + kTurnPerFrame;
  }
  showLooks(r);
  if (r.evolved && objs.exploded) pull(r, world);
  countDownEffect(r, ms);
}

// Wherever an unevolved bomb is when its effect ends (at the top line or
// when the spells are reset), it bursts there, once.
void deactivate(SkillRecord& r, Player&, Entities& world) {
  r.active = false;
  if (r.objs) {
    SplitterObjs& objs = splitterObjs(r);
    if (!objs.exploded && !r.evolved)
      burst(r, world);
    else if (r.evolved)
      objs.magnetPull->stop();
    objs.group->isVisible = false;
  }
  r.finish();
}

std::string info(const SkillRecord& r, const Player& owner) {
  return (*owner.game.lang)[r.evolved ? "splitter_e_info" : "splitter_info"];
}

}  // namespace

SkillFuncs splitterFuncs() {
  // A tenth of the base cooldown off per level.
  return timedSpellFuncs(buildObjs, activate, active, deactivate,
                         [](const SkillRecord& r) -> double { return r.cooldown - r.cooldown * r.level / 10; }, info);
}

}  // namespace kz
