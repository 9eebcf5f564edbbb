/*
 * Measures, wraps and draws UTF-8 text with whatever font() gives for a size. layoutText cuts the
 * text at newlines and hands each paragraph to wrapParagraph, which adds to the lines and their
 * widths in step, so that one index serves both. renderTextBitmap takes those two lists back to
 * draw them. Measuring falls back on estimates when there is no font, but drawing then returns
 * null.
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
  // The byte at `end` is the first one left out. While it continues a letter, the cut moves back
  // to that letter's start: "aé" is 3 bytes, so a limit of 2 gives 1.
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
  // An estimate of 0.55 of the font size per letter: 10 letters at size 20 count as 110.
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
  // `<=` gives a trailing space its last, empty word, so "a " keeps its space when wrapped.
  while (pos <= paragraph.size()) {
    size_t space = paragraph.find(' ', pos);
    if (space == std::string::npos) space = paragraph.size();
    std::string word = paragraph.substr(pos, space - pos);
    std::string candidate = line.empty() ? word : line + " " + word;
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
  while (true) {
    size_t nl = text.find('\n', start);
    // An empty paragraph still makes a line, so "a\n" gives two and empty text gives one.
    wrapParagraph(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start), fontSize, boxWidth,
                  out);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  for (double w : out.widths) out.maxWidth = std::max(out.maxWidth, w);
  return out;
}

std::shared_ptr<const Bitmap> renderTextBitmap(const std::vector<std::string>& lines, const std::vector<double>& widths,
                                               int fontSize, double boxWidth, double lineHeight, int align) {
  TTF_Font* f = font(fontSize);
  if (!f) return nullptr;
  int w = std::max(1, int(std::ceil(boxWidth)));
  int h = std::max(1, int(std::ceil(lineHeight * double(std::max<size_t>(1, lines.size())))));
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!out) return nullptr;
  SDL_SetSurfaceBlendMode(out, SDL_BLENDMODE_NONE);
  // White even where transparent, so blending a letter's soft edges changes only the alpha and
  // leaves no dark fringe.
  SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    SDL_Surface* line = TTF_RenderUTF8_Blended(f, lines[i].c_str(), SDL_Color{255, 255, 255, 255});
    if (!line) continue;
    double lw = i < widths.size() ? widths[i] : line->w;
    // In a box 100 wide, a line of 40 starts at 30 when centred and at 60 when right-aligned.
    int x = align == 0 ? 0 : align == 1 ? int(std::lround((w - lw) / 2)) : int(std::lround(w - lw));
    SDL_Rect dst{x, int(std::lround(i * lineHeight)), line->w, line->h};
    SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(line, nullptr, out, &dst);
    SDL_FreeSurface(line);
  }
  return std::make_shared<Bitmap>(out);
}

}  // namespace engine
