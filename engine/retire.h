#pragma once
// Objects their owner has let go of, kept alive until one safe point of the
// frame. An object may end itself from inside its own callback (a button
// that closes the screen it is on): its owner hands it here, and it is
// destroyed once nothing of the frame can still be running in it.

#include <memory>
#include <vector>

namespace engine {

class RetireList {
 public:
  RetireList() = default;
  RetireList(const RetireList&) = delete;
  RetireList& operator=(const RetireList&) = delete;
  ~RetireList() { empty(); }

  template <class T>
  void retire(std::unique_ptr<T> object) {
    if (object) held_.push_back(std::shared_ptr<T>(std::move(object)));
  }
  // Destroys everything retired, and what those destructors retire in turn.
  void empty();

 private:
  std::vector<std::shared_ptr<void>> held_;
};

}  // namespace engine
