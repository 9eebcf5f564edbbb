#include "engine/app.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <charconv>
#include <cmath>
#include <map>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/assets.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/script.h"
#include "engine/sdl_renderer.h"
#include "engine/services.h"
#include "engine/textfield.h"

namespace engine {

// ---------------------------------------------------------------- Options

namespace {

bool parseCount(const std::string& s, long long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && out >= 0;
}

}  // namespace

OptionParse parseOptions(const std::vector<std::string>& args) {
  OptionParse r;
  auto& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      // The next word is this option's value, unless it is another option.
      if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) {
        r.error = "option " + a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--autopilot") {
      o.autopilot = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return r;
    } else if (a == "--script") {
      if (!value(o.scriptFile)) return r;
    } else if (a == "--screenshot") {
      if (!value(o.screenshotFile)) return r;
    } else if (a == "--dump") {
      if (!value(o.dumpFile)) return r;
    } else if (a == "--bench") {
      if (!value(o.benchScene)) return r;
    } else if (a == "--frames") {
      if (!value(v)) return r;
      if (!parseCount(v, o.frames) || o.frames < 1) {
        r.error = "--frames needs a whole number of 1 or more, got '" + v + "'";
        return r;
      }
    } else if (a == "--seed") {
      if (!value(v)) return r;
      long long s = 0;
      if (!parseCount(v, s)) {
        r.error = "--seed needs a whole number of 0 or more, got '" + v + "'";
        return r;
      }
      o.seed = uint64_t(s);
      o.seeded = true;
    } else {
      r.error = "unknown option '" + a + "'";
      return r;
    }
  }
  return r;
}

std::string usageText(const std::string& program) {
  return "Usage: " + program +
         " [options]\n"
         "  --data-dir DIR      where database.txt lives (default: your per-user data directory)\n"
         "  --headless          no window and no sound; a virtual 60 Hz clock\n"
         "  --frames N          run N frames, then exit (saving)\n"
         "  --seed N            seed of the random generators\n"
         "  --script FILE       input script (taps, touches, tilt, text, keys, screenshots, dumps)\n"
         "  --screenshot FILE   PNG of the last frame\n"
         "  --dump FILE         JSON of the game's state and the named objects on screen, at exit\n"
         "  --autopilot         the game plays itself\n"
         "  --bench SCENE       headless benchmark of a heavy scene; prints one JSON line\n"
         "  --help, --version\n";
}

// ---------------------------------------------------------------- Dumps and screenshots

namespace {

void collectNamed(const DisplayObject& o, double parentAlpha, nlohmann::json& out) {
  if (o.removed() || !o.isVisible || o.alpha <= 0) return;
  double a = parentAlpha * std::min(1.0, o.alpha);
  if (!o.name.empty()) {
    Bounds b = o.contentBounds();
    nlohmann::json entry{{"name", o.name}, {"alpha", a}};
    if (!b.empty()) {
      entry["x"] = (b.xMin + b.xMax) / 2;
      entry["y"] = (b.yMin + b.yMax) / 2;
      entry["xMin"] = b.xMin;
      entry["yMin"] = b.yMin;
      entry["width"] = b.width();
      entry["height"] = b.height();
    }
    if (auto* text = dynamic_cast<const Text*>(&o)) entry["text"] = text->text();
    out.push_back(std::move(entry));
  }
  if (o.isGroup())
    for (const auto& c : static_cast<const Group&>(o).children()) collectNamed(*c, a, out);
}

struct Offscreen {
  int width = kContentWidth;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<SdlRenderer> renderer;
  ~Offscreen() { release(); }
  void release() {
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
    sdl = nullptr;
    surface = nullptr;
  }
  bool ready() {
    if (renderer) return true;
    int height = int(std::lround(double(width) * kContentHeight / kContentWidth));
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    sdl = SDL_CreateSoftwareRenderer(surface);
    if (!sdl) return false;
    renderer = std::make_unique<SdlRenderer>(sdl);
    renderer->setView(double(width) / kContentWidth, 0, 0);
    return true;
  }
};

Offscreen& offscreen() {
  static Offscreen o;
  return o;
}

constexpr Color kClearColor{0.05f, 0.04f, 0.1f, 1};

}  // namespace

nlohmann::json dumpNamedObjects() {
  nlohmann::json out = nlohmann::json::array();
  collectNamed(runtime().stage(), 1, out);
  return out;
}

void setOffscreenWidth(int pixels) {
  auto& off = offscreen();
  off.release();
  off.width = std::max(1, pixels);
}

bool drawOffscreen() {
  auto& off = offscreen();
  if (!off.ready()) return false;
  off.renderer->drawFrame(runtime().stage(), kClearColor);
  return true;
}

