// The offscreen picture that headless screenshots are made of.

#include <SDL_image.h>
#include <unistd.h>

#include <filesystem>

#include "engine/inspect.h"
#include "engine_fixture.h"
#include "temp_dir.h"

using namespace engine;

namespace {

// Builds a small scene on the stage, saves it as a PNG, loads the file back and checks single
// pixels at chosen points. A test sets up its objects first, calls shoot once, and only then reads
// colours with at. Positions are object centres in content coordinates, which match picture pixels
// one to one. The top left corner gives the background colour, so no test depends on what that
// colour is.
class ScreenshotTest : public EngineTest {
 protected:
  ScreenshotTest() {
    dir = newTempDir("kz-shot");
  }
  // The picture exists only after a shot, hence the check. Removal takes an error code so that a
  // failed clean-up does not throw out of a destructor.
  ~ScreenshotTest() override {
    if (picture) SDL_FreeSurface(picture);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // Saves the stage as a PNG and loads it back.
  void shoot() {
    auto file = (dir / "shot.png").string();
    ASSERT_TRUE(saveScreenshot(file));
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The loader may return another pixel layout; converting to RGBA32 fixes the byte order that
    // at relies on.
    picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(picture, nullptr);
  }
  // Needs a picture from shoot and a point inside it. Rows are stepped by pitch, pixels by four
  // bytes.
  SDL_Color at(int x, int y) const {
    const auto* p = static_cast<const Uint8*>(picture->pixels) + y * picture->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  std::filesystem::path dir;
  // Owned by the fixture and null until shoot succeeds.
  SDL_Surface* picture = nullptr;
};

TEST_F(ScreenshotTest, DrawsTheStageAtContentSize) {
  // Covers x 440 to 640 and y 860 to 1060, so the point at 540, 960 is well inside.
  newRect(rt.stage(), 540, 960, 200, 200)->setFillColor(1, 0, 0);
  auto hidden = newRect(rt.stage(), 100, 100, 50, 50);
  hidden->setFillColor(0, 1, 0);
  hidden->isVisible = false;
  auto box = newContainer(rt.stage(), 100, 100);
  box->x = 900;
  box->y = 1700;
  newRect(*box, 0, 0, 600, 20)->setFillColor(0, 0, 1);  // clipped to the box
  auto half = newRect(rt.stage(), 200, 1700, 100, 100);
  half->alpha = 0.5;

  shoot();
  ASSERT_EQ(picture->w, kContentWidth);
  ASSERT_EQ(picture->h, kContentHeight);
  // The box spans x 850 to 950, while its child would reach from 600 to 1200. The point at 700
  // therefore lies in the child but outside the box, and must show background.
  SDL_Color background = at(5, 5), centre = at(540, 960), clippedIn = at(900, 1700), clippedOut = at(700, 1700);
  EXPECT_GT(centre.r, 240);
  EXPECT_LT(centre.g, 15);
  EXPECT_EQ(at(100, 100).g, background.g);  // hidden: not drawn
  EXPECT_GT(clippedIn.b, 240);
  EXPECT_EQ(clippedOut.b, background.b);
  SDL_Color blended = at(200, 1700);
  EXPECT_NEAR(blended.r, (255 + background.r) / 2.0, 3);  // white at half opacity over the background
}

// A tall screen shows the stage above and below the content, up to a 9:21
// screen; past that, and beside the content, the clear colour stays.
TEST_F(ScreenshotTest, ATallScreenShowsTheStageBeyondTheContentAndBarsPastTheTallestShape) {
  newRect(rt.stage(), 540, 960, 3000, 4000)->setFillColor(1, 0, 0);
  struct Shape {
    int width, height;
    double bandAbove;        // content units shown above the content
    int barX, barY, stageX, stageY;  // a pixel of a bar (-1: none) and one of the stage
  };
  for (const Shape& s : {Shape{1080, 2398, 239, -1, -1, 540, 0}, Shape{1080, 2720, 300, 540, 99, 540, 100},
                         Shape{1920, 1080, 0, 655, 540, 657, 540}}) {
    SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
    setOffscreenSize(s.width, s.height);
    EXPECT_NEAR(rt.shownContent().yMin, -s.bandAbove, 1);
    shoot();
    ASSERT_EQ(picture->h, s.height);
    EXPECT_GT(at(s.stageX, s.stageY).r, 240);
    EXPECT_GT(at(s.stageX, s.height - 1 - s.stageY).r, 240);
    if (s.barX >= 0) {
      EXPECT_LT(at(s.barX, s.barY).r, 40);
      EXPECT_LT(at(s.width - 1 - s.barX, s.height - 1 - s.barY).r, 40);
    }
    SDL_FreeSurface(picture);
    picture = nullptr;
  }
  setOffscreenSize(kContentWidth, kContentHeight);
  EXPECT_EQ(rt.shownContent().yMin, 0);
}

// A picture of one colour standing in for a loaded file, shown at w × h.
std::shared_ptr<Image> solidImage(Group& parent, int w, int h, SDL_Color c, int pixelsWide = 0, int pixelsHigh = 0) {
  auto image = newImage(parent, "images/none-such.png", w, h);
  // A pixel size of 0 means the same as the shown size; other values make a picture that has to be
  // stretched.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, pixelsWide ? pixelsWide : w, pixelsHigh ? pixelsHigh : h, 32,
                                                  SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
  image->bitmap = std::make_shared<Bitmap>(s);
  image->source = image->bitmap->whole();
  return image;
}

TEST_F(ScreenshotTest, PicturesAreClippedTurnedAndAddedAsTheirObjectsSay) {
  auto box = newContainer(rt.stage(), 100, 100);
  box->x = 300;
  box->y = 300;
  // Unclipped it would cover x 100 to 500; the box keeps 250 to 350, so 300 is green and 400 is
  // not.
  solidImage(*box, 400, 40, {0, 255, 0, 255});  // wider than its box
  auto turned = solidImage(rt.stage(), 200, 20, {255, 255, 0, 255});
  turned->x = 700;
  turned->y = 300;
  // The 200 x 20 bar now spans y 200 to 400. The point 700, 380 is inside only when turned, and
  // 780, 300 only when not.
  turned->rotation = 90;
  auto grown = solidImage(rt.stage(), 300, 30, {255, 0, 255, 255}, 10, 1);  // a small picture shown large
  grown->x = 900;
  grown->y = 800;
  // Ten by one pixels shown at 300 x 30 and then turned cover y 650 to 950 and x 885 to 915. The
  // points at 660 and 940 test both ends, 960 and 930 lie just outside.
  grown->rotation = 90;
  newRect(rt.stage(), 540, 1200, 200, 200)->setFillColor(0.5, 0, 0);
  auto glow = solidImage(rt.stage(), 100, 100, {100, 100, 255, 255});
  glow->x = 540;
  glow->y = 1200;
  glow->blend = BlendMode::add;

  shoot();
  SDL_Color background = at(5, 5);
  EXPECT_GT(at(300, 300).g, 240) << "inside the box";
  EXPECT_EQ(at(400, 300).g, background.g) << "the box clips the rest away";
  EXPECT_GT(at(700, 380).r, 240) << "turned upright";
  EXPECT_EQ(at(780, 300).r, background.r);
  EXPECT_GT(at(900, 660).b, 240) << "grown and turned, it spans its whole height";
  EXPECT_GT(at(900, 940).b, 240);
  EXPECT_EQ(at(900, 960).b, background.b);
  EXPECT_EQ(at(930, 800).b, background.b);
  SDL_Color added = at(540, 1200);
  // Half red is about 128 and the glow adds 100, giving 228; normal blending would leave 100.
  EXPECT_NEAR(added.r, 128 + 100, 3);
  EXPECT_NEAR(added.b, 255, 1);
}

}  // namespace
