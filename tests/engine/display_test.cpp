// The display tree: content bounds, draw order, opacity down the tree,
// removal, what the dump and named look-ups see, and masks.

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "engine/inspect.h"
#include "engine/renderer.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

// Builds small display trees, changes them through public fields and calls, and compares the
// outcome with numbers worked out by hand. Most tests hang objects on the stage of rt and read
// back bounds, child order, alpha, lifetime or the dump. The parameterised ones build a fresh
// tree, let the case's callback or values alter it, and only then measure. Removal takes two
// steps, a mark at once and the release in rt.flush(), so tests about lifetime depend on when the
// flush is called. The covering test draws its own root into a recording renderer, and the mask
// test works on pixels alone.
class DisplayTest : public EngineTest {
 protected:
  // Lists names from back to front. Removed children stay in the list until the flush, so they are
  // skipped here to give the order a player would see.
  std::vector<std::string> order(const Group& g) {
    std::vector<std::string> names;
    for (const auto& c : g.children())
      if (!c->removed()) names.push_back(c->name);
    return names;
  }
};

struct BoundsCase {
  const char* what;
  // Gets both objects so that a case can change the rect, its parent or neither. Untouched, the
  // rect is centred on its position: 200 ± 50 across and 300 ± 25 down.
  std::function<void(Group& parent, Rect& rect)> place;  // rect: 100 × 50 at (200, 300)
  Bounds expected;
};
// GoogleTest prints a parameter through this operator, so a failing case is named by its text and
// not shown as raw bytes.
std::ostream& operator<<(std::ostream& out, const BoundsCase& c) { return out << c.what; }

class ContentBounds : public DisplayTest, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(ContentBounds, FollowPositionScaleRotationAnchorAndParents) {
  auto parent = newGroup(rt.stage());
  auto r = newRect(*parent, 200, 300, 100, 50);
  GetParam().place(*parent, *r);
  // Read only after place has run, so the bounds must reflect fields written directly, such as
  // rotation or anchorX, as well as calls like setScale.
  Bounds b = r->contentBounds(), e = GetParam().expected;
  EXPECT_NEAR(b.xMin, e.xMin, 1e-6) << GetParam().what;
  EXPECT_NEAR(b.yMin, e.yMin, 1e-6) << GetParam().what;
  EXPECT_NEAR(b.xMax, e.xMax, 1e-6) << GetParam().what;
  EXPECT_NEAR(b.yMax, e.yMax, 1e-6) << GetParam().what;
}

// Half the width (and height) of the box around a 100 × 50 rect turned 45 degrees.
const double kHalfDiagonal = (50 + 25) * std::sqrt(0.5);

