// Timers, transitions and frame listeners on the virtual 60 Hz clock, and
// what happens to them when their object goes away.

#include <memory>

#include "engine_fixture.h"

using namespace engine;

namespace {

class TimeTest : public EngineTest {
 protected:
  // Frame number (from 1, counted from the test's start) at which things were heard.
  int frame = 0;
  // The number goes up before the frame runs, so a callback fired in the first frame notes 1.
  // Frames run through runFor are not counted, so a test that checks frame numbers has to advance
  // with step alone.
  void step(int count) {
    for (int i = 0; i < count; ++i) {
      ++frame;
      frames(1);
    }
  }
  // Gives a callback that records its name, the iteration count it was passed and the current
  // frame: "a1@3" is the first firing of "a", on frame 3.
  std::function<void(int)> note(const std::string& name) {
    return [this, name](int count) { heard.push_back(name + std::to_string(count) + "@" + std::to_string(frame)); };
  }
  std::shared_ptr<Rect> thing() { return newRect(rt.stage(), 0, 0, 10, 10); }
  // Only x is given a goal. A test that wants more, such as a delay or a fade, sets it on the
  // returned tween before starting it.
  static Tween glideX(double time, double toX, std::function<void()> done = {}) {
    Tween t;
    t.time = time;
    t.x = toX;
    t.onComplete = std::move(done);
    return t;
  }
};

TEST_F(TimeTest, TimersFireInOrderOfTimeThenOfCreation) {
  // The slowest timer is made first, so firing in order of creation alone would fail. The two 50
  // ms timers share a frame and must keep the order they were made in.
  rt.performWithDelay(100, note("slow"));
  rt.performWithDelay(50, note("a"));
  rt.performWithDelay(50, note("b"));
  rt.performWithDelay(0, note("now"));
  step(10);
  // 50 ms is the third 60 Hz frame, 100 ms the sixth.
  EXPECT_EQ(heard, (std::vector<std::string>{"now1@1", "a1@3", "b1@3", "slow1@6"}));
  EXPECT_EQ(rt.timerCount(), 0u);
}

TEST_F(TimeTest, RepeatingTimerCountsItsIterationsAndStops) {
  // A frame lasts 1000/60 ms, so 100 ms is six frames and the three firings fall on frames 6, 12
  // and 18. The other twelve frames show that no fourth one follows.
  auto h = rt.performWithDelay(100, note("t"), 3);
  step(30);
  EXPECT_EQ(heard, (std::vector<std::string>{"t1@6", "t2@12", "t3@18"}));
  EXPECT_FALSE(rt.active(h));
}

TEST_F(TimeTest, TimerShorterThanAFrameKeepsItsRate) {
  int ticks = 0;
  // An iteration count of 0 repeats without end. At 5 ms the timer is due more than three times in
  // each frame, and 1000 / 5 gives 200 ticks; firing at most once a frame would give only 60.
  rt.performWithDelay(5, [&](int) { ++ticks; }, 0);
  runFor(1000);
  EXPECT_EQ(ticks, 200);
}

TEST_F(TimeTest, ForeverTimerRunsUntilCancelled) {
  auto h = rt.performWithDelay(100, note("t"), 0);
  step(30);
  EXPECT_TRUE(rt.active(h));
  rt.cancel(h);
  // Cancelling also empties the caller's handle.
  EXPECT_FALSE(h);
  step(30);
  // The first 30 frames last 500 ms and give five firings; the 30 after the cancel must add none.
  EXPECT_EQ(heard.size(), 5u);
  EXPECT_EQ(rt.timerCount(), 0u);
}

TEST_F(TimeTest, TimerCancelledInsideItsOwnCallbackFiresNoMore) {
  // Declared apart from the assignment because the callback captures it by reference and needs the
  // finished handle when it runs.
  Handle h;
  h = rt.performWithDelay(
      100, [&](int count) {
        heard.push_back(std::to_string(count));
        if (count == 2) rt.cancel(h);
      },
      0);
  step(60);
  EXPECT_EQ(heard, (std::vector<std::string>{"1", "2"}));
}

TEST_F(TimeTest, TimerMadeInsideACallbackWaitsForItsOwnTime) {
  // The outer timer fires on frame 6. The inner one has no delay, yet it must wait for frame 7:
  // running it in the same pass would let a callback that keeps making such timers hold up the
  // frame for ever.
  rt.performWithDelay(100, [&](int) { rt.performWithDelay(0, note("inner")); });
  step(10);
  EXPECT_EQ(heard, (std::vector<std::string>{"inner1@7"}));
}

TEST_F(TimeTest, TimerOfARemovedOwnerNeverFires) {
  auto owner = thing();
  auto h = rt.performWithDelay(100, note("t"), 0, owner);
  auto child = newRect(*newGroup(rt.stage()), 0, 0, 1, 1);
  rt.performWithDelay(100, note("child"), 0, child);
  // The child is never removed by name; taking its group off the stage must end the child's timer
  // too.
  child->parent()->removeSelf();  // gone with its parent
  owner->removeSelf();
  // Checked before any step: the timer ends with the removal itself, not at its next due time.
  EXPECT_FALSE(rt.active(h));
  step(20);
  EXPECT_TRUE(heard.empty());
}

TEST_F(TimeTest, RemovingTheOwnerInsideItsOwnTimerIsSafe) {
  // The callback holds the owner weakly. A shared pointer captured there would itself keep the
  // object alive, and the check for expiry at the end could not tell whether the runtime had let
  // go.
  std::weak_ptr<DisplayObject> weak;
  {
    auto owner = thing();
    weak = owner;
    rt.performWithDelay(
        100, [&, weak](int count) {
          heard.push_back(std::to_string(count));
          if (auto o = weak.lock()) o->removeSelf();
        },
        0, owner);
  }
  step(30);
  EXPECT_EQ(heard, (std::vector<std::string>{"1"}));
  EXPECT_TRUE(weak.expired());
}

TEST_F(TimeTest, TransitionGlidesOverItsTimeAndCompletesOnce) {
  auto r = thing();
  r->alpha = 0;
  int completed = 0;
  // One tween drives both x and alpha, so both must be halfway after 250 of the 500 ms, and
  // onComplete must still be called just once.
  Tween fadeIn = glideX(500, 100, [&] { ++completed; });
  fadeIn.alpha = 1;
  rt.transitionTo(r, fadeIn);
  runFor(250);
  EXPECT_NEAR(r->x, 50, 1e-6);
  EXPECT_NEAR(r->alpha, 0.5, 1e-6);
  EXPECT_EQ(completed, 0);
  runFor(250);
  EXPECT_DOUBLE_EQ(r->x, 100);
  EXPECT_DOUBLE_EQ(r->alpha, 1);
  EXPECT_EQ(completed, 1);
  runFor(500);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(rt.transitionCount(), 0u);
}

TEST_F(TimeTest, DelayedTransitionStartsFromWhereTheObjectIsWhenItStarts) {
  auto r = thing();
  Tween later = glideX(200, 100);
  later.delay = 300;
  rt.transitionTo(r, later);
  runFor(200);
  // The start value is read when the delay ends at 300 ms, not when the transition is made. From
  // 60 to 100 over 200 ms, the halfway point at 400 ms is 80; starting from the old 0 would give
  // 50.
  r->x = 60;  // moved by something else before the glide began
  runFor(100);
  EXPECT_DOUBLE_EQ(r->x, 60);
  runFor(100);
  EXPECT_NEAR(r->x, 80, 1e-6);
  runFor(100);
  EXPECT_DOUBLE_EQ(r->x, 100);
}

TEST_F(TimeTest, CancelledTransitionStopsWhereItIs) {
  auto r = thing();
  int completed = 0;
  auto h = rt.transitionTo(r, glideX(400, 400, [&] { ++completed; }));
  runFor(200);
  // Cancelling neither jumps to the goal nor calls onComplete: after 200 of 400 ms, x stays at
  // 200.
  rt.cancel(h);
  double at = r->x;
  runFor(400);
  EXPECT_NEAR(at, 200, 1e-6);
  EXPECT_DOUBLE_EQ(r->x, at);
  EXPECT_EQ(completed, 0);

  Tween down;
  down.time = 400;
  down.y = 400;
  down.onComplete = [&] { ++completed; };
  rt.transitionTo(r, down);
  runFor(100);
  // The same rule for cancelling by object, with no handle kept: 100 of 400 ms leaves y at 100.
  rt.cancelTransitionsOf(*r);
  runFor(400);
  EXPECT_NEAR(r->y, 100, 1e-6);
  EXPECT_EQ(completed, 0);
}

TEST_F(TimeTest, TransitionOfARemovedTargetNeverCompletes) {
  std::weak_ptr<DisplayObject> weak;
  int completed = 0;
  {
    auto r = thing();
    weak = r;
    rt.transitionTo(r, glideX(300, 100, [&] { ++completed; }));
    runFor(100);
    r->removeSelf();
  }
  runFor(500);
  EXPECT_EQ(completed, 0);
  // A running transition must not keep its target alive once it is removed.
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(rt.transitionCount(), 0u);
}

TEST_F(TimeTest, TweenValueGlidesANumberAndDiesWithItsOwner) {
  auto owner = thing();
  double value = 0, orphan = 0;
  bool done = false;
  // The empty braces mean no owner, so this one runs to its end. The second belongs to an object
  // removed halfway, and its number must stay where it was then.
  rt.tweenValue(10, 20, 100, [&](double v) { value = v; }, {}, Easing::linear, [&] { done = true; });
  rt.tweenValue(10, 20, 100, [&](double v) { orphan = v; }, owner);
  runFor(50);
  EXPECT_NEAR(value, 15, 1e-6);
  owner->removeSelf();
  double frozen = orphan;
  runFor(100);
  EXPECT_DOUBLE_EQ(value, 20);
  EXPECT_TRUE(done);
  EXPECT_DOUBLE_EQ(orphan, frozen);
}

TEST_F(TimeTest, FrameListenersRunInSubscriptionOrder) {
  auto owner = thing();
  Handle second;
  rt.addFrameListener([&](double ms) {
    heard.push_back("first");
    EXPECT_NEAR(ms, kFrameMs, 1e-9);
  });
  second = rt.addFrameListener([&](double) { heard.push_back("second"); });
  rt.addFrameListener([&](double) { heard.push_back("owned"); }, owner);
  step(1);
  // One listener goes by its handle and another with its owner, so the second frame adds only
  // "first".
  rt.removeFrameListener(second);
  owner->removeSelf();
  step(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "second", "owned", "first"}));
}

