// Hit testing of taps and touches, consuming and passing events on, and focus.

#include <functional>
#include <map>
#include <memory>

#include "engine_fixture.h"

using namespace engine;

namespace {

// Builds scenes of listeners that write into heard, so a test can compare who was reached and in
// which order. Taps log a plain name, touches the name with its phase.
class InputTest : public EngineTest {
 protected:
  // A listening 100 × 100 rect centred on (cx, cy) that says its name when it hears a tap or touch.
  std::shared_ptr<Rect> button(Group& parent, const std::string& name, double cx, double cy, bool consume = true) {
    auto r = newRect(parent, cx, cy, 100, 100);
    r->name = name;
    r->onTap = [this, name, consume](const TapEvent&) {
      heard.push_back(name);
      return consume;
    };
    r->onTouch = [this, name, consume](const TouchEvent& e) {
      // Indexed by the phase's number, so this order has to match that of TouchPhase.
      static const char* phases[] = {"began", "moved", "ended", "cancelled"};
      heard.push_back(name + ":" + phases[int(e.phase)]);
      return consume;
    };
    return r;
  }
  // A touch with the given id, from where that id last began (or from here).
  void touch(TouchPhase phase, int id, double x, double y) {
    // Only a new began overwrites the start. It is kept after the touch ends, so a later phase
    // with the same id still reports the old one.
    if (phase == TouchPhase::began || !starts.count(id)) starts[id] = {x, y};
    rt.dispatchTouch({phase, id, x, y, starts[id].x, starts[id].y});
  }
  // The starting point of each touch id, which is sent along with every later phase.
  std::map<int, Vec2> starts;
};

// One change to a scene of two overlapping buttons, and the names that should then hear a tap. The
// touch check uses the same list.
struct HitCase {
  const char* what;
  std::function<void(Rect& front, Group& frontParent)> change;
  std::vector<std::string> expected;
};
// Lets GoogleTest name a failing case by its text instead of printing the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const HitCase& c) { return out << c.what; }

class HitRules : public InputTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitRules, TapsAndTouchesReachWhatTheRulesAllow) {
  button(rt.stage(), "back", 500, 500);
  // The front button sits in a layer of its own, so a case can change either the button or its
  // parent.
  auto layer = newGroup(rt.stage());
  auto front = button(*layer, "front", 500, 500);
  GetParam().change(*front, *layer);
  rt.dispatchTap({500, 500});
  EXPECT_EQ(heard, GetParam().expected);
  heard.clear();
  // Only the beginning is sent: an ended touch this close to its start would add a tap to the
  // list.
  touch(TouchPhase::began, 0, 500, 500);
  std::vector<std::string> touched;
  for (const auto& name : GetParam().expected) touched.push_back(name + ":began");
  EXPECT_EQ(heard, touched);
}

INSTANTIATE_TEST_SUITE_P(
    Input, HitRules,
    ::testing::Values(
        HitCase{"the front object consumes", [](Rect&, Group&) {}, {"front"}},
        HitCase{"a listener returning false passes the event below",
                [](Rect& f, Group&) {
                  // The new listeners replace the logging ones, so front is asked but leaves no
                  // entry, and only back is expected.
                  f.onTap = [](const TapEvent&) { return false; };
                  f.onTouch = [](const TouchEvent&) { return false; };
                },
                {"back"}},
        HitCase{"hidden", [](Rect& f, Group&) { f.isVisible = false; }, {"back"}},
        HitCase{"fully transparent", [](Rect& f, Group&) { f.alpha = 0; }, {"back"}},
        HitCase{"transparent parent", [](Rect&, Group& g) { g.alpha = 0; }, {"back"}},
        HitCase{"hidden parent", [](Rect&, Group& g) { g.isVisible = false; }, {"back"}},
        HitCase{"removed", [](Rect& f, Group&) { f.removeSelf(); }, {"back"}},
        HitCase{"removed parent", [](Rect&, Group& g) { g.removeSelf(); }, {"back"}},
        HitCase{"moved away", [](Rect& f, Group&) { f.x = 700; }, {"back"}},
        HitCase{"sent behind", [](Rect&, Group& g) { g.toBack(); }, {"back"}},
        HitCase{"scaled to nothing", [](Rect& f, Group&) { f.setScale(0); }, {"back"}},
        HitCase{"nearly transparent still takes it", [](Rect& f, Group&) { f.alpha = 0.01; }, {"front"}}));

