#pragma once
// The one object that stands for the running game: content geometry, the
// stage, level and wave, the save record and its store, the text table, the
// combatant registry, the overlays and the frame clock.

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.h"
#include "engine/runtime.h"
#include "engine/services.h"
#include "engine/storage.h"
#include "langs/lang.h"
#include "modules/core/data.h"
#include "modules/core/stage.h"

namespace kz {

struct Damage {
  double amount = 0;
  bool crit = false;
};

// Anything that hurts: shootballs, enemy bullets, burn ticks, spell objects.
// The target asks for the damage when hit and applies its own reductions.
class DamageSource {
 public:
  virtual ~DamageSource() = default;
  virtual Damage damageCalc() = 0;
};

// The player, the boss and every enemy: what shootballs and bullets look for.
class Combatant {
 public:
  virtual ~Combatant() = default;
  virtual void destroy() = 0;           // removes its display object
  // The box hit tests use: its position, with its width and height centred there.
  virtual engine::DisplayObject& hitBox() = 0;
  virtual bool isVisible() const = 0;
  virtual void hit(DamageSource& source) = 0;
  virtual bool isPlayer() const { return false; }
};

// A box given by its centre and size overlaps a target's hit box when on both
// axes the centres are at most half the summed sizes apart; touching counts.
inline bool boxOverlaps(double x, double y, double width, double height, const engine::DisplayObject& box) {
  return std::abs(x - box.x) <= (width + box.width()) / 2 && std::abs(y - box.y) <= (height + box.height()) / 2;
}

// The hit flash of everything that fights: a shake, red for hitDelay ms, then
// back to white over hitAnimateTime ms.
void updateHitFlash(engine::DisplayObject& body, bool& hitAnimate, double& hitDelay, double& hitAnimateTime, double ms);

// The flame of every projectile's trail: the sheet's 37 frames in order,
// played once a second.
std::shared_ptr<const engine::ImageSheet> flameSheet();
engine::SpriteSequence flameSequence();
// The playfield world; built by the game at start-up.
class World {
 public:
  virtual ~World() = default;
  virtual void update(double ms) = 0;
  virtual void acceUpdate(double gx) = 0;
  // Adds what the world knows to a headless dump (player, enemies, ...).
  virtual void dump(nlohmann::json& out) const = 0;
};

struct GameSettings {
  std::string dataDir;  // where database.txt lives
  std::string adSdkKey;
  std::string webAddress;
  bool headless = false;  // the advert stand-in answers at once
};

struct Game {
  explicit Game(GameSettings settings);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  double cw = engine::kContentWidth, ch = engine::kContentHeight, cx = cw / 2, cy = ch / 2;
  bool over = true;
  int level = 1;
  int wave = 1;
  double waveSpawnDelay = 2500;
  double saveDelay = 5000;
  bool showTutorials = true;  // the settings' switch; on at every start
  std::vector<std::weak_ptr<Combatant>> objects;
  const TextTable* lang = nullptr;
  std::unique_ptr<engine::Storage> storage;
  std::unique_ptr<Database> database;
  SaveRecord data;
  // While a paid box rolls, saves write the record as it stood before the
  // payment (the roll lets it go at its stop); `settle`, set while a roller
  // stands, runs such a roll to its stop, so that a save at exit or in the
  // background writes the payment and the prize together.
  std::optional<SaveRecord> heldRecord;
  std::function<void()> settle;
  const SaveRecord& recordToSave() const { return heldRecord ? *heldRecord : data; }
  // What every save at exit or on leaving the foreground writes.
  const SaveRecord& settledRecord();
  std::shared_ptr<const engine::ImageSheet> numbers, redNumbers;
  std::unique_ptr<World> entities;
  std::optional<std::string> adTag;
  GameSettings settings;

  Stage stage() const { return stage_; }
  // Every change of stage: a step the machine has is taken and logged (old ->
  // new); any other is refused with a line in the log, and the stage stays.
  bool setStage(Stage next);
  void insert(const std::shared_ptr<Combatant>& object);
  void remove(const Combatant& object);
  // A press on a button: it shrinks and springs back. Everything one tap
  // presses (a plate and its labels) is heard as one press.
  void click(const std::shared_ptr<engine::DisplayObject>& object);
  // This frame's step in 60 Hz frame units: the clock's one measurement,
  // the same for everything that runs in the frame.
  double dt() const { return engine::runtime().frameMs() / engine::kFrameMs; }
  void loopTheme();
  void accelerometer(double gx);
  // A short notice: size 50 and 80 ticks of 16 ms unless given.
  void notify(const std::string& text, double fontSize = 50, int ticks = 80);
  // A modal yes/no question; each action runs 100 ms after its tap.
  void yesno(const std::string& text, double fontSize, std::function<void()> yes, std::function<void()> no);
  // Installs the table for "en" or "tr".
  void setLanguage(const std::string& code);
  void startGame();
  void frame(double ms);
  // The pause button's work: a fight stops and the hub opens over it.
  void pause();
  // The app is going to the background, where it may be ended unasked: saves now.
  void enterBackground();
  nlohmann::json dumpState() const;
  std::string text(std::string_view key) const { return (*lang)[key]; }

  engine::Group& root() { return engine::runtime().stage(); }

 private:
  Stage stage_ = Stage::mainmenu;
  void onAdEvent(const engine::AdEvent& event);
  void applyDisplayMode();
  // A notice whenever saving stops working, works again, or is another game's.
  void tellHowSavingGoes();
  Saving toldSaving_ = Saving::works;
  std::vector<std::weak_ptr<engine::DisplayObject>> clickLocked_;
  double pressHeardAt_ = -1;  // the clock's time of the last press sound
};

}  // namespace kz
