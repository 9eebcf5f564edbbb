#include "engine/loop.h"

#include <SDL.h>

#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#ifdef __EMSCRIPTEN__
#include "engine/browser.h"
#endif
#include "engine/bench_timing.h"
#include "engine/effects.h"
#include "engine/inspect.h"
#include "engine/log.h"
#include "engine/prefetch.h"
#include "engine/recording.h"
#include "engine/replay.h"
#include "engine/runtime.h"
#include "engine/script.h"
#include "engine/sdl_renderer.h"
#include "engine/services.h"
#include "engine/storage.h"
#include "engine/textfield.h"
#include "engine/window.h"

namespace engine {

namespace {

// A page's game lives on the page's animation frames, in a canvas that
// opens with the page; it cannot close itself. A page's bench draws on the
// page, where its frame rate is seen; a program's offscreen, unless it is
// asked to draw in a window.
#ifdef __EMSCRIPTEN__
constexpr bool kOnPage = true;
#else
constexpr bool kOnPage = false;
#endif

volatile std::sig_atomic_t endSignal = 0;

// The handler only notes the signal; the loop ends at the end of its frame.
void noteEndSignal(int signal) { endSignal = signal; }

class App {
 public:
  App(const AppOptions& options, const GameHooks& hooks) : o_(options), hooks_(hooks), rt_(options.seed) {}
  int run();
#ifdef __EMSCRIPTEN__
  // Starts the game once the browser has read the stored files, then runs
  // it frame by frame on the page's animation frames.
  void runInBrowser();
#endif
  // What comes before the game: the script or the replay, the sound (and
  // on a page its canvas), a bench. -1 when the game may start, else the
  // exit status.
  int prepare();
  // Lets go of the game and of what the run made for itself.
  void stop();