INSTANTIATE_TEST_SUITE_P(
    Display, ContentBounds,
    ::testing::Values(
        BoundsCase{"centred by default", [](Group&, Rect&) {}, {150, 275, 250, 325}},
        BoundsCase{"scaled about its anchor", [](Group&, Rect& r) { r.setScale(2); }, {100, 250, 300, 350}},
        BoundsCase{"stretched one way", [](Group&, Rect& r) { r.yScale = 3; }, {150, 225, 250, 375}},
        BoundsCase{"turned a quarter", [](Group&, Rect& r) { r.rotation = 90; }, {175, 250, 225, 350}},
        BoundsCase{"turned an eighth", [](Group&, Rect& r) { r.rotation = 45; },
                   {200 - kHalfDiagonal, 300 - kHalfDiagonal, 200 + kHalfDiagonal, 300 + kHalfDiagonal}},
        BoundsCase{"top-left anchor", [](Group&, Rect& r) { r.anchorX = r.anchorY = 0; }, {200, 300, 300, 350}},
        BoundsCase{"bottom-right anchor, half size",
                   [](Group&, Rect& r) {
                     // With the anchor at the bottom right corner, the rect lies wholly left of
                     // and above (200, 300). At half size it is 50 × 25, hence 150 to 200 and 275
                     // to 300.
                     r.anchorX = r.anchorY = 1;
                     r.setScale(0.5);
                   },
                   {150, 275, 200, 300}},
        BoundsCase{"top anchor turned a quarter",
                   [](Group&, Rect& r) {
                     // anchorX keeps its centred default. Before the turn the rect spans -50 to 50
                     // across and 0 to 50 down from its anchor; a clockwise quarter turn takes (x,
                     // y) to (-y, x), giving -50 to 0 across and -50 to 50 down.
                     r.anchorY = 0;
                     r.rotation = 90;  // clockwise: the rect now hangs to the left of its anchor
                   },
                   {150, 250, 200, 350}},
        BoundsCase{"inside a moved, scaled group",
                   [](Group& g, Rect&) {
                     // The parent's scale applies to the child's position as well as its size, and
                     // the parent's own position is added last: the left edge is 10 + 2 × 150 =
                     // 310, the top 20 + 2 × 275 = 570.
                     g.x = 10;
                     g.y = 20;
                     g.setScale(2);
                   },
                   {310, 570, 510, 670}},
        BoundsCase{"inside a turned group",
                   [](Group& g, Rect&) { g.rotation = 180; }, {-250, -325, -150, -275}}));

TEST_F(DisplayTest, GroupBoundsCoverItsShownChildren) {
  auto g = newGroup(rt.stage());
  g->x = 100;
  newRect(*g, 0, 0, 20, 20);
  newCircle(*g, 100, 50, 10);
  // Hidden and far away: if it were counted, xMax would be 1105 and not the 210 that the circle's
  // right edge gives (100 + 100 + 10).
  newRect(*g, 1000, 1000, 10, 10)->isVisible = false;
  Bounds b = g->contentBounds();
  EXPECT_DOUBLE_EQ(b.xMin, 90);
  EXPECT_DOUBLE_EQ(b.yMin, -10);
  EXPECT_DOUBLE_EQ(b.xMax, 210);
  EXPECT_DOUBLE_EQ(b.yMax, 60);
  // A group without children has no extent at all, which is told apart from a box of no size at
  // the group's position.
  EXPECT_TRUE(newGroup(rt.stage())->contentBounds().empty());
}

TEST_F(DisplayTest, ToFrontAndToBackReorderOnlyWithinTheParent) {
  for (const char* n : {"a", "b", "c", "d"}) newRect(rt.stage(), 0, 0, 1, 1)->name = n;
  // A copy of the list, so the indices keep naming the same objects while the stage reorders its
  // own: kids[2] is still "c" after "b" has moved.
  auto kids = rt.stage().children();
  kids[1]->toFront();
  EXPECT_EQ(order(rt.stage()), (std::vector<std::string>{"a", "c", "d", "b"}));
  kids[2]->toBack();
  EXPECT_EQ(order(rt.stage()), (std::vector<std::string>{"c", "a", "d", "b"}));
  kids[1]->toFront();  // already in front
  kids[2]->toBack();   // already at the back
  EXPECT_EQ(order(rt.stage()), (std::vector<std::string>{"c", "a", "d", "b"}));
}

TEST_F(DisplayTest, InsertMovesAnObjectBetweenGroups) {
  auto from = newGroup(rt.stage()), to = newGroup(rt.stage());
  auto r = newRect(*from, 0, 0, 1, 1);
  r->name = "r";
  newRect(*to, 0, 0, 1, 1)->name = "s";
  // Index 0 is the back of the group. The object leaves its old parent in the same call, with no
  // flush needed before the counts are right.
  to->insertAt(0, r);
  EXPECT_EQ(r->parent(), to.get());
  EXPECT_EQ(from->numChildren(), 0u);
  EXPECT_EQ(order(*to), (std::vector<std::string>{"r", "s"}));
}

