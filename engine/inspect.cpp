/*
 * Looks at the running stage in two ways: as JSON and as pixels. One walk over the display tree
 * gathers named objects and unnamed texts in draw order, and the dump adds the game's state, the
 * shown area and the pictures used. Pixels come from a single software-rendered surface, made on
 * the first drawing and kept until it is released or resized. The tree is reached through the
 * runtime, so one must exist before a dump, a search or a drawing.
 */
#include "engine/inspect.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <limits>

#include "engine/app.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/screen.h"
#include "engine/sdl_renderer.h"

namespace engine {

namespace {

nlohmann::json boxJson(const Bounds& b) {
  return {{"xMin", b.xMin}, {"yMin", b.yMin}, {"width", b.width()}, {"height", b.height()}};
}

// Every shown named object, and apart from them every shown text that has no
// name yet (so a check of what is on screen can tell that it misses one),
// with the number of named objects drawn before it.
struct NamedObjects {
  nlohmann::json named = nlohmann::json::array();
  nlohmann::json unnamedTexts = nlohmann::json::array();
};

// `clip` is what the clipping containers around the object let be seen; an
// object wholly outside it is not shown, and a box is cut down to it.
void collectNamed(const DisplayObject& o, double parentAlpha, Bounds clip, NamedObjects& out) {
  if (o.removed() || !o.isVisible || o.alpha <= 0) return;
  double a = parentAlpha * std::min(1.0, o.alpha);
  auto* text = dynamic_cast<const Text*>(&o);
  Bounds b = o.contentBounds();
  // Only a box that has an area can be ruled out by the clip; an object with an empty box is still
  // visited, and if named is listed without a position.
  if (!b.empty() && b.clippedTo(clip).empty()) return;
  if (!o.name.empty()) {
    b = b.clippedTo(clip);
    nlohmann::json entry{{"name", o.name}, {"alpha", a}};
    if (!b.empty()) {
      entry["x"] = (b.xMin + b.xMax) / 2;
      entry["y"] = (b.yMin + b.yMax) / 2;
      entry["xMin"] = b.xMin;
      entry["yMin"] = b.yMin;
      entry["width"] = b.width();
      entry["height"] = b.height();
    }
    if (auto* image = dynamic_cast<const Image*>(&o)) entry["image"] = image->path;
    if (text) {
      entry["text"] = text->text();
      Bounds ink = o.toContent(text->inkBounds()).clippedTo(clip);
      if (!ink.empty()) entry["ink"] = boxJson(ink);
    }
    out.named.push_back(std::move(entry));
  } else if (text && !text->text().empty()) {
    // "after" is a position in the named list: 3 means the text is drawn over the first three
    // entries and under the rest.
    out.unnamedTexts.push_back({{"text", text->text()}, {"alpha", a}, {"after", out.named.size()}});
  }
  // Nested containers narrow the clip step by step, as each cuts its own box by the one it
  // inherited.
  if (dynamic_cast<const Container*>(&o)) clip = b.clippedTo(clip);
  if (o.isGroup())
    for (const auto& c : static_cast<const Group&>(o).children()) collectNamed(*c, a, clip, out);
}

struct Offscreen {
  int width = kContentWidth;
  int height = kContentHeight;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<SdlRenderer> renderer;
  ~Offscreen() { release(); }
  // Frees in reverse order of creation, since each object uses the one made before it. The cleared
  // pointers make a second call harmless, such as the destructor's after releaseOffscreen().
  void release() {
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
    sdl = nullptr;
    surface = nullptr;
  }
  // Width and height are read only here, so a new size takes effect only after release().
  bool ready() {
    if (renderer) return true;
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    sdl = SDL_CreateSoftwareRenderer(surface);
    if (!sdl) return false;
    renderer = std::make_unique<SdlRenderer>(sdl, surface);
    return true;
  }
};

Offscreen& offscreen() {
  static Offscreen o;
  return o;
}

NamedObjects shownObjects() {
  NamedObjects out;
  // The starting clip cuts nothing, so an object beyond the screen's edge is still listed unless a
  // container clips it.
  const double unbounded = std::numeric_limits<double>::infinity();
  collectNamed(runtime().stage(), 1, Bounds{-unbounded, -unbounded, unbounded, unbounded}, out);
  return out;
}

}  // namespace

nlohmann::json dumpNamedObjects() { return shownObjects().named; }

std::shared_ptr<DisplayObject> findNamed(const std::string& name) {
  std::shared_ptr<DisplayObject> found;
  std::function<void(const std::shared_ptr<DisplayObject>&)> visit = [&](const std::shared_ptr<DisplayObject>& o) {
    if (o->removed() || !o->isVisible || o->alpha <= 0) return;
    if (o->name == name && !o->contentBounds().empty()) found = o;  // later in draw order is nearer the front
    if (o->isGroup())
      for (const auto& c : static_cast<const Group&>(*o).children()) visit(c);
  };
  visit(runtime().stageRef());
  return found;
}

// Both lists come from one walk, which keeps each "after" in step with "objects". A null state
// becomes an object, and keys of the same names are overwritten.
nlohmann::json dumpWith(nlohmann::json gameState) {
  NamedObjects shown = shownObjects();
  gameState["objects"] = std::move(shown.named);
  gameState["unnamedTexts"] = std::move(shown.unnamedTexts);
  gameState["shown"] = boxJson(runtime().shownContent());
  gameState["pictures"] = picturesInFirstUse();
  return gameState;
}

bool writeDump(const std::string& file, const nlohmann::json& dump) {
  std::ofstream f(file);
  // A text that is not UTF-8 (a hand-edited name) is written with its broken sequences replaced.
  f << dump.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  if (!f) log("ERROR: dump could not be written: " + file);
  return bool(f);
}

void setOffscreenSize(int width, int height) {
  auto& off = offscreen();
  off.release();
  // A size of zero or less becomes 1, so the surface always has a pixel.
  off.width = std::max(1, width);
  off.height = std::max(1, height);
  // The size may be set before the runtime exists; then only the surface's size is noted.
  if (hasRuntime()) runtime().setShownContent(fitScreen(off.width, off.height).shown);
}

void offscreenSize(int& width, int& height) {
  width = offscreen().width;
  height = offscreen().height;
}

FrameCounts offscreenCounts() { return offscreen().renderer ? offscreen().renderer->counts() : FrameCounts{}; }

void releaseOffscreen() { offscreen().release(); }

bool drawOffscreen() {
  auto& off = offscreen();
  if (!off.ready()) return false;
  off.renderer->drawFrame(runtime().stage(), kClearColor);
  return true;
}

bool saveScreenshot(const std::string& file) {
  // Draws afresh, so the file shows the stage as it is now, not as last drawn.
  if (!drawOffscreen()) return false;
  if (IMG_SavePNG(offscreen().surface, file.c_str()) != 0) {
    log("ERROR: screenshot could not be written: " + file);
    return false;
  }
  return true;
}

}  // namespace engine
