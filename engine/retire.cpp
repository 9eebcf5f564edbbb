#include "engine/retire.h"

namespace engine {

void RetireList::empty() {
  // A destructor may retire another object: it lands in the emptied list
  // and goes in the next round.
  while (!held_.empty()) {
    std::vector<std::shared_ptr<void>> going;
    going.swap(held_);
    going.clear();
  }
}

}  // namespace engine