struct AlphaCase {
  double outer, inner, own, expected;
};
std::ostream& operator<<(std::ostream& out, const AlphaCase& c) {
  return out << c.outer << " > " << c.inner << " > " << c.own;
}

class AlphaDownTheTree : public DisplayTest, public ::testing::WithParamInterface<AlphaCase> {};

// Alpha is limited to 0..1 on the way down, not just at the end: 1.1 × 1 × 0.5 must give 0.5 and
// not 0.55, and -0.1 × 1 × -0.5 must give 0, although the plain product is 0.05.
TEST_P(AlphaDownTheTree, MultipliesAsItIsDrawn) {
  auto [outer, inner, own, expected] = GetParam();
  auto g1 = newGroup(rt.stage());
  auto g2 = newGroup(*g1);
  auto r = newRect(*g2, 0, 0, 10, 10);
  r->name = "r";
  g1->alpha = outer;
  g2->alpha = inner;
  r->alpha = own;
  EXPECT_NEAR(r->effectiveAlpha(), expected, 1e-9);
  auto dumped = dumpNamedObjects();
  // A fully clear object is left out of the dump, so an empty dump counts as alpha 0. The groups
  // have no names, which makes the rect the first entry otherwise.
  double seen = dumped.empty() ? 0 : dumped[0]["alpha"].get<double>();
  EXPECT_NEAR(seen, expected, 1e-9);
  EXPECT_EQ(r->effectivelyShown(), expected > 0);
}

// An easing that overshoots (outBack) can leave alpha a little past 1 or below 0 for a moment.
INSTANTIATE_TEST_SUITE_P(Display, AlphaDownTheTree,
                         ::testing::Values(AlphaCase{1, 1, 1, 1}, AlphaCase{0.5, 0.5, 0.5, 0.125},
                                           AlphaCase{1, 0.2, 1, 0.2}, AlphaCase{0, 1, 1, 0},
                                           AlphaCase{1.1, 1, 0.5, 0.5}, AlphaCase{1, 1.2, 1.2, 1},
                                           AlphaCase{-0.1, 1, -0.5, 0}));

TEST_F(DisplayTest, RemovalTakesAnObjectOutAtOnceAndFreesItAtTheFlush) {
  auto g = newGroup(rt.stage());
  auto child = newRect(*g, 0, 0, 10, 10);
  // Weak pointers watch the objects without keeping them alive, so the test can see when the last
  // owner lets go.
  std::weak_ptr<DisplayObject> weakGroup = g, weakChild = child;
  g->removeSelf();
  EXPECT_TRUE(g->removed());
  EXPECT_FALSE(g->alive());
  EXPECT_FALSE(child->alive());  // under a removed group
  EXPECT_EQ(rt.stage().numChildren(), 0u);
  // With the test's own references gone, only the tree still owns the two objects: the stage's
  // list holds the group, and the group holds the child.
  g.reset();
  child.reset();
  EXPECT_FALSE(weakGroup.expired());  // still in the list until the frame's flush
  rt.flush();
  EXPECT_TRUE(weakGroup.expired());
  EXPECT_TRUE(weakChild.expired());
}

TEST_F(DisplayTest, RemovedObjectCannotBeInsertedAgain) {
  auto r = newRect(rt.stage(), 0, 0, 10, 10);
  r->removeSelf();
  auto g = newGroup(rt.stage());
  // The insert is ignored without an error: removal is final, even while a caller still holds the
  // pointer.
  g->insert(r);
  EXPECT_EQ(g->numChildren(), 0u);
  EXPECT_FALSE(r->alive());
}

TEST_F(DisplayTest, RemoveAllEmptiesAGroupThatStaysAlive) {
  auto g = newGroup(rt.stage());
  for (int i = 0; i < 3; ++i) newRect(*g, 0, 0, 1, 1);
  g->removeAll();
  // The flush comes before children() is checked, because that list can still hold removed objects
  // until then.
  rt.flush();
  EXPECT_TRUE(g->children().empty());
  EXPECT_TRUE(g->alive());
}