 private:
  // The game's state and the named objects on screen, as the dump writes them.
  nlohmann::json dump() const;
  // Draws the stage in the window (or on the page's canvas).
  void drawWindow();
  // Builds the game (and opens the window); false when there is no window.
  bool startGame();
  // One frame; false once the run is over.
  bool frame();
  bool openWindow();
  bool openWindowDecodingAhead();
  std::filesystem::path dataDir() const;
  void pollWindowEvents();
  void windowEvent(const SDL_WindowEvent& e);
  void loseFocus();
  void enterBackground();
  void enterForeground();
  // Clears one of the two ways of being out of sight (minimised, in the
  // background); the game resumes once, when neither holds any more.
  void comeBack(bool& outOfSight);
  // What the window or the system tells the app (the script's app words),
  // noted in a recording once it is handled.
  void appEvent(const std::string& word);
  void waitForNextFrame();
  int readScript();
  int readReplay();
  bool startRecording();
  // A frame's step, where the script or the recording sets it, before the clock moves.
  void takeStep(long long frame);
  void runScript(long long frame, bool inputPhase);
  void scriptTouch(const ScriptCommand& c);
  void mouseTouch(TouchPhase phase, double x, double y);
  void mouseWheel(const SDL_MouseWheelEvent& e);
  void tapAt(double x, double y);
  void keyEvent(const SDL_Keysym& key, bool down);
  void finish();
  // Notes whether an asked-for screenshot or dump was written; one that was
  // not makes the run end with a failing status.
  void noteWritten(bool written);
  // Quitting: a program ends; a page cannot close itself, so it saves and stays.
  void answerExitRequest();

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
  std::map<int, std::pair<double, double>> touchStarts_;  // where each script touch id last began
  bool replaying_ = false;
  std::filesystem::path ownDataDir_;  // a replay's own directory, removed as it ends
  bool virtualClock_ = false;
  double stepMs_ = kFrameMs;  // the virtual clock's step
  Recording recording_;
  bool mouseDown_ = false;
  double downX_ = 0, downY_ = 0;
  double pointerX_ = 0, pointerY_ = 0;  // where the mouse last was, in content coordinates
  bool headless_ = false;
  bool outputLost_ = false;
  long long frame_ = 0;
};

std::filesystem::path App::dataDir() const { return dataDirOrDefault(o_.dataDir, hooks_.dirName); }

bool App::openWindow() {
  bool opened = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 &&
                window_.open(hooks_.name, loadWindowSettings(dataDir()), kContentWidth, kContentHeight);
  if (!opened) log("ERROR: no display; run with --headless");
  return opened;
}

bool App::openWindowDecodingAhead() {
  decodeInBackground(rt_.stage(), Pictures::shown);  // the first frame takes the pixels
  return openWindow();
}

void App::mouseTouch(TouchPhase phase, double x, double y) {
  rt_.dispatchTouch({phase, 0, x, y, downX_, downY_});
}

void App::mouseWheel(const SDL_MouseWheelEvent& e) {
  // While the button holds a drag, the wheel leaves what it drags alone.
  if (mouseDown_) return;
  const double flip = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
  rt_.dispatchWheel({pointerX_, pointerY_, flip * e.preciseX, flip * e.preciseY});
}

void App::tapAt(double x, double y) {
  downX_ = x;
  downY_ = y;
  mouseTouch(TouchPhase::began, x, y);
  mouseTouch(TouchPhase::ended, x, y);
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
    if (replaying_ && e.type != SDL_QUIT) continue;  // a replay plays the recorded input alone
    switch (e.type) {
      case SDL_QUIT: quit_ = true; break;
      case SDL_MOUSEBUTTONDOWN: {
        if (e.button.button != SDL_BUTTON_LEFT) break;
        mouseDown_ = true;
        const Vec2 at = window_.toContent(e.button.x, e.button.y);
        downX_ = at.x;
        downY_ = at.y;
        mouseTouch(TouchPhase::began, at.x, at.y);
        break;
      }
      case SDL_MOUSEMOTION: {
        const Vec2 at = window_.toContent(e.motion.x, e.motion.y);
        pointerX_ = at.x;
        pointerY_ = at.y;
        if (mouseDown_) mouseTouch(TouchPhase::moved, at.x, at.y);
        break;
      }
      case SDL_MOUSEWHEEL: mouseWheel(e.wheel); break;
      case SDL_MOUSEBUTTONUP: {
        if (e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        const Vec2 at = window_.toContent(e.button.x, e.button.y);
        mouseTouch(TouchPhase::ended, at.x, at.y);
        break;
      }
      case SDL_KEYDOWN:
        if (!e.key.repeat) keyEvent(e.key.keysym, true);
        break;
      case SDL_KEYUP: keyEvent(e.key.keysym, false); break;
      case SDL_TEXTINPUT:
        if (kOnPage) break;  // a page types through its own text input (browser.cpp)
        if (auto field = focusedTextField()) field->type(e.text.text);
        break;
      case SDL_WINDOWEVENT: windowEvent(e.window); break;
      // The system says both that it will send the app away and that it has.
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND: appEvent("background"); break;
      case SDL_APP_DIDENTERFOREGROUND: appEvent("foreground"); break;
      case SDL_APP_TERMINATING: quit_ = true; break;
      case SDL_AUDIODEVICEREMOVED:
        if (!e.adevice.iscapture) rt_.audio().deviceLost();
        break;
      default: break;
    }
  }
}

void App::windowEvent(const SDL_WindowEvent& e) {
  // A page follows its visibility as it changes (runInBrowser), not a frame later.
  const bool followsVisibility = !kOnPage;
  switch (e.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      if (followsVisibility) appEvent("hidden");
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
      if (followsVisibility) appEvent("shown");
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST: appEvent("focuslost"); break;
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
  if (word == "hidden") minimized_ = true;
  if (word == "shown") comeBack(minimized_);
  noteApp(word.c_str());
}

void App::takeStep(long long frame) {
  for (size_t i = next_; i < script_.size() && script_[i].frame == frame; ++i)
    if (script_[i].kind == ScriptCommand::Kind::step) stepMs_ = script_[i].value;
}

void App::scriptTouch(const ScriptCommand& c) {
  static const std::map<std::string, TouchPhase> phases{{"began", TouchPhase::began},
                                                        {"moved", TouchPhase::moved},
                                                        {"ended", TouchPhase::ended},
                                                        {"cancelled", TouchPhase::cancelled}};
  TouchPhase p = phases.at(c.word);
  auto& began = touchStarts_[c.touchId];
  if (p == TouchPhase::began) began = {c.x, c.y};
  const auto [xStart, yStart] = c.startGiven ? std::pair{c.xStart, c.yStart} : began;
  rt_.dispatchTouch({p, c.touchId, c.x, c.y, xStart, yStart});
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
      case ScriptCommand::Kind::touch: scriptTouch(c); break;
      case ScriptCommand::Kind::wheel: rt_.dispatchWheel({c.x, c.y, c.across, c.value}); break;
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
      case ScriptCommand::Kind::keyDown:
      case ScriptCommand::Kind::keyUp: rt_.dispatchKey(c.word, c.kind == ScriptCommand::Kind::keyDown); break;
      case ScriptCommand::Kind::step: break;  // taken before the clock moves
      case ScriptCommand::Kind::screen: setOffscreenSize(int(c.x), int(c.y)); break;
      case ScriptCommand::Kind::app: appEvent(c.word); break;
      case ScriptCommand::Kind::screenshot: noteWritten(saveScreenshot(c.word)); break;
      case ScriptCommand::Kind::dump: noteWritten(writeDump(c.word, dump())); break;
    }
  }
  if (!inputPhase)
    while (next_ < script_.size() && script_[next_].frame <= frame) ++next_;
}

nlohmann::json App::dump() const { return dumpWith(hooks_.dumpState ? hooks_.dumpState() : nlohmann::json::object()); }

void App::finish() {
  recording_.finish();
  if (replaying_) log("Replayed " + o_.replayFile + " to frame " + std::to_string(frame_));
  if (window_.isOpen()) saveWindowSettings(dataDir(), window_.settings());
  if (!o_.screenshotFile.empty()) noteWritten(saveScreenshot(o_.screenshotFile));
  rt_.system().fireExit();
  if (!o_.dumpFile.empty()) noteWritten(writeDump(o_.dumpFile, dump()));
}

void App::noteWritten(bool written) { outputLost_ = outputLost_ || !written; }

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

int App::readScript() {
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
  return -1;
}

// The recorded run's own save, seed and way of playing, in a directory of
// its own (a fresh one, or an empty --data-dir): never the player's save.
int App::readReplay() {
  const std::string& file = o_.replayFile;
  auto refuse = [&](const std::string& why) {
    log("ERROR: replay " + file + ": " + why);
    std::error_code ec;
    if (!ownDataDir_.empty()) std::filesystem::remove_all(ownDataDir_, ec);
    return 2;
  };
  ReplayRead read = engine::readReplay(file);
  if (!read.ok()) return refuse(read.error);
  Replay& r = read.replay;
  if (r.frames < 1) return refuse("it holds no frames");
  if (r.start.version != hooks_.version) {
    const std::string made = "made by version " + r.start.version + ", this is version " + hooks_.version;
    if (!o_.anyVersion) return refuse(made + "; not played (--any-version plays it anyway)");
    log("WARNING: replay " + file + " was " + made + ": it may not play as it was played");
  }
  if (o_.dataDir.empty()) {
    std::string dir = (std::filesystem::temp_directory_path() / (hooks_.dirName + "-replay-XXXXXX")).string();
    if (!mkdtemp(dir.data())) return refuse("no directory of its own could be made in " + dir);
    ownDataDir_ = o_.dataDir = dir;
  }
  if (auto error = prepareReplayDir(o_.dataDir, hooks_.saveFile, r.start); !error.empty()) return refuse(error);
  o_.seed = r.start.seed;
  o_.seeded = true;
  rt_.seed(o_.seed);
  o_.headlessGame = r.start.headless;
  o_.frames = o_.frames < 0 ? r.frames : std::min(o_.frames, r.frames);
  script_ = std::move(r.commands);
  replaying_ = true;
  log("Replaying " + file + ": " + std::to_string(o_.frames) + " frames, seed " + std::to_string(o_.seed));
  return -1;
}

bool App::startRecording() {
  RunStart start{hooks_.version, o_.seed, o_.headlessGame, std::nullopt};
  if (!hooks_.saveFile.empty()) start.save = saveAsFound(dataDir() / hooks_.saveFile);
  return recording_.open(o_.recordFile, start);
}

int App::prepare() {
  if (int status = !o_.replayFile.empty() ? readReplay() : !o_.scriptFile.empty() ? readScript() : -1; status >= 0)
    return status;
  const bool bench = !o_.benchScene.empty();
#ifdef __EMSCRIPTEN__
  // The save comes from the browser's storage while the canvas opens.
  if (!bench) browser::mountStorage(dataDir());
#endif
  const bool benchOnScreen = bench && (kOnPage || o_.benchInWindow);
  headless_ = o_.headless || (bench && !benchOnScreen);
  // A replay's frames take their recorded steps, whatever the display's pace.
  virtualClock_ = headless_ || replaying_;
  if (virtualClock_ || bench) rt_.useVirtualClock(true);  // a bench plays the same frames on any machine
  if (o_.headlessGame) rt_.system().setHasAccelerometer(true);  // scripts may send tilt samples
  // A page's canvas opens now, as does a bench's window; a desktop game's
  // window opens while the game's first pictures decode (startGame).
  if (!headless_ && (kOnPage || benchOnScreen) && !openWindow()) return 1;
  if (benchOnScreen)
    setBenchScreen({[this] { drawWindow(); }, [this](int& width, int& height) { window_.drawingSize(width, height); },
                    [this] { return window_.renderer().counts(); }});
  // A window's sound opens after its first frame, which it would only hold
  // up (by a tenth of a second on a desktop without a sound device); a
  // page's in the player's first gesture, the only moment a browser lets it.
  if (headless_ || bench) rt_.audio().open(headless_, o_.soundWavFile);
  if (headless_ && !bench && o_.viewWidth > 0) setOffscreenSize(o_.viewWidth, o_.viewHeight);
  if (!o_.benchScene.empty()) {
    if (!hooks_.bench) return 2;
    return hooks_.bench(o_.benchScene, o_);
  }
  return -1;
}

bool App::startGame() {
  // The save is taken as the run finds it, before the game reads (and may mend) it.
  if (!o_.recordFile.empty() && !startRecording()) return false;
  if (hooks_.start) hooks_.start(o_);
  // The window takes a while to open: the first frame's pictures are
  // decoded meanwhile. A page's canvas is open already.
  if (!headless_ && !kOnPage && !openWindowDecodingAhead()) {
    stop();
    return false;
  }
  nextFrameAt_ = performanceMs();
  return true;
}

bool App::frame() {
  ++frame_;
  if (virtualClock_) {
    takeStep(frame_);
    rt_.advanceClock(stepMs_);
  }
  rt_.startFrame();
  recording_.startFrame(frame_, rt_.frameMs());
  if (!headless_) {
    pollWindowEvents();
    rt_.setShownContent(window_.fit().shown);
  }
#ifdef __EMSCRIPTEN__
  browser::followMotion(rt_.system(), rt_.now());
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
    // A page has no threads to decode on.
    if (!kOnPage) {
      decodeInBackground(rt_.stage(), Pictures::covered);
      rt_.audio().open(false);
    }
  }
  runScript(frame_, false);
  rt_.flush();
  if (rt_.system().exitRequested()) answerExitRequest();
  if (endSignal) {
    log("Ending on signal " + std::to_string(int(endSignal)));
    quit_ = true;
  }
  recording_.endFrame();
  return !quit_ && (o_.frames < 0 || frame_ < o_.frames);
}

