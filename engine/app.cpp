#include "engine/app.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();  // the sanitizer's runtime has it
#endif

#include <algorithm>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cmath>
#include <limits>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "engine/assets.h"
#include "engine/effects.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/browser.h"
#endif
#include "engine/log.h"
#include "engine/prefetch.h"
#include "engine/runtime.h"
#include "engine/script.h"
#include "engine/sdl_renderer.h"
#include "engine/services.h"
#include "engine/storage.h"
#include "engine/textfield.h"
#include "engine/window.h"

namespace engine {

// ---------------------------------------------------------------- Options

namespace {

bool parseCount(const std::string& s, long long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && out >= 0;
}

// "WxH", both from 1 to 8192.
bool parseSize(const std::string& s, int& width, int& height) {
  auto x = s.find('x');
  long long w = 0, h = 0;
  if (x == std::string::npos || !parseCount(s.substr(0, x), w) || !parseCount(s.substr(x + 1), h)) return false;
  constexpr long long kLargest = 8192;
  if (w < 1 || h < 1 || w > kLargest || h > kLargest) return false;
  width = int(w);
  height = int(h);
  return true;
}

const auto processStart = std::chrono::steady_clock::now();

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
    } else if (a == "--window") {
      o.benchInWindow = true;
    } else if (a == "--autopilot") {
      o.autopilot = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return r;
    } else if (a == "--asset-dir") {
      if (!value(o.assetDir)) return r;
    } else if (a == "--script") {
      if (!value(o.scriptFile)) return r;
    } else if (a == "--screenshot") {
      if (!value(o.screenshotFile)) return r;
    } else if (a == "--dump") {
      if (!value(o.dumpFile)) return r;
    } else if (a == "--sound-wav") {
      if (!value(o.soundWavFile)) return r;
    } else if (a == "--bench") {
      if (!value(o.benchScene)) return r;
    } else if (a == "--size") {
      if (!value(v)) return r;
      if (!parseSize(v, o.viewWidth, o.viewHeight)) {
        r.error = "--size needs WIDTHxHEIGHT in pixels, got '" + v + "'";
        return r;
      }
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
  if (!o.soundWavFile.empty() && ((!o.headless && o.benchScene.empty()) || o.benchInWindow))
    r.error = "--sound-wav needs --headless or a headless --bench";
  return r;
}

std::string usageText(const std::string& program) {
  return "Usage: " + program +
         " [options]\n"
         "  --data-dir DIR      where database.txt lives (default: your per-user data directory)\n"
         "  --asset-dir DIR     where the game's pictures, music and font are (default: found beside the program)\n"
         "  --headless          no window and no sound; a virtual 60 Hz clock\n"
         "  --frames N          run N frames, then exit (saving)\n"
         "  --seed N            seed of the random generators\n"
         "  --script FILE       input script (taps, touches, tilt, text, keys, screenshots, dumps)\n"
         "  --screenshot FILE   PNG of the last frame\n"
         "  --dump FILE         JSON of the game's state and the named objects on screen, at exit\n"
         "  --sound-wav FILE    headless: what the mixer plays, in step with the clock, as WAV at exit\n"
         "  --autopilot         the game plays itself\n"
         "  --bench SCENE       benchmark: startup, or a heavy scene (wave, spells); prints JSON lines\n"
         "  --size WxH          the benchmark's drawing size in pixels (default: a phone's 1080x1920)\n"
         "  --window            the benchmark scene is drawn in a window, at its size, instead of headless\n"
         "  --help, --version\n";
}

// ---------------------------------------------------------------- Dumps and screenshots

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
    out.unnamedTexts.push_back({{"text", text->text()}, {"alpha", a}, {"after", out.named.size()}});
  }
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
  void release() {
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
    sdl = nullptr;
    surface = nullptr;
  }
  bool ready() {
    if (renderer) return true;
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    sdl = SDL_CreateSoftwareRenderer(surface);
    if (!sdl) return false;
    renderer = std::make_unique<SdlRenderer>(sdl, surface);
    double scale = std::min(double(width) / kContentWidth, double(height) / kContentHeight);
    renderer->setView(scale, (width - scale * kContentWidth) / 2, (height - scale * kContentHeight) / 2);
    return true;
  }
};

Offscreen& offscreen() {
  static Offscreen o;
  return o;
}

constexpr Color kClearColor{0.05f, 0.04f, 0.1f, 1};

}  // namespace

