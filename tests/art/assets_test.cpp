// The generated asset root holds every image of the manifest with its size and
// frame layout, the font with the Turkish letters, a theme long enough to
// repeat from 32.5 s, and every sound effect, short and clean.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "art/manifest.h"
#include "rgba_picture.h"

namespace {

using kz::art::Asset;

std::string assetPath(std::string_view relative) { return std::string(KZ_ASSET_DIR) + "/" + std::string(relative); }


// Frames count from 0 along the rows: with 4 columns, frame 5 sits in column 1 of row 1. One pixel
// with alpha above 0 is enough, whatever its colour.
bool frameHasInk(const SDL_Surface& surface, const Asset& asset, int frame) {
  int columns = asset.width / asset.frameWidth;
  int x0 = (frame % columns) * asset.frameWidth, y0 = (frame / columns) * asset.frameHeight;
  const auto* pixels = static_cast<const std::uint8_t*>(surface.pixels);
  for (int y = y0; y < y0 + asset.frameHeight; ++y) {
    for (int x = x0; x < x0 + asset.frameWidth; ++x) {
      // Rows lie pitch bytes apart, which can be more than width * 4, as SDL may pad them.
      if (pixels[y * surface.pitch + x * 4 + 3] > 0) return true;
    }
  }
  return false;
}

TEST(ArtManifest, SheetLayoutsAddUp) {
  std::set<std::string_view> paths;
  for (const Asset& asset : kz::art::assets) {
    SCOPED_TRACE(std::string(asset.path));
    EXPECT_TRUE(paths.insert(asset.path).second) << "listed twice";
    // These two checks are fatal because the frame size is a divisor below, and it must not be
    // zero there.
    ASSERT_GT(asset.frameWidth, 0);
    ASSERT_GT(asset.frameHeight, 0);
    EXPECT_EQ(asset.width % asset.frameWidth, 0);
    EXPECT_EQ(asset.height % asset.frameHeight, 0);
    int columns = asset.width / asset.frameWidth, slots = columns * (asset.height / asset.frameHeight);
    EXPECT_LE(asset.frameCount, slots);
    // Free slots may only lie in the last row: 4 columns by 3 rows give 12 slots, so 9 to 12
    // frames pass and 8 fail.
    EXPECT_GT(asset.frameCount, slots - columns) << "a whole row of the sheet is unused";
  }
  EXPECT_NE(kz::art::findAsset("images/barrier.png"), nullptr);
  EXPECT_EQ(kz::art::findAsset("images/nothing.png"), nullptr);
}

TEST(ArtManifest, CharacterRowsNameTheirImagesAndAlternateGender) {
  ASSERT_EQ(kz::art::characterImages.size(), 43u);
  for (std::size_t i = 0; i < kz::art::characterImages.size(); ++i) {
    const auto& row = kz::art::characterImages[i];
    char expected[32];
    std::snprintf(expected, sizeof expected, "char_%02zu.png", i + 1);
    EXPECT_EQ(row.file, expected);
    EXPECT_EQ(row.gender, i % 2 == 0 ? 'M' : 'F') << "row " << i + 1;
    std::string sprite = "images/Characters/Sprite/" + std::string(row.file);
    std::string icon = "images/Characters/Icon/" + std::string(row.file);
    EXPECT_NE(kz::art::findAsset(sprite), nullptr) << sprite;
    EXPECT_NE(kz::art::findAsset(icon), nullptr) << icon;
  }
}

TEST(ArtAssets, EveryImageHasItsSizeAndEveryFrameIsDrawn) {
  // IMG_Init returns the set of formats that are ready, so the PNG bit is picked out before the
  // comparison.
  ASSERT_NE(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, 0) << IMG_GetError();
  for (const Asset& asset : kz::art::assets) {
    SCOPED_TRACE(std::string(asset.path));
    Surface surface = loadRgba(assetPath(asset.path));
    ASSERT_TRUE(surface) << IMG_GetError();
    EXPECT_EQ(surface->w, asset.width);
    EXPECT_EQ(surface->h, asset.height);
    for (int frame = 0; frame < asset.frameCount; ++frame) {
      // The barrier's burst rests on its last frame, which must show nothing.
      bool restFrame = asset.path == "images/barrier_explosion.png" && frame == asset.frameCount - 1;
      // The comparison works both ways: a blank frame fails, and so does a rest frame with a
      // single visible pixel.
      EXPECT_EQ(frameHasInk(*surface, asset, frame), !restFrame) << "frame " << frame + 1;
    }
  }
  IMG_Quit();
}

// The strongest alpha along a frame's outer edge.
int edgeAlpha(const SDL_Surface& surface, const Asset& asset, int frame) {
  int columns = asset.width / asset.frameWidth;
  int x0 = (frame % columns) * asset.frameWidth, y0 = (frame / columns) * asset.frameHeight;
  int x1 = x0 + asset.frameWidth - 1, y1 = y0 + asset.frameHeight - 1;
  const auto* pixels = static_cast<const std::uint8_t*>(surface.pixels);
  auto alpha = [&](int x, int y) { return static_cast<int>(pixels[y * surface.pitch + x * 4 + 3]); };
  int strongest = 0;
  // The two loops read each corner twice, which changes nothing for a maximum.
  for (int x = x0; x <= x1; ++x) strongest = std::max({strongest, alpha(x, y0), alpha(x, y1)});
  for (int y = y0; y <= y1; ++y) strongest = std::max({strongest, alpha(x0, y), alpha(x1, y)});
  return strongest;
}

// Pictures that fill their whole frame: backdrops, square icons, bar slices, flags.
bool fillsItsFrame(std::string_view path) {
  static const std::string_view fullFrames[] = {"images/bg.png",       "images/map_to2.png",   "images/map_2.png",
                                                "images/mainmenu.png", "images/market_bg.png", "images/progress.png",
                                                "images/xp_prog.png",  "images/tr.png",        "images/en.png"};
  if (path.starts_with("icons/noborder/")) return true;
  // Comparing string_views compares their text, so a path must match an entry in full, folder and
  // extension included.
  return std::find(std::begin(fullFrames), std::end(fullFrames), path) != std::end(fullFrames);
}

// Anything else is drawn inside its frame: a shape cut off at the edge shows a
// hard seam once the game scales or turns it.
TEST(ArtAssets, SpritesKeepClearOfTheirFrameEdges) {
  ASSERT_NE(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, 0) << IMG_GetError();
  for (const Asset& asset : kz::art::assets) {
    if (fillsItsFrame(asset.path)) continue;
    SCOPED_TRACE(std::string(asset.path));
    Surface surface = loadRgba(assetPath(asset.path));
    ASSERT_TRUE(surface) << IMG_GetError();
    for (int frame = 0; frame < asset.frameCount; ++frame) {
      // 24 of 255 is about 9 % opacity: a soft rim may reach the edge, a solid shape may not.
      EXPECT_LE(edgeAlpha(*surface, asset, frame), 24) << "frame " << frame + 1;
    }
  }
  IMG_Quit();
}

// The skills sheet's points line is dark red (0.6, 0, 0) at 0 points and dark
// green (0, 0.6, 0) otherwise: both read on the plate behind it, at 3:1 or more.
TEST(ArtAssets, UpgradePointsPlateLetsBothColoursOfItsLineRead) {
  ASSERT_NE(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, 0) << IMG_GetError();
  Surface plate = loadRgba(assetPath("images/upgrade_point.png"));
  ASSERT_TRUE(plate) << IMG_GetError();
  auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  auto luminance = [&](double r, double g, double b) {
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
  };
  auto contrast = [](double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); };
  const double red = luminance(0.6, 0, 0), green = luminance(0, 0.6, 0);
  // Behind the text: the plate's middle, between its stars, top to bottom.
  const auto* pixels = static_cast<const std::uint8_t*>(plate->pixels);
  for (int y = 24; y < plate->h - 24; y += 4) {
    for (int x = plate->w / 4; x < 3 * plate->w / 4; x += 8) {
      const std::uint8_t* p = pixels + y * plate->pitch + 4 * x;
      ASSERT_EQ(p[3], 255) << x << "," << y;
      const double behind = luminance(p[0] / 255.0, p[1] / 255.0, p[2] / 255.0);
      EXPECT_GE(contrast(behind, red), 3.0) << x << "," << y;
      EXPECT_GE(contrast(behind, green), 3.0) << x << "," << y;
    }
  }
  IMG_Quit();
}

