#include "engine/canvas.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Sums of premultiplied samples, each channel on the 0..255 scale.
struct Sum {
  float a = 0, r = 0, g = 0, b = 0;
};

// A picture of straight-alpha RGBA bytes, premultiplied as it is read.
struct StraightSource {
  const RgbaView& view;
  int width() const { return view.width; }
  int height() const { return view.height; }
  void add(int x, int y, float weight, Sum& sum) const {
    const uint8_t* t = view.pixels + y * view.pitch + x * 4;
    float alpha = t[3] * weight;
    sum.a += alpha;
    alpha *= 1.0f / 255;
    sum.r += t[0] * alpha;
    sum.g += t[1] * alpha;
    sum.b += t[2] * alpha;
  }
};

// A made picture, premultiplied already.
struct MadeSource {
  const MadePicture& picture;
  int width() const { return picture.width; }
  int height() const { return picture.height; }
  void add(int x, int y, float weight, Sum& sum) const {
    const uint32_t t = picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)];
    sum.a += float(t >> 24) * weight;
    sum.r += float((t >> 16) & 0xFF) * weight;
    sum.g += float((t >> 8) & 0xFF) * weight;
    sum.b += float(t & 0xFF) * weight;
  }
};

template <class Source>
bool inside(const Source& s, double x, double y) {
  return x >= 0 && y >= 0 && x < s.width() && y < s.height();
}

// Blends the four texels around (x, y), in source pixels.
template <class Source>
void bilinear(const Source& s, double x, double y, Sum& sum) {
  if (!inside(s, x, y)) return;
  double fx = x - 0.5, fy = y - 0.5;
  int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
  float tx = float(fx - x0), ty = float(fy - y0);
  int xa = std::max(x0, 0), xb = std::min(x0 + 1, s.width() - 1);
  int ya = std::max(y0, 0), yb = std::min(y0 + 1, s.height() - 1);
  s.add(xa, ya, (1 - tx) * (1 - ty), sum);
  s.add(xb, ya, tx * (1 - ty), sum);
  s.add(xa, yb, (1 - tx) * ty, sum);
  s.add(xb, yb, tx * ty, sum);
}

uint32_t pack(const Sum& sum, float weight, uint32_t tint) {
  auto channel = [](float v) { return uint32_t(std::clamp(int(v + 0.5f), 0, 255)); };
  const float share = 1 / weight;
  uint32_t a = channel(sum.a * share);
  auto tinted = [&](float v, int shift) {
    return std::min(a, channel(v * share * float((tint >> shift) & 0xFF) * (1.0f / 255)));
  };
  return a << 24 | tinted(sum.r, 16) << 16 | tinted(sum.g, 8) << 8 | tinted(sum.b, 0);
}

void findRows(MadePicture& p) {
  p.rows.resize(size_t(p.height));
  p.opaque = true;
  for (int y = 0; y < p.height; ++y) {
    const uint32_t* row = &p.pixels[size_t(y) * size_t(p.width)];
    int first = 0, last = p.width;
    while (first < last && (row[first] >> 24) == 0) ++first;
    while (last > first && (row[last - 1] >> 24) == 0) --last;
    p.rows[size_t(y)] = {uint16_t(first), uint16_t(last)};
    for (int x = 0; x < p.width && p.opaque; ++x) p.opaque = (row[x] >> 24) == 255;
  }
}

// The rows are blended byte by byte (blue, green, red, alpha in memory) with
// no branches, so the compiler can blend many pixels per instruction.
static_assert(std::endian::native == std::endian::little, "0xAARRGGBB is blue first in memory");

// On x86 the rows are also built for AVX2, chosen at start-up where the processor has it.
#if defined(__x86_64__) && defined(__GNUC__)
#define KZ_ROW_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define KZ_ROW_KERNEL
#endif

// 0..255 onto 0..256, so that 255 keeps a channel whole.
inline uint32_t widen(uint32_t v) { return v + (v >> 7); }

// The per-draw factors on the 0..256 scale, in byte order.
struct Factors {
  uint16_t channel[4];
  explicit Factors(Modulate m) {
    channel[0] = scaled(m.b, m.a);
    channel[1] = scaled(m.g, m.a);
    channel[2] = scaled(m.r, m.a);
    channel[3] = uint16_t(widen(m.a));
  }
  static uint16_t scaled(uint32_t c, uint32_t a) { return uint16_t((c * a * 256 + 32512) / 65025); }
};