TEST_F(InputTest, ScaledToNothingTakesNoTapAnywhere) {
  // A popup that starts at scale 0 must not catch taps meant for the rest of the screen.
  button(rt.stage(), "back", 100, 100);
  // One axis at 0 is enough: the object's transform then has no inverse, so a point on the screen
  // cannot be turned into one of its own.
  button(rt.stage(), "popup", 800, 1500)->yScale = 0;
  rt.dispatchTap({100, 100});
  EXPECT_EQ(heard, (std::vector<std::string>{"back"}));
}

TEST_F(InputTest, GroupHearsTouchesOnItsChildrenAfterThem) {
  auto panel = newGroup(rt.stage());
  panel->x = 200;
  panel->onTap = [this](const TapEvent&) {
    heard.push_back("panel");
    return true;
  };
  // The item does not consume, which lets the tap go on to the group around it. A consuming item
  // would keep it from the panel.
  button(*panel, "item", 300, 500, false);
  rt.dispatchTap({500, 500});  // the item at panel.x + 300
  rt.dispatchTap({900, 900});  // nothing of the panel there
  EXPECT_EQ(heard, (std::vector<std::string>{"item", "panel"}));
}

TEST_F(InputTest, ClippingContainerTakesTouchesOnlyInsideItsBox) {
  button(rt.stage(), "back", 500, 500);
  auto box = newContainer(rt.stage(), 100, 100);
  box->x = 500;
  box->y = 500;
  auto wide = button(*box, "wide", 0, 0);
  // Now 600 wide, it spans 200 to 800 on the screen, while the box shows only 450 to 550.
  wide->w = 600;  // reaches far out of the box, where it is clipped away
  rt.dispatchTap({540, 500});
  // This point is within the wide rect's own bounds, so only the clipping keeps it from being hit.
  rt.dispatchTap({700, 500});
  rt.dispatchTap({700, 700});
  EXPECT_EQ(heard, (std::vector<std::string>{"wide"}));
  EXPECT_EQ(rt.objectAt(540, 500), wide);
  EXPECT_EQ(rt.objectAt(700, 500), nullptr);
}

TEST_F(InputTest, RotatedAndScaledObjectsAreHitInTheirOwnShape) {
  auto bar = button(rt.stage(), "bar", 500, 500);
  bar->w = 400;
  bar->h = 20;
  bar->rotation = 90;  // now 20 wide and 400 tall
  // 180 below the centre is within the turned bar's half length of 200; 180 to the side is far
  // beyond its half width of 10.
  rt.dispatchTap({500, 680});
  rt.dispatchTap({680, 500});
  bar->rotation = 0;
  bar->setScale(0.5);  // 200 × 10
  // At half size the bar reaches 100 to each side, so 90 away hits and 110 away misses.
  rt.dispatchTap({590, 500});
  rt.dispatchTap({610, 500});
  EXPECT_EQ(heard, (std::vector<std::string>{"bar", "bar"}));
}

TEST_F(InputTest, CircleIsHitOnlyInsideItsRadius) {
  auto c = newCircle(rt.stage(), 500, 500, 50);
  c->onTap = [this](const TapEvent&) {
    heard.push_back("circle");
    return true;
  };
  rt.dispatchTap({540, 500});
  // 45 along both axes is about 63.6 from the centre, beyond the radius of 50.
  rt.dispatchTap({545, 545});  // inside the box, outside the circle
  EXPECT_EQ(heard, (std::vector<std::string>{"circle"}));
}

TEST_F(InputTest, RemovingAnObjectInsideItsOwnTapListenerIsSafe) {
  auto r = newRect(rt.stage(), 500, 500, 100, 100);
  // The listener is stored in the object itself, so a shared pointer captured in it would make the
  // object keep itself alive and the last check fail.
  std::weak_ptr<DisplayObject> weak = r;
  r->onTap = [this, weak](const TapEvent&) {
    if (auto self = weak.lock()) self->removeSelf();
    // Runs after the removal on purpose: the listener and what it captured must stay valid until
    // it returns, though the stage has let the object go.
    heard.push_back("closed");
    return true;
  };
  r.reset();  // only the stage holds it now
  rt.dispatchTap({500, 500});
  // A whole frame, with its flush, passes before the object is expected to be gone.
  frames(1);
  rt.dispatchTap({500, 500});
  EXPECT_EQ(heard, (std::vector<std::string>{"closed"}));
  EXPECT_TRUE(weak.expired());
}

// The 39 and 41 cases enclose the distance at which an ended touch stops counting as a tap.
struct EndCase {
  TouchPhase end;
  double dx;  // how far from where it began the touch ends
  bool tap;
};

