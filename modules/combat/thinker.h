#pragma once
// The wandering AI of the enemies and the boss: every quarter to three
// quarters of a second it picks a new direction, pulled back towards the
// middle near the edges; it walks in fast from beyond the screen.

namespace kz {

struct Game;
struct Movement;

// What the AI drives: the owner's hit box and its motion.
class ThinkerOwner {
 public:
  virtual ~ThinkerOwner() = default;
  virtual Movement& thinkerMovement() = 0;
  virtual double thinkerX() const = 0;  // the hit box's position
  virtual double thinkerY() const = 0;
  virtual double moveSpeed() const = 0;
  virtual bool isPaladin() const { return false; }  // paladins drift down their band
  virtual bool isCasting() const { return false; }  // the boss stands still while it casts
};

class Thinker {
 public:
  Thinker(ThinkerOwner& owner, Game& game);

  double thinkDelay = 0;
  int dirX = 0;
  int dirY = 0;

  // Each frame of a fight, with the frame's milliseconds.
  void think(double ms);

 private:
  ThinkerOwner& owner_;
  Game& game_;
};

}  // namespace kz