KZ_ROW_KERNEL void overRow(uint8_t* __restrict d, const uint8_t* __restrict s, int n) {
  for (int i = 0; i < n * 4; i += 4) {
    const uint32_t keep = widen(255u - s[i + 3]);
    for (int c = 0; c < 4; ++c) d[i + c] = uint8_t(s[i + c] + (d[i + c] * keep >> 8));
  }
}

KZ_ROW_KERNEL void overRowModulated(uint8_t* __restrict d, const uint8_t* __restrict s, int n, const Factors& f) {
  for (int i = 0; i < n * 4; i += 4) {
    const uint32_t keep = widen(255u - (s[i + 3] * f.channel[3] >> 8));
    for (int c = 0; c < 4; ++c) d[i + c] = uint8_t((s[i + c] * f.channel[c] >> 8) + (d[i + c] * keep >> 8));
  }
}

KZ_ROW_KERNEL void addRow(uint8_t* __restrict d, const uint8_t* __restrict s, int n, const Factors& f) {
  for (int i = 0; i < n * 4; i += 4)
    for (int c = 0; c < 4; ++c) d[i + c] = uint8_t(std::min(255u, d[i + c] + (uint32_t(s[i + c]) * f.channel[c] >> 8)));
}

}  // namespace

namespace {

// The texel each sample of a shrunk row or column reads: `samples` evenly
// over each of `count` pixels, across `sourceCount` texels.
std::vector<int> sampledTexels(int count, int sourceCount, int samples, bool flip) {
  std::vector<int> texels(size_t(count) * size_t(samples));
  for (int o = 0; o < count; ++o)
    for (int i = 0; i < samples; ++i) {
      int t = std::clamp(int((o + (i + 0.5) / samples) * sourceCount / count), 0, sourceCount - 1);
      texels[size_t(o * samples + i)] = flip ? sourceCount - 1 - t : t;
    }
  return texels;
}

// An upright shrink reads the same columns on every row and the same rows
// in every column, so they are worked out once.
template <class Source>
void shrinkUpright(const Source& source, const MakeSpec& spec, int samples, MadePicture& p) {
  const auto columns = sampledTexels(p.width, source.width(), samples, false);
  const auto rows = sampledTexels(p.height, source.height(), samples, spec.flipY);
  const float weight = float(samples * samples);
  for (int oy = 0; oy < p.height; ++oy)
    for (int ox = 0; ox < p.width; ++ox) {
      Sum sum;
      for (int j = 0; j < samples; ++j)
        for (int i = 0; i < samples; ++i)
          source.add(columns[size_t(ox * samples + i)], rows[size_t(oy * samples + j)], 1, sum);
      p.pixels[size_t(oy) * size_t(p.width) + size_t(ox)] = pack(sum, weight, spec.tintRgb);
    }
}

bool isTurned(const MakeSpec& spec) { return std::fmod(std::abs(spec.angle), 360.0) != 0; }

// At its own size and upright, a picture reads one texel per pixel (as
// blending the four nearest would give too): it is only premultiplied and
// tinted, in whole numbers.
MadePicture premultiplied(const RgbaView& source, const MakeSpec& spec) {
  MadePicture p;
  p.width = source.width;
  p.height = source.height;
  p.pixels.resize(size_t(p.width) * size_t(p.height));
  const uint32_t tint[3] = {spec.tintRgb >> 16 & 0xFF, spec.tintRgb >> 8 & 0xFF, spec.tintRgb & 0xFF};
  for (int y = 0; y < p.height; ++y) {
    const uint8_t* t = source.pixels + size_t(spec.flipY ? p.height - 1 - y : y) * size_t(source.pitch);
    uint32_t* out = &p.pixels[size_t(y) * size_t(p.width)];
    for (int x = 0; x < p.width; ++x, t += 4) {
      const uint32_t a = t[3];
      auto channel = [&](int c) { return (t[c] * a * tint[c] + 32512) / 65025; };
      out[x] = a << 24 | channel(0) << 16 | channel(1) << 8 | channel(2);
    }
  }
  findRows(p);
  return p;
}

template <class Source>
MadePicture resample(const Source& source, const MakeSpec& spec) {
  MadePicture p;
  const int w = std::max(1, spec.width), h = std::max(1, spec.height);
  const double rad = spec.angle * M_PI / 180, cs = std::cos(rad), sn = std::sin(rad);
  const bool turned = isTurned(spec);
  // Rounding aside: a quarter turn of 4 × 2 is 2 × 4, not 3 × 5.
  auto span = [](double v) { return std::max(1, int(std::ceil(v - 1e-6))); };
  p.width = turned ? span(w * std::abs(cs) + h * std::abs(sn)) : w;
  p.height = turned ? span(w * std::abs(sn) + h * std::abs(cs)) : h;
  p.pixels.assign(size_t(p.width) * size_t(p.height), 0);
  const double toSourceX = double(source.width()) / w, toSourceY = double(source.height()) / h;
  // Shrinking by more than half averages a grid of samples over each pixel's
  // footprint; otherwise the four nearest texels blend.
  const bool average = std::max(toSourceX, toSourceY) > 2;
  const int samples = average ? std::min(8, int(std::ceil(std::max(toSourceX, toSourceY)))) : 1;
  if (average && !turned) {
    shrinkUpright(source, spec, samples, p);
    findRows(p);
    return p;
  }
  for (int oy = 0; oy < p.height; ++oy) {
    for (int ox = 0; ox < p.width; ++ox) {
      Sum sum;
      for (int j = 0; j < samples; ++j) {
        for (int i = 0; i < samples; ++i) {
          double dx = ox + (i + 0.5) / samples - p.width / 2.0, dy = oy + (j + 0.5) / samples - p.height / 2.0;
          // Back to the unturned picture, then into the source.
          double sx = (dx * cs + dy * sn + w / 2.0) * toSourceX;
          double sy = (-dx * sn + dy * cs + h / 2.0) * toSourceY;
          if (spec.flipY) sy = source.height() - sy;
          if (!average)
            bilinear(source, sx, sy, sum);
          else if (inside(source, sx, sy))
            source.add(int(sx), int(sy), 1, sum);
        }
      }
      p.pixels[size_t(oy) * size_t(p.width) + size_t(ox)] = pack(sum, float(samples * samples), spec.tintRgb);
    }
  }
  findRows(p);
  return p;
}

}  // namespace

