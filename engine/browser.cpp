#include "engine/browser.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <map>
#include <memory>

#include "engine/app.h"
#include "engine/bench_timing.h"
#include "engine/log.h"
#include "engine/screen.h"
#include "engine/services.h"
#include "engine/textfield.h"

// ---------------------------------------------------------------- JavaScript

// The data directory lives in memory and is copied to IndexedDB after each
// save; one copy runs at a time, and a save during one asks for another.
// IndexedDB takes its time: each saved file is also kept at once in the
// page's synchronous storage, which a closed, reloaded or crashed page
// still has, and which wins at the next start. One tab of the site owns
// the directory (a Web Lock held while the page lives); another one reads
// the saves and writes nothing.
EM_JS(void, kz_mount_storage, (const char* dir), {
  var path = UTF8ToString(dir);
  while (path.length > 1 && path.charAt(path.length - 1) === "/") path = path.slice(0, -1);
  var state = Module.kzStorage = {ready: false, refused: false, owner: true, busy: false, again: false};
  var refuse = function(why) {
    state.refused = true;
    state.ready = true;
    console.warn('Saves are kept only while this page is open: the browser refuses storage (' + why + ')');
  };
  state.flush = function() {
    if (!state.ready || state.refused || !state.owner) return;
    if (state.busy) {
      state.again = true;
      return;
    }
    state.busy = true;
    var done = function(err) {
      if (err && !state.warned) {
        state.warned = true;
        console.warn('A save could not be copied to the browser storage: ' + err);
      }
      if (state.again) {
        state.again = false;
        FS.syncfs(false, done);
      } else {
        state.busy = false;
      }
    };
    FS.syncfs(false, done);
  };
  // Waits for the directory's lock: a page being replaced (a reload) lets
  // go of it within moments, a tab still open never.
  var claim = function(then) {
    if (!navigator.locks) return then(true);
    var settled = false;
    var settle = function(owner) {
      if (!settled) then(owner);
      settled = true;
    };
    var giveUp = new AbortController();
    var wait = setTimeout(function() { giveUp.abort(); }, 1500);
    navigator.locks.request('kz-save:' + path, {signal: giveUp.signal}, function() {
      clearTimeout(wait);
      settle(true);
      return new Promise(function() {});
    }).catch(function(e) { settle(!(e && e.name === 'AbortError')); });
  };
  var restoreCopies = function() {
    try {
      for (var i = 0; i < localStorage.length; ++i) {
        var key = localStorage.key(i);
        if (key.indexOf('kz-file:' + path + '/') === 0) FS.writeFile(key.substring(8), localStorage.getItem(key));
      }
    } catch (e) {
      console.warn('The newest copy of the saves could not be read: ' + e);
    }
  };
  try {
    FS.mkdirTree(path);
    FS.mount(IDBFS, {}, path);
  } catch (e) {
    return refuse(e);
  }
  claim(function(owner) {
    state.owner = owner;
    FS.syncfs(true, function(err) {
      if (err) return refuse(err);
      restoreCopies();
      state.ready = true;
    });
  });
  window.addEventListener('pagehide', function() { state.flush(); });
  document.addEventListener('visibilitychange', function() {
    if (document.visibilityState === 'hidden') state.flush();
  });
});

EM_JS(int, kz_storage_ready, (), { return Module.kzStorage && Module.kzStorage.ready ? 1 : 0; });
EM_JS(int, kz_storage_refused, (), { return Module.kzStorage && Module.kzStorage.refused ? 1 : 0; });
EM_JS(int, kz_storage_owned, (), { return !Module.kzStorage || Module.kzStorage.owner ? 1 : 0; });

EM_JS(void, kz_flush_storage, (), {
  if (Module.kzStorage) Module.kzStorage.flush();
});

