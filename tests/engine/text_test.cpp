// Text layout in the game's font: newlines, wrapping inside a width, and
// UTF-8 (Turkish letters) counted and cut by whole letters.

#include <algorithm>

#include <SDL_ttf.h>

#include "engine/assets.h"
#include "engine/text.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

// Sizes the text throughout, so widths worked out with width() can be compared directly with those
// layoutText and a text object report.
constexpr int kSize = 40;

class TextTest : public EngineTest {
 protected:
  // The asset root is set before any test body runs, because the expectations below are measured
  // with the font itself.
  TextTest() { setAssetRoot(KZ_ASSET_DIR); }
  // Expected widths come from the same measurement the layout is checked against, so no pixel
  // numbers are written down here.
  static double width(const std::string& s) { return measureText(s, kSize); }
  using Lines = std::vector<std::string>;
};

TEST_F(TextTest, TheFontIsThereAndMeasuresRealGlyphs) {
  ASSERT_NE(font(kSize), nullptr);
  EXPECT_GT(width("W"), width("i"));  // an estimate would make them equal
  EXPECT_GT(width("ğ"), 0);
  EXPECT_DOUBLE_EQ(width(""), 0);
}

TEST_F(TextTest, ExplicitNewlinesAlwaysBreak) {
  // A width of 0 means no wrapping, so only the newlines break. The two in a row leave an empty
  // third line, which still has its entry in widths, with the value 0.
  auto l = layoutText("one\ntwo\n\nfour", kSize, 0);
  EXPECT_EQ(l.lines, (Lines{"one", "two", "", "four"}));
  ASSERT_EQ(l.widths.size(), 4u);
  EXPECT_DOUBLE_EQ(l.widths[2], 0);
  EXPECT_DOUBLE_EQ(l.maxWidth, std::max({width("one"), width("two"), width("four")}));
}

struct WrapCase {
  const char* text;
  std::vector<std::string> expected;
  const char* box = nullptr;  // the box is as wide as this; by default as the widest expected line
};
std::ostream& operator<<(std::ostream& out, const WrapCase& c) {
  std::string text = c.text;
  std::replace(text.begin(), text.end(), '\n', '|');  // test names stay on one line
  return out << text;
}

class Wrapping : public TextTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(Wrapping, BreaksBetweenWordsWithinTheWidth) {
  const auto& c = GetParam();
  // The widest expected line sets the box, so that line fits with nothing to spare and a break
  // that came too early would show. A case that names its own box overrides this: "a
  // extraordinarily b" gets the width of "a b", too narrow for its middle word.
  double box = 0;
  for (const auto& line : c.expected) box = std::max(box, width(line));
  if (c.box) box = width(c.box);
  auto l = layoutText(c.text, kSize, box);
  EXPECT_EQ(l.lines, c.expected);
  for (size_t i = 0; i < l.lines.size(); ++i) {
    // A single word wider than the box stays whole on its own line, so only lines holding a space
    // are held to the width.
    bool severalWords = l.lines[i].find(' ') != std::string::npos;
    EXPECT_TRUE(!severalWords || l.widths[i] <= box) << l.lines[i];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Text, Wrapping,
    ::testing::Values(WrapCase{"alpha beta gamma delta", {"alpha beta", "gamma delta"}},
                      WrapCase{"alpha beta gamma", {"alpha beta gamma"}},
                      WrapCase{"a extraordinarily b", {"a", "extraordinarily", "b"}, "a b"},
                      WrapCase{"extraordinarily", {"extraordinarily"}, "a"},
                      WrapCase{"one two\nthree four five", {"one two", "three four", "five"}},
                      WrapCase{"Güçlü büyücü ışığı söndürdü", {"Güçlü büyücü", "ışığı söndürdü"}}));

TEST_F(TextTest, TextObjectTakesItsBoxWidthAndOneLineHeightPerLine) {
  auto t = newText(rt.stage(), "short", 0, 0, kSize);
  // The height of one line is the unit for the checks below: two wrapped lines must give exactly
  // twice this.
  double line = t->height();
  EXPECT_GT(line, 0);
  EXPECT_DOUBLE_EQ(t->width(), width("short"));
  t->setText("alpha beta gamma");
  t->setBoxWidth(width("alpha beta"));
  EXPECT_EQ(t->lines(), (Lines{"alpha beta", "gamma"}));
  // With a box set, the object's width is the box's and no longer that of its text.
  EXPECT_DOUBLE_EQ(t->width(), width("alpha beta"));
  EXPECT_DOUBLE_EQ(t->height(), 2 * line);
  t->setText("");
  EXPECT_DOUBLE_EQ(t->height(), line);  // an empty text keeps its line
}

// A text wider than its place is set in the largest size that fits; one that
// fits keeps its size; a box (the coins, right-aligned) keeps its width.
TEST_F(TextTest, AFitWidthSetsAWideTextInTheLargestSizeThatFits) {
  const std::string word = "DEPOLAMA";
  auto t = newText(rt.stage(), word, 0, 0, kSize);
  t->setFitWidth(width(word) + 1);
  EXPECT_EQ(t->shownFontSize(), kSize);
  // Half the word's width forces a smaller size, while the width plus one above left the size at
  // 40.
  const double room = width(word) / 2;
  t->setFitWidth(room);
  const double shown = t->shownFontSize();
  EXPECT_LT(shown, kSize);
  EXPECT_LE(t->width(), room);
  EXPECT_GT(measureText(word, int(shown) + 1), room) << "one size larger would not fit";
  // The fit width is still in force here. Two letters of the eight fit into half the word's width
  // at full size, so fitting must start again from 40 and not from the size last shown.
  t->setText("DE");
  EXPECT_EQ(t->shownFontSize(), kSize) << "a new string fits anew";

  auto coins = newText(rt.stage(), "123456789012", 0, 0, kSize, room, TextAlign::right);
  coins->setFitWidth(room);
  EXPECT_DOUBLE_EQ(coins->width(), room);
  EXPECT_LT(coins->shownFontSize(), kSize);
  // The box keeps its width however small the digits become, so alignment has to be checked on the
  // ink: its right edge within half a unit of the box's, its left edge still inside.
  Bounds ink = coins->inkBounds();
  EXPECT_NEAR(ink.xMax, coins->localBounds().xMax, 0.5) << "still right-aligned";
  EXPECT_GE(ink.xMin, coins->localBounds().xMin);
}

TEST_F(TextTest, Utf8LengthCountsLetters) {
  EXPECT_EQ(utf8Length(""), 0u);
  EXPECT_EQ(utf8Length("abc"), 3u);
  // Each of these five letters takes two bytes, so counting bytes would give 10.
  EXPECT_EQ(utf8Length("ışığı"), 5u);
  EXPECT_EQ(utf8Length("İĞÜŞÖÇ"), 6u);
  EXPECT_EQ(utf8Length("a€😀"), 3u);  // three- and four-byte letters
}

struct FitCase {
  const char* text;
  // Both numbers are bytes, not letters.
  size_t maxBytes, expected;
};
std::ostream& operator<<(std::ostream& out, const FitCase& c) { return out << c.text << " in " << c.maxBytes; }

class Utf8Fit : public ::testing::TestWithParam<FitCase> {};

TEST_P(Utf8Fit, NeverCutsALetter) {
  auto [text, maxBytes, expected] = GetParam();
  // The result is the longest run of whole letters within the limit. For "ağ" in 2 bytes, "a"
  // takes one and "ğ" would end at 3, so the answer is 1; with 3 bytes both fit.
  EXPECT_EQ(utf8FitBytes(text, maxBytes), expected) << text << " in " << maxBytes;
}

// "ğ", "ş", "İ" take two bytes each, "€" three, "😀" four.
INSTANTIATE_TEST_SUITE_P(Text, Utf8Fit,
                         ::testing::Values(FitCase{"abc", 5, 3}, FitCase{"abc", 2, 2}, FitCase{"abc", 0, 0},
                                           FitCase{"ağ", 2, 1}, FitCase{"ağ", 3, 3}, FitCase{"ğ", 1, 0},
                                           FitCase{"İş", 3, 2}, FitCase{"a€", 3, 1}, FitCase{"a€", 4, 4},
                                           FitCase{"😀x", 3, 0}, FitCase{"😀x", 4, 4}, FitCase{"", 3, 0}));

}  // namespace

