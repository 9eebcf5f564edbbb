#pragma once
// A fighter's health: current, maximum and the value before the latest hit
// (the HUD trails a bar from it), and the rule that health 0 is death.

#include <functional>

namespace kz {

class Mortality {
 public:
  // `die` is called on every hit that leaves the health at 0; the owner's
  // stage keeps further hits from arriving once it is dead.
  explicit Mortality(std::function<void()> die);

  double maxHealth = 100;
  double curHealth = 100;   // never below 0
  double lastHealth = 100;  // health before the latest hit

  bool alive() const { return curHealth > 0; }
  void takeDamage(double amount);

 private:
  std::function<void()> die_;
};

}  // namespace kz