// A copy that cannot be kept (the page's storage full) is removed, so that
// an older one never wins over the directory's.
EM_JS(void, kz_keep_file_copy, (const char* file, const char* text), {
  var state = Module.kzStorage;
  if (!state || !state.ready || state.refused || !state.owner) return;
  var key = 'kz-file:' + UTF8ToString(file);
  try {
    localStorage.setItem(key, UTF8ToString(text));
  } catch (e) {
    try {
      localStorage.removeItem(key);
    } catch (e2) {
    }
    if (!state.copyWarned) console.warn('A save could not be kept at once, only in a moment: ' + e);
    state.copyWarned = true;
  }
});

// The hidden input the phone's keyboard types into. Its text mirrors the
// focused field's: every change is handed over, and what the field kept
// (it may undo an edit) is put back. Return and backspace stay with the
// input, so the canvas's own key handling never sees them twice.
EM_JS(void, kz_show_keyboard, (const char* text), {
  var input = document.getElementById('kz-text');
  if (!input) {
    input = document.createElement('input');
    input.id = 'kz-text';
    input.type = 'text';
    input.autocomplete = 'off';
    input.spellcheck = false;
    input.setAttribute('autocapitalize', 'off');
    input.setAttribute('autocorrect', 'off');
    input.setAttribute('enterkeyhint', 'done');
    input.setAttribute('aria-label', 'Name');
    input.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;opacity:0;border:0;padding:0;font-size:16px;';
    input.addEventListener('input', function() {
      var value = input.value;
      var size = lengthBytesUTF8(value) + 1;
      var buffer = _malloc(size);
      stringToUTF8(value, buffer, size);
      var kept = UTF8ToString(_kz_browser_text_edit(buffer));
      _free(buffer);
      if (kept !== input.value) input.value = kept;
    });
    var keepHere = function(e) {
      if (e.key === 'Enter' || e.key === 'Backspace') e.stopPropagation();
    };
    input.addEventListener('keydown', function(e) {
      keepHere(e);
      if (e.key === 'Enter') {
        e.preventDefault();
        _kz_browser_text_submit();
      }
    });
    input.addEventListener('keypress', keepHere);
    input.addEventListener('keyup', keepHere);
    document.body.appendChild(input);
  }
  Module.kzKeyboardWanted = true;
  input.value = UTF8ToString(text);
  input.focus({preventScroll: true});
  input.setSelectionRange(input.value.length, input.value.length);
});

EM_JS(void, kz_hide_keyboard, (), {
  Module.kzKeyboardWanted = false;
  var input = document.getElementById('kz-text');
  if (input) input.blur();
});

EM_JS(void, kz_raise_keyboard, (), {
  var input = document.getElementById('kz-text');
  if (Module.kzKeyboardWanted && input && document.activeElement !== input) input.focus({preventScroll: true});
});

// The page listens to device motion from its first moment (kzMotion), so
// that by the time the game starts it knows whether a sensor is there.
EM_JS(int, kz_has_motion, (), { return window.kzMotion && window.kzMotion.has ? 1 : 0; });
EM_JS(int, kz_motion_readings, (), { return window.kzMotion ? window.kzMotion.readings : 0; });
EM_JS(double, kz_motion_gx, (), { return window.kzMotion ? window.kzMotion.gx : 0; });

EM_JS(void, kz_open_tab, (const char* url), { window.open(UTF8ToString(url), '_blank', 'noopener'); });

EM_JS(void, kz_tell_on_page, (const char* text), {
  var message = UTF8ToString(text);
  if (typeof Module.kzTell === 'function') Module.kzTell(message);
});

// Browsers let sound start only in a gesture (a touch is one only as it
// ends, a mouse press as it begins, a key), and warn about an audio context
// made or resumed before one: the game's sound opens in the first, and a
// context the browser suspended since (a phone's call) resumes in the next.
EM_JS(void, kz_listen_to_gestures, (), {
  var gesture = function() {
    _kz_browser_gesture();
    var context = Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state === 'suspended') context.resume();
  };
  ['touchend', 'mousedown', 'keydown'].forEach(function(type) { window.addEventListener(type, gesture, true); });
});