MadePicture makePicture(const RgbaView& source, const MakeSpec& spec) {
  if (!source.pixels || source.width <= 0 || source.height <= 0) return {};
  if (spec.width == source.width && spec.height == source.height && !isTurned(spec))
    return premultiplied(source, spec);
  return resample(StraightSource{source}, spec);
}

MadePicture turnPicture(const MadePicture& upright, double angle) {
  if (upright.pixels.empty()) return {};
  return resample(MadeSource{upright}, MakeSpec{upright.width, upright.height, angle, false, 0xFFFFFF});
}

namespace {

// a + (b - a) × t / 256 on all four channels.
inline uint32_t lerp(uint32_t a, uint32_t b, uint32_t t) {
  const uint32_t u = 256 - t;
  uint32_t rb = (((a & 0xFF00FFu) * u + (b & 0xFF00FFu) * t) >> 8) & 0xFF00FFu;
  uint32_t ag = (((a >> 8) & 0xFF00FFu) * u + ((b >> 8) & 0xFF00FFu) * t) & 0xFF00FF00u;
  return rb | ag;
}

// Where a shown pixel's centre falls in the picture, in 1/256 of a picture
// pixel, for a picture of `size` pixels shown at `shown`.
struct Axis {
  int size, shown;
  int64_t at(int shownPixel) const { return ((2 * int64_t(shownPixel) + 1) * size * 128) / shown - 128; }
  int lower(int64_t position) const { return std::clamp(int(position >> 8), 0, size - 1); }
  int upper(int64_t position) const { return std::clamp(int(position >> 8) + 1, 0, size - 1); }
  static uint32_t fraction(int64_t position) { return position < 0 ? 0 : uint32_t(position & 0xFF); }
};

// The shown row of a stretched picture between two shown columns,
// blended from the four nearest picture pixels of each.
void stretchRow(const MadePicture& p, const Placement& at, int row, int from, int to, std::vector<uint32_t>& out) {
  const Axis across{p.width, at.width}, down{p.height, at.height};
  const int64_t v = down.at(row - at.y);
  const uint32_t* top = &p.pixels[size_t(down.lower(v)) * size_t(p.width)];
  const uint32_t* bottom = &p.pixels[size_t(down.upper(v)) * size_t(p.width)];
  const uint32_t ty = Axis::fraction(v);
  // The two picture rows are blended once, then each shown pixel blends two
  // neighbours of that: a grown picture reads each picture pixel many times.
  static thread_local std::vector<uint32_t> between;
  between.resize(size_t(p.width));
  for (size_t i = 0; i < between.size(); ++i) between[i] = lerp(top[i], bottom[i], ty);
  out.resize(size_t(to - from));
  // Columns step evenly, in 1/65536 of a picture pixel; only the edges clamp.
  const int64_t step = (int64_t(p.width) << 16) / at.width;
  int64_t u = across.at(from - at.x) << 8;
  for (auto& pixel : out) {
    const int left = across.lower(u >> 8), right = across.upper(u >> 8);
    pixel = lerp(between[size_t(left)], between[size_t(right)], Axis::fraction(u >> 8));
    u += step;
  }
}

}  // namespace