namespace {
NamedObjects shownObjects() {
  NamedObjects out;
  const double unbounded = std::numeric_limits<double>::infinity();
  collectNamed(runtime().stage(), 1, Bounds{-unbounded, -unbounded, unbounded, unbounded}, out);
  return out;
}
}  // namespace

nlohmann::json dumpNamedObjects() { return shownObjects().named; }

void setOffscreenSize(int width, int height) {
  auto& off = offscreen();
  off.release();
  off.width = std::max(1, width);
  off.height = std::max(1, height);
}

double msSinceStart() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - processStart).count();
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

// A touch that ends this near where it began (content units) is also a tap.
constexpr double kTapSlop = 40;

// A page's bench draws on the page, where its frame rate is seen; a
// program's offscreen, unless it is asked to draw in a window.
#ifdef __EMSCRIPTEN__
constexpr bool kBenchOnPage = true;
#else
constexpr bool kBenchOnPage = false;
#endif

class App;
App* screenBenchApp = nullptr;  // the app whose window a bench draws in

class App {
 public:
  App(const AppOptions& options, const GameHooks& hooks) : o_(options), hooks_(hooks), rt_(options.seed) {}
  ~App();
  int run();
#ifdef __EMSCRIPTEN__
  // Starts the game once the browser has read the stored files, then runs
  // it frame by frame on the page's animation frames.
  void runInBrowser();
#endif
  // The game's state and the named objects on screen, as the dump writes them.
  nlohmann::json dump() const;
  // What comes before the game: the script, the sound (and on a page its
  // canvas), a bench. -1 when the game may start, else the exit status.
  int prepare();
  // Draws the stage in the window (or on the page's canvas).
  void drawWindow();
  // The window's drawing size in pixels.
  void drawingSize(int& width, int& height) const { window_.drawingSize(width, height); }
  FrameCounts drawnCounts() { return window_.renderer().counts(); }

 private:
  // Builds the game (and opens the window); false when there is no window.
  bool startGame();
  // One frame; false once the run is over.
  bool frame();
  bool openWindow();
#ifndef __EMSCRIPTEN__
  bool openWindowDecodingAhead();
#endif
  std::filesystem::path dataDir() const;
  void pollWindowEvents();
  void windowEvent(const SDL_WindowEvent& e);
  void loseFocus();
  void enterBackground();
  void enterForeground();
  // Clears one of the two ways of being out of sight (minimised, in the
  // background); the game resumes once, when neither holds any more.
  void comeBack(bool& outOfSight);
  void appEvent(const std::string& word);
  void waitForNextFrame();
  void runScript(long long frame, bool inputPhase);
  void mouseTouch(TouchPhase phase, double x, double y);
  void tapAt(double x, double y);
  void keyEvent(const SDL_Keysym& key, bool down);
  void writeDump(const std::string& file);
  void finish();
  // Quitting: a program ends; a page cannot close itself, so it saves and stays.
  void answerExitRequest();
#ifdef __EMSCRIPTEN__
  void pageTouch(TouchPhase phase, long browserId, double x, double y);
  int freeTouchId() const;
  void pageVisibility(bool hidden);
  // The newest device-motion reading, once per sampling interval.
  void followMotion();
  struct PageTouch {
    int id;
    double xStart, yStart;
  };
  std::map<long, PageTouch> pageTouches_;
  double lastTiltAt_ = -1e9;
  bool started_ = false;
#endif

  AppOptions o_;
  const GameHooks& hooks_;
  Runtime rt_;
  Window window_;
  bool quit_ = false;
  bool minimized_ = false;
  bool inBackground_ = false;
  double nextFrameAt_ = 0;  // ms on the performance counter
  std::vector<ScriptCommand> script_;
  size_t next_ = 0;
  bool mouseDown_ = false;
  double downX_ = 0, downY_ = 0;
  bool headless_ = false;
  long long frame_ = 0;
};

App::~App() = default;

std::filesystem::path App::dataDir() const { return dataDirOrDefault(o_.dataDir, hooks_.dirName); }

bool App::openWindow() {
  bool opened = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 &&
                window_.open(hooks_.name, loadWindowSettings(dataDir()), kContentWidth, kContentHeight);
  if (!opened) log("ERROR: no display; run with --headless");
  return opened;
}