EM_JS(void, kz_game_started, (), {
  if (typeof Module.kzStarted === 'function') Module.kzStarted();
});

namespace engine::browser {

namespace {

PageEvents& events() {
  static PageEvents e;
  return e;
}

// Touches and visibility reach the game once it has started; a gesture
// before then, as it starts.
bool gameStarted = false;
bool gestureSeen = false;

// The fingers on the canvas, by the browser's ids: the game's id for each and where it began.
struct PageTouch {
  int id;
  double xStart, yStart;
};
std::map<long, PageTouch>& pageTouches() {
  static std::map<long, PageTouch> touches;
  return touches;
}

// Each finger gets the smallest id no other touch holds (the mouse holds 0 while pressed).
int freeTouchId() {
  const auto& touches = pageTouches();
  for (int id = events().mouseHeld && events().mouseHeld() ? 1 : 0;; ++id) {
    bool taken = std::any_of(touches.begin(), touches.end(), [id](const auto& t) { return t.second.id == id; });
    if (!taken) return id;
  }
}

void pageTouch(TouchPhase phase, long browserId, double x, double y) {
  auto& touches = pageTouches();
  if (phase == TouchPhase::began) touches[browserId] = {freeTouchId(), x, y};
  auto it = touches.find(browserId);
  if (it == touches.end()) return;
  const PageTouch t = it->second;
  events().touch({phase, t.id, x, y, t.xStart, t.yStart});
  if (phase != TouchPhase::ended && phase != TouchPhase::cancelled) return;
  touches.erase(browserId);
  raiseKeyboardIfWanted();
}

std::function<bool()>& frameFunction() {
  static std::function<bool()> fn;
  return fn;
}

// Content coordinates of a point on the canvas, fitted as it is drawn.
Vec2 toContent(double cssX, double cssY) {
  double width = 0, height = 0;
  emscripten_get_element_css_size("#canvas", &width, &height);
  return fitScreen(width, height).toContent(cssX, cssY);
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
  if (!events().touch) return EM_FALSE;
  TouchPhase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART ? TouchPhase::began
                     : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? TouchPhase::moved
                     : type == EMSCRIPTEN_EVENT_TOUCHEND  ? TouchPhase::ended
                                                          : TouchPhase::cancelled;
  for (int i = 0; i < e->numTouches; ++i) {
    const auto& t = e->touches[i];
    if (!t.isChanged) continue;
    const Vec2 at = toContent(t.targetX, t.targetY);
    if (gameStarted) pageTouch(phase, t.identifier, at.x, at.y);
  }
  // Handled here: the browser neither scrolls nor sends the touch again as a
  // mouse click. A cancel is the browser's own and cannot be refused.
  return phase == TouchPhase::cancelled ? EM_FALSE : EM_TRUE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (events().visibility && gameStarted) events().visibility(e->hidden);
  return EM_FALSE;
}

void frameTick() {
  if (frameFunction() && !frameFunction()()) emscripten_cancel_main_loop();
}

}  // namespace

void mountStorage(const std::filesystem::path& dir) { kz_mount_storage(dir.c_str()); }

bool storageReady() {
  if (!kz_storage_ready()) return false;
  static bool told = false;
  if (kz_storage_refused() && !told) {
    told = true;
    log("ERROR: the browser refuses to keep saves; this game's progress lasts only while the page is open");
    tellOnPage("This browser does not let the game keep its save: progress lasts only while this page is open.");
  }
  return true;
}

bool ownsStorage() { return kz_storage_owned() != 0; }

void keepFileCopy(const std::filesystem::path& file, const std::string& contents) {
  kz_keep_file_copy(file.c_str(), contents.c_str());
}

void flushStorage() { kz_flush_storage(); }

void tellGameStarted() {
  gameStarted = true;
  if (gestureSeen && events().gesture) events().gesture();
  kz_game_started();
}

void noteGesture() {
  gestureSeen = true;
  if (gameStarted && events().gesture) events().gesture();
}

void noteTurnedAway() {
  if (gameStarted && events().focusLost) events().focusLost();
}

void listen(PageEvents e) {
  events() = std::move(e);
  emscripten_set_touchstart_callback("#canvas", nullptr, EM_TRUE, onTouch);
  emscripten_set_touchmove_callback("#canvas", nullptr, EM_TRUE, onTouch);
  emscripten_set_touchend_callback("#canvas", nullptr, EM_TRUE, onTouch);
  emscripten_set_touchcancel_callback("#canvas", nullptr, EM_TRUE, onTouch);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
  kz_listen_to_gestures();
}

void showKeyboard(const std::string& text) { kz_show_keyboard(text.c_str()); }
void hideKeyboard() { kz_hide_keyboard(); }
void raiseKeyboardIfWanted() { kz_raise_keyboard(); }

void followMotion(System& system, double now) {
  static double lastTiltAt = -1e9;
  if (!system.hasAccelerometer() && kz_has_motion()) system.setHasAccelerometer(true);
  double interval = system.accelerometerInterval();
  if (kz_motion_readings() == 0 || interval <= 0 || now - lastTiltAt < interval) return;
  lastTiltAt = now;
  system.tiltSample(kz_motion_gx());
}

void openInNewTab(const std::string& url) { kz_open_tab(url.c_str()); }

void tellOnPage(const std::string& text) { kz_tell_on_page(text.c_str()); }

void runFrames(std::function<bool()> frame) {
  frameFunction() = std::move(frame);
  emscripten_set_main_loop(frameTick, 0, EM_TRUE);
}

}  // namespace engine::browser

