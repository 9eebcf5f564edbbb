/*
 * Reduces an RGBA picture to a short colour table and one index per pixel. Pixels are first
 * counted into distinct colours, and the later steps work on those weighted entries instead of on
 * pixels. Up to 256 colours pass straight through; more are cut into boxes, whose means are then
 * refined. Either way the colours are rounded to bytes, sorted and stripped of duplicates before
 * any index is assigned, because indices refer to that final order.
 */
#include "art/web/palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <unordered_map>

namespace kz::webart {

namespace {

constexpr size_t kColours = 256;
constexpr int kRefinements = 8;

using Point = std::array<float, 4>;  // premultiplied red, green, blue, and the opacity, 0 to 255

struct Entry {
  uint32_t rgba = 0;
  double weight = 0;  // how many pixels have it
  Point at{};
};

uint32_t packed(const uint8_t* p) {
  if (p[3] == 0) return 0;  // every fully transparent pixel looks the same
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A colour of 200, 100, 0 at opacity 128 becomes about 100.4, 50.2, 0, 128, so differences in hue
// count for less as opacity falls.
Point premultiplied(uint32_t rgba) {
  const float a = float(rgba >> 24);
  return {float(rgba & 0xFF) * a / 255.0f, float(rgba >> 8 & 0xFF) * a / 255.0f,
          float(rgba >> 16 & 0xFF) * a / 255.0f, a};
}

// Undoes premultiplied, dividing by the rounded opacity. Opacity 0 returns early, which avoids a
// division by zero and gives the same value as packed. Rounding can turn two different points into
// one colour.
uint32_t straight(const Point& p) {
  const int a = std::clamp(int(std::lround(p[3])), 0, 255);
  if (a == 0) return 0;
  uint32_t out = uint32_t(a) << 24;
  for (int c = 0; c < 3; ++c)
    out |= uint32_t(std::clamp(int(std::lround(p[size_t(c)] * 255.0f / float(a))), 0, 255)) << (8 * c);
  return out;
}

// The squared distance, which is enough for comparing.
float distance(const Point& a, const Point& b) {
  float d = 0;
  for (size_t c = 0; c < 4; ++c) d += (a[c] - b[c]) * (a[c] - b[c]);
  return d;
}

// The picture's colours, each once, with how often it occurs.
std::vector<Entry> histogram(const std::vector<uint8_t>& pixels) {
  std::unordered_map<uint32_t, double> counts;
  for (size_t i = 0; i + 3 < pixels.size(); i += 4) counts[packed(&pixels[i])] += 1;
  std::vector<Entry> entries;
  entries.reserve(counts.size());
  for (const auto& [rgba, count] : counts) entries.push_back({rgba, count, premultiplied(rgba)});
  // The map's order is unspecified; sorting makes the result independent of it.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.rgba < b.rgba; });
  return entries;
}

// A box is a range of the entries, from begin up to but not including end.
struct Box {
  size_t begin = 0, end = 0;
  double spread = 0;  // the weighted squared distance of its colours from their mean
  size_t axis = 0;    // the channel it spreads most along
};

// The range must not be empty, or the weight divided by is 0.
Point mean(const std::vector<Entry>& entries, size_t begin, size_t end) {
  Point sum{};
  double weight = 0;
  for (size_t i = begin; i < end; ++i) {
    for (size_t c = 0; c < 4; ++c) sum[c] += float(entries[i].at[c] * entries[i].weight);
    weight += entries[i].weight;
  }
  for (auto& v : sum) v = float(v / weight);
  return sum;
}

Box measured(const std::vector<Entry>& entries, size_t begin, size_t end) {
  const Point centre = mean(entries, begin, end);
  std::array<double, 4> spread{};
  for (size_t i = begin; i < end; ++i)
    for (size_t c = 0; c < 4; ++c) {
      const double d = entries[i].at[c] - centre[c];
      spread[c] += d * d * entries[i].weight;
    }
  const size_t axis = size_t(std::max_element(spread.begin(), spread.end()) - spread.begin());
  // A box of one colour gets spread 0 outright, so medianCut never tries to split it.
  return {begin, end, end - begin > 1 ? std::accumulate(spread.begin(), spread.end(), 0.0) : 0.0, axis};
}

// Median cut: the box that spreads most is split at the weighted median of its widest channel.
std::vector<Point> medianCut(std::vector<Entry>& entries) {
  // The boxes always cover all entries without overlapping. Sorting inside one box therefore
  // leaves the others' contents alone.
  std::vector<Box> boxes{measured(entries, 0, entries.size())};
  while (boxes.size() < kColours) {
    auto widest = std::max_element(boxes.begin(), boxes.end(),
                                   [](const Box& a, const Box& b) { return a.spread < b.spread; });
    if (widest->spread <= 0) break;
    // A copy, because the box's end is still needed after its slot has been overwritten with the
    // left half.
    const Box box = *widest;
    std::sort(entries.begin() + long(box.begin), entries.begin() + long(box.end),
              [axis = box.axis](const Entry& a, const Entry& b) { return a.at[axis] < b.at[axis]; });
    double total = 0, half = 0;
    for (size_t i = box.begin; i < box.end; ++i) total += entries[i].weight;
    // The loop stops short of the last colour, so the right half is never empty. The next line
    // does the same for the left: with weights 6, 1, 1 the first colour alone exceeds half of 8,
    // split stays at begin and is moved up by one.
    size_t split = box.begin;
    while (split + 1 < box.end && half + entries[split].weight <= total / 2) half += entries[split++].weight;
    split = std::max(split, box.begin + 1);
    *widest = measured(entries, box.begin, split);
    boxes.push_back(measured(entries, split, box.end));
  }
  std::vector<Point> palette;
  for (const Box& box : boxes) palette.push_back(mean(entries, box.begin, box.end));
  return palette;
}

// The palette must hold at least one point; on a tie the lower index wins.
size_t nearest(const std::vector<Point>& palette, const Point& p) {
  size_t best = 0;
  float bestDistance = distance(palette[0], p);
  for (size_t i = 1; i < palette.size(); ++i) {
    const float d = distance(palette[i], p);
    if (d < bestDistance) bestDistance = d, best = i;
  }
  return best;
}

// Lloyd's refinement: each colour goes to its nearest palette entry, each entry to the mean of its colours.
void refine(const std::vector<Entry>& entries, std::vector<Point>& palette) {
  for (int round = 0; round < kRefinements; ++round) {
    // Four weighted channel sums, then the total weight. Sums are gathered apart from the palette,
    // so that it stays fixed while a round assigns its colours.
    std::vector<std::array<double, 5>> sums(palette.size(), std::array<double, 5>{});
    for (const Entry& e : entries) {
      auto& sum = sums[nearest(palette, e.at)];
      for (size_t c = 0; c < 4; ++c) sum[c] += e.at[c] * e.weight;
      sum[4] += e.weight;
    }
    // An entry that drew no colours keeps its place, as it has no mean to move to.
    for (size_t i = 0; i < palette.size(); ++i)
      if (sums[i][4] > 0)
        for (size_t c = 0; c < 4; ++c) palette[i][c] = float(sums[i][c] / sums[i][4]);
  }
}

// The palette as stored colours: the translucent ones first (a PNG lists opacities only that far).
Paletted ordered(const std::vector<uint32_t>& colours) {
  Paletted out;
  out.colours = colours;
  // Sorting brings equal colours together, since unique drops only neighbours.
  std::sort(out.colours.begin(), out.colours.end());
  out.colours.erase(std::unique(out.colours.begin(), out.colours.end()), out.colours.end());
  std::stable_partition(out.colours.begin(), out.colours.end(), [](uint32_t c) { return c >> 24 < 255; });
  out.translucent = int(std::count_if(out.colours.begin(), out.colours.end(), [](uint32_t c) { return c >> 24 < 255; }));
  return out;
}

}  // namespace

// An empty picture gives no colours and no indices.
Paletted reduceToPalette(const std::vector<uint8_t>& pixels) {
  std::vector<Entry> entries = histogram(pixels);
  std::vector<uint32_t> chosen;
  if (entries.size() <= kColours) {
    for (const Entry& e : entries) chosen.push_back(e.rgba);
  } else {
    std::vector<Point> palette = medianCut(entries);
    refine(entries, palette);
    for (const Point& p : palette) chosen.push_back(straight(p));
  }
  Paletted out = ordered(chosen);
  // Matching is done against the colours as stored, after rounding and reordering. A colour that
  // was kept exactly finds itself at distance 0.
  std::vector<Point> stored;
  for (uint32_t c : out.colours) stored.push_back(premultiplied(c));
  std::unordered_map<uint32_t, uint8_t> index;
  // At most 256 colours are stored, so an index always fits in a byte. Searching once per distinct
  // colour leaves only a lookup for each pixel.
  for (const Entry& e : entries) index[e.rgba] = uint8_t(nearest(stored, e.at));
  out.indices.reserve(pixels.size() / 4);
  for (size_t i = 0; i + 3 < pixels.size(); i += 4) out.indices.push_back(index[packed(&pixels[i])]);
  return out;
}

}  // namespace kz::webart
