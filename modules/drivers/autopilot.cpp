#include "modules/drivers/autopilot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/inspect.h"
#include "engine/geometry.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/textfield.h"
#include "modules/core/game.h"

namespace kz {

namespace {

constexpr int kTouchId = 4242;  // a finger of its own, apart from any real one
constexpr int kAfterTap = 20;   // the 100 ms press feedback and a little more
constexpr double kSteerDeadZone = 24;
constexpr int kReactionFrames = 3;  // in a fight it looks again every 50 ms, as quick as a player

// What it learns first: damage, then the spells along their tree, the
// passives that keep it alive in between.
constexpr std::array kLearningOrder{1, 9, 4, 10, 2, 3, 11, 12, 13, 5, 6, 7, 14, 15, 8};

engine::Bounds boxOf(const nlohmann::json& o) {
  double x = o.value("xMin", 0.0), y = o.value("yMin", 0.0);
  return {x, y, x + o.value("width", 0.0), y + o.value("height", 0.0)};
}

int savedLevel(const nlohmann::json& state, int id) {
  const auto& skills = state["data"]["skills"];
  return skills.is_array() && int(skills.size()) >= id ? skills[size_t(id - 1)].value("level", 0) : 0;
}

bool slotted(const nlohmann::json& state, int id) {
  for (const auto& s : state["data"]["selectedSkills"])
    if (s.is_number_integer() && s.get<int>() == id) return true;
  return false;
}

int emptySlot(const nlohmann::json& state) {
  const auto& slots = state["data"]["selectedSkills"];
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].is_number_integer() && slots[i].get<int>() == 0) return int(i) + 1;
  return 0;
}

}  // namespace

Autopilot::Autopilot(Game& game) : game_(game) {}

const nlohmann::json* Autopilot::View::find(const std::string& name) const {
  const nlohmann::json* found = nullptr;
  for (const auto& o : objects)
    if (o.value("name", "") == name && o.contains("width")) found = &o;  // front-most last
  return found;
}

// A line in the log for each death and each level passed, to measure a run by.
void Autopilot::noteProgress(const View& view) {
  bool died = view.state["player"].value("died", false);
  if (died && !died_) engine::log("autopilot: died at frame " + std::to_string(frame_) + ", death " + std::to_string(++deaths_));
  died_ = died;
  int passed = 0;
  for (const auto& l : view.state["data"]["levels"]) passed += l.value("passed", false) ? 1 : 0;
  if (passed_ >= 0 && passed > passed_)
    engine::log("autopilot: " + std::to_string(passed) + " levels passed at frame " + std::to_string(frame_));
  passed_ = passed;
  int points = view.state["player"].value("upgradePoints", 0);
  if (points > pointsSeen_) failed_.fill(false);  // new points: every skill may be worth a try again
  pointsSeen_ = points;
}

void Autopilot::step() {
  ++frame_;
  if (spellDelay_ > 0) --spellDelay_;
  if (waitFrames_ > 0) {
    --waitFrames_;
    return;
  }
  View view{game_.dumpState(), engine::dumpNamedObjects()};
  const std::string stage = view.state.value("stage", "");
  noteProgress(view);
  if (stage != "fight") holdSide(0);
  if (view.shows("question")) {
    // The revive question, or any other: yes.
    tap(view, "yesButton");
  } else if (view.shows("nameField")) {
    typeName();
  } else if (stage == "mainmenu") {
    tap(view, "playButton");
  } else if (stage == "panel") {
    actOnPanel(view);
  } else if (stage == "fight") {
    fight(view);
  }
}

// A new player names itself as a player would, letter by letter.
void Autopilot::typeName() {
  auto field = engine::focusedTextField();
  if (!field) {
    wait(10);
    return;
  }
  if (!field->text().empty()) {
    field->backspace();
  } else {
    for (char letter : std::string("Autopilot")) field->type(std::string(1, letter));
    field->submit();
  }
  wait(2);
}