bool saveScreenshot(const std::string& file) {
  if (!drawOffscreen()) return false;
  if (IMG_SavePNG(offscreen().surface, file.c_str()) != 0) {
    log("ERROR: screenshot could not be written: " + file);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- The loop

namespace {

class App {
 public:
  App(const AppOptions& options, const GameHooks& hooks) : o_(options), hooks_(hooks), rt_(options.seed) {}
  ~App();
  int run();

 private:
  bool openWindow();
  void pollWindowEvents();
  void runScript(long long frame, bool inputPhase);
  void mouseTouch(TouchPhase phase, double x, double y);
  void tapAt(double x, double y);
  void keyEvent(const SDL_Keysym& key, bool down);
  void writeDump(const std::string& file);
  void finish();

  AppOptions o_;
  const GameHooks& hooks_;
  Runtime rt_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<SdlRenderer> renderer_;
  bool vsync_ = false;
  bool quit_ = false;
  bool minimized_ = false;
  std::vector<ScriptCommand> script_;
  size_t next_ = 0;
  bool mouseDown_ = false;
  double downX_ = 0, downY_ = 0;
};

App::~App() {
  renderer_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (window_) SDL_DestroyWindow(window_);
}

bool App::openWindow() {
  SDL_DisplayMode mode;
  int w = 540, h = 960;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    double scale = std::min(0.9 * mode.w / kContentWidth, 0.85 * mode.h / kContentHeight);
    w = std::max(270, int(kContentWidth * scale));
    h = std::max(480, int(kContentHeight * scale));
  }
  window_ = SDL_CreateWindow(hooks_.name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    log(std::string("ERROR: no window: ") + SDL_GetError());
    return false;
  }
  sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, 0);
  if (!sdl_) {
    log(std::string("ERROR: no renderer: ") + SDL_GetError());
    return false;
  }
  SDL_RendererInfo info;
  vsync_ = SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
  SDL_RenderSetLogicalSize(sdl_, kContentWidth, kContentHeight);
  renderer_ = std::make_unique<SdlRenderer>(sdl_);
  return true;
}

void App::mouseTouch(TouchPhase phase, double x, double y) {
  rt_.dispatchTouch({phase, 0, x, y, downX_, downY_});
}

void App::tapAt(double x, double y) {
  downX_ = x;
  downY_ = y;
  mouseTouch(TouchPhase::began, x, y);
  mouseTouch(TouchPhase::ended, x, y);
  rt_.dispatchTap({x, y, 1});
}

void App::keyEvent(const SDL_Keysym& key, bool down) {
  if (down && (key.sym == SDLK_F11 || (key.sym == SDLK_RETURN && (key.mod & KMOD_ALT)))) {
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  if (auto field = focusedTextField(); field && down) {
    if (key.sym == SDLK_BACKSPACE) return field->backspace();
    if (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) return field->submit();
  }
  std::string name = SDL_GetKeyName(key.sym);
  for (auto& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
  rt_.dispatchKey(name, down);
}

void App::pollWindowEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: quit_ = true; break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        mouseDown_ = true;
        downX_ = e.button.x;
        downY_ = e.button.y;
        mouseTouch(TouchPhase::began, e.button.x, e.button.y);
        break;
      case SDL_MOUSEMOTION:
        if (mouseDown_) mouseTouch(TouchPhase::moved, e.motion.x, e.motion.y);
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        mouseTouch(TouchPhase::ended, e.button.x, e.button.y);
        if (std::hypot(e.button.x - downX_, e.button.y - downY_) < 40) rt_.dispatchTap({double(e.button.x), double(e.button.y), 1});
        break;
      case SDL_KEYDOWN:
        if (!e.key.repeat) keyEvent(e.key.keysym, true);
        break;
      case SDL_KEYUP: keyEvent(e.key.keysym, false); break;
      case SDL_TEXTINPUT:
        if (auto field = focusedTextField()) field->type(e.text.text);
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) minimized_ = true;
        if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) {
          if (minimized_) rt_.system().fireResume();
          minimized_ = false;
        }
        break;
      default: break;
    }
  }
}