TEST_F(TimeTest, ListenerRemovedDuringAFrameIsNotCalledInIt) {
  // Filled in after the remover is subscribed but before the first frame. The remover runs first,
  // so it takes out a listener whose turn in that same frame is still to come.
  Handle later;
  rt.addFrameListener([&](double) {
    heard.push_back("remover");
    if (later) rt.removeFrameListener(later);
  });
  later = rt.addFrameListener([&](double) { heard.push_back("later"); });
  step(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"remover", "remover"}));
}

TEST_F(TimeTest, ListenerAddedDuringAFrameStartsOnTheNext) {
  bool added = false;
  rt.addFrameListener([&](double) {
    heard.push_back("outer");
    // The flag lets one inner listener be added, so the second frame hears "inner" exactly once.
    if (!added) rt.addFrameListener([&](double) { heard.push_back("inner"); });
    added = true;
  });
  step(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"outer", "outer", "inner"}));
}

TEST_F(TimeTest, RemovingTheOwnerInsideItsOwnListenerIsSafe) {
  std::weak_ptr<DisplayObject> weak;
  {
    auto owner = thing();
    weak = owner;
    rt.addFrameListener(
        [this, weak](double) {
          heard.push_back("tick");
          if (auto o = weak.lock()) o->removeSelf();
        },
        owner);
  }
  step(3);
  EXPECT_EQ(heard, (std::vector<std::string>{"tick"}));
  EXPECT_TRUE(weak.expired());
}

