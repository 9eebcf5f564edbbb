#pragma once
// A started game with a small fighter built from the real parts (body,
// health, stats, HUD, shootballs) to stand in for the boss or for any target
// on the field.

#include <memory>
#include <vector>

#include "game/game_fixture.h"
#include "modules/combat/abilities.h"
#include "modules/combat/character.h"
#include "modules/combat/fighter.h"
#include "modules/combat/hud.h"
#include "modules/combat/mortality.h"
#include "modules/combat/shootballs.h"

// Faces down and fires down like the boss; records what hits it.
class TestFighter : public kz::Fighter {
 public:
  TestFighter(kz::Game& game, kz::Entities& world) : Fighter(game, world) {
    bodyImage = "images/Bosses/Boss_1.png";
    bodyStandSequence = "standdown";
    shootballDir = 1;
    ballIcon = "images/Shootballs/Shootball_1.png";
    character = std::make_unique<kz::Character>(*this, game);
    mortality = std::make_unique<kz::Mortality>([] {});
    abilities = std::make_unique<kz::Abilities>(*this, game);
    hud = std::make_unique<kz::Hud>(*this, game);
    shootballs = std::make_unique<kz::Shootballs>(*this, game);
    visible = true;
  }
  void die() override {}
  void hit(kz::DamageSource& source) override { hits.push_back(source.damageCalc()); }
  void placeAt(double x, double y) {
    character->group->x = x;
    character->group->y = y;
  }

  std::vector<kz::Damage> hits;
};

struct FightFixture : GameFixture {
  std::vector<std::shared_ptr<TestFighter>> fighters;

  void TearDown() override {
    fighters.clear();
    GameFixture::TearDown();
  }
  // A fighter registered after the player, standing at (x, y).
  TestFighter& addFighter(double x, double y) {
    auto fighter = std::make_shared<TestFighter>(*game, world());
    fighter->placeAt(x, y);
    game->insert(fighter);
    fighters.push_back(fighter);
    return *fighter;
  }
};
