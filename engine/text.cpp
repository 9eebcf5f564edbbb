/*
 * Measures, wraps and paints UTF-8 text in the font of the asked size. Layout cuts the text at
 * line breaks, then fills lines word by word by measured width, and its lines, widths and line
 * height are what the painting step takes. Without a font, measuring and layout go on with
 * estimates from the font size, while painting returns an empty result.
 */
#include "engine/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/assets.h"

namespace engine {

size_t utf8Length(const std::string& text) {
  return size_t(std::count_if(text.begin(), text.end(), [](char c) { return (Uint8(c) & 0xC0) != 0x80; }));
}

size_t utf8FitBytes(const std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text.size();
  // text[end] is the first byte left out: while it is a continuation byte the cut lies inside a
  // letter, so it moves back to that letter's start. For "aé" (3 bytes) and maxBytes 2, end goes
  // from 2 to 1.
  size_t end = maxBytes;
  while (end > 0 && (Uint8(text[end]) & 0xC0) == 0x80) --end;
  return end;
}

double measureText(const std::string& text, int fontSize) {
  if (text.empty()) return 0;
  if (TTF_Font* f = font(fontSize)) {
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, text.c_str(), &w, &h) == 0) return w;
  }
  // Also reached when the font fails to measure the text; ten letters at size 20 count as 110
  // wide.
  return 0.55 * fontSize * double(utf8Length(text));
}

namespace {

double lineHeightFor(int fontSize) {
  if (TTF_Font* f = font(fontSize)) return TTF_FontLineSkip(f);
  return std::ceil(1.2 * fontSize);
}

void wrapParagraph(const std::string& paragraph, int fontSize, double boxWidth, TextLayout& out) {
  auto push = [&](const std::string& line) {
    out.lines.push_back(line);
    out.widths.push_back(measureText(line, fontSize));
  };
  if (boxWidth <= 0 || measureText(paragraph, fontSize) <= boxWidth) {
    push(paragraph);
    return;
  }
  std::string line;
  size_t pos = 0;
  // The size itself is let in, so a space at the end is still followed by one last, empty word.
  while (pos <= paragraph.size()) {
    size_t space = paragraph.find(' ', pos);
    if (space == std::string::npos) space = paragraph.size();
    std::string word = paragraph.substr(pos, space - pos);
    std::string candidate = line.empty() ? word : line + " " + word;
    // A line's first word is taken whatever its width, so an overlong word puts no empty line
    // before it.
    if (!line.empty() && measureText(candidate, fontSize) > boxWidth) {
      push(line);
      line = word;
    } else {
      line = candidate;
    }
    pos = space + 1;
  }
  push(line);
}

}  // namespace

TextLayout layoutText(const std::string& text, int fontSize, double boxWidth) {
  TextLayout out;
  out.lineHeight = lineHeightFor(fontSize);
  size_t start = 0;
  // Empty text still gives one empty line, and a line break at the end gives an empty last one.
  while (true) {
    size_t nl = text.find('\n', start);
    wrapParagraph(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start), fontSize, boxWidth,
                  out);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  for (double w : out.widths) out.maxWidth = std::max(out.maxWidth, w);
  return out;
}

namespace {

// How far a line's letters reach above the font's ascent (where the line's
// picture would otherwise start) and below the foot of its line box.
struct Reach {
  int above = 0, below = 0;
};

Reach inkReach(TTF_Font* f, const std::string& line, double lineHeight) {
  const int ascent = TTF_FontAscent(f);
  int top = 0, bottom = 0;
  for (size_t i = 0; i < line.size();) {
    Uint32 c = Uint8(line[i]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // Keeps the lead byte's payload bits; each continuation byte then adds six. For ş (C5 9F), 5
    // shifted by six with 1F added gives 15F.
    c &= extra == 0 ? 0x7F : 0x3F >> extra;
    for (int k = 1; k <= extra && i + size_t(k) < line.size(); ++k) c = c << 6 | (Uint8(line[i + size_t(k)]) & 0x3F);
    i += size_t(extra) + 1;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(f, c, &minx, &maxx, &miny, &maxy, &advance) != 0) continue;
    top = std::max(top, maxy);
    bottom = std::max(bottom, -miny);
  }
  return {std::max(0, top - ascent), std::max(0, int(std::ceil(ascent + bottom - lineHeight)))};
}

}  // namespace

RenderedText renderTextBitmap(const std::vector<std::string>& lines, const std::vector<double>& widths, int fontSize,
                              double boxWidth, double lineHeight, int align) {
  TTF_Font* f = font(fontSize);
  if (!f) return {};
  std::vector<Reach> reach;
  int above = 0, below = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    reach.push_back(lines[i].empty() ? Reach{} : inkReach(f, lines[i], lineHeight));
    above = std::max(above, reach[i].above - int(std::floor(double(i) * lineHeight)));
    below = std::max(below, reach[i].below - int(std::floor(double(lines.size() - 1 - i) * lineHeight)));
  }
  int w = std::max(1, int(std::ceil(boxWidth)));
  int box = std::max(1, int(std::ceil(lineHeight * double(std::max<size_t>(1, lines.size())))));
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, above + box + below, 32, SDL_PIXELFORMAT_RGBA32);
  if (!out) return {};
  SDL_SetSurfaceBlendMode(out, SDL_BLENDMODE_NONE);
  // White even where transparent, so blending soft letter edges onto it changes the alpha and not
  // the colour.
  SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    SDL_Surface* line = TTF_RenderUTF8_Blended(f, lines[i].c_str(), SDL_Color{255, 255, 255, 255});
    if (!line) continue;
    double lw = i < widths.size() ? widths[i] : line->w;
    int x = align == 0 ? 0 : align == 1 ? int(std::lround((w - lw) / 2)) : int(std::lround(w - lw));
    // A letter above the ascent makes the line's picture taller at the top:
    // the line goes up by as much, so its baseline stays where its box puts it.
    SDL_Rect dst{x, above + int(std::lround(double(i) * lineHeight)) - reach[i].above, line->w, line->h};
    // Pictures of neighbouring lines can overlap; blending keeps the earlier line's ink where the
    // later one is transparent.
    SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(line, nullptr, out, &dst);
    SDL_FreeSurface(line);
  }
  return {std::make_shared<Bitmap>(out), double(above), double(below)};
}

}  // namespace engine
