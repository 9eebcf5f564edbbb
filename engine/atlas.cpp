#include "engine/atlas.h"

#include <algorithm>

namespace engine {

namespace {

// Shelves come in a few heights, each half as high again as the one below
// (8, 12, 16, 24, 32, 48...), so few of them are left part filled, and a
// freed place fits the next picture of about its size.
int shelfHeight(int h) {
  int height = 8;
  while (height < h) height = height % 3 == 0 ? height / 3 * 4 : height / 2 * 3;
  return height;
}

}  // namespace

AtlasPacker::AtlasPacker(int width, int height, int reserved) : width_(width), height_(height), reserved_(reserved) {}

std::optional<AtlasPacker::Place> AtlasPacker::takeOn(Shelf& shelf, int w, int h) {
  if (h > shelf.room) return std::nullopt;
  for (auto it = shelf.free.begin(); it != shelf.free.end(); ++it) {
    if (it->w < w) continue;
    Place p{shelf.page, it->x, shelf.y, w, h};
    it->x += w;
    it->w -= w;
    if (it->w == 0) shelf.free.erase(it);
    ++shelf.live;
    return p;
  }
  if (shelf.cursor + w > shelf.x + shelf.w) return std::nullopt;
  Place p{shelf.page, shelf.cursor, shelf.y, w, h};
  shelf.cursor += w;
  ++shelf.live;
  return p;
}

std::optional<AtlasPacker::Place> AtlasPacker::newShelf(int w, int h, int height, int only) {
  // The narrowest area it fits, so the page's full width stays for wide pictures.
  Area* best = nullptr;
  for (Area& a : areas_)
    if ((only < 0 || a.page == only) && a.w >= w && a.h >= h && (!best || a.w < best->w)) best = &a;
  if (!best) return std::nullopt;
  const int room = std::min(height, best->h);
  shelves_.push_back({best->page, best->x, best->y, best->w, room, height, best->x, 0, {}});
  best->y += room;
  best->h -= room;
  return takeOn(shelves_.back(), w, h);
}

std::optional<AtlasPacker::Place> AtlasPacker::take(int w, int h, int only) {
  if (w <= 0 || h <= 0 || w > width_ || h > height_ - reserved_) return std::nullopt;
  const int height = shelfHeight(h);
  for (Shelf& shelf : shelves_)
    if (shelf.height == height && (only < 0 || shelf.page == only))
      if (auto p = takeOn(shelf, w, h)) return p;
  if (auto p = newShelf(w, h, height, only)) return p;
  // The unused end of a taller shelf becomes an area for lower shelves,
  // the lowest such shelf first.
  Shelf* tallest = nullptr;
  for (Shelf& shelf : shelves_)
    if ((only < 0 || shelf.page == only) && shelf.live > 0 && shelf.x + shelf.w - shelf.cursor >= w &&
        shelf.room >= h && (!tallest || shelf.room < tallest->room))
      tallest = &shelf;
  if (tallest) {
    areas_.push_back({tallest->page, tallest->cursor, tallest->y, tallest->x + tallest->w - tallest->cursor,
                      tallest->room});
    tallest->w = tallest->cursor - tallest->x;
    return newShelf(w, h, height, only);
  }
  // An emptied shelf serves another height, the closest fit first.
  Shelf* best = nullptr;
  for (Shelf& shelf : shelves_)
    if (shelf.live == 0 && shelf.room >= h && shelf.w >= w && (only < 0 || shelf.page == only) &&
        (!best || shelf.room < best->room))
      best = &shelf;
  if (best) {
    best->height = height;
    return takeOn(*best, w, h);
  }
  if (only >= 0 && only < pages_) return std::nullopt;
  openPage(height_);
  return take(w, h, pages_ - 1);
}

void AtlasPacker::openPage(int height) {
  areas_.push_back({pages_, 0, reserved_, width_, height - reserved_});
  heights_.push_back(height);
  ++pages_;
}

int AtlasPacker::pageHeight(int page) const {
  return page >= 0 && page < pages_ ? heights_[size_t(page)] : height_;
}

int AtlasPacker::rowsHigh(const std::vector<Size>& sizes, const std::vector<size_t>& order) const {
  int rows = 0;
  for (size_t i = 0, x = size_t(width_); i < order.size(); ++i) {
    const auto [w, h] = sizes[order[i]];
    if (x + size_t(w) > size_t(width_)) rows += h, x = 0;
    x += size_t(w);
  }
  return rows;
}

std::vector<AtlasPacker::Place> AtlasPacker::takeAll(const std::vector<Size>& sizes, int page) {
  std::vector<size_t> order;
  for (size_t i = 0; i < sizes.size(); ++i)
    if (sizes[i].w > 0 && sizes[i].h > 0) order.push_back(i);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return sizes[a].h > sizes[b].h; });
  // A page after the first opened for the batch alone is only as high as its
  // rows, a little more for what comes after: a sheet that overflows the
  // first page does not cost a whole page.
  if (page == pages_) {
    constexpr int kRoundedTo = 64;
    const int high = (reserved_ + rowsHigh(sizes, order) + kRoundedTo - 1) / kRoundedTo * kRoundedTo;
    openPage(page == 0 ? height_ : std::min(height_, high));
  }
  std::vector<Place> places(sizes.size());
  std::vector<size_t> taken;
  size_t row = shelves_.size();  // the shelf this batch's current row lies on
  for (size_t i : order) {
    const auto [w, h] = sizes[i];
    std::optional<Place> place;
    if (row < shelves_.size()) place = takeOn(shelves_[row], w, h);
    if (!place && (place = newShelf(w, h, h, page))) row = shelves_.size() - 1;
    if (!place) place = take(w, h, page);
    if (!place) {
      for (size_t j : taken) give(places[j]);
      return {};
    }
    places[i] = *place;
    taken.push_back(i);
  }
  return places;
}

void AtlasPacker::give(const Place& place) {
  auto shelf = std::find_if(shelves_.begin(), shelves_.end(), [&](const Shelf& s) {
    return s.page == place.page && s.y == place.y && place.x >= s.x && place.x < s.x + std::max(s.w, 1);
  });
  if (shelf == shelves_.end() || shelf->live == 0) return;
  if (--shelf->live == 0) {
    shelf->cursor = shelf->x;
    shelf->free.clear();
    return;
  }
  shelf->free.push_back({place.x, place.w});
  auto& spans = shelf->free;
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.x < b.x; });
  // Neighbouring free spans join, and one that reaches the cursor gives it back.
  std::vector<Span> joined;
  for (const Span& s : spans) {
    if (!joined.empty() && joined.back().x + joined.back().w == s.x)
      joined.back().w += s.w;
    else
      joined.push_back(s);
  }
  if (!joined.empty() && joined.back().x + joined.back().w == shelf->cursor) {
    shelf->cursor = joined.back().x;
    joined.pop_back();
  }
  spans = std::move(joined);
}

}  // namespace engine
