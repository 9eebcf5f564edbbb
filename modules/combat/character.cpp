/*
 * Gives the player and the boss an animated body: the constructor builds the sprite from the
 * owner's image, and update() moves the group, then picks the sequence that fits the push. The
 * owner's image and stand sequence must be set before construction.
 */
#include "modules/combat/character.h"

#include "modules/combat/fighter.h"

namespace kz {

namespace {
constexpr int kFrame = 128;
constexpr int kFrames = 12;
constexpr double kBoxMargin = 164;
}  // namespace

std::vector<engine::SpriteSequence> Character::sequences() {
  return {{"standdown", {2}, 0, 0},
          {"standup", {11}, 0, 0},
          {"walkdown", {1, 2, 3}, 300, 0},
          {"walkup", {10, 11, 12, 11}, 600, 0},
          {"right", {7, 8, 9, 8}, 500, 0},
          {"left", {4, 5, 6, 5}, 500, 0}};
}

Character::Character(Fighter& owner, Game& game)
    : group(engine::newGroup(*owner.group)),
      movement(group, kBoxMargin, game.cw - kBoxMargin, 0, game.ch),
      owner_(owner) {
  group->name = owner.isPlayer() ? "player" : "boss";
  recreateImage();
}

// Swaps the sprite inside the same group, so position and hit box stay; on the first call there is
// no old body to remove.
void Character::recreateImage() {
  if (body) body->removeSelf();
  auto sheet = engine::newImageSheet(owner_.bodyImage, kFrame, kFrame, kFrames);
  body = engine::newSprite(*group, sheet, sequences());
  setSequence(owner_.bodyStandSequence);
}

void Character::setSequence(const std::string& name) {
  body->setSequence(name);
  body->play();
}

// setSequence() is called only on a change, since calling it every frame would keep restarting the
// animation. The boss picks by sideways push alone; a player pushed downwards keeps the current
// sequence.
void Character::update(double dt) {
  movement.move(dt);
  const std::string& current = body->sequence();
  bool player = owner_.isPlayer();
  if (movement.speedY < 0 && player) {
    if (current != "walkup") setSequence("walkup");
  } else if (movement.speedY == 0 || !player) {
    if (movement.speedX > 0) {
      if (current != owner_.moveRightSequence) setSequence(owner_.moveRightSequence);
    } else if (movement.speedX < 0) {
      if (current != owner_.moveLeftSequence) setSequence(owner_.moveLeftSequence);
    } else if (current != owner_.bodyStandSequence) {
      setSequence(owner_.bodyStandSequence);
    }
  }
}

}  // namespace kz