void App::drawWindow() {
  window_.renderer().drawFrame(rt_.stage(), kClearColor);
  window_.present();
}

void App::answerExitRequest() {
  if (!kOnPage) {
    quit_ = true;
    return;
  }
  rt_.system().cancelExitRequest();
  if (hooks_.enterBackground) hooks_.enterBackground();
}

int App::run() {
  if (int status = prepare(); status >= 0) return status;
  if (!startGame()) return 1;
  while (frame())
    if (!headless_) waitForNextFrame();
  finish();
  stop();
  if (!outputLost_) return 0;
  log("ERROR: a screenshot or dump asked for was not written; exit status 1");
  return 1;
}

void App::stop() {
  if (hooks_.stop) hooks_.stop();
  std::error_code ec;
  if (!ownDataDir_.empty()) std::filesystem::remove_all(ownDataDir_, ec);
}

#ifdef __EMSCRIPTEN__
void App::runInBrowser() {
  browser::listen({[this](const TouchEvent& touch) { rt_.dispatchTouch(touch); },
                   [this] { return mouseDown_; },
                   [this](bool hidden) {
                     if (hidden) {
                       appEvent("focuslost");
                       appEvent("background");
                     } else {
                       appEvent("foreground");
                     }
                     rt_.audio().setPaused(hidden);
                   },
                   [this] { return dump(); },
                   [this] { rt_.audio().open(false); },
                   [this] { appEvent("focuslost"); },
                   [this] { return recording_.soFar(); }});
  browser::runFrames([this, started = false]() mutable {
    if (!started) {
      if (!browser::storageReady()) return true;  // the game starts with the stored save, never without it
      started = true;
      startGame();
      browser::tellGameStarted();
    }
    return frame();
  });
}
#endif

}  // namespace

void catchEndSignals() {
  struct sigaction action {};
  action.sa_handler = noteEndSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int runGame(const AppOptions& options, const GameHooks& hooks) {
#ifdef __EMSCRIPTEN__
  // The app lives as long as the page; its frames never return here.
  auto* app = new App(options, hooks);
  if (int status = app->prepare(); status >= 0) return status;
  app->runInBrowser();
  return 0;
#else
  App app(options, hooks);
  return app.run();
#endif
}

}  // namespace engine
