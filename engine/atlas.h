#pragma once
// Places pictures on pages (the window's atlas textures) in shelves of a few
// heights, and takes them off again: a picture drawn from the same page as
// its neighbours goes out in the same draw call.

#include <optional>
#include <vector>

namespace engine {

class AtlasPacker {
 public:
  // `reserved` rows at the top of every page stay out of the packing (the
  // renderer keeps a white patch there for untextured drawing).
  AtlasPacker(int width, int height, int reserved);
  struct Place {
    int page = 0, x = 0, y = 0, w = 0, h = 0;
  };
  // A place for w × h on an open page when there is room, else on a new one;
  // none when it is larger than a page.
  std::optional<Place> take(int w, int h);
  void give(const Place& place);
  int pages() const { return int(pageHeights_.size()); }

 private:
  struct Span {
    int x, w;
  };
  struct Shelf {
    int page, y, room;  // room: its height on the page
    int height;         // the height class it serves now
    int cursor = 0;     // where the unused end of the shelf starts
    int live = 0;
    std::vector<Span> free;  // freed spans left of the cursor
  };
  std::optional<Place> takeOn(Shelf& shelf, int w, int h);
  int width_, height_, reserved_;
  std::vector<int> pageHeights_;  // how far down each page's shelves reach
  std::vector<Shelf> shelves_;
};

}  // namespace engine
