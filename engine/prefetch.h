#pragma once
// Decoding ahead: the pictures a frame is going to draw are decoded on
// threads of their own while the caller goes on with something else (the
// first frame's pictures while the window opens), instead of one after the
// other in the middle of drawing.

#include <atomic>
#include <thread>
#include <vector>

#include "engine/bitmap.h"

struct SDL_Surface;

namespace engine {

class Group;

// The pictures drawing `root` now would decode, in the order it would draw
// them; with `behindCovers`, also those a covering object hides.
std::vector<const Bitmap*> picturesToDecode(const Group& root, bool behindCovers = false);

// Starts decoding, each on a thread of its own, the pictures a covering
// object hides now (the world behind the title's backdrop): the next screen
// is likely to show them, and need not stop to decode them then.
void decodeCoveredInBackground(const Group& root);

class DecodeAhead {
 public:
  // Starts decoding; the pictures must live until `finish`, and nothing may
  // ask them for their pixels before it.
  explicit DecodeAhead(std::vector<const Bitmap*> pictures);
  ~DecodeAhead();
  DecodeAhead(const DecodeAhead&) = delete;
  DecodeAhead& operator=(const DecodeAhead&) = delete;
  // Waits for the decoding and hands each picture its pixels.
  void finish();

 private:
  void decodeShare();
  std::vector<const Bitmap*> pictures_;
  std::vector<SDL_Surface*> decoded_;
  std::vector<std::thread> threads_;
  std::atomic<size_t> next_{0};
  bool finished_ = false;
};

}  // namespace engine
