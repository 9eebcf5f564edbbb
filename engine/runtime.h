#pragma once
// The running engine: the stage root, the clock, timers, transitions,
// per-frame listeners, the two random generators and input dispatch.
// One Runtime is current at a time (the app's, or a test's).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/retire.h"

namespace engine {

class Audio;
class Effects;
class Ads;
class System;

// A whole-number generator: random(m, n) draws evenly from m to n, both included.
class Random {
 public:
  explicit Random(uint64_t seed = 1) : gen_(seed) {}
  void seed(uint64_t s) { gen_.seed(s); }
  int random(int m, int n);
  double uniform();      // [0, 1)
  double signedUnit();   // [-1, 1]

 private:
  std::mt19937_64 gen_;
};

struct Handle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

enum class Easing { linear, inQuad, outQuad, inOutQuad, outBack };

// What a transition glides; unset fields are left alone.
struct Tween {
  double time = 500;  // ms
  double delay = 0;   // ms
  std::optional<double> x, y, xScale, yScale, rotation, alpha;
  Easing easing = Easing::linear;
  std::function<void()> onComplete;
};

// The content's size: the stage is laid out in these units, whatever the
// screen, and drawn scaled to fit it.
inline constexpr int kContentWidth = 1080;
inline constexpr int kContentHeight = 1920;
// One frame at 60 Hz: the unit of every per-frame speed.
inline constexpr double kFrameMs = 1000.0 / 60.0;
// The longest step one frame takes. After a stall (a suspended process, a
// debugger, a frozen compositor, a long write) the game goes on slower from
// where it stood, never further.
inline constexpr double kMaxFrameStepMs = 100;
// How far one notch of the mouse wheel drags what it turns over (content units).
inline constexpr double kWheelNotch = 120;
// The touch id of those drags: no finger's and not the mouse button's.
inline constexpr int kWheelTouchId = -1000;

class Runtime {
 public:
  explicit Runtime(uint64_t seed = 1);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Group& stage() { return *stage_; }
  const std::shared_ptr<Group>& stageRef() { return stage_; }

  // The game's clock: milliseconds since start, less what frames longer than
  // kMaxFrameStepMs have not played. The wall clock's stands still within a
  // frame (it is read by startFrame); the virtual clock moves only by
  // advanceClock, from 0 when it is used from the start.
  double now() const;
  void useVirtualClock(bool on);
  void advanceClock(double ms);
  // Starts a frame: the one measurement of the time passed since the last
  // frame began, held to kMaxFrameStepMs. Returns the frame's step.
  double startFrame();
  // This frame's step in ms; the frame listeners get it too.
  double frameMs() const { return frameMs_; }

  // The part of the stage the screen shows, in content units: the content
  // itself, or more of the stage above and below it on a taller screen
  // (screen.h). The window, the page or the offscreen picture sets it.
  const Bounds& shownContent() const { return shownContent_; }
  void setShownContent(const Bounds& shown) { shownContent_ = shown; }

  // Seeds both generators as a run of that seed starts.
  void seed(uint64_t seed);
  Random& rules() { return rules_; }  // decides what happens in the game
  Random& looks() { return looks_; }  // effects only: changing them never changes a fight

  // Timers: `fn` gets the count of times it has fired (from 1). iterations 0
  // (or below) repeats until cancelled. With an owner, the timer dies with it.
  Handle performWithDelay(double delayMs, std::function<void(int)> fn, int iterations = 1, const ObjectRef& owner = {});
  Handle after(double delayMs, std::function<void()> fn, const ObjectRef& owner = {});
  void cancel(Handle& handle);
  bool active(Handle handle) const;

  Handle transitionTo(const std::shared_ptr<DisplayObject>& target, Tween tween);
  // Glides a plain number: `apply` is called each frame with the value.
  Handle tweenValue(double from, double to, double timeMs, std::function<void(double)> apply,
                    const ObjectRef& owner = {}, Easing easing = Easing::linear, std::function<void()> onComplete = {});
  void cancelTransitionsOf(const DisplayObject& target);

  // Called every frame in subscription order with the frame's milliseconds.
  Handle addFrameListener(std::function<void(double)> fn, const ObjectRef& owner = {});
  void removeFrameListener(Handle& handle);

  // Input: hit-tested front to back; focus keeps a touch id on one object.
  // A touch that ends near where it began is a tap too, after its end.
  bool dispatchTouch(const TouchEvent& event);
  bool dispatchTap(const TapEvent& event);
  void setFocus(const std::shared_ptr<DisplayObject>& object, int touchId);
  void clearFocus(int touchId);
  // The wheel reaches the front-most shown object under the pointer that
  // takes touches; when that one drags on the wheel, it gets the wheel's
  // drag (true). Over anything else (a button, the dimmer of a sheet in
  // front) the wheel moves nothing.
  bool dispatchWheel(const WheelEvent& event);
  // The front-most shown object with a tap or touch listener under the point.
  std::shared_ptr<DisplayObject> objectAt(double x, double y) const;