void drawPicture(const Canvas& canvas, const PixelRect& clip, const MadePicture& picture, const Placement& at,
                 Modulate modulate, bool add) {
  if (modulate.a == 0 || picture.pixels.empty() || at.width <= 0 || at.height <= 0) return;
  const int x0 = std::max({clip.x0, 0, at.x}), x1 = std::min({clip.x1, canvas.width, at.x + at.width});
  const int y0 = std::max({clip.y0, 0, at.y}), y1 = std::min({clip.y1, canvas.height, at.y + at.height});
  if (x0 >= x1 || y0 >= y1) return;
  const Factors factors(modulate);
  const bool plain = !add && modulate.a == 255 && modulate.white();
  const int pw = picture.width, ph = picture.height;
  const bool stretched = at.width != pw || at.height != ph;
  static thread_local std::vector<uint32_t> stretchedRow;
  for (int row = y0; row < y1; ++row) {
    int from = x0, to = x1;
    const uint32_t* s = nullptr;
    if (stretched) {
      // Blends reach one picture pixel beyond the clear parts of the two rows they read.
      const int64_t v = Axis{ph, at.height}.at(row - at.y);
      auto upper = picture.rows[size_t(Axis{ph, at.height}.lower(v))];
      auto lower = picture.rows[size_t(Axis{ph, at.height}.upper(v))];
      const int first = std::max(0, std::min(upper.first, lower.first) - 1);
      const int last = std::min(pw, std::max(upper.second, lower.second) + 1);
      if (first >= last) continue;
      from = std::max(x0, at.x + int(int64_t(first) * at.width / pw));
      to = std::min(x1, at.x + int((int64_t(last) * at.width + pw - 1) / pw));
      if (from >= to) continue;
      stretchRow(picture, at, row, from, to, stretchedRow);
      s = stretchedRow.data();
    } else {
      auto [first, last] = picture.rows[size_t(row - at.y)];
      from = std::max(x0, at.x + first);
      to = std::min(x1, at.x + last);
      if (from >= to) continue;
      s = &picture.pixels[size_t(row - at.y) * size_t(pw) + size_t(from - at.x)];
    }
    uint32_t* d = canvas.pixels + size_t(row) * size_t(canvas.pitch) + size_t(from);
    auto* bytes = reinterpret_cast<uint8_t*>(d);
    auto* source = reinterpret_cast<const uint8_t*>(s);
    if (plain && picture.opaque)
      std::memcpy(d, s, size_t(to - from) * 4);
    else if (plain)
      overRow(bytes, source, to - from);
    else if (add)
      addRow(bytes, source, to - from, factors);
    else
      overRowModulated(bytes, source, to - from, factors);
  }
}

namespace {

// A value that changes evenly across a triangle: at + perX × x + perY × y.
struct Plane {
  float at = 0, perX = 0, perY = 0;
  float operator()(float x, float y) const { return at + perX * x + perY * y; }
};

// The plane through the three corners' values.
Plane planeThrough(const ColorCorner (&c)[3], float v0, float v1, float v2, float area) {
  const float perX = ((v1 - v0) * (c[2].y - c[0].y) - (v2 - v0) * (c[1].y - c[0].y)) / area;
  const float perY = ((v2 - v0) * (c[1].x - c[0].x) - (v1 - v0) * (c[2].x - c[0].x)) / area;
  return {v0 - perX * c[0].x - perY * c[0].y, perX, perY};
}

// On one row, the columns whose centres lie on the inner side of the edge
// from a to b (the triangle turning clockwise on screen): [from, to).
void narrowToEdge(const ColorCorner& a, const ColorCorner& b, float y, int& from, int& to) {
  const float dy = b.y - a.y;
  if (dy == 0) return;  // a level edge: the rows visited end there already
  const float x = a.x + (y - a.y) * (b.x - a.x) / dy - 0.5f;
  if (dy > 0)  // going down: inside lies to its left
    to = std::min(to, int(std::ceil(x)));
  else
    from = std::max(from, int(std::ceil(x)));
}

// 0xAARRGGBB, premultiplied.
uint32_t premultiplied(const ColorCorner& c) {
  auto times = [&](uint32_t v) { return (v * c.a + 127) / 255; };
  return uint32_t(c.a) << 24 | times(c.r) << 16 | times(c.g) << 8 | times(c.b);
}

}  // namespace

