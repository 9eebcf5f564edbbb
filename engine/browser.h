#pragma once
// The browser's side of the platform, built only for the web: the data
// directory kept in IndexedDB, the page's touches and visibility, the
// on-screen keyboard through a hidden text input, device motion, new tabs.

#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display.h"

namespace engine {
class System;
}

namespace engine::browser {

// Mounts `dir` on the browser's lasting storage and starts reading what it
// kept there; storageReady() tells when that is done. Before reading, the
// page claims the directory across the site's tabs: a second tab reads the
// saves but never writes them. A browser that refuses storage (private
// modes) leaves the directory in memory only: the page says so once and it
// is logged.
void mountStorage(const std::filesystem::path& dir);
bool storageReady();
// This tab holds the directory (always true where the browser cannot tell).
bool ownsStorage();
// Keeps a file just written at once where a closed, reloaded or crashed
// page still finds it at its next start (a few kB a file).
void keepFileCopy(const std::filesystem::path& file, const std::string& contents);
// Copies the data directory to lasting storage; called after every save,
// and by the page as it is hidden or left.
void flushStorage();
// Tells the page that the game has started (its first frame is next).
void tellGameStarted();

struct PageEvents {
  // A touch on the canvas, in content coordinates. Each finger gets the
  // smallest id no other touch holds.
  std::function<void(const TouchEvent& touch)> touch;
  // Whether the mouse holds touch id 0 (while pressed).
  std::function<bool()> mouseHeld;
  // The page was hidden (another app, a locked phone, another tab) or shown again.
  std::function<void(bool hidden)> visibility;
  // The game's state, for the page's kzDump().
  std::function<nlohmann::json()> dump;
  // A gesture of the player's (a touch ending, a mouse press, a key), inside
  // the browser's event: only there may sound start.
  std::function<void()> gesture;
  // The page covers the game while it stays shown (a phone held sideways):
  // the game loses its focus, as a window does.
  std::function<void()> focusLost;
  // The run's recording so far, for the page's kzRecording() (empty when it is not recorded).
  std::function<std::string()> recording;
};
// Listens to the page; touches and visibility reach the game once it has
// started (tellGameStarted). Touches are handled as they happen, inside the
// browser's event, so that what a tap opens (the keyboard) counts as the
// player's own doing.
void listen(PageEvents events);
// The page saw a gesture: the game hears of it now, or as it starts.
void noteGesture();
// The page covered the game (a phone turned sideways).
void noteTurnedAway();

// The on-screen keyboard: a hidden text input holding the focused field's
// text. Typing, backspace and return on it reach the field as the desktop's keys do.
void showKeyboard(const std::string& text);
void hideKeyboard();
// Raises the keyboard again for a focused field, inside a touch (a browser
// opens it only then).
void raiseKeyboardIfWanted();

// Device motion: once the browser shows it has a motion sensor, the system
// has an accelerometer, and the newest reading's sideways gravity in g (the
// desktop's sign: positive to the right) is its tilt sample, once per
// sampling interval. `now` is the game's clock.
void followMotion(System& system, double now);

// Opens a web address in a new tab.
void openInNewTab(const std::string& url);

// Says something to the player on the page, outside the game's picture.
void tellOnPage(const std::string& text);

// Runs `frame` once per animation frame of the page until it returns false.
// Never returns: what the callers made on the stack (main's game and its
// hooks) stays as long as the page does.
void runFrames(std::function<bool()> frame);

}  // namespace engine::browser