namespace engine {

// A page's bench runs on the animation frames, timed by the browser's clock.
void runBenchFrames(int frames, std::function<void(int frame)> step, std::function<void(const BenchTimes&)> done) {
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
    benchScreen()->draw();
    run->times.drawMs.push_back(emscripten_get_now() - drawStart);
    run->times.counts.push_back(benchScreen()->counts());
    return true;
  });
}

}  // namespace engine

// ---------------------------------------------------------------- Called from the page

namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

// The hidden input's text changed to `value`: the field takes the same change
// as backspaces (to where the two part) and typed text. Returns what the field kept.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kz_browser_text_edit(const char* value) {
  static std::string kept;
  auto field = engine::focusedTextField();
  if (!field) return "";
  const std::string now = value;
  const std::string old = field->text();
  size_t common = 0;
  while (common < old.size() && common < now.size() && old[common] == now[common]) ++common;
  while (common > 0 && common < old.size() && isContinuationByte(old[common])) --common;
  while (field->focused() && field->text().size() > common) {
    size_t before = field->text().size();
    field->backspace();
    if (field->text().size() >= before) break;
  }
  if (field->focused() && now.size() > common) field->type(now.substr(common));
  kept = field->text();
  return kept.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE void kz_browser_gesture() {
  engine::browser::noteGesture();
}

extern "C" EMSCRIPTEN_KEEPALIVE void kz_browser_turned_away() {
  engine::browser::noteTurnedAway();
}

extern "C" EMSCRIPTEN_KEEPALIVE void kz_browser_text_submit() {
  if (auto field = engine::focusedTextField()) field->submit();
}

// The page's kzRecording(): the recording of a page opened with ?record=1, up to the last frame played.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kz_recording() {
  static std::string text;
  const auto& recording = engine::browser::events().recording;
  text = recording ? recording() : "";
  return text.c_str();
}

// The page's kzDump(): the same JSON as --dump, for tests in the browser.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kz_dump() {
  static std::string text;
  const auto& dump = engine::browser::events().dump;
  text = dump ? dump().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) : "{}";
  return text.c_str();
}