TEST_F(DisplayTest, DumpListsShownNamedObjectsWithContentBounds) {
  auto shown = newRect(rt.stage(), 540, 960, 200, 100);
  shown->name = "playButton";
  // From here on come the three ways to be left out: under a hidden parent, at alpha 0, and
  // removed but not yet flushed.
  auto hiddenGroup = newGroup(rt.stage());
  hiddenGroup->isVisible = false;
  newRect(*hiddenGroup, 0, 0, 10, 10)->name = "hiddenChild";
  auto clear = newRect(rt.stage(), 0, 0, 10, 10);
  clear->name = "transparent";
  clear->alpha = 0;
  newRect(rt.stage(), 0, 0, 10, 10)->name = "gone";
  // The newest child is last in the list, so this removes "gone".
  rt.stage().children().back()->removeSelf();

  auto dumped = dumpNamedObjects();
  ASSERT_EQ(dumped.size(), 1u);
  EXPECT_EQ(dumped[0]["name"], "playButton");
  EXPECT_DOUBLE_EQ(dumped[0]["xMin"].get<double>(), 440);
  EXPECT_DOUBLE_EQ(dumped[0]["yMin"].get<double>(), 910);
  EXPECT_DOUBLE_EQ(dumped[0]["width"].get<double>(), 200);
  EXPECT_DOUBLE_EQ(dumped[0]["height"].get<double>(), 100);
  EXPECT_DOUBLE_EQ(dumped[0]["x"].get<double>(), 540);
}

TEST_F(DisplayTest, FindNamedTakesTheFrontMostShownOne) {
  auto back = newRect(rt.stage(), 100, 100, 10, 10);
  auto front = newRect(rt.stage(), 200, 200, 10, 10);
  // Names need not be unique. The object added later is in front and is found first; once hidden,
  // it gives way to the next shown one behind it.
  back->name = front->name = "card1";
  EXPECT_EQ(findNamed("card1"), front);
  front->isVisible = false;
  EXPECT_EQ(findNamed("card1"), back);
  EXPECT_EQ(findNamed("card2"), nullptr);
}

}  // namespace

// Notes the pictures drawn, by name, in order.
class PictureNames : public Renderer {
 public:
  void image(const Bitmap& bitmap, const SourceRect&, const Affine&, const Bounds&, Color, BlendMode) override {
    drawn.push_back(bitmap.name());
  }
  // Shapes and clips are ignored, as the tree under test holds nothing but pictures.
  void triangles(const std::vector<Vertex>&, const Bitmap*, BlendMode) override {}
  void pushClip(const Bounds&) override {}
  void popClip() override {}
  std::vector<std::string> drawn;
};

struct CoverCase {
  const char* what;
  // Runs on the title group after it has been set to cover, so a case can also take that back.
  std::function<void(DisplayObject& cover)> change;
  std::vector<std::string> drawn;
};
std::ostream& operator<<(std::ostream& out, const CoverCase& c) { return out << c.what; }

class CoveringBackdrop : public DisplayTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(CoveringBackdrop, HidesOnlyWhatItsParentDrewBeforeIt) {
  // The field and a fighter, a title group over them, and a badge in front;
  // the whole world sits in a layer beside a second one.
  auto picture = [](const std::string& name) {
    auto image = std::make_shared<Image>();
    image->bitmap = std::make_shared<Bitmap>(checkerboard(2, 2), name);
    image->source = image->bitmap->whole();
    image->w = image->h = 2;
    return image;
  };
  Group root;
  auto back = std::make_shared<Group>(), world = std::make_shared<Group>(), title = std::make_shared<Group>();
  root.insert(back);
  back->insert(picture("back"));
  root.insert(world);
  world->insert(picture("field"));
  world->insert(picture("fighter"));
  world->insert(title);
  title->insert(picture("backdrop"));
  world->insert(picture("badge"));
  // Covering reaches only the earlier siblings in world, "field" and "fighter". "back" belongs to
  // another layer and "badge" comes later, so both are drawn in each case.
  title->coversWhatIsBehind = true;
  // No flush follows, so in the "removed" case the title is still in world's list when root is
  // drawn, and must neither show nor cover.
  GetParam().change(*title);
  PictureNames names;
  root.draw(names, DrawState{});
  EXPECT_EQ(names.drawn, GetParam().drawn);
}

