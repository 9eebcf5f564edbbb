// Decoding pictures ahead, on threads, gives each picture the same pixels
// drawing would have decoded; listing what a frame would decode masks nothing.
#include "engine/prefetch.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "engine/display.h"
#include "engine_fixture.h"
#include "temp_dir.h"

using namespace engine;

namespace {

// A picture whose pixels all differ, so that any mix-up shows.
SDL_Surface* patterned(int w, int h, int seed) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  auto* px = static_cast<Uint8*>(s->pixels);
  // Fills the surface as one run of bytes, which relies on 32-bit rows lying end to end without
  // padding. The cast wraps at 256; seed 1 starts 31, 38, 45, and another seed shifts the whole
  // pattern.
  for (int i = 0; i < w * h * 4; ++i) px[i] = Uint8(i * 7 + seed * 31);
  return s;
}

// A missing surface or a different size counts as unequal, and the null test must come first
// because the sizes are read through the pointers. Rows are compared one at a time over w * 4
// bytes, so the two pitches may differ; both surfaces must have four bytes per pixel.
bool samePixels(const SDL_Surface* a, const SDL_Surface* b) {
  if (!a || !b || a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                    static_cast<const Uint8*>(b->pixels) + y * b->pitch, size_t(a->w) * 4) != 0)
      return false;
  return true;
}

class DecodeAheadTest : public EngineTest {
 protected:
  ~DecodeAheadTest() override { std::filesystem::remove_all(dir); }

  // Writes the pixels to the test's directory as a PNG and returns a Bitmap that knows its file
  // and size but has not decoded it. The caller keeps the surface and must free it.
  std::shared_ptr<Bitmap> pictureFile(const std::string& name, SDL_Surface* pixels) {
    auto file = dir / name;
    EXPECT_EQ(IMG_SavePNG(pixels, file.c_str()), 0);
    return std::make_shared<Bitmap>(file, name, pixels->w, pixels->h);
  }

  // GoogleTest builds a new fixture for each test, so tests do not share this directory.
  std::filesystem::path dir = newTempDir("kz-decode-ahead");
};

}  // namespace

TEST_F(DecodeAheadTest, EveryPictureGetsItsOwnPixelsAndABrokenOneTheCheckerboard) {
  std::vector<SDL_Surface*> originals;
  std::vector<std::shared_ptr<Bitmap>> pictures;
  for (int i = 0; i < 12; ++i) {
    // Sizes grow from 8 x 5 to 107 x 38, so a picture given another's pixels fails on size as well
    // as on content.
    originals.push_back(patterned(8 + 9 * i, 5 + 3 * i, i));
    pictures.push_back(pictureFile("p" + std::to_string(i) + ".png", originals.back()));
  }
  auto broken = dir / "broken.png";
  std::filesystem::copy_file(dir / "p3.png", broken);
  std::filesystem::resize_file(broken, 60);  // the header survives, the pixels do not
  // Declared with the size of picture 3, from which it was copied, so the checkerboard that
  // replaces it is expected at that size too.
  pictures.push_back(std::make_shared<Bitmap>(broken, "broken.png", originals[3]->w, originals[3]->h));

  // The counter is not assumed to start at zero; the difference taken at the end is what counts.
  size_t before = pictureDecodes();
  for (auto& p : pictures) p->decodeInBackground();
  // A picture stops counting as undecoded once its decoding has been started, whether or not the
  // pixels have arrived.
  for (auto& p : pictures) EXPECT_FALSE(p->undecoded()) << "on its way";
  // Asking for the surface must give the finished pixels even when the background work is still
  // under way.
  for (size_t i = 0; i < originals.size(); ++i)
    EXPECT_TRUE(samePixels(pictures[i]->surface(), originals[i])) << "picture " << i;
  SDL_Surface* board = checkerboard(originals[3]->w, originals[3]->h);
  EXPECT_TRUE(samePixels(pictures.back()->surface(), board));
  SDL_FreeSurface(board);
  for (auto* s : originals) SDL_FreeSurface(s);
  // Twelve whole pictures and the broken one make 13 decodes. Asking for a surface after the
  // background start must not add another, and the failed decode counts as one.
  EXPECT_EQ(pictureDecodes() - before, pictures.size()) << "nothing was decoded twice";
}

