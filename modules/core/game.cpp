/*
 * Starts the game and drives it frame by frame. startGame sets up the text table, opens the save
 * store, loads the record, builds the world and registers the frame listener; from then on frame
 * saves on a timer, updates the world and sets both volumes again. The order in startGame matters,
 * since each step reads what earlier ones set up. Stage changes go through setStage, which the
 * world reads back to decide what to show. Saves write either the live record or the one held back
 * while a paid box rolls.
 */
#include "modules/core/game.h"

#include <algorithm>

#include "art/manifest.h"
#include "engine/assets.h"
#include "engine/effects.h"
#include "engine/log.h"
#include "engine/measure.h"
#include "modules/combat/abilities.h"
#include "modules/combat/characterdata.h"
#include "modules/combat/shootballdata.h"
#include "modules/core/entities.h"
#include "modules/core/popup.h"
#include "modules/core/sounds.h"
#include "modules/core/yesno.h"
#include "modules/combat/skillsdata.h"

namespace kz {

namespace {
constexpr int kMusicChannel = 1;
}  // namespace

Game::Game(GameSettings s) : settings(std::move(s)) {}

Game::~Game() {
  // What the world retired this frame refers to the game: it goes first.
  engine::runtime().flush();
}

// Asking for the current stage counts as success and logs nothing. On false the stage is
// unchanged, so a caller that relies on the step must check the result.
bool Game::setStage(Stage next) {
  if (next == stage_) return true;
  const std::string step = std::string(stageName(stage_)) + " -> " + std::string(stageName(next));
  if (!stageStepAllowed(stage_, next)) {
    engine::log("ERROR: the stage machine has no step " + step + "; the stage stays " + std::string(stageName(stage_)));
    return false;
  }
  engine::log("STAGE: " + step);
  stage_ = next;
  return true;
}

void Game::insert(const std::shared_ptr<Combatant>& object) { objects.push_back(object); }

// The registry holds weak pointers. An expired entry locks to null and so never matches, and an
// object that is not registered is left alone, without a destroy call.
void Game::remove(const Combatant& object) {
  auto it = std::find_if(objects.begin(), objects.end(), [&](const auto& w) { return w.lock().get() == &object; });
  if (it == objects.end()) return;
  if (auto o = it->lock()) o->destroy();
  objects.erase(it);
}

void Game::click(const std::shared_ptr<engine::DisplayObject>& object) {
  if (!object) return;
  std::erase_if(clickLocked_, [](const auto& w) { return w.expired(); });
  // While an object is still springing back, a second press is ignored. Otherwise its shrunken
  // scale would be read as the resting one and it would stay small.
  for (auto& w : clickLocked_)
    if (w.lock() == object) return;
  clickLocked_.push_back(object);
  auto& rt = engine::runtime();
  // The clock stands still within a frame, so an equal time means the same tap has already been
  // heard.
  if (rt.now() != pressHeardAt_) play(Sound::press);
  pressHeardAt_ = rt.now();
  // The resting scale is captured here for both timers: an object at 1.3 goes to 1.17, to 1.43
  // after 50 ms and back to 1.3 after 100 ms.
  double sx = object->xScale, sy = object->yScale;
  object->xScale = 0.9 * sx;
  object->yScale = 0.9 * sy;
  std::weak_ptr<engine::DisplayObject> weak = object;
  rt.after(50, [weak, sx, sy] {
    if (auto o = weak.lock()) {
      o->xScale = 1.1 * sx;
      o->yScale = 1.1 * sy;
    }
  });
  rt.after(100, [this, weak, sx, sy] {
    auto o = weak.lock();
    // The lock is released even when the object is gone, before the early return.
    std::erase_if(clickLocked_, [&](const auto& w) { return w.expired() || w.lock() == o; });
    if (!o) return;
    o->xScale = sx;
    o->yScale = sy;
  });
}

// Passes itself as the end callback, so each ending starts the next round. The seek skips the
// theme's opening, which is heard only on the first play in startGame.
void Game::loopTheme() {
  engine::audio().play(kMusicChannel, engine::assetPath(std::string(art::themePath)).string(), [this] { loopTheme(); });
  engine::audio().seek(kMusicChannel, art::themeLoopStartMs);
}

void Game::accelerometer(double gx) {
  if (entities) entities->acceUpdate(gx);
}

void Game::notify(const std::string& message, double fontSize, int ticks) { popup(*this, message, fontSize, ticks); }

void Game::yesno(const std::string& question, double fontSize, std::function<void()> yes, std::function<void()> no) {
  kz::yesno(*this, question, fontSize, std::move(yes), std::move(no));
}

// The hub remembers the table it was built with, and Entities compares that pointer with this one
// to know when to build a new hub.
void Game::setLanguage(const std::string& code) { lang = &textTable(code); }

// Sticky immersive mode exists only from Android API level 19. It is applied again on each resume
// as well as at the start.
void Game::applyDisplayMode() {
  engine::system().setDisplayMode(engine::system().apiLevel() < 19 ? "lowProfile" : "immersiveSticky");
}

void Game::startGame() {
  auto& sys = engine::system();
  sys.activateMultitouch();
  sys.hideStatusBar();
  applyDisplayMode();
  sys.onResume([this] { applyDisplayMode(); });

  over = true;
  level = 1;
  wave = 1;
  waveSpawnDelay = 2500;
  saveDelay = 5000;
  stage_ = Stage::mainmenu;  // where the machine starts
  objects.clear();

  // The catalogues read their texts from the table, so English comes first.
  setLanguage("en");
  storage = std::make_unique<engine::Storage>(settings.dataDir);
  RecordBounds bounds;
  for (const auto& skill : SkillsData(*this)) bounds.skillMaxLevels.push_back(skill.props.maxLevel);
  // Entry 0 belongs to level 1, so level 1 takes nextXP(0) and level 75 takes nextXP(74).
  for (int level = 1; level <= 75; ++level) bounds.levelXP.push_back(Abilities::nextXP(level - 1));
  database = std::make_unique<Database>(*storage, catalogueOf<CharacterData>(*lang).nameList(),
                                        catalogueOf<ShootballData>(*lang).nameList(), std::move(bounds));
  data = database->getData();
  sys.onExit([this] { database->saveAtExit(settledRecord()); });
  setLanguage(data.curLang);

  numbers = engine::newImageSheet("images/numbers.png", 64, 64, 10);
  redNumbers = engine::newImageSheet("images/redNumbers.png", 64, 64, 10);

  entities = std::make_unique<Entities>(*this);

  defineSounds();
  engine::effects().setVolume(effectsVolume(data));
  // The level comes first, so that not even the theme's first buffer sounds louder.
  engine::audio().setVolume(kMusicChannel, themeVolume(data));
  engine::audio().play(kMusicChannel, engine::assetPath(std::string(art::themePath)).string(), [this] { loopTheme(); });

  engine::ads().init([this](const engine::AdEvent& e) { onAdEvent(e); }, settings.adSdkKey, settings.headless,
                     engine::runtime().stageRef());

  engine::runtime().addFrameListener([this](double ms) { frame(ms); });
  if (data.controller == "tilt" && sys.hasAccelerometer()) {
    sys.setAccelerometerInterval(100);
    sys.onAccelerometer([this](double gx) { accelerometer(gx); });
  }
}

void Game::frame(double ms) {
  if (engine::countDown(saveDelay, ms, engine::Countdown::fallOrAct)) {
    // A timed save must not cut a roll short, so it takes recordToSave and not settledRecord.
    database->save(recordToSave());
    saveDelay = 5000;
  }
  tellHowSavingGoes();
  if (entities) entities->update(ms);
  engine::audio().setVolume(kMusicChannel, themeVolume(data));
  engine::effects().setVolume(effectsVolume(data));
}

// Runs each frame but speaks only on a change. The last told state begins as works, so a normal
// start shows no notice.
void Game::tellHowSavingGoes() {
  const Saving now = database->saving();
  if (now == toldSaving_) return;
  toldSaving_ = now;
  constexpr int kLongNotice = 300;  // ticks of 16 ms: long enough to read twice
  notify(text(now == Saving::works ? "saving_works" : now == Saving::fails ? "saving_fails" : "saving_elsewhere"),
         40, kLongNotice);
}

// Sounds stop in whatever stage this is called, but only a fight gives way to the hub.
void Game::pause() {
  engine::effects().stopAll();
  if (stage_ == Stage::fight) setStage(Stage::panel);
}

void Game::enterBackground() {
  if (database) database->save(settledRecord());
}

// settle has to run first: it brings the roll to its stop, which lets the held record go, so the
// live record with payment and prize is returned.
const SaveRecord& Game::settledRecord() {
  if (settle) settle();
  return recordToSave();
}

void Game::onAdEvent(const engine::AdEvent& e) {
  engine::log("AD EVENT: phase " + e.phase + ", type " + e.type);
  if (e.phase == "init") {
    engine::log(e.isError ? "AD SERVICE STARTED WITH AN ERROR" : "AD SERVICE STARTED");
    engine::ads().load("rewardedVideo");
  } else if (e.phase == "loaded") {
    engine::log("AD LOADED: " + e.type);
  } else if (e.phase == "failed") {
    engine::log("AD FAILED: " + e.type + ", error " + (e.isError ? "true" : "false") + ", response " + e.response);
  } else if (e.phase == "displayed") {
    engine::log("AD SHOWN: " + e.type);
  } else if (e.phase == "closed") {
    engine::log("AD CLOSED: " + e.type);
    engine::ads().load(e.type);
  } else if (e.phase == "reward") {
    engine::log("AD REWARD: " + e.type);
    // The tag is cleared once paid, so a repeated reward event adds nothing. The coins are saved
    // at once and do not wait for the timer.
    if (adTag && *adTag == "market") {
      play(Sound::advertReward);
      data.korvelCoin += 250;
      database->save(recordToSave());
      adTag.reset();
    }
  }
}

// Call once a frame. The caller sets both times before raising hitAnimate; they are counted down
// here one after the other. The body is placed around 0,0, so its position in the world must come
// from its parent.
void updateHitFlash(engine::DisplayObject& body, bool& hitAnimate, double& hitDelay, double& hitAnimateTime,
                    double ms) {
  if (!hitAnimate) {
    body.x = 0;
    body.y = 0;
    body.setFillColor(1, 1, 1);
    return;
  }
  // The shake only looks; it decides nothing.
  auto& looks = engine::runtime().looks();
  body.x = looks.random(-5, 5);
  body.y = looks.random(-5, 5);
  if (!engine::runOut(hitDelay)) {
    body.setFillColor(1, 0, 0);
    hitDelay -= ms;
  } else if (!engine::runOut(hitAnimateTime)) {
    // With 250 ms left t is 0 and the body is full red; with 125 left it is 0.5, halfway to white.
    double t = 1 - hitAnimateTime / 250;
    body.setFillColor(1, t, t);
    hitAnimateTime -= ms;
  } else {
    // The body keeps this frame's shake; the next call puts it back at 0,0 in white.
    hitAnimate = false;
  }
}

namespace {
// Shared by the sheet and the sequence so that they agree; frames are numbered from 1.
constexpr int kFlameFrames = 37;
}  // namespace

std::shared_ptr<const engine::ImageSheet> flameSheet() {
  return engine::newImageSheet("images/fireball3.png", 125, 250, kFlameFrames);
}

engine::SpriteSequence flameSequence() {
  engine::SpriteSequence stand{"stand", {}, 1000, 0};
  for (int frame = 1; frame <= kFlameFrames; ++frame) stand.frames.push_back(frame);
  return stand;
}

nlohmann::json Game::dumpState() const {
  nlohmann::json out{{"stage", stageName(stage_)}, {"level", level}, {"wave", wave}, {"over", over}};
  // This is the live record, which during a roll differs from what a timed save writes.
  out["data"] = toJson(data);
  if (entities) entities->dump(out);
  out["sounds"] = engine::effects().record();
  return out;
}

}  // namespace kz