TEST_F(InputTest, ATouchThatEndsNearWhereItBeganIsAlsoATapAfterItsEnd) {
  button(rt.stage(), "button", 500, 500, false);
  for (const EndCase& c : {EndCase{TouchPhase::ended, 0, true}, EndCase{TouchPhase::ended, 39, true},
                           EndCase{TouchPhase::ended, 41, false}, EndCase{TouchPhase::cancelled, 0, false}}) {
    heard.clear();
    // Starting at 480 keeps even the 41 case, which ends at 521, on the button's 450 to 550. The
    // missing tap is then due to the distance and not to leaving the button.
    touch(TouchPhase::began, 0, 480, 500);
    touch(c.end, 0, 480 + c.dx, 500);
    // The end is heard first and the tap after it. A cancelled touch gives no tap even when it has
    // not moved.
    std::vector<std::string> expected{"button:began", c.end == TouchPhase::ended ? "button:ended" : "button:cancelled"};
    if (c.tap) expected.push_back("button");
    EXPECT_EQ(heard, expected) << "ended " << c.dx << " away";
  }
}

TEST_F(InputTest, FocusKeepsLaterPhasesOnOneObjectUntilEnded) {
  std::shared_ptr<Rect> knob = button(rt.stage(), "knob", 200, 200);
  button(rt.stage(), "other", 600, 200);
  // A copy of the logging listener, taken before it is replaced, so the new one can take the focus
  // and still log.
  auto grab = knob->onTouch;
  // A weak pointer again, as the knob owns this listener.
  knob->onTouch = [this, grab, w = std::weak_ptr<Rect>(knob)](const TouchEvent& e) {
    if (e.phase == TouchPhase::began) rt.setFocus(w.lock(), e.id);
    return grab(e);
  };
  touch(TouchPhase::began, 0, 200, 200);
  // Without focus this would reach the other button, which lies under the point.
  touch(TouchPhase::moved, 0, 600, 200);  // dragged over the other one
  touch(TouchPhase::ended, 0, 600, 200);
  touch(TouchPhase::moved, 0, 600, 200);  // focus is gone: hit-tested again
  EXPECT_EQ(heard, (std::vector<std::string>{"knob:began", "knob:moved", "knob:ended", "other:moved"}));
}

TEST_F(InputTest, FocusIsKeptPerTouchId) {
  auto a = button(rt.stage(), "a", 200, 200);
  auto b = button(rt.stage(), "b", 600, 200);
  rt.setFocus(a, 0);
  rt.setFocus(b, 1);
  // Each touch is sent to the place of the other button, so hit testing would give the two names
  // the other way round.
  touch(TouchPhase::moved, 0, 600, 200);
  touch(TouchPhase::moved, 1, 200, 200);
  // Cancelling releases focus just as ending does, but for this id alone.
  touch(TouchPhase::cancelled, 0, 600, 200);
  touch(TouchPhase::moved, 1, 200, 200);  // the other finger keeps its focus
  touch(TouchPhase::moved, 0, 600, 200);  // while the first is hit-tested again
  EXPECT_EQ(heard, (std::vector<std::string>{"a:moved", "b:moved", "a:cancelled", "b:moved", "b:moved"}));
}

TEST_F(InputTest, FocusOnARemovedObjectDeliversNothingToIt) {
  auto a = button(rt.stage(), "a", 200, 200);
  rt.setFocus(a, 0);
  // The test still holds a, so it is the removal and not a dead pointer that stops delivery. The
  // touches land where a used to be, so hit testing must not find it either.
  a->removeSelf();
  touch(TouchPhase::moved, 0, 200, 200);
  touch(TouchPhase::ended, 0, 200, 200);
  EXPECT_TRUE(heard.empty());
}

TEST_F(InputTest, TheScreenHearsATouchBeginOnlyWhereNothingTookItAndFollowsItToItsEnd) {
  rt.addTouchListener([this](const TouchEvent& e) {
    static const char* phases[] = {"began", "moved", "ended", "cancelled"};
    heard.push_back("screen " + std::to_string(e.id) + ":" + phases[int(e.phase)]);
  });
  auto sheet = button(rt.stage(), "sheet", 500, 500);
  touch(TouchPhase::began, 1, 100, 100);  // on the open screen
  touch(TouchPhase::began, 2, 500, 500);  // on the sheet
  // The sheet consumes this move, yet the screen hears it too, because touch 1 began on the open
  // screen. Its move and end go to the sheet first and to the screen after.
  touch(TouchPhase::moved, 1, 500, 500);
  touch(TouchPhase::ended, 1, 500, 500);  // lifted over the sheet
  rt.setFocus(sheet, 3);
  // The screen never heard touch 3 begin but is told that it was cancelled. Touch 2, which the
  // sheet took, adds no screen entry.
  touch(TouchPhase::cancelled, 3, 100, 100);  // a touch the sheet holds
  EXPECT_EQ(heard, (std::vector<std::string>{"screen 1:began", "sheet:began", "sheet:moved", "screen 1:moved",
                                             "sheet:ended", "screen 1:ended", "sheet:cancelled",
                                             "screen 3:cancelled"}));
}