TEST_F(DecodeAheadTest, ListsWhatTheTreeWouldDecodeWithoutMaskingAnything) {
  SDL_Surface* shownPixels = patterned(6, 6, 1);
  SDL_Surface* hiddenPixels = patterned(6, 6, 2);
  SDL_Surface* maskPixels = patterned(4, 4, 3);
  auto shown = pictureFile("shown.png", shownPixels);
  auto hidden = pictureFile("hidden.png", hiddenPixels);
  pictureFile("mask.png", maskPixels);
  Group root;
  auto a = std::make_shared<Image>();
  a->bitmap = shown;
  a->source = shown->whole();
  auto b = std::make_shared<Image>();
  b->bitmap = hidden;
  b->source = hidden->whole();
  // Invisible, so its picture must be left out of the list and out of the decoding below.
  b->isVisible = false;
  root.insert(a);
  root.insert(b);
  a->setMask((dir / "mask.png").string());
  const Bitmap* mask = a->mask();

  // The shown picture comes first and its mask second. Entries are compared by address, so the
  // list must point at the very Bitmap objects the tree uses.
  auto list = picturesToDecode(root);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], shown.get());
  EXPECT_EQ(list[1], mask);
  EXPECT_TRUE(shown->undecoded() && mask->undecoded()) << "listing decodes nothing, nor masks";
  // Starts what the list held; the hidden picture must still be undecoded afterwards.
  decodeInBackground(root, Pictures::shown);
  EXPECT_TRUE(hidden->undecoded());
  EXPECT_TRUE(samePixels(shown->surface(), shownPixels));
  for (auto* s : {shownPixels, hiddenPixels, maskPixels}) SDL_FreeSurface(s);
}

TEST_F(DecodeAheadTest, WhatACoverHidesDecodesInTheBackgroundAndIsTakenWhenAskedFor) {
  SDL_Surface* fieldPixels = patterned(40, 30, 4);
  SDL_Surface* backdropPixels = patterned(8, 8, 5);
  auto field = pictureFile("field.png", fieldPixels);
  auto backdrop = pictureFile("backdrop.png", backdropPixels);
  auto image = [](const std::shared_ptr<Bitmap>& bitmap) {
    auto i = std::make_shared<Image>();
    i->bitmap = bitmap;
    i->source = bitmap->whole();
    return i;
  };
  Group root;
  root.insert(image(field));
  auto title = std::make_shared<Group>();
  // The title is inserted after the field and so lies in front of it; this flag is what makes the
  // field count as covered.
  title->coversWhatIsBehind = true;
  title->insert(image(backdrop));
  root.insert(title);

  const std::vector<const Bitmap*> backdropOnly{backdrop.get()}, both{field.get(), backdrop.get()};
  // By default covered pictures are left out. Passing true adds them, in tree order, so the field
  // comes before the backdrop.
  EXPECT_EQ(picturesToDecode(root), backdropOnly);
  EXPECT_EQ(picturesToDecode(root, true), both);
  size_t before = pictureDecodes();
  decodeInBackground(root, Pictures::covered);
  EXPECT_FALSE(field->undecoded()) << "on its way";
  // The field has dropped off the list because it is on its way, while the backdrop in front was
  // not started and is still waiting.
  EXPECT_EQ(picturesToDecode(root, true), backdropOnly) << "only what the cover hides is started";
  EXPECT_TRUE(samePixels(field->surface(), fieldPixels));
  EXPECT_TRUE(samePixels(backdrop->surface(), backdropPixels));
  // The field was decoded ahead and the backdrop when its surface was asked for, which makes two.
  EXPECT_EQ(pictureDecodes() - before, 2u) << "each once";

  // A picture let go of while its pixels are on their way leaves nothing behind.
  auto dropped = pictureFile("dropped.png", fieldPixels);
  // No expectation follows: this part passes if releasing the picture straight after the start
  // does not crash or hang the test.
  dropped->decodeInBackground();
  dropped.reset();
  for (auto* s : {fieldPixels, backdropPixels}) SDL_FreeSurface(s);
}