INSTANTIATE_TEST_SUITE_P(
    Display, CoveringBackdrop,
    ::testing::Values(
        CoverCase{"shown whole", [](DisplayObject&) {}, {"back", "backdrop", "badge"}},
        CoverCase{"fading", [](DisplayObject& c) { c.alpha = 0.99; }, {"back", "field", "fighter", "backdrop", "badge"}},
        CoverCase{"hidden", [](DisplayObject& c) { c.isVisible = false; }, {"back", "field", "fighter", "badge"}},
        CoverCase{"removed", [](DisplayObject& c) { c.removeSelf(); }, {"back", "field", "fighter", "badge"}},
        CoverCase{"no longer covering", [](DisplayObject& c) { c.coversWhatIsBehind = false; },
                  {"back", "field", "fighter", "backdrop", "badge"}}));

TEST_F(DisplayTest, AMaskKeepsThePictureWhereItIsWhiteAndHidesItWhereItIsBlack) {
  // A 4 × 2 picture, half transparent at its right end, under a mask of
  // white, grey, black and see-through columns stretched over it.
  auto surface = [](int w, int h, std::function<SDL_Color(int x)> colour) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        SDL_Color c = colour(x);
        // SDL_PIXELFORMAT_RGBA32 keeps its bytes in the order r, g, b, a on any machine, the same
        // as SDL_Color, so the colour can be copied whole. Rows are stepped by pitch, which may be
        // wider than w × 4.
        std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, &c, 4);
      }
    return s;
  };
  Bitmap picture(surface(4, 2, [](int x) { return SDL_Color{200, 100, 50, Uint8(x == 3 ? 128 : 255)}; }));
  Bitmap mask(surface(4, 1, [](int x) {
    const SDL_Color columns[] = {{255, 255, 255, 255}, {128, 128, 128, 255}, {0, 0, 0, 255}, {255, 255, 255, 0}};
    return columns[x];
  }));
  auto masked = applyMask(picture, picture.whole(), mask, 40, 20, 1, 1, 0, 0);
  const SDL_Surface* out = masked->surface();
  ASSERT_TRUE(out);
  // The mask's brightness and its own alpha both scale the picture's alpha: grey 128 leaves 128 of
  // 255, and the last column is 0 because its white is see-through.
  const Uint8 expectedAlpha[] = {255, 128, 0, 0};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      const Uint8* p = static_cast<const Uint8*>(out->pixels) + y * out->pitch + x * 4;
      // Red stays 200 even where alpha drops to 0: the mask changes how opaque a pixel is, not its
      // colour.
      EXPECT_EQ(p[0], 200);
      EXPECT_EQ(p[3], expectedAlpha[x]) << "column " << x;
    }
  // Moved half its width to the right, the mask's white column lies under the picture's third one.
  masked = applyMask(picture, picture.whole(), mask, 40, 20, 1, 1, 20, 0);
  // Fetched anew, since out belongs to the earlier result. An offset of 20 in a width of 40 is two
  // of the four columns, so white now falls on column 2.
  const Uint8* third = static_cast<const Uint8*>(masked->surface()->pixels) + 2 * 4;
  EXPECT_EQ(third[3], 255);
  EXPECT_EQ(static_cast<const Uint8*>(masked->surface()->pixels)[3], 0) << "left of the mask is hidden";
}