#ifndef __EMSCRIPTEN__
bool App::openWindowDecodingAhead() {
  decodeInBackground(rt_.stage(), Pictures::shown);  // the first frame takes the pixels
  return openWindow();
}
#endif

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
    window_.toggleFullscreen();
    return;
  }
  if (auto field = focusedTextField(); field && down) {
    if (key.sym == SDLK_BACKSPACE) return field->backspace();
    if (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) return field->submit();
  }
  // A phone's back button means what Escape means on a desktop.
  std::string name = key.sym == SDLK_AC_BACK ? "escape" : SDL_GetKeyName(key.sym);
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
        if (std::hypot(e.button.x - downX_, e.button.y - downY_) < kTapSlop) rt_.dispatchTap({double(e.button.x), double(e.button.y), 1});
        break;
      case SDL_KEYDOWN:
        if (!e.key.repeat) keyEvent(e.key.keysym, true);
        break;
      case SDL_KEYUP: keyEvent(e.key.keysym, false); break;
#ifndef __EMSCRIPTEN__
      // A page types through its own text input (browser.cpp).
      case SDL_TEXTINPUT:
        if (auto field = focusedTextField()) field->type(e.text.text);
        break;
#endif
      case SDL_WINDOWEVENT: windowEvent(e.window); break;
      // The system says both that it will send the app away and that it has.
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND: enterBackground(); break;
      case SDL_APP_DIDENTERFOREGROUND: enterForeground(); break;
      case SDL_APP_TERMINATING: quit_ = true; break;
      case SDL_AUDIODEVICEREMOVED:
        if (!e.adevice.iscapture) rt_.audio().deviceLost();
        break;
      default: break;
    }
  }
}

void App::windowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
#ifndef __EMSCRIPTEN__
    // A page follows its visibility as it changes (pageVisibility), not a frame later.
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN: minimized_ = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN: comeBack(minimized_); break;
#endif
    case SDL_WINDOWEVENT_FOCUS_LOST: loseFocus(); break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: window_.measureRefresh(); break;
    default: break;
  }
}

void App::loseFocus() {
  // The button is let go of where the window can no longer see it: the touch it held ends there.
  if (mouseDown_) {
    mouseDown_ = false;
    mouseTouch(TouchPhase::cancelled, downX_, downY_);
  }
  rt_.effects().stopAll();  // nothing rings on while the player looks away
  if (hooks_.focusLost) hooks_.focusLost();
}

void App::enterBackground() {
  if (inBackground_) return;
  inBackground_ = true;
  rt_.effects().stopAll();
  if (hooks_.enterBackground) hooks_.enterBackground();
}

void App::enterForeground() { comeBack(inBackground_); }

void App::comeBack(bool& outOfSight) {
  const bool wasHidden = minimized_ || inBackground_;
  outOfSight = false;
  if (wasHidden && !minimized_ && !inBackground_) rt_.system().fireResume();
}

void App::appEvent(const std::string& word) {
  if (word == "focuslost") loseFocus();
  if (word == "background") enterBackground();
  if (word == "foreground") enterForeground();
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
      case ScriptCommand::Kind::app: appEvent(c.word); break;
      case ScriptCommand::Kind::screenshot: saveScreenshot(c.word); break;
      case ScriptCommand::Kind::dump: writeDump(c.word); break;
    }
  }
  if (!inputPhase)
    while (next_ < script_.size() && script_[next_].frame <= frame) ++next_;
}

nlohmann::json App::dump() const {
  nlohmann::json out = hooks_.dumpState ? hooks_.dumpState() : nlohmann::json::object();
  NamedObjects shown = shownObjects();
  out["objects"] = std::move(shown.named);
  out["unnamedTexts"] = std::move(shown.unnamedTexts);
  out["pictures"] = picturesInFirstUse();
  return out;
}

