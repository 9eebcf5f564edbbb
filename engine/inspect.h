#pragma once
// Looking at a run from outside: the named objects on screen, the dump that
// tests and tools read, and pictures of the stage drawn offscreen.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display.h"
#include "engine/renderer.h"

namespace engine {

// Every shown display object that has a name, with its content bounds and
// effective opacity (a text also with the box its letters cover), front-most last.
nlohmann::json dumpNamedObjects();

// The front-most shown object with that name and a non-empty box, or nullptr.
std::shared_ptr<DisplayObject> findNamed(const std::string& name);

// The dump: the game's state with the named objects on screen, the texts
// on screen that have no name, the part of the stage the screen shows and
// the pictures drawn so far.
nlohmann::json dumpWith(nlohmann::json gameState);
// Writes a dump as indented JSON; false (logged) when it cannot be written.
bool writeDump(const std::string& file, const nlohmann::json& dump);

// Draws the stage into the offscreen picture (software renderer), 1080 × 1920
// unless another size was set.
bool drawOffscreen();

// The offscreen picture's size in pixels, the headless screen: the content
// is drawn to fit, centred, and the runtime shows what that screen shows
// (screen.h). Drops the picture made so far.
void setOffscreenSize(int width, int height);
void offscreenSize(int& width, int& height);
// What the offscreen picture's last drawing asked of the renderer (none before one).
FrameCounts offscreenCounts();
// Lets go of the offscreen picture, before the renderer's library closes.
void releaseOffscreen();

// Writes the current picture of the stage as a PNG (the offscreen picture's size).
bool saveScreenshot(const std::string& file);

}  // namespace engine