TEST(ArtAssets, FontCarriesTheTurkishLetters) {
  ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  TTF_Font* font = TTF_OpenFont(assetPath(kz::art::fontPath).c_str(), 40);
  ASSERT_NE(font, nullptr) << TTF_GetError();
  // The code points of ı İ ş Ş ğ Ğ ü ö ç Ç.
  for (Uint32 letter : {0x131u, 0x130u, 0x15Fu, 0x15Eu, 0x11Fu, 0x11Eu, 0xFCu, 0xF6u, 0xE7u, 0xC7u}) {
    EXPECT_TRUE(TTF_GlyphIsProvided32(font, letter)) << std::hex << letter;
  }
  // The font has to be closed while SDL_ttf is still running, so before TTF_Quit.
  TTF_CloseFont(font);
  TTF_Quit();
}

// Sums the frames of an MPEG audio stream (ID3v2 tag skipped); 0 when unreadable.
double mp3Seconds(const std::vector<unsigned char>& data) {
  // Bit rates in kbit/s, looked up by the four-bit index in a frame header. The 0 entries at both
  // ends are never used, as those indexes are rejected below.
  static const int mpeg1Rates[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
  static const int mpeg2Rates[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
  static const int sampleRates[3] = {44100, 48000, 32000};
  std::size_t at = 0;
  if (data.size() > 10 && data[0] == 'I' && data[1] == 'D' && data[2] == '3') {
    // Each size byte of the tag carries only 7 bits, and the 10 header bytes are not counted in
    // the size. Size bytes 0, 0, 2, 1 mean 2 * 128 + 1 = 257, so the audio starts at 267.
    at = 10 + ((data[6] & 0x7f) << 21 | (data[7] & 0x7f) << 14 | (data[8] & 0x7f) << 7 | (data[9] & 0x7f));
  }
  double seconds = 0;
  while (at + 4 <= data.size()) {
    // A frame starts with eleven set bits. Anything else is stepped over byte by byte until the
    // next frame is found.
    if (data[at] != 0xff || (data[at + 1] & 0xe0) != 0xe0) {
      ++at;
      continue;
    }
    int version = (data[at + 1] >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    int layer = (data[at + 1] >> 1) & 3;    // 1: layer III
    int rateIndex = data[at + 2] >> 4, srIndex = (data[at + 2] >> 2) & 3, padding = (data[at + 2] >> 1) & 1;
    // Reserved values, other layers and indexes without a known bit rate give no frame length, so
    // such a header is taken for a chance match and the search goes on one byte later.
    if (version == 1 || layer != 1 || srIndex == 3 || rateIndex == 0 || rateIndex == 15) {
      ++at;
      continue;
    }
    bool mpeg1 = version == 3;
    // The lower versions halve or quarter the rate: 44100 becomes 22050 for MPEG-2 and 11025 for
    // MPEG-2.5.
    int sampleRate = sampleRates[srIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    int bitrate = (mpeg1 ? mpeg1Rates : mpeg2Rates)[rateIndex] * 1000;
    int samples = mpeg1 ? 1152 : 576;
    // At 128 kbit/s and 44100 Hz this is 144 * 128000 / 44100, cut to 417 bytes, or 418 with
    // padding.
    std::size_t length = static_cast<std::size_t>(samples / 8 * bitrate / sampleRate + padding);
    if (length < 4) return 0;
    // A frame's playing time depends on its sample count and not on its bit rate, so streams of
    // varying bit rate add up correctly too.
    seconds += static_cast<double>(samples) / sampleRate;
    at += length;
  }
  return seconds;
}

TEST(ArtAssets, ThemeRunsWellPastItsRepeatPoint) {
  std::ifstream file(assetPath(kz::art::themePath), std::ios::binary);
  ASSERT_TRUE(file) << "no theme";
  std::vector<unsigned char> data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  double seconds = mp3Seconds(data);
  EXPECT_GE(seconds * 1000, kz::art::themeMinimumMs);
  EXPECT_GT(seconds * 1000, kz::art::themeLoopStartMs + 5000) << "the repeated part is too short";
}

// Every effect the game names is in the bank, short, silent at both ends (no
// click as it starts or stops) and below full scale, as the mixer decodes it.
TEST(ArtAssets, EveryEffectIsShortCleanAndBelowFullScale) {
  std::ifstream indexFile(assetPath(kz::art::effectsIndexPath));
  std::string word;
  double rate = 0;
  ASSERT_TRUE(indexFile >> word >> rate && word == "rate") << "no index of the effects";
  std::map<std::string, std::pair<long, long>> index;
  std::string name;
  long first = 0, count = 0;
  while (indexFile >> name >> first >> count) index[name] = {first, count};

  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0);
  ASSERT_EQ(Mix_OpenAudio(int(rate), AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
  Mix_Chunk* bank = Mix_LoadWAV(assetPath(kz::art::effectsPath).c_str());
  ASSERT_NE(bank, nullptr) << Mix_GetError();
  const auto* samples = reinterpret_cast<const std::int16_t*>(bank->abuf);
  const long total = long(bank->alen / 2);
  auto level = [&](long from, long to) {  // the loudest sample of [from, to), 0 to 1
    int loudest = 0;
    for (long i = std::max(0L, from); i < std::min(to, total); ++i) loudest = std::max(loudest, std::abs(int(samples[i])));
    return loudest / 32768.0;
  };
  const long edge = long(rate / 1000);  // the first and last millisecond
  for (std::string_view effect : kz::art::effectNames) {
    auto it = index.find(std::string(effect));
    ASSERT_NE(it, index.end()) << effect << " is not in the bank";
    auto [from, length] = it->second;
    ASSERT_LE(from + length, total) << effect;
    EXPECT_LE(length / rate * 1000, kz::art::effectLongestMs) << effect << " is long";
    double peak = level(from, from + length);
    EXPECT_GT(peak, 0.05) << effect << " is all but silent";
    EXPECT_LT(peak, 0.9) << effect << " comes near full scale";
    // The codec smears a strike a little ahead of itself (the mixer fades those
    // samples out as it reads the bank): a start is silent to that smear.
    EXPECT_LT(std::abs(samples[from]) / 32768.0, 0.025) << effect << " starts with a click";
    EXPECT_LT(level(from + length - edge, from + length), 0.01) << effect << " ends with a click";
  }
  Mix_FreeChunk(bank);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
