/*
 * Drives a frame: startFrame measures the step, input is dispatched, step runs timers,
 * transitions, frame listeners and sprites in that order, and flush lets go of what the frame
 * discarded. Callbacks may add or cancel records while these lists are being walked, so the passes
 * of step fix their count first, mark dead entries instead of erasing them, and erase after the
 * loop. Timers, transitions and listeners draw their ids from one counter and may have an owner,
 * whose end silences them. Input is hit-tested through the stage tree, or goes straight to the
 * object that holds the touch's focus.
 */
#include "engine/runtime.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "engine/effects.h"
#include "engine/log.h"
#include "engine/measure.h"
#include "engine/recording.h"
#include "engine/services.h"

namespace engine {

namespace {
Runtime* current = nullptr;
constexpr int kMaxCatchUp = 4;

// Maps progress 0..1 to eased progress, with 0 and 1 kept as the ends. outBack overshoots on the
// way: at t = 0.8, u is -0.2 and the result about 1.046, so a tweened value can pass its goal
// before it settles.
double ease(Easing e, double t) {
  switch (e) {
    case Easing::linear: return t;
    case Easing::inQuad: return t * t;
    case Easing::outQuad: return t * (2 - t);
    case Easing::inOutQuad: return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Easing::outBack: {
      double s = 1.70158, u = t - 1;
      return u * u * ((s + 1) * u + s) + 1;
    }
  }
  return t;
}

// An object scaled to nothing covers no area (its transform has no inverse).
bool takesInput(const DisplayObject& o) {
  return !o.removed() && o.isVisible && o.alpha > 0 && o.xScale != 0 && o.yScale != 0;
}

// Collects, front to back, the objects under a point (in `o`'s parent
// coordinates) that listen for the kind of event `wants` asks about.
bool collectUnder(const std::shared_ptr<DisplayObject>& o, double px, double py,
                  const std::function<bool(const DisplayObject&)>& wants,
                  std::vector<std::shared_ptr<DisplayObject>>& out) {
  // An object that takes no input hides its whole subtree from the search, as its children are not
  // visited.
  if (!takesInput(*o)) return false;
  Vec2 local = o->localTransform().inverse().apply(px, py);
  bool hit = false;
  if (o->isGroup()) {
    auto* g = static_cast<Group*>(o.get());
    // A container clips: a point outside its own bounds misses its children too, even one that
    // sticks out there.
    if (auto* c = dynamic_cast<Container*>(g); c && !c->DisplayObject::localBounds().contains(local.x, local.y))
      return false;
    const auto& kids = g->children();
    // The last child is drawn in front, so walking backwards gives front to back. The walk goes on
    // after a hit, so what lies behind is collected as well.
    for (size_t i = kids.size(); i-- > 0;) {
      auto child = kids[i];
      if (collectUnder(child, local.x, local.y, wants, out)) hit = true;
    }
  } else {
    hit = o->containsLocal(local.x, local.y);
  }
  // A group comes after its children in the list, so a child hears an event before the group
  // around it. The hit is returned even when the object does not want the event, which lets a
  // listening parent be hit through a child that does not listen.
  if (hit && wants(*o)) out.push_back(o);
  return hit;
}

}  // namespace

// ---------------------------------------------------------------- Random

int Random::random(int m, int n) {
  if (n < m) std::swap(m, n);
  // Widened to 64 bits first, since the distance between two ints can overflow an int.
  uint64_t span = uint64_t(int64_t(n) - int64_t(m)) + 1;
  // Draws at or above the largest multiple of span are thrown away, as a bare remainder would
  // favour the low numbers. For 1 to 6 the span is 6, and a draw of 20 gives 1 + 20 % 6 = 3.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do r = gen_();
  while (r >= limit);
  return int(int64_t(m) + int64_t(r % span));
}

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2 to the 53rd, so the
// largest result is still below 1.
double Random::uniform() { return double(gen_() >> 11) * (1.0 / 9007199254740992.0); }

double Random::signedUnit() { return uniform() * 2 - 1; }

// ---------------------------------------------------------------- Runtime

Runtime::Runtime(uint64_t seed)
    : stage_(std::make_shared<Group>()), startTicks_(SDL_GetTicks64()),
      audio_(std::make_unique<Audio>()), effects_(std::make_unique<Effects>()), ads_(std::make_unique<Ads>()), system_(std::make_unique<System>()),
      previous_(current) {
  // The members above are built while `current` is still the earlier runtime; only from here on
  // does runtime() return this one.
  stage_->isRoot = true;
  current = this;
  this->seed(seed);
}

void Runtime::seed(uint64_t seed) {
  rules_.seed(seed);
  // A seed of its own keeps the two sequences apart: seed 1 gives the rules 1 and the looks 7936.
  // A large seed wraps around, which unsigned arithmetic allows.
  looks_.seed(seed * 7919 + 17);
}

// Everything that may hold closures or display objects is emptied while this runtime is still
// current, so destructors that call runtime() reach it. Restoring previous_ comes last, and it
// requires nested runtimes to end in the reverse order of their making.
Runtime::~Runtime() {
  retired_.empty();
  timers_.clear();
  transitions_.clear();
  listeners_.clear();
  keyListeners_.clear();
  touchListeners_.clear();
  stage_->removeAll();
  stage_->flushRemoved();
  current = previous_;
}

Runtime& runtime() {
  if (!current) {
    // The constructor makes the fallback current, so hasRuntime() is true from then on.
    static Runtime fallback;  // only reached by code running outside an app or test
    return fallback;
  }
  return *current;
}

bool hasRuntime() { return current != nullptr; }

double Runtime::clockMs() const { return virtualClock_ ? virtualNow_ : double(SDL_GetTicks64() - startTicks_); }

// Within a frame the clock stands at the frame's start, whatever the wall
// clock does meanwhile: everything a frame does happens at one time, so a
// run given the same steps happens again exactly.
double Runtime::now() const { return (virtualClock_ ? virtualNow_ : frameStartedAt_) - unplayedMs_; }

void Runtime::useVirtualClock(bool on) {
  // The virtual clock takes over from the last frame's start, so game time does not jump at the
  // switch.
  if (on && !virtualClock_) virtualNow_ = frameStartedAt_;  // 0 before the first frame
  virtualClock_ = on;
  advancedMs_ = 0;  // the first frame is as long as the clock is advanced
  frameStartedAt_ = clockMs();
}

void Runtime::advanceClock(double ms) {
  virtualNow_ += ms;
  advancedMs_ += ms;
}

double Runtime::startFrame() {
  // The virtual clock's frames are as long as it was advanced, exactly; the
  // wall clock's whole milliseconds subtract exactly.
  const double clock = clockMs();
  const double passed = virtualClock_ ? advancedMs_ : clock - frameStartedAt_;
  advancedMs_ = 0;
  frameStartedAt_ = clock;
  frameMs_ = std::clamp(passed, 0.0, kMaxFrameStepMs);
  // What the clamp cuts off is kept out of now(). After a 350 ms stall the step is 100 and 250 is
  // added here, so the game's time moves on by 100 and no timer sees the rest.
  unplayedMs_ += passed - frameMs_;
  return frameMs_;
}

Runtime::Owned Runtime::ownedBy(const ObjectRef& owner) {
  Owned o;
  // Tells a reference that was never set from one whose object has died: both are expired, but
  // only the empty one shares its ownership with ObjectRef{}. The first means no owner, the second
  // an owner already gone.
  o.hasOwner = !owner.expired() || owner.owner_before(ObjectRef{}) || ObjectRef{}.owner_before(owner);
  o.owner = owner;
  return o;
}

bool Runtime::Owned::gone() const {
  if (!hasOwner) return false;
  auto o = owner.lock();
  return !o || !o->alive();
}

// ---------------------------------------------------------------- Timers

Handle Runtime::performWithDelay(double delayMs, std::function<void(int)> fn, int iterations, const ObjectRef& owner) {
  // The first firing counts from now(), the frame's start, not from the moment of the call. A
  // negative delay counts as 0.
  Timer t{nextId_++, std::max(0.0, delayMs), now() + std::max(0.0, delayMs), iterations, 0,
          std::make_shared<std::function<void(int)>>(std::move(fn)), ownedBy(owner)};
  timers_.push_back(std::move(t));
  return {timers_.back().id};
}

Handle Runtime::after(double delayMs, std::function<void()> fn, const ObjectRef& owner) {
  return performWithDelay(delayMs, [f = std::move(fn)](int) { f(); }, 1, owner);
}

// Only marks the record, so it can be called from inside a callback; the next pass erases it. A
// cancelled transition does not run its onComplete. The caller's handle is zeroed, and 0 is an id
// that is never given out.
void Runtime::cancel(Handle& handle) {
  for (auto& t : timers_)
    if (t.id == handle.id) t.cancelled = true;
  for (auto& t : transitions_)
    if (t.id == handle.id) t.cancelled = true;
  handle = {};
}

bool Runtime::active(Handle handle) const {
  if (!handle) return false;
  for (auto& t : timers_)
    if (t.id == handle.id) return !t.cancelled && !t.owner.gone();
  for (auto& t : transitions_)
    if (t.id == handle.id) return !t.cancelled && !t.owner.gone();
  return false;
}

void Runtime::runTimers() {
  double t = now();
  size_t count = timers_.size();  // timers made while firing wait for the next frame
  for (size_t i = 0; i < count; ++i) {
    if (timers_[i].cancelled || timers_[i].owner.gone()) {
      timers_[i].cancelled = true;
      continue;
    }
    // A timer shorter than the frame fires as often as its time says, so a
    // repeating 16 ms timer ticks 100 times in 1600 ms; a long stall catches
    // up only a few ticks.
    for (int burst = 0; burst < kMaxCatchUp && runOut(timers_[i].due - t); ++burst) {
      // Looked at before each tick, as the previous one may have cancelled the timer or ended its
      // owner.
      if (timers_[i].cancelled || timers_[i].owner.gone()) break;
      int fired = ++timers_[i].count;
      bool last = timers_[i].iterations > 0 && fired >= timers_[i].iterations;
      // Adding to the due time, not to the present, keeps the rhythm from drifting. The small
      // minimum moves even a timer of delay 0 forward.
      timers_[i].due += std::max(timers_[i].delay, 1e-3);
      // Marked before the call, so active() is already false inside the last firing.
      if (last) timers_[i].cancelled = true;
      auto fn = timers_[i].fn;  // the vector may grow while it runs
      (*fn)(fired);
      if (last) break;
    }
    // Drops the backlog the burst left. A 16 ms timer due at 16 and met at 100 fires for 16, 32,
    // 48 and 64; its due time of 80 is then set to 100.
    if (!timers_[i].cancelled && !runOut(t - timers_[i].due)) timers_[i].due = t;
  }
  std::erase_if(timers_, [](const Timer& tm) { return tm.cancelled; });
}

// ---------------------------------------------------------------- Transitions

Handle Runtime::transitionTo(const std::shared_ptr<DisplayObject>& target, Tween tween) {
  if (!target) return {};
  ObjectRef weak = target;
  struct From {
    bool taken = false;
    double x, y, xs, ys, rot, a;
  };
  // Shared, because std::function copies its closure and the starting values must survive between
  // calls.
  auto from = std::make_shared<From>();
  auto apply = [weak, from, tw = tween](double p) {
    auto o = weak.lock();
    if (!o) return;
    // The starting values are read at the first application, after any delay, so a glide begins
    // from where the object is then. From x 100 to 300, progress 0.25 gives 150.
    if (!from->taken) *from = {true, o->x, o->y, o->xScale, o->yScale, o->rotation, o->alpha};
    auto mix = [p](double a, double b) { return a + (b - a) * p; };
    if (tw.x) o->x = mix(from->x, *tw.x);
    if (tw.y) o->y = mix(from->y, *tw.y);
    if (tw.xScale) o->xScale = mix(from->xs, *tw.xScale);
    if (tw.yScale) o->yScale = mix(from->ys, *tw.yScale);
    if (tw.rotation) o->rotation = mix(from->rot, *tw.rotation);
    if (tw.alpha) o->alpha = mix(from->a, *tw.alpha);
  };
  // The target doubles as the owner, so the transition ends with it; its address is kept only for
  // cancelTransitionsOf to compare.
  Transition tr{nextId_++, now() + std::max(0.0, tween.delay), std::max(0.0, tween.time), tween.easing, apply,
                std::move(tween.onComplete), ownedBy(weak), target.get()};
  transitions_.push_back(std::move(tr));
  return {transitions_.back().id};
}

Handle Runtime::tweenValue(double from, double to, double timeMs, std::function<void(double)> apply,
                           const ObjectRef& owner, Easing easing, std::function<void()> onComplete) {
  auto step = [from, to, fn = std::move(apply)](double p) { fn(from + (to - from) * p); };
  // No target is set, so cancelTransitionsOf does not reach this one even when its owner is that
  // object; cancel it by its handle.
  Transition tr{nextId_++, now(), std::max(0.0, timeMs), easing, step, std::move(onComplete), ownedBy(owner)};
  transitions_.push_back(std::move(tr));
  return {transitions_.back().id};
}

void Runtime::cancelTransitionsOf(const DisplayObject& target) {
  for (auto& t : transitions_)
    if (t.target == &target) t.cancelled = true;
}

void Runtime::runTransitions() {
  double t = now();
  size_t count = transitions_.size();
  for (size_t i = 0; i < count; ++i) {
    if (transitions_[i].cancelled || transitions_[i].owner.gone()) {
      transitions_[i].cancelled = true;
      continue;
    }
    const Transition& tr = transitions_[i];
    if (!runOut(tr.start - t)) continue;
    // A transition of time 0 is over as soon as it starts, so it takes the first branch and never
    // divides by zero.
    double p = runOut(tr.start + tr.time - t) ? 1 : std::clamp((t - tr.start) / tr.time, 0.0, 1.0);
    transitions_[i].apply(ease(transitions_[i].easing, p));
    if (p < 1) continue;
    // Marked finished and its callback moved out before the call, since onComplete may start
    // another transition and make the vector move its records.
    transitions_[i].cancelled = true;
    if (auto done = std::move(transitions_[i].onComplete)) done();
  }
  std::erase_if(transitions_, [](const Transition& tr) { return tr.cancelled; });
}

// ---------------------------------------------------------------- Frame listeners

Handle Runtime::addFrameListener(std::function<void(double)> fn, const ObjectRef& owner) {
  listeners_.push_back({nextId_++, std::make_shared<std::function<void(double)>>(std::move(fn)), ownedBy(owner)});
  return {listeners_.back().id};
}

void Runtime::removeFrameListener(Handle& handle) {
  // Listeners stay in the order of their ids, so a removal finds its own by halving.
  auto it = std::lower_bound(listeners_.begin(), listeners_.end(), handle.id,
                             [](const Listener& l, uint64_t id) { return l.id < id; });
  if (it != listeners_.end() && it->id == handle.id) {
    it->removed = true;
    it->fn = nullptr;  // may hold the last reference to its owner's parts
  }
  handle = {};
}

void Runtime::runListeners() {
  size_t count = listeners_.size();
  for (size_t i = 0; i < count; ++i) {
    if (listeners_[i].removed || listeners_[i].owner.gone()) {
      listeners_[i].removed = true;
      continue;
    }
    // This copy keeps the closure alive while it runs, even if the listener removes itself and its
    // record drops the function.
    auto fn = listeners_[i].fn;
    (*fn)(frameMs_);
  }
  std::erase_if(listeners_, [](const Listener& l) { return l.removed; });
}

// ---------------------------------------------------------------- Frame

void Runtime::advanceSprites() {
  double t = now();
  size_t count = animated_.size();
  for (size_t i = 0; i < count; ++i) {
    auto s = animated_[i].lock();
    if (!s || !s->isPlaying() || !s->alive()) {
      // An emptied entry counts as expired, so the erase below takes it out with those whose
      // sprite is gone.
      animated_[i].reset();
      continue;
    }
    s->advance(t);
    if (!s->isPlaying()) animated_[i].reset();
  }
  std::erase_if(animated_, [](const std::weak_ptr<Sprite>& w) { return w.expired(); });
  // A sprite that stopped and was played again registered twice: keep one entry.
  std::sort(animated_.begin(), animated_.end(),
            [](const auto& a, const auto& b) { return a.owner_before(b); });
  animated_.erase(std::unique(animated_.begin(), animated_.end(),
                              [](const auto& a, const auto& b) { return !a.owner_before(b) && !b.owner_before(a); }),
                  animated_.end());
}

// Each pass counts its records when it begins, so a transition started by a timer is part of the
// same frame's pass, while a timer started by a transition waits for the next frame.
void Runtime::step() {
  runTimers();
  runTransitions();
  runListeners();
  advanceSprites();
}

void Runtime::flush() {
  // Goes first, so groups that these destructors schedule are still flushed below.
  retired_.empty();
  // Taken out of the member, so a group scheduled during the loop is kept for the next flush and
  // does not disturb the walk.
  auto pending = std::move(toFlush_);
  toFlush_.clear();
  for (auto& w : pending)
    if (auto g = std::static_pointer_cast<Group>(w.lock())) g->flushRemoved();
  std::erase_if(keyListeners_, [](const KeyListener& k) { return k.owner.gone(); });
}

// ---------------------------------------------------------------- Input

bool Runtime::deliverTouch(const std::shared_ptr<DisplayObject>& target, const TouchEvent& event) {
  if (!target || !target->onTouch || !target->alive()) return false;
  // Copied, because the handler may replace or clear onTouch while it runs.
  auto fn = target->onTouch;
  return fn(event);
}

bool Runtime::dispatchTouch(const TouchEvent& event) {
  noteTouch(event);
  const bool taken = deliverToObjects(event);
  // Only a began that an object took is withheld from the screen listeners; later phases reach
  // them whether or not an object took them.
  if (!taken || event.phase != TouchPhase::began) touchScreen(event);
  // A touch that ends this near where it began (content units) is also a tap.
  constexpr double kTapSlop = 40;
  // The distance is the straight line from start to end, limit excluded: ending 24 across and 32
  // down is exactly 40 and no tap.
  if (event.phase == TouchPhase::ended && std::hypot(event.x - event.xStart, event.y - event.yStart) < kTapSlop)
    dispatchTap({event.x, event.y});
  return taken;
}

bool Runtime::deliverToObjects(const TouchEvent& event) {
  auto focused = std::find_if(focus_.begin(), focus_.end(), [&](const auto& f) { return f.first == event.id; });
  if (focused != focus_.end() && event.phase != TouchPhase::began) {
    auto target = focused->second.lock();
    // The focus ends before the handler runs, so a focus the handler sets itself is not wiped.
    if (event.phase == TouchPhase::ended || event.phase == TouchPhase::cancelled) focus_.erase(focused);
    // A living focus holder keeps the touch whatever its handler returns. If it is gone, the touch
    // falls through to the hit test.
    if (target && target->alive()) {
      deliverTouch(target, event);
      return true;
    }
  }
  // A new touch may reuse an id, so a focus left over from the earlier one must not catch it.
  if (event.phase == TouchPhase::began) clearFocus(event.id);
  std::vector<std::shared_ptr<DisplayObject>> under;
  collectUnder(stage_, event.x, event.y, [](const DisplayObject& o) { return bool(o.onTouch); }, under);
  for (auto& o : under)
    if (deliverTouch(o, event)) return true;
  return false;
}

bool Runtime::dispatchWheel(const WheelEvent& event) {
  noteWheel(event);
  std::vector<std::shared_ptr<DisplayObject>> under;
  collectUnder(stage_, event.x, event.y, [](const DisplayObject& o) { return bool(o.onTouch); }, under);
  // Only the front-most object is asked: one that does not drag on the wheel blocks those behind
  // it.
  if (under.empty() || !under.front()->dragsOnWheel) return false;
  const auto target = under.front();
  // The wheel is played as a whole touch, began, moved and ended, at once. With dy 1 the drag
  // moves 120 units down.
  TouchEvent drag{TouchPhase::began, kWheelTouchId, event.x, event.y, event.x, event.y};
  deliverTouch(target, drag);
  // A turn to the right moves the view right, so the drag goes left; a turn
  // away from the player moves it up, so the drag goes down.
  drag.x -= event.dx * kWheelNotch;
  drag.y += event.dy * kWheelNotch;
  for (TouchPhase phase : {TouchPhase::moved, TouchPhase::ended}) {
    drag.phase = phase;
    deliverTouch(target, drag);
  }
  // The handler may have taken the focus for this id during the drag.
  clearFocus(kWheelTouchId);
  return true;
}

Handle Runtime::addTouchListener(std::function<void(const TouchEvent&)> fn, const ObjectRef& owner) {
  touchListeners_.push_back({nextId_++, std::move(fn), ownedBy(owner)});
  return {touchListeners_.back().id};
}

void Runtime::touchScreen(const TouchEvent& event) {
  std::erase_if(touchListeners_, [](const ScreenTouchListener& l) { return l.owner.gone(); });
  // Walks a copy, since a listener may add another and make the vector reallocate.
  auto listeners = touchListeners_;
  for (auto& l : listeners) l.fn(event);
}

bool Runtime::dispatchTap(const TapEvent& event) {
  std::vector<std::shared_ptr<DisplayObject>> under;
  collectUnder(stage_, event.x, event.y, [](const DisplayObject& o) { return bool(o.onTap); }, under);
  for (auto& o : under) {
    // Checked again here, as a handler that ran before and returned false may have removed this
    // object or its listener.
    if (!o->onTap || !o->alive()) continue;
    auto fn = o->onTap;
    if (fn(event)) return true;
  }
  return false;
}

void Runtime::setFocus(const std::shared_ptr<DisplayObject>& object, int touchId) {
  // Leaves at most one focus per touch id; a null object just releases it.
  clearFocus(touchId);
  if (object) focus_.emplace_back(touchId, object);
}

void Runtime::clearFocus(int touchId) {
  std::erase_if(focus_, [touchId](const auto& f) { return f.first == touchId; });
}

std::shared_ptr<DisplayObject> Runtime::objectAt(double x, double y) const {
  std::vector<std::shared_ptr<DisplayObject>> under;
  collectUnder(stage_, x, y, [](const DisplayObject& o) { return bool(o.onTouch) || bool(o.onTap); }, under);
  return under.empty() ? nullptr : under.front();
}

Handle Runtime::addKeyListener(std::function<bool(const std::string&, bool)> fn, const ObjectRef& owner) {
  keyListeners_.push_back({nextId_++, std::move(fn), ownedBy(owner)});
  return {keyListeners_.back().id};
}

namespace {

// Every object on the stage with its place in the drawing, the front-most last.
void drawOrder(const DisplayObject& object, std::unordered_map<const DisplayObject*, size_t>& order) {
  // Places start at 1 with the stage itself, leaving 0 for listeners without an owner on the
  // stage.
  order.emplace(&object, order.size() + 1);
  if (!object.isGroup()) return;
  for (const auto& child : static_cast<const Group&>(object).children()) drawOrder(*child, order);
}

}  // namespace

bool Runtime::dispatchKey(const std::string& key, bool down) {
  noteKey(key, down);
  std::unordered_map<const DisplayObject*, size_t> drawn;
  drawOrder(*stage_, drawn);
  auto place = [&](const KeyListener& l) {
    auto owner = l.owner.owner.lock();
    auto at = owner ? drawn.find(owner.get()) : drawn.end();
    return at == drawn.end() ? size_t(0) : at->second;
  };
  std::vector<std::pair<size_t, uint64_t>> order;  // (place, id): front first, then the newest
  for (const KeyListener& l : keyListeners_)
    if (!l.owner.gone()) order.emplace_back(place(l), l.id);
  // Pairs compare by place, then by id, both descending. With (9, 3), (5, 7) and (0, 8) the
  // listener with id 3 hears the key first, although it is the oldest.
  std::sort(order.begin(), order.end(), std::greater<>());
  for (const auto& [at, id] : order) {
    // Looked up by id each time, since a handler may change the list. Listeners added during the
    // dispatch are not in `order` and miss this key.
    auto l = std::find_if(keyListeners_.begin(), keyListeners_.end(), [id = id](const KeyListener& k) { return k.id == id; });
    if (l == keyListeners_.end() || l->owner.gone()) continue;  // let go by an earlier listener
    auto fn = l->fn;
    if (fn(key, down)) return true;
  }
  return false;
}

namespace detail {
// The object must be a Group, as flush casts it without a check. Asking hasRuntime() first keeps
// the display tree from creating the fallback runtime.
void scheduleFlush(std::weak_ptr<DisplayObject> group) {
  if (hasRuntime()) runtime().scheduleFlush(std::move(group));
}
void registerAnimated(std::shared_ptr<Sprite> sprite) {
  if (hasRuntime()) runtime().registerAnimated(sprite);
}
}  // namespace detail

}  // namespace engine