void Autopilot::actOnPanel(const View& view) {
  if (view.shows("rewardHeading")) {
    // Points to spend: by way of the hub first.
    bool died = view.state["player"].value("died", false);
    tap(view, hasWork(view) ? "mainButton" : died ? "replayButton" : "continueButton");
    return;
  }
  if (spendPoints(view)) return;
  if (view.shows("levelPanel")) {
    tap(view, "levelBoss");
  } else if (view.shows("travelPanel")) {
    pickLevel(view);
  } else if (!tap(view, "continueButton")) {
    wait(10);
  }
}

// The first skill to try to learn and the first learnt spell to slot, 0 when none.
std::pair<int, int> Autopilot::work(const View& view) const {
  const auto& state = view.state;
  int points = state["player"].value("upgradePoints", 0);
  int learnable = 0, slottable = 0;
  for (int id : kLearningOrder) {
    if (!failed_[size_t(id)] && points > 0 && !learnable) learnable = id;
    if (id >= 9 && id <= 15 && savedLevel(state, id) > 0 && !slotted(state, id) && emptySlot(state) && !slottable)
      slottable = id;
  }
  return {learnable, slottable};
}

bool Autopilot::hasWork(const View& view) const {
  auto [learnable, slottable] = work(view);
  return learnable || slottable;
}

// Between fights: profile, skills & spells, learn what the points allow,
// slot what has been learnt, close both sheets.
bool Autopilot::spendPoints(const View& view) {
  const auto& state = view.state;
  int points = state["player"].value("upgradePoints", 0);
  bool inSkills = view.shows("skillsPanel");
  if (!inSkills) selected_ = 0;  // a sheet opened anew has nothing selected
  auto [learnable, slottable] = work(view);
  if (!learnable && !slottable) {
    if (inSkills) return tap(view, "skillsClose");
    if (view.shows("profilePanel")) return tap(view, "profileClose");
    return false;
  }
  if (view.shows("levelPanel")) return tap(view, "levelClose");
  if (view.shows("travelPanel")) return tap(view, "travelClose");
  if (!inSkills) return tap(view, view.shows("profilePanel") ? "skillsButton" : "profileButton");
  int id = learnable ? learnable : slottable;
  const std::string node = "skillNode" + std::to_string(id);
  const nlohmann::json* circle = view.find(node);
  if (!circle) {
    failed_[size_t(id)] = true;
    return true;
  }
  double x = boxOf(*circle).centre().x;
  if (x < 0 || x > game_.cw) return tap(view, x < 0 ? "pageLeft" : "pageRight");
  const std::string upgrade = "upgradeButton" + std::to_string(id);
  if (selected_ != id) {
    selected_ = id;
    return tap(view, node);
  }
  if (!learnable) return tap(view, "spellSlot" + std::to_string(emptySlot(state)));
  // A refused upgrade keeps the points, and one at its top has no button:
  // that skill waits for another day.
  if ((lastTried_ == id && lastPoints_ == points) || !tap(view, upgrade)) {
    failed_[size_t(id)] = true;
    selected_ = 0;
    return tap(view, node);
  }
  lastPoints_ = points;
  lastTried_ = id;
  return true;
}

void Autopilot::pickLevel(const View& view) {
  int highest = 1;
  const auto& levels = view.state["data"]["levels"];
  for (size_t i = 0; i < levels.size(); ++i)
    if (levels[i].value("active", false)) highest = int(i) + 1;
  const nlohmann::json* platform = view.find("platform" + std::to_string(highest));
  const nlohmann::json* window = view.find("travelWindow");
  if (!platform || !window) {
    wait(10);
    return;
  }
  engine::Bounds p = boxOf(*platform), w = boxOf(*window);
  if (p.centre().y < w.yMin + 100 || p.centre().y > w.yMax - 100) {
    // Off the visible part of the map: drag it into view.
    double dy = std::clamp(w.centre().y - p.centre().y, -500.0, 500.0);
    drag(w.centre().x, w.centre().y, 0, dy);
    wait(10);
    return;
  }
  tapAt(p.centre().x, p.centre().y);
  wait(kAfterTap);
}

