#include "modules/combat/hud.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/log.h"
#include "engine/measure.h"
#include "modules/combat/abilities.h"
#include "modules/combat/fighter.h"
#include "modules/core/format.h"
#include "modules/combat/mortality.h"
#include "modules/combat/skills.h"

namespace kz {

namespace {

// A bar is a straight run of `length` that ends in a slant leaning the way the
// spell buttons lean; only the straight run shrinks with the value.
struct BarShape {
  double length, slant, height;

  std::vector<engine::Vec2> at(double fraction) const {
    double run = length * fraction;
    return {{0, 0}, {run, 0}, {run + slant, height}, {0, height}};
  }
  double centreX() const { return (length + slant) / 2; }
};

constexpr BarShape kHealthBar{330, 40, 80};
constexpr BarShape kShieldBar{330, 20, 40};
constexpr BarShape kEnergyBar{400, 20, 40};

// The layout, relative to the centre of the screen where the HUD group stands.
// The level disc sits in the bottom-left corner; the bars climb up and to the
// right of it, above the row of spell buttons that starts 885 below the centre.
constexpr double kDiscX = -425, kDiscY = 845;
constexpr double kDiscRadius = 75;
constexpr double kDotRadius = 10;
constexpr int kDots = 360;
constexpr double kMarkerX = kDiscX + 74, kMarkerY = kDiscY - 74;
constexpr double kMarkerRadius = 20;
constexpr double kBarsLeft = -325;
constexpr double kHealthTop = 624, kShieldTop = 712, kEnergyTop = 760;
constexpr double kPanelLeft = -345, kPanelTop = 612, kPanelHeight = 194, kPanelTopWidth = 380;

// What the bars read before the first update ("\?" keeps "??/" from reading as a trigraph).
constexpr const char* kUnknownVital = "??\?/???";

constexpr engine::Color kPanelGrey{0.86f, 0.86f, 0.88f, 1};
constexpr engine::Color kOutline{0.12f, 0.08f, 0.25f, 1};
constexpr engine::Color kTrailRed{0.88f, 0.16f, 0.16f, 1};
constexpr engine::Color kHealthGreen{0.22f, 0.78f, 0.28f, 1};
constexpr engine::Color kShieldBlue{0.2f, 0.5f, 0.98f, 1};
constexpr engine::Color kEnergyPale{1, 0.95f, 0.66f, 1};
constexpr engine::Color kOrange{1, 0.58f, 0.1f, 1};
constexpr engine::Color kUpgradeGreen{0.75f, 1, 0.75f, 1};

std::shared_ptr<engine::Polygon> newBar(engine::Group& parent, const BarShape& shape, double top,
                                        engine::Color colour) {
  auto bar = engine::newPolygon(parent, kBarsLeft, top, shape.at(1));
  // Anchored at the top-left corner, so the left end stays put as the bar shrinks.
  bar->anchorX = 0;
  bar->anchorY = 0;
  bar->fill = colour;
  bar->strokeWidth = 3;
  bar->strokeColor = kOutline;
  return bar;
}

std::shared_ptr<engine::Text> newLabel(engine::Group& parent, const std::string& text, double x, double y,
                                       double size) {
  auto label = engine::newText(parent, text, x, y, size);
  label->setFillColor(0, 0, 0);
  return label;
}

// Whole numbers of any size, for the energy bar's plain digits.
std::string wholeDigits(double n) {
  char digits[400];
  std::snprintf(digits, sizeof digits, "%.0f", n + 0.0);
  return digits;
}

double ceilOf(double n) {
  if (std::isfinite(n)) return engine::roundUp(n);
  engine::logOnce("hud: a vital that is not a finite number is shown as 0");
  return 0;
}

// The part of a bar a value fills; nothing to fill against counts as empty.
double ratio(double value, double max) { return max > 0 ? value / max : 0; }

// Bars never vanish: an empty bar keeps a sliver, and a bar never runs past its end.
double drawnFraction(double fraction) {
  if (!(fraction > 0)) return 0.01;
  return std::min(fraction, 1.0);
}

void redrawBar(engine::Polygon& bar, const BarShape& shape, double fraction) {
  bar.vertices = shape.at(drawnFraction(fraction));
}

std::string nameFor(const Fighter& owner, const std::string& name) {
  if (owner.isPlayer()) return name;
  std::string capitalised = name;
  capitalised[0] = char(std::toupper(static_cast<unsigned char>(capitalised[0])));
  return "boss" + capitalised;
}

}  // namespace

Hud::Hud(Fighter& owner, Game& game) : owner_(owner), game_(game) {
  group = engine::newGroup(*owner.group);
  group->name = nameFor(owner, "hud");
  group->x = game.cx;
  group->y = game.cy;
  // The boss's HUD is the player's turned about the centre of the screen, so it sits at the top.
  bool turned = !owner.isPlayer();
  if (turned) group->rotation = 180;

  background = engine::newPolygon(
      *group, kPanelLeft, kPanelTop,
      {{0, 0}, {kPanelTopWidth, 0}, {kPanelTopWidth + kPanelHeight / 2, kPanelHeight}, {0, kPanelHeight}});
  background->anchorX = 0;
  background->anchorY = 0;
  background->fill = kPanelGrey;
  background->strokeWidth = 5;
  background->strokeColor = kOutline;

  lastHealth = newBar(*group, kHealthBar, kHealthTop, kTrailRed);
  health = newBar(*group, kHealthBar, kHealthTop, kHealthGreen);
  shield = newBar(*group, kShieldBar, kShieldTop, kShieldBlue);
  energyBackground = newBar(*group, kEnergyBar, kEnergyTop, kEnergyPale);
  energy = newBar(*group, kEnergyBar, kEnergyTop, kOrange);
  lastHealth->name = nameFor(owner, "lastHealthBar");
  health->name = nameFor(owner, "healthBar");
  shield->name = nameFor(owner, "shieldBar");
  energy->name = nameFor(owner, "energyBar");

  // Dot i stands at 90° + i°: the ring fills from the bottom, clockwise on screen.
  xp.reserve(kDots);
  for (int i = 1; i <= kDots; ++i) {
    double angle = (90.0 + i) * std::numbers::pi / 180;
    auto dot = engine::newCircle(*group, kDiscX + kDiscRadius * std::cos(angle), kDiscY + kDiscRadius * std::sin(angle),
                                 kDotRadius);
    dot->fill = kOrange;
    dot->isVisible = false;
    xp.push_back(dot);
  }
  shownDots_ = 0;

  level = engine::newCircle(*group, kDiscX, kDiscY, kDiscRadius);
  level->name = nameFor(owner, "levelDisc");
  level->strokeWidth = 5;
  level->strokeColor = kOutline;
  level->onTap = [this](const engine::TapEvent&) {
    if (owner_.isPlayer() && game_.stage() == Stage::fight) game_.setStage(Stage::paneltoprofile);
    return true;  // the disc swallows the tap either way
  };
  up = engine::newCircle(*group, kMarkerX, kMarkerY, kMarkerRadius);
  up->name = nameFor(owner, "upMarker");
  up->strokeWidth = 3;
  up->strokeColor = kOutline;

  levelText = newLabel(*group, "?", kDiscX, kDiscY, 60);
  upText = newLabel(*group, "?", kMarkerX, kMarkerY, 20);
  healthText =
      newLabel(*group, kUnknownVital, kBarsLeft + kHealthBar.centreX(), kHealthTop + kHealthBar.height / 2, 40);
  shieldText =
      newLabel(*group, kUnknownVital, kBarsLeft + kShieldBar.centreX(), kShieldTop + kShieldBar.height / 2, 40);
  energyText =
      newLabel(*group, kUnknownVital, kBarsLeft + kEnergyBar.centreX(), kEnergyTop + kEnergyBar.height / 2, 40);
  levelText->name = nameFor(owner, "levelText");
  upText->name = nameFor(owner, "upText");
  healthText->name = nameFor(owner, "healthText");
  shieldText->name = nameFor(owner, "shieldText");
  energyText->name = nameFor(owner, "energyText");
  // The texts turn back so that they read upright on the turned HUD.
  if (turned)
    for (auto* text : {&levelText, &upText, &healthText, &shieldText, &energyText}) (*text)->rotation = 180;
}

Hud::~Hud() { group->removeSelf(); }

void Hud::update() {
  Mortality& life = *owner_.mortality;
  Abilities& stats = *owner_.abilities;
  double last = ceilOf(life.lastHealth), cur = ceilOf(life.curHealth), max = ceilOf(life.maxHealth);

  updateMarker(stats.upgradePoints);

  // The red bar closes in on the green one by a hundredth of the maximum per
  // update, and never passes it.
  if (cur < last) {
    life.lastHealth = std::max(life.curHealth, last - max * 0.01);
    last = ceilOf(life.lastHealth);
  }
  updateLastHealth(ratio(last, max));
  updateHealth(ratio(cur, max));
  healthText->setText(numberFixer(cur) + "/" + numberFixer(max));

  double shieldNow = ceilOf(stats.curShield), shieldMax = ceilOf(stats.maxShield);
  updateShield(ratio(shieldNow, shieldMax));
  shieldText->setText(numberFixer(shieldNow) + "/" + numberFixer(shieldMax));

  double energyNow = ceilOf(stats.curEnergy), energyMax = ceilOf(stats.maxEnergy);
  updateEnergy(ratio(energyNow, energyMax));
  energyText->setText(wholeDigits(energyNow) + "/" + wholeDigits(energyMax));

  levelText->setText(std::to_string(stats.curLevel));
  updateXP(stats.perXP() / 100);
  upText->setText(std::to_string(stats.upgradePoints));
}

void Hud::updateMarker(int points) {
  const Skills* skills = owner_.skills();
  up->isVisible = upText->isVisible = skills != nullptr;
  if (skills) up->fill = skills->anyUpgrade(points) ? kUpgradeGreen : engine::kWhite;
}

void Hud::updateLastHealth(double fraction) { redrawBar(*lastHealth, kHealthBar, fraction); }

void Hud::updateHealth(double fraction) { redrawBar(*health, kHealthBar, fraction); }

void Hud::updateShield(double fraction) { redrawBar(*shield, kShieldBar, fraction); }

void Hud::updateEnergy(double fraction) { redrawBar(*energy, kEnergyBar, fraction); }

void Hud::updateXP(double fraction) {
  int shown = std::isfinite(fraction) ? int(std::clamp(engine::roundUp(fraction * kDots), 0.0, double(kDots))) : 0;
  if (shown == shownDots_) return;
  // Only the dots between the old count and the new one change.
  for (int i = std::min(shown, shownDots_); i < std::max(shown, shownDots_); ++i) xp[size_t(i)]->isVisible = i < shown;
  shownDots_ = shown;
}

}  // namespace kz