void App::writeDump(const std::string& file) {
  std::ofstream f(file);
  // A text that is not UTF-8 (a hand-edited name) is written with its broken sequences replaced.
  f << dump().dump(1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  if (!f) log("ERROR: dump could not be written: " + file);
}

void App::finish() {
  if (window_.isOpen()) saveWindowSettings(dataDir(), window_.settings());
  if (!o_.screenshotFile.empty()) saveScreenshot(o_.screenshotFile);
  rt_.system().fireExit();
  if (!o_.dumpFile.empty()) writeDump(o_.dumpFile);
}

// INT, TERM and HUP (a terminal's Ctrl+C, a system shutting down, a closed
// terminal) end the game through its exit, with the exit save, as closing
// the window does. The handler only notes the signal; the loop ends at the
// end of its frame.
volatile std::sig_atomic_t endSignal = 0;

void noteEndSignal(int signal) { endSignal = signal; }

void catchEndSignals() {
  struct sigaction action {};
  action.sa_handler = noteEndSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

double performanceMs() { return double(SDL_GetPerformanceCounter()) * 1000.0 / double(SDL_GetPerformanceFrequency()); }

// While nothing is shown (minimised, or in the background) the loop sleeps
// until an event comes, or ten times a second to keep the clock's work going.
// Otherwise each frame keeps to the window's period. With vsync the display
// paces the frames and the timer only holds back a driver that claims vsync
// but does not wait: it aims a tenth short of the period, so a refresh rate
// rounded down (59 for 59.94 Hz) never makes a frame miss its vsync.
void App::waitForNextFrame() {
  constexpr int kIdleWaitMs = 100;
  if (minimized_ || inBackground_) {
    SDL_WaitEventTimeout(nullptr, kIdleWaitMs);
    nextFrameAt_ = performanceMs();
    return;
  }
  const double period = window_.framePeriodMs();
  const double now = performanceMs();
  nextFrameAt_ += window_.vsync() ? 0.9 * period : period;
  if (nextFrameAt_ < now - period) nextFrameAt_ = now;  // far behind: no rush of frames to catch up
  if (nextFrameAt_ > now) SDL_Delay(Uint32(nextFrameAt_ - now));
}

int App::prepare() {
  if (!o_.scriptFile.empty()) {
    std::ifstream in(o_.scriptFile);
    std::error_code ec;
    if (!in || std::filesystem::is_directory(o_.scriptFile, ec)) {
      std::fprintf(stderr, "%s: cannot read (not a file)\n", o_.scriptFile.c_str());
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
  const bool bench = !o_.benchScene.empty();
#ifdef __EMSCRIPTEN__
  // The save comes from the browser's storage while the canvas opens.
  if (!bench) browser::mountStorage(dataDir());
#endif
  const bool benchOnScreen = bench && (kBenchOnPage || o_.benchInWindow);
  headless_ = o_.headless || (bench && !benchOnScreen);
  if (headless_ || bench) rt_.useVirtualClock(true);  // a bench plays the same frames on any machine
  if (headless_) rt_.system().setHasAccelerometer(true);  // scripts may send tilt samples
  // A page's canvas opens now, as does a bench's window; a desktop game's
  // window opens while the game's first pictures decode (startGame).
  if (!headless_ && (kBenchOnPage || benchOnScreen) && !openWindow()) return 1;
  if (benchOnScreen) screenBenchApp = this;
  // A window's (or a page's) sound opens after its first frame, which it
  // would only hold up: by a tenth of a second on a desktop without a sound
  // device, by half that in a browser.
  if (headless_ || bench) rt_.audio().open(headless_, o_.soundWavFile);
  if (!o_.benchScene.empty()) {
    if (!hooks_.bench) return 2;
    return hooks_.bench(o_.benchScene, o_);
  }
  return -1;
}

bool App::startGame() {
  if (hooks_.start) hooks_.start(o_);
#ifndef __EMSCRIPTEN__
  // The window takes a while to open: the first frame's pictures are
  // decoded meanwhile.
  if (!headless_ && !openWindowDecodingAhead()) {
    if (hooks_.stop) hooks_.stop();
    return false;
  }
#endif
  nextFrameAt_ = performanceMs();
  return true;
}

bool App::frame() {
  ++frame_;
  if (headless_) rt_.advanceClock(kFrameMs);
  rt_.startFrame();
  if (!headless_) pollWindowEvents();
#ifdef __EMSCRIPTEN__
  followMotion();
#endif
  rt_.audio().keepPace(rt_.now());
  runScript(frame_, true);
  if (o_.autopilot && hooks_.autopilot) hooks_.autopilot();
  rt_.step();
  rt_.audio().update(rt_.now());
  rt_.ads().update(rt_.now());
  if (!headless_ && !minimized_ && !inBackground_) drawWindow();
  if (frame_ == 1 && !headless_) {
    log("First frame shown " + std::to_string(std::lround(msSinceStart())) + " ms after the start");
#ifndef __EMSCRIPTEN__
    decodeInBackground(rt_.stage(), Pictures::covered);
#endif
    rt_.audio().open(false);
  }
  runScript(frame_, false);
  rt_.flush();
  if (rt_.system().exitRequested()) answerExitRequest();
  if (endSignal) {
    log("Ending on signal " + std::to_string(int(endSignal)));
    quit_ = true;
  }
  return !quit_ && (o_.frames < 0 || frame_ < o_.frames);
}

void App::drawWindow() {
  window_.renderer().drawFrame(rt_.stage(), kClearColor);
  window_.present();
}

void App::answerExitRequest() {
#ifdef __EMSCRIPTEN__
  rt_.system().cancelExitRequest();
  if (hooks_.enterBackground) hooks_.enterBackground();
#else
  quit_ = true;
#endif
}

int App::run() {
  if (int status = prepare(); status >= 0) return status;
  if (!startGame()) return 1;
  while (frame())
    if (!headless_) waitForNextFrame();
  finish();
  if (hooks_.stop) hooks_.stop();
  return 0;
}

#ifdef __EMSCRIPTEN__

void App::runInBrowser() {
  browser::listen({[this](TouchPhase phase, long id, double x, double y) { pageTouch(phase, id, x, y); },
                   [this](bool hidden) { pageVisibility(hidden); }});
  browser::runFrames([this] {
    if (!started_) {
      if (!browser::storageReady()) return true;  // the game starts with the stored save, never without it
      started_ = true;
      startGame();
      browser::tellGameStarted();
    }
    return frame();
  });
}

void App::pageTouch(TouchPhase phase, long browserId, double x, double y) {
  if (!started_) return;
  if (phase == TouchPhase::began) {
    pageTouches_[browserId] = {freeTouchId(), x, y};
  }
  auto it = pageTouches_.find(browserId);
  if (it == pageTouches_.end()) return;
  const PageTouch t = it->second;
  rt_.dispatchTouch({phase, t.id, x, y, t.xStart, t.yStart});
  if (phase != TouchPhase::ended && phase != TouchPhase::cancelled) return;
  pageTouches_.erase(browserId);
  if (phase == TouchPhase::ended && std::hypot(x - t.xStart, y - t.yStart) < kTapSlop) rt_.dispatchTap({x, y, 1});
  browser::raiseKeyboardIfWanted();
}

// Each finger gets the smallest id no other touch holds (the mouse holds 0 while pressed).
int App::freeTouchId() const {
  for (int id = mouseDown_ ? 1 : 0;; ++id) {
    bool taken = std::any_of(pageTouches_.begin(), pageTouches_.end(), [id](const auto& t) { return t.second.id == id; });
    if (!taken) return id;
  }
}

void App::pageVisibility(bool hidden) {
  if (!started_) return;
  if (hidden) {
    loseFocus();
    enterBackground();
  } else {
    enterForeground();
  }
  rt_.audio().setPaused(hidden);
}

void App::followMotion() {
  auto& sys = rt_.system();
  if (!sys.hasAccelerometer() && browser::hasMotionSensor()) sys.setHasAccelerometer(true);
  auto gx = browser::newestTilt();
  double interval = sys.accelerometerInterval();
  if (!gx || interval <= 0 || rt_.now() - lastTiltAt_ < interval) return;
  lastTiltAt_ = rt_.now();
  sys.tiltSample(*gx);
}

App* pageApp = nullptr;

#endif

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

namespace {

// The program's own path, also when it was started by name through PATH.
std::filesystem::path programPath(const std::string& argv0) {
  char* base = SDL_GetBasePath();
  if (!base) return argv0;
  std::filesystem::path path = std::filesystem::path(base) / std::filesystem::path(argv0).filename();
  SDL_free(base);
  return path;
}

// The directory the player named (the option, else the environment
// variable), when it holds the game's assets; else the one beside the program.
std::filesystem::path chooseAssetRoot(const AppOptions& o, const GameHooks& hooks, const std::string& argv0) {
  std::string named = o.assetDir;
  const char* env = hooks.assetDirVariable.empty() ? nullptr : std::getenv(hooks.assetDirVariable.c_str());
  if (named.empty() && env) named = env;
  if (!named.empty()) {
    if (holdsAssets(named)) return named;
    log("ERROR: no game assets in " + named + " (it has no images directory); using those beside the program");
  }
  return findAssetRoot(programPath(argv0), hooks.dirName, hooks.installedAssetDir);
}

}  // namespace

namespace {

// Without --seed every start draws its own sequence, so that players do not
// all open the same prizes; the log names it, so that a run can be repeated.
// A bench keeps seed 0: its scene is the same in every run.
void chooseSeed(AppOptions& o) {
  if (o.seeded || !o.benchScene.empty()) return;
  std::random_device device;
  o.seed = (uint64_t(device()) << 32 | device()) ^ uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  o.seed &= uint64_t(std::numeric_limits<long long>::max());  // what --seed takes back
  log("Random seed " + std::to_string(o.seed) + " (--seed " + std::to_string(o.seed) + " repeats this run)");
}

}  // namespace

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
  chooseSeed(parsed.options);
  if (parsed.options.headless) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the game's own, below, cover more signals
  catchEndSignals();
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // On Android the loop goes on pumping events in the background, so that it
  // sees the background events itself (and saves) instead of being frozen
  // first; and the back button comes to the game instead of closing it.
  SDL_SetHint(SDL_HINT_ANDROID_BLOCK_ON_PAUSE, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
#ifdef __EMSCRIPTEN__
  // A page takes its touches itself (browser.cpp): none comes again as the mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
#endif
  if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "SDL could not start: %s\n", SDL_GetError());
    return 1;
  }
  IMG_Init(IMG_INIT_PNG);
  setAssetRoot(chooseAssetRoot(parsed.options, hooks, program));
#ifdef __EMSCRIPTEN__
  // The app lives as long as the page; its frames never return here.
  pageApp = new App(parsed.options, hooks);
  if (int status = pageApp->prepare(); status >= 0) return status;
  pageApp->runInBrowser();
  return 0;
#else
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
#endif
}

bool benchDrawsOnScreen() { return screenBenchApp != nullptr; }

double heapInUseMiB() {
#ifdef __EMSCRIPTEN__
  struct mallinfo m = mallinfo();
  return (double(m.uordblks) + double(m.hblkhd)) / 1048576.0;
#elif defined(__SANITIZE_ADDRESS__)
  return double(__sanitizer_get_current_allocated_bytes()) / 1048576.0;  // the sanitizer's own allocator
#else
  struct mallinfo2 m = mallinfo2();
  return (double(m.uordblks) + double(m.hblkhd)) / 1048576.0;
#endif
}

double threadCpuMs() {
  timespec t{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

void runBenchFrames(int frames, std::function<void(int frame)> step, std::function<void(const BenchTimes&)> done) {
#ifdef __EMSCRIPTEN__
  struct Run {
    int next = 0;
    double lastStart = 0;
    BenchTimes times;
  };
  auto run = std::make_shared<Run>();
  emscripten_get_canvas_element_size("#canvas", &run->times.width, &run->times.height);
  browser::runFrames([run, frames, step = std::move(step), done = std::move(done)] {
    if (run->next >= frames) {
      done(run->times);
      return false;
    }
    double start = emscripten_get_now();
    if (run->next > 0) run->times.frameMs.push_back(start - run->lastStart);
    run->lastStart = start;
    step(run->next++);
    double drawStart = emscripten_get_now();
    screenBenchApp->drawWindow();
    run->times.drawMs.push_back(emscripten_get_now() - drawStart);
    run->times.counts.push_back(screenBenchApp->drawnCounts());
    return true;
  });
#else
  BenchTimes times;
  if (screenBenchApp) {
    screenBenchApp->drawingSize(times.width, times.height);
  } else {
    times.width = offscreen().width;
    times.height = offscreen().height;
  }
  double lastStart = 0;
  for (int i = 0; i < frames; ++i) {
    if (screenBenchApp) {
      SDL_PumpEvents();  // the window stays alive to the desktop
      double start = performanceMs();
      if (i > 0) times.frameMs.push_back(start - lastStart);
      lastStart = start;
    }
    step(i);
    double drawStart = threadCpuMs();
    screenBenchApp ? screenBenchApp->drawWindow() : void(drawOffscreen());
    times.drawMs.push_back(threadCpuMs() - drawStart);
    times.counts.push_back(screenBenchApp         ? screenBenchApp->drawnCounts()
                           : offscreen().renderer ? offscreen().renderer->counts()
                                                  : FrameCounts{});
  }
  done(times);
#endif
}

}  // namespace engine

#ifdef __EMSCRIPTEN__
// The page's kzDump(): the same JSON as --dump, for tests in the browser.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kz_dump() {
  static std::string text;
  text = engine::pageApp ? engine::pageApp->dump().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) : "{}";
  return text.c_str();
}
#endif