void fillTriangle(const Canvas& canvas, const PixelRect& clip, const ColorCorner (&corners)[3], bool add) {
  ColorCorner c[3] = {corners[0], corners[1], corners[2]};
  float area = (c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[2].x - c[0].x) * (c[1].y - c[0].y);
  if (area == 0 || std::isnan(area)) return;
  if (area < 0) {  // wound the other way on screen
    std::swap(c[1], c[2]);
    area = -area;
  }
  const Plane r = planeThrough(c, c[0].r, c[1].r, c[2].r, area), g = planeThrough(c, c[0].g, c[1].g, c[2].g, area),
              b = planeThrough(c, c[0].b, c[1].b, c[2].b, area), a = planeThrough(c, c[0].a, c[1].a, c[2].a, area);
  const float top = std::min({c[0].y, c[1].y, c[2].y}), bottom = std::max({c[0].y, c[1].y, c[2].y});
  const int y0 = std::max({clip.y0, 0, int(std::ceil(top - 0.5f))});
  const int y1 = std::min({clip.y1, canvas.height, int(std::ceil(bottom - 0.5f))});
  const int left = std::max(clip.x0, 0), right = std::min(clip.x1, canvas.width);
  // One colour all over (the inside of most shapes) is blended a row at a time.
  auto sameColour = [&](const ColorCorner& o) { return o.r == c[0].r && o.g == c[0].g && o.b == c[0].b && o.a == c[0].a; };
  const bool flat = sameColour(c[1]) && sameColour(c[2]);
  // The row is made again only for another colour or a wider clip: the
  // triangles of one shape share theirs.
  static thread_local std::vector<uint8_t> flatRow;
  static thread_local uint32_t flatRowPixel = 0;
  if (flat) {
    const uint32_t pixel = premultiplied(c[0]);
    const size_t bytes = size_t(std::max(0, right - left)) * 4;
    if (pixel != flatRowPixel || flatRow.size() < bytes) {
      flatRow.resize(std::max(flatRow.size(), bytes));
      for (size_t i = 0; i < flatRow.size(); i += 4) std::memcpy(&flatRow[i], &pixel, 4);
      flatRowPixel = pixel;
    }
  }
  for (int row = y0; row < y1; ++row) {
    const float y = float(row) + 0.5f;
    int from = left, to = right;
    for (int e = 0; e < 3; ++e) narrowToEdge(c[e], c[(e + 1) % 3], y, from, to);
    auto* d = reinterpret_cast<uint8_t*>(canvas.pixels + size_t(row) * size_t(canvas.pitch));
    if (flat && from < to) {
      if (add)
        addRow(d + size_t(from) * 4, flatRow.data(), to - from, Factors(Modulate{}));
      else
        overRow(d + size_t(from) * 4, flatRow.data(), to - from);
      continue;
    }
    for (int col = from; col < to; ++col) {
      const float x = float(col) + 0.5f;
      const float alpha = std::clamp(a(x, y), 0.0f, 255.0f) * (1.0f / 255);
      const float colour[3] = {b(x, y), g(x, y), r(x, y)};  // in byte order
      uint8_t* p = d + size_t(col) * 4;
      for (int k = 0; k < 3; ++k) {
        const float s = std::clamp(colour[k], 0.0f, 255.0f) * alpha;
        p[k] = uint8_t(add ? std::min(255.0f, p[k] + s + 0.5f) : s + p[k] * (1 - alpha) + 0.5f);
      }
      if (!add) p[3] = uint8_t(alpha * 255 + p[3] * (1 - alpha) + 0.5f);
    }
  }
}

}  // namespace engine