namespace {

// The first and one past the last row of a picture that holds any ink.
std::pair<int, int> inkRows(const Bitmap& picture) {
  SDL_Surface* s = picture.surface();
  int first = s->h, last = -1;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x)
      if (static_cast<const Uint8*>(s->pixels)[y * s->pitch + 4 * x + 3] > 0) {
        first = std::min(first, y);
        last = y;
      }
  return {first, last + 1};
}

}  // namespace

// Letters with marks past the font's ascent or its line (İ's dot, the
// cedillas and ğ's tail) neither push their line down nor lose their ends.
TEST_F(TextTest, MarksAboveAndBelowKeepTheBaselineAndAreNeverCut) {
  auto render = [](const char* s) {
    TextLayout l = layoutText(s, kSize, 0);
    return renderTextBitmap(l.lines, l.widths, kSize, l.maxWidth, l.lineHeight, 0);
  };
  // The ink's height as the font draws the line on its own.
  auto fontInk = [](const char* s) {
    SDL_Surface* line = TTF_RenderUTF8_Blended(font(kSize), s, SDL_Color{255, 255, 255, 255});
    auto bitmap = std::make_shared<Bitmap>(line);
    auto [top, bottom] = inkRows(*bitmap);
    return bottom - top;
  };
  struct Case {
    const char *plain, *marked;
  };
  for (const Case& c : {Case{"SEVIYE", "SEVİYE"}, Case{"KRITIK", "KRİTİK|ÇİFT"}, Case{"Caqis", "Çağış"}}) {
    SCOPED_TRACE(c.marked);
    RenderedText plain = render(c.plain), marked = render(c.marked);
    ASSERT_TRUE(plain.bitmap && marked.bitmap);
    auto [plainTop, plainBottom] = inkRows(*plain.bitmap);
    auto [markedTop, markedBottom] = inkRows(*marked.bitmap);
    EXPECT_EQ(markedBottom - markedTop, fontInk(c.marked)) << "nothing cut at either end";
    // Measured from the top of the line's box, the capitals stand alike.
    EXPECT_LE(markedTop - marked.above, plainTop - plain.above);
    if (std::string(c.plain) == "SEVIYE") {
      EXPECT_EQ(markedBottom - marked.above, plainBottom - plain.above);
    }
  }
  RenderedText plain = render("SEVIYE");
  EXPECT_EQ(plain.above, 0) << "a plain line's picture is its box";
  EXPECT_EQ(plain.below, 0);
}
