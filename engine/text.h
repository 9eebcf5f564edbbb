#pragma once
// Text layout and rendering in the game's font (UTF-8).

#include <memory>
#include <string>
#include <vector>

#include "engine/bitmap.h"

namespace engine {

struct TextLayout {
  std::vector<std::string> lines;
  std::vector<double> widths;  // width of each line
  double lineHeight = 0;
  double maxWidth = 0;
};

// Breaks at "\n" always, and between words where a line would pass
// `boxWidth` (0: no wrapping). A word wider than the box keeps a line of its own.
TextLayout layoutText(const std::string& text, int fontSize, double boxWidth);
double measureText(const std::string& text, int fontSize);

// A text's picture: its box, and above and below it the rows that marks
// reaching past the font's ascent or its line (İ's dot, ş's cedilla) need.
struct RenderedText {
  std::shared_ptr<const Bitmap> bitmap;
  double above = 0, below = 0;
};

// The laid-out lines in white on transparent, each on the baseline its line
// box gives, whatever its letters; align 0 left, 1 centre, 2 right.
RenderedText renderTextBitmap(const std::vector<std::string>& lines, const std::vector<double>& widths, int fontSize,
                              double boxWidth, double lineHeight, int align);

// Number of bytes of the UTF-8 letters in `text` that fit in `maxBytes`
// without cutting a letter.
size_t utf8FitBytes(const std::string& text, size_t maxBytes);
size_t utf8Length(const std::string& text);

}  // namespace engine
