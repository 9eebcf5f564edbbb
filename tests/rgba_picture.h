#pragma once
// A picture file read as 8-bit RGBA, freed with its owner; empty when it
// cannot be read.

#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <string>

struct SurfaceFree {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

inline Surface loadRgba(const std::string& path) {
  Surface loaded(IMG_Load(path.c_str()));
  if (!loaded) return nullptr;
  return Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
}