void App::runScript(long long frame, bool inputPhase) {
  for (size_t i = next_; i < script_.size() && script_[i].frame == frame; ++i) {
    const ScriptCommand& c = script_[i];
    bool output = c.kind == ScriptCommand::Kind::screenshot || c.kind == ScriptCommand::Kind::dump;
    if (output == inputPhase) continue;
    switch (c.kind) {
      case ScriptCommand::Kind::tapAt: tapAt(c.x, c.y); break;
      case ScriptCommand::Kind::tapNamed: {
        auto target = findNamed(c.word);
        if (!target) {
          log("script line " + std::to_string(c.line) + ": nothing named " + c.word + " to tap");
          break;
        }
        Bounds b = target->contentBounds();
        tapAt((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
        break;
      }
      case ScriptCommand::Kind::touch: {
        static const std::map<std::string, TouchPhase> phases{{"began", TouchPhase::began},
                                                              {"moved", TouchPhase::moved},
                                                              {"ended", TouchPhase::ended},
                                                              {"cancelled", TouchPhase::cancelled}};
        TouchPhase p = phases.at(c.word);
        if (p == TouchPhase::began) {
          downX_ = c.x;
          downY_ = c.y;
        }
        rt_.dispatchTouch({p, c.touchId, c.x, c.y, downX_, downY_});
        break;
      }
      case ScriptCommand::Kind::tilt: rt_.system().tiltSample(c.value); break;
      case ScriptCommand::Kind::text:
        if (auto field = focusedTextField()) field->type(c.word);
        break;
      case ScriptCommand::Kind::key:
        if (auto field = focusedTextField(); field && c.word != "escape") {
          c.word == "return" ? field->submit() : field->backspace();
        } else {
          rt_.dispatchKey(c.word, true);
          rt_.dispatchKey(c.word, false);
        }
        break;
      case ScriptCommand::Kind::screenshot: saveScreenshot(c.word); break;
      case ScriptCommand::Kind::dump: writeDump(c.word); break;
    }
  }
  if (!inputPhase)
    while (next_ < script_.size() && script_[next_].frame <= frame) ++next_;
}

void App::writeDump(const std::string& file) {
  nlohmann::json out = hooks_.dumpState ? hooks_.dumpState() : nlohmann::json::object();
  out["objects"] = dumpNamedObjects();
  std::ofstream f(file);
  f << out.dump(1) << "\n";
  if (!f) log("ERROR: dump could not be written: " + file);
}

void App::finish() {
  if (!o_.screenshotFile.empty()) saveScreenshot(o_.screenshotFile);
  rt_.system().fireExit();
  if (!o_.dumpFile.empty()) writeDump(o_.dumpFile);
}

int App::run() {
  if (!o_.scriptFile.empty()) {
    std::ifstream in(o_.scriptFile);
    if (!in) {
      std::fprintf(stderr, "%s: cannot read\n", o_.scriptFile.c_str());
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = parseScript(text.str());
    if (!parsed.ok()) {
      std::fprintf(stderr, "%s: %s\n", o_.scriptFile.c_str(), parsed.error.c_str());
      return 2;
    }
    script_ = std::move(parsed.commands);
  }
  bool headless = o_.headless || !o_.benchScene.empty();
  if (headless) {
    rt_.useVirtualClock(true);
    rt_.system().setHasAccelerometer(true);  // scripts may send tilt samples
  } else if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !openWindow()) {
    log("ERROR: no display; run with --headless");
    return 1;
  }
  rt_.audio().open(headless);
  if (!o_.benchScene.empty()) {
    if (!hooks_.bench) return 2;
    return hooks_.bench(o_.benchScene, o_);
  }
  if (hooks_.start) hooks_.start(o_);
  uint64_t lastTicks = SDL_GetTicks64();
  for (long long frame = 1; !quit_ && (o_.frames < 0 || frame <= o_.frames); ++frame) {
    if (headless) rt_.advanceClock(kFrameMs);
    double frameMs = headless ? kFrameMs : double(SDL_GetTicks64() - lastTicks);
    lastTicks = SDL_GetTicks64();
    if (!headless) pollWindowEvents();
    runScript(frame, true);
    if (o_.autopilot && hooks_.autopilot) hooks_.autopilot();
    rt_.step(frameMs);
    rt_.audio().update(rt_.now());
    rt_.ads().update(rt_.now());
    if (!headless && !minimized_) {
      renderer_->drawFrame(rt_.stage(), kClearColor);
      SDL_RenderPresent(sdl_);
    }
    runScript(frame, false);
    rt_.flush();
    if (rt_.system().exitRequested()) quit_ = true;
    if (!headless && (!vsync_ || minimized_)) {
      uint64_t spent = SDL_GetTicks64() - lastTicks;
      double target = minimized_ ? 100 : kFrameMs;
      if (spent < target) SDL_Delay(Uint32(target - double(spent)));
    }
  }
  finish();
  if (hooks_.stop) hooks_.stop();
  return 0;
}

}  // namespace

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

int runApp(int argc, char** argv, const GameHooks& hooks) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = parseOptions(args);
  std::string program = argc > 0 ? argv[0] : "game";
  if (!parsed.ok()) {
    std::fprintf(stderr, "%s: %s\n%s", program.c_str(), parsed.error.c_str(), usageText(program).c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::printf("%s", usageText(program).c_str());
    return 0;
  }
  if (parsed.options.version) {
    std::printf("%s %s\n", hooks.name.c_str(), hooks.version.c_str());
    return 0;
  }
  if (parsed.options.headless) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "SDL could not start: %s\n", SDL_GetError());
    return 1;
  }
  IMG_Init(IMG_INIT_PNG);
  setAssetRoot(findAssetRoot(argc > 0 ? argv[0] : "."));
  int status;
  {
    App app(parsed.options, hooks);
    status = app.run();
  }
  releaseAssets();
  offscreen().release();
  TTF_Quit();
  IMG_Quit();
  SDL_Quit();
  return status;
}

}  // namespace engine