// The wheel drags the list under the pointer as a finger would, a notch's
// length per notch, and nothing else: not the screen, not a tap, not a
// list behind a sheet.
TEST_F(InputTest, TheWheelDragsOnlyAWheelDraggedObjectFrontMostUnderThePointer) {
  std::vector<TouchEvent> drags;
  auto list = newRect(rt.stage(), 300, 300, 400, 400);
  list->onTouch = [&drags](const TouchEvent& e) {
    drags.push_back(e);
    return true;
  };
  list->onTap = [this](const TapEvent&) {
    heard.push_back("tap");
    return true;
  };
  list->dragsOnWheel = true;
  rt.addTouchListener([this](const TouchEvent&) { heard.push_back("screen"); });
  // One turn of the wheel becomes a whole touch within a single call: began, moved and ended, all
  // with the same id and starting point.
  EXPECT_TRUE(rt.dispatchWheel({250, 350, 0.5, -2}));
  ASSERT_EQ(drags.size(), 3u);
  for (size_t i = 0; i < drags.size(); ++i) {
    // Relies on began, moved and ended being the first three phases, in that order.
    EXPECT_EQ(drags[i].phase, TouchPhase(i)) << i;
    EXPECT_EQ(drags[i].id, kWheelTouchId);
    EXPECT_EQ(drags[i].xStart, 250);
    EXPECT_EQ(drags[i].yStart, 350);
  }
  EXPECT_EQ(drags[2].x, 250 - 0.5 * kWheelNotch) << "turned right, the drag goes left";
  EXPECT_EQ(drags[2].y, 350 - 2 * kWheelNotch) << "turned toward the player, the drag goes up";
  EXPECT_TRUE(heard.empty()) << "the wheel taps nothing and the screen hears nothing";

  drags.clear();
  EXPECT_FALSE(rt.dispatchWheel({700, 700, 0, 1})) << "beside the list";
  // The sheet covers 250 to 350 and does not drag on the wheel itself, yet it blocks the list
  // because it listens to touches.
  button(rt.stage(), "sheet", 300, 300);
  EXPECT_FALSE(rt.dispatchWheel({300, 300, 0, 1})) << "behind a sheet that takes touches";
  EXPECT_TRUE(rt.dispatchWheel({150, 150, 0, 1})) << "beside the sheet, over the list";
  // Three events in all: the two refused turns sent none, not even a began.
  EXPECT_EQ(drags.size(), 3u);
  EXPECT_TRUE(heard.empty());
}

TEST_F(InputTest, KeysGoToTheNewestListenerFirstUntilOneConsumes) {
  auto owner = newRect(rt.stage(), 0, 0, 1, 1);
  rt.addKeyListener([this](const std::string& key, bool down) {
    heard.push_back("game " + key + (down ? " down" : " up"));
    return true;
  });
  rt.addKeyListener([this](const std::string& key, bool) {
    heard.push_back("popup " + key);
    // Returning false for left is what lets the game hear that key after the popup.
    return key == "escape";  // the popup closes on escape and lets the rest through
  }, owner);
  // Consumed by the popup, so the game has no entry for this first escape.
  rt.dispatchKey("escape", true);
  rt.dispatchKey("left", false);
  // The popup's listener is tied to its owner and stops at once when that is removed, with no
  // frame in between, so the next escape reaches the game.
  owner->removeSelf();
  rt.dispatchKey("escape", true);
  EXPECT_EQ(heard, (std::vector<std::string>{"popup escape", "popup left", "game left up", "game escape down"}));
}

TEST_F(InputTest, ObjectAtFindsTheFrontMostListener) {
  auto back = button(rt.stage(), "back", 500, 500);
  auto front = button(rt.stage(), "front", 500, 500);
  // On top and at the same place, but without a listener it is passed over, so front is found
  // beneath it.
  newRect(rt.stage(), 500, 500, 100, 100);  // a picture on top that listens to nothing
  EXPECT_EQ(rt.objectAt(500, 500), front);
  front->toBack();
  EXPECT_EQ(rt.objectAt(500, 500), back);
  EXPECT_EQ(rt.objectAt(900, 900), nullptr);
}

}  // namespace