  // Touches on the screen itself: a touch reaches these when it begins where no
  // object consumed it, and then in every later phase wherever it goes, so a
  // finger lifted over a sheet still ends what it began.
  Handle addTouchListener(std::function<void(const TouchEvent&)> fn, const ObjectRef& owner = {});

  // Keys by name ("left", "right", "a", "d", "escape", "return", "backspace", "f11", ...).
  // A key goes first to the listeners whose owners are drawn in front (so a
  // sheet's Escape is heard before the one under it), then to those whose
  // owners are off the stage or none, the newest first; a listener that
  // returns true consumes it.
  Handle addKeyListener(std::function<bool(const std::string& key, bool down)> fn, const ObjectRef& owner = {});
  bool dispatchKey(const std::string& key, bool down);

  // One frame of the engine after startFrame and input: timers, transitions,
  // listeners, sprite animation.
  void step();
  // The frame's end, once every listener has run and the frame is drawn:
  // retired objects are destroyed, then removed display objects leave
  // their parents' lists.
  void flush();
  // Hands over an object its owner has let go of, to be destroyed at the
  // next flush; until then it stays whole, even while its own code runs.
  template <class T>
  void retire(std::unique_ptr<T> object) {
    retired_.retire(std::move(object));
  }

  Audio& audio() { return *audio_; }
  Effects& effects() { return *effects_; }
  Ads& ads() { return *ads_; }
  System& system() { return *system_; }

  // Number of per-frame records, for tests and benchmarks.
  size_t timerCount() const { return timers_.size(); }
  size_t transitionCount() const { return transitions_.size(); }

  // Internal hooks of the display tree.
  void scheduleFlush(std::weak_ptr<DisplayObject> group) { toFlush_.push_back(std::move(group)); }
  void registerAnimated(std::weak_ptr<Sprite> sprite) { animated_.push_back(std::move(sprite)); }

 private:
  struct Owned {
    bool hasOwner = false;
    ObjectRef owner;
    bool gone() const;
  };
  struct Timer {
    uint64_t id;
    double delay, due;
    int iterations, count = 0;
    std::shared_ptr<std::function<void(int)>> fn;
    Owned owner;
    bool cancelled = false;
  };
  struct Transition {
    uint64_t id;
    double start, time;
    Easing easing;
    std::function<void(double)> apply;  // eased progress 0..1
    std::function<void()> onComplete;
    Owned owner;
    const DisplayObject* target = nullptr;
    bool cancelled = false;
  };
  struct Listener {
    uint64_t id;
    std::shared_ptr<std::function<void(double)>> fn;  // shared, so running it copies no closure
    Owned owner;
    bool removed = false;
  };
  struct KeyListener {
    uint64_t id;
    std::function<bool(const std::string&, bool)> fn;
    Owned owner;
  };
  static Owned ownedBy(const ObjectRef& owner);
  void runTimers();
  void runTransitions();
  void runListeners();
  double clockMs() const;  // the wall clock, or the virtual one
  void advanceSprites();
  bool deliverTouch(const std::shared_ptr<DisplayObject>& target, const TouchEvent& event);

  std::shared_ptr<Group> stage_;
  Random rules_, looks_;
  bool virtualClock_ = false;
  double virtualNow_ = 0;
  uint64_t startTicks_;
  double frameStartedAt_ = 0;  // clockMs() at the last startFrame
  double advancedMs_ = 0;      // the virtual clock's advance since then
  double unplayedMs_ = 0;      // what stalls beyond a frame's longest step have lost
  double frameMs_ = 0;
  Bounds shownContent_{0, 0, kContentWidth, kContentHeight};
  uint64_t nextId_ = 1;
  std::vector<Timer> timers_;
  std::vector<Transition> transitions_;
  std::vector<Listener> listeners_;
  std::vector<KeyListener> keyListeners_;
  struct ScreenTouchListener {
    uint64_t id;
    std::function<void(const TouchEvent&)> fn;
    Owned owner;
  };
  std::vector<ScreenTouchListener> touchListeners_;
  void touchScreen(const TouchEvent& event);
  bool deliverToObjects(const TouchEvent& event);
  std::vector<std::weak_ptr<DisplayObject>> toFlush_;
  RetireList retired_;
  std::vector<std::weak_ptr<Sprite>> animated_;
  std::vector<std::pair<int, std::weak_ptr<DisplayObject>>> focus_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<Effects> effects_;  // after the audio: its sounds go before the mixer closes
  std::unique_ptr<Ads> ads_;
  std::unique_ptr<System> system_;
  Runtime* previous_;
};

// The current runtime.
Runtime& runtime();
bool hasRuntime();

namespace detail {
void scheduleFlush(std::weak_ptr<DisplayObject> group);
void registerAnimated(std::shared_ptr<Sprite> sprite);
}  // namespace detail

}  // namespace engine
