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
  // none when it is larger than a page. With `page`, on that page or none.
  std::optional<Place> take(int w, int h, int page = -1);
  // Places for all of these (the frames of a sheet) on that page, or none:
  // the tallest first, each row of them on a shelf as high as its tallest,
  // so a sheet of large frames leaves little of its shelves unused. A size
  // of 0 gets an empty place. `page` may be the next page to open.
  struct Size {
    int w = 0, h = 0;
  };
  std::vector<Place> takeAll(const std::vector<Size>& sizes, int page);
  void give(const Place& place);
  int pages() const { return pages_; }
  // A page is as high as the packer's pages, or lower where it was opened
  // for a sheet alone (see takeAll).
  int pageHeight(int page) const;

 private:
  struct Span {
    int x, w;
  };
  // A row of places of about one height; a shelf's unused end may become an
  // area of its own, where lower shelves stack.
  struct Shelf {
    int page, x, y, w, room;  // its box on the page
    int height;               // the height class it serves now
    int cursor;               // where its unused end starts
    int live = 0;
    std::vector<Span> free;  // freed spans left of the cursor
  };
  // Room not yet given to shelves; shelves are cut from its top.
  struct Area {
    int page, x, y, w, h;
  };
  std::optional<Place> takeOn(Shelf& shelf, int w, int h);
  std::optional<Place> newShelf(int w, int h, int height, int only);
  void openPage(int height);
  // How high the rows of these (tallest first, in `order`) stack on an empty page.
  int rowsHigh(const std::vector<Size>& sizes, const std::vector<size_t>& order) const;
  int width_, height_, reserved_;
  int pages_ = 0;
  std::vector<int> heights_;
  std::vector<Shelf> shelves_;
  std::vector<Area> areas_;
};

}  // namespace engine
