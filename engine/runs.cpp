#include "engine/runs.h"

#include <algorithm>

namespace engine {

namespace {

// How many runs back a drawing looks for one to join: far enough for a
// fight's layers, near enough to cost little.
constexpr size_t kLookBack = 48;

bool overlap(const Bounds& a, const Bounds& b) {
  return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

}  // namespace

void RunSorter::clear() {
  runs_.clear();
  runOf_.clear();
}

size_t RunSorter::add(const RunKey& key, const Bounds& box) {
  size_t run = runs_.size();
  for (size_t back = 0; back < std::min(kLookBack, runs_.size()); ++back) {
    Run& r = runs_[runs_.size() - 1 - back];
    if (r.key == key) {
      run = runs_.size() - 1 - back;
      break;
    }
    if (overlap(r.box, box)) break;
  }
  if (run == runs_.size()) runs_.push_back({key, Bounds{}});
  runs_[run].box.include(box);
  runOf_.push_back(run);
  return run;
}

const std::vector<size_t>& RunSorter::order() {
  // A counting sort by run keeps each run's drawings in the order they came.
  starts_.assign(runs_.size() + 1, 0);
  for (size_t run : runOf_) ++starts_[run + 1];
  for (size_t i = 1; i < starts_.size(); ++i) starts_[i] += starts_[i - 1];
  order_.resize(runOf_.size());
  for (size_t i = 0; i < runOf_.size(); ++i) order_[starts_[runOf_[i]]++] = i;
  return order_;
}

}  // namespace engine