TEST_F(TimeTest, RandomStaysInRangeCoversBothEndsAndFollowsItsSeed) {
  struct Range {
    int m, n;
  };
  // The bounds may come in either order, may be equal, and may span every int.
  for (auto [m, n] : {Range{1, 6}, Range{-3, 3}, Range{5, 5}, Range{10, 1}, Range{INT32_MIN, INT32_MAX}}) {
    Random r(42);
    int lo = std::min(m, n), hi = std::max(m, n);
    bool sawLo = false, sawHi = false;
    for (int i = 0; i < 2000; ++i) {
      int v = r.random(m, n);
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
      sawLo |= v == lo;
      sawHi |= v == hi;
    }
    // Widened to 64 bits because the full int range is 4294967295 wide, which overflows an int.
    // Ranges that large are not expected to hit both ends in 2000 draws; the small ones, of ten
    // values at most, are.
    if (int64_t(hi) - lo < 100) {
      EXPECT_TRUE(sawLo && sawHi) << m << ".." << n;
    }
  }
  Random a(7), b(7), c(8);
  std::vector<int> ra, rb, rc;
  for (int i = 0; i < 50; ++i) {
    ra.push_back(a.random(1, 1000));
    rb.push_back(b.random(1, 1000));
    rc.push_back(c.random(1, 1000));
  }
  EXPECT_EQ(ra, rb);
  EXPECT_NE(ra, rc);
}

TEST_F(TimeTest, LooksGeneratorNeverMovesTheRulesGenerator) {
  // The comparison needs both runtimes to start their rules generators from the same seed. Only rt
  // draws looks numbers, so a generator shared between the two would put its rules ten draws
  // ahead.
  Runtime other(1);
  for (int i = 0; i < 10; ++i) rt.looks().uniform();
  for (int i = 0; i < 20; ++i) EXPECT_EQ(rt.rules().random(1, 100), other.rules().random(1, 100));
}

}  // namespace
