#pragma once
// Sorts a frame's drawings into runs that share a texture, blend mode and
// clip, so each run goes out in one draw call, without changing what is in
// front of what: a drawing joins an earlier run of its kind only when it
// overlaps nothing drawn since that run.

#include <cstddef>
#include <vector>

#include "engine/geometry.h"

namespace engine {

struct RunKey {
  const void* texture = nullptr;
  int mode = 0;  // blend mode
  int clip = -1;  // which clip of the frame; -1 for none
  bool operator==(const RunKey&) const = default;
};

class RunSorter {
 public:
  void clear();
  // The next drawing, its box in drawing units; returns the run it joins.
  size_t add(const RunKey& key, const Bounds& box);
  size_t runs() const { return runs_.size(); }
  const RunKey& key(size_t run) const { return runs_[run].key; }
  size_t runOf(size_t drawing) const { return runOf_[drawing]; }
  // The drawings (by the order they were added) in the order they go out: run by run, each run in its own order.
  const std::vector<size_t>& order();

 private:
  struct Run {
    RunKey key;
    Bounds box;
  };
  std::vector<Run> runs_;
  std::vector<size_t> runOf_;  // each drawing's run
  std::vector<size_t> order_;
  std::vector<size_t> starts_;
};

}  // namespace engine
