#pragma once
// Decoding ahead: pictures a frame is going to draw start decoding on
// threads of their own while the game goes on with something else (the
// first frame's pictures while the window opens; what the title's backdrop
// hides while the title is up), instead of one after the other in the
// middle of drawing.

#include <vector>

#include "engine/bitmap.h"

namespace engine {

class Group;

// The pictures drawing `root` now would decode, in the order it would draw
// them; with `behindCovers`, also those a covering object hides.
std::vector<const Bitmap*> picturesToDecode(const Group& root, bool behindCovers = false);

// Starts decoding in the background (`Bitmap::decodeInBackground`) the
// pictures drawing `root` would decode now, or, with `covered`, only those a
// covering object hides now: the next screen is likely to show them.
enum class Pictures { shown, covered };
void decodeInBackground(const Group& root, Pictures which);

}  // namespace engine