void Autopilot::fight(const View& view) {
  steer(view);
  wait(kReactionFrames);
  const auto& player = view.state["player"];
  if (!player.value("firing", false) && view.shows("skill16")) {
    tap(view, "skill16");
    return;
  }
  if (spellDelay_ > 0) return;
  for (const auto& s : view.state["spells"]) {
    int id = s.value("id", 0);
    if (id == 16 || s.value("level", 0) < 1 || s.value("active", false) || s.value("cooldownLeft", 1.0) > 0) continue;
    if (tap(view, "skill" + std::to_string(id))) {
      spellDelay_ = 45;
      return;
    }
  }
}

// Under the nearest enemy, or the boss when it stands alone.
void Autopilot::steer(const View& view) {
  double px = view.state["player"].value("x", game_.cx);
  double best = -1, target = px;
  // An immune enemy's health reads IMMUNE: shots at it are wasted.
  std::vector<engine::Bounds> immune;
  const std::string immuneText = game_.text("immune");
  for (const auto& o : view.objects)
    if (o.value("name", "") == "enemyHealth" && o.value("text", "") == immuneText && o.contains("width"))
      immune.push_back(boxOf(o));
  auto isImmune = [&immune](const engine::Bounds& b) {
    return std::any_of(immune.begin(), immune.end(), [&b](const engine::Bounds& t) {
      return b.contains(t.centre().x, t.centre().y);
    });
  };
  for (const auto& o : view.objects) {
    const std::string name = o.value("name", "");
    if ((name != "enemy" && name != "boss") || !o.contains("width")) continue;
    engine::Bounds b = boxOf(o);
    if (isImmune(b)) continue;
    double distance = std::abs(b.centre().x - px) + (game_.ch - b.centre().y) * 0.2;
    if (best < 0 || distance < best) {
      best = distance;
      target = b.centre().x;
    }
  }
  int side = target > px + kSteerDeadZone ? 1 : target < px - kSteerDeadZone ? -1 : 0;
  holdSide(side);
}

void Autopilot::holdSide(int side) {
  if (side == heldSide_) return;
  auto& rt = engine::runtime();
  double y = game_.cy + 0.2 * game_.ch;
  auto xFor = [this](int s) { return s < 0 ? game_.cx / 2 : game_.cx * 1.5; };
  if (heldSide_ != 0) {
    double x = xFor(heldSide_);
    rt.dispatchTouch({engine::TouchPhase::ended, kTouchId, x, y, x, y});
  }
  heldSide_ = side;
  if (side != 0) {
    double x = xFor(side);
    rt.dispatchTouch({engine::TouchPhase::began, kTouchId, x, y, x, y});
  }
}

bool Autopilot::tap(const View& view, const std::string& name) {
  const nlohmann::json* o = view.find(name);
  if (!o) return false;
  engine::Bounds b = boxOf(*o);
  tapAt(b.centre().x, b.centre().y);
  wait(kAfterTap);
  return true;
}

void Autopilot::tapAt(double x, double y) {
  auto& rt = engine::runtime();
  rt.dispatchTouch({engine::TouchPhase::began, kTouchId + 1, x, y, x, y});
  rt.dispatchTouch({engine::TouchPhase::ended, kTouchId + 1, x, y, x, y});
}

void Autopilot::drag(double x, double y, double dx, double dy) {
  auto& rt = engine::runtime();
  constexpr int kSteps = 5;
  rt.dispatchTouch({engine::TouchPhase::began, kTouchId + 2, x, y, x, y});
  for (int i = 1; i <= kSteps; ++i)
    rt.dispatchTouch({engine::TouchPhase::moved, kTouchId + 2, x + dx * i / kSteps, y + dy * i / kSteps, x, y});
  rt.dispatchTouch({engine::TouchPhase::ended, kTouchId + 2, x + dx, y + dy, x, y});
}

}  // namespace kz
