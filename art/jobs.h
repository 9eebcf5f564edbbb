#pragma once
// One job draws one asset of the manifest. Each family of art adds its jobs.

#include <functional>
#include <string>
#include <vector>

#include "art/manifest.h"
#include "art/paint.h"

namespace kz::art {

struct Job {
  std::string path;                  // as in the manifest
  std::function<void(Image&)> draw;  // draws into an image of the manifest's size
};
using Jobs = std::vector<Job>;

// Calls draw(frame) with the context moved to each frame's corner and clipped to it.
void eachFrame(Image& image, const Asset& layout, const std::function<void(int frame)>& draw);
// The manifest entry of a path the generator itself names; a missing one is a bug.
const Asset& assetAt(std::string_view path);

void addCharacterArt(Jobs& jobs);  // characters, bosses, enemies
void addItemArt(Jobs& jobs);       // shootballs, flames, spells, particles, boxes
void addIconArt(Jobs& jobs);       // skill icons and their mask
void addInterfaceArt(Jobs& jobs);  // buttons, panels, bars, digits, flags
void addPlayfieldArt(Jobs& jobs);  // backgrounds, the korvel, menu and market backdrops

}  // namespace kz::art
