// The theme: a warm adventure tune in D major at 96 beats a minute, bars of
// 2.5 s. An intro of five bars and a first verse lead to the 32.5 s mark (bar
// 13); from there a rising middle part and a second verse run to the end, whose
// last bar leads back into bar 13 again, so the game can repeat the track from
// 32.5 s for ever. The repeated part is rendered as a ring: notes and echoes
// that ring past the end sound again at its start. The bar before 32.5 s is the
// same as the last bar, and it blends into the ring's own end just before the
// mark, so the first pass crosses 32.5 s as smoothly as every repeat.

#include "art/music.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

#include "art/manifest.h"
#include "art/paint.h"
#include "art/voices.h"

namespace kz::art {
namespace {

constexpr int kRate = kSampleRate;
constexpr double kBeat = 0.625;
constexpr double kBar = 4 * kBeat;
constexpr int kLoopBar = 13;
constexpr int kBars = 29;
constexpr double kTail = 4.0;  // seconds a bar rings on after its end

static_assert(kLoopBar * kBar * 1000 == themeLoopStartMs, "the repeat starts on a bar line");
static_assert(kBars * kBar * 1000 > themeMinimumMs, "the theme runs past its shortest length");

// A stretch of stereo sound starting at sample `origin` of the track.
struct Stereo {
  std::size_t origin;
  std::vector<float> left, right;
  Stereo(std::size_t from, std::size_t n) : origin(from), left(n), right(n) {}
  std::size_t size() const { return left.size(); }
  void add(std::size_t i, double value, double pan) {  // i: sample of the track; pan: -1 left to 1 right
    if (i < origin || i - origin >= size()) return;
    left[i - origin] += static_cast<float>(value * std::sqrt(0.5 * (1 - pan)));
    right[i - origin] += static_cast<float>(value * std::sqrt(0.5 * (1 + pan)));
  }
};

std::size_t sampleAt(double seconds) { return static_cast<std::size_t>(std::max(0.0, seconds) * kRate); }

// Noise seeds follow the place in the bar, so that equal bars sound the same.
std::uint64_t seedAt(double start, int voice) {
  return static_cast<std::uint64_t>(std::lround(std::fmod(start, kBar) * 1000)) * 1009 +
         static_cast<std::uint64_t>(voice);
}

// Attack, hold and release: the loudness of a held note at time t.
double envelope(double t, double length, double attack, double release) {
  if (t < 0 || t > length + release) return 0;
  double a = std::min(1.0, t / attack);
  double r = t > length ? 1 - (t - length) / release : 1;
  return a * std::max(0.0, r);
}

// ---- voices ----------------------------------------------------------------

void flute(Stereo& out, double start, double length, int midi, double volume) {
  double f = frequency(midi), release = 0.22, phase = 0;
  Dice breath(seedAt(start, midi));
  for (std::size_t i = sampleAt(start), end = sampleAt(start + length + release); i < end; ++i) {
    double t = static_cast<double>(i) / kRate - start;
    double vibrato = 1 + 0.005 * std::min(1.0, std::max(0.0, t - 0.25) / 0.3) * std::sin(2 * M_PI * 5.2 * t);
    phase += 2 * M_PI * f * vibrato / kRate;
    double tone = std::sin(phase) + 0.22 * std::sin(2 * phase) + 0.07 * std::sin(3 * phase);
    double noise = (breath.unit() - 0.5) * 0.05;
    out.add(i, (tone + noise) * envelope(t, length, 0.07, release) * volume, 0.1);
  }
}

void horn(Stereo& out, double start, double length, int midi, double volume) {
  double f = frequency(midi), release = 0.35;
  for (std::size_t i = sampleAt(start), end = sampleAt(start + length + release); i < end; ++i) {
    double t = static_cast<double>(i) / kRate - start, s = 0;
    for (int n = 1; n <= 6; ++n) s += std::sin(2 * M_PI * f * n * t) / std::pow(n, 1.5);
    out.add(i, s * envelope(t, length, 0.14, release) * volume, -0.25);
  }
}

void pad(Stereo& out, double start, double length, const std::vector<int>& chord, double volume) {
  const double detune[3] = {-0.0035, 0, 0.0035}, pans[3] = {-0.6, 0, 0.6};
  for (int midi : chord) {
    double f = frequency(midi);
    for (int d = 0; d < 3; ++d) {
      double fd = f * (1 + detune[d]);
      for (std::size_t i = sampleAt(start), end = sampleAt(start + length + 1.0); i < end; ++i) {
        double t = static_cast<double>(i) / kRate - start;
        double s =
            std::sin(2 * M_PI * fd * t) + 0.25 * std::sin(4 * M_PI * fd * t) + 0.06 * std::sin(6 * M_PI * fd * t);
        double swell = 1 + 0.15 * std::sin(2 * M_PI * 0.2 * (t + start));
        out.add(i, s * swell * envelope(t, length, 0.7, 1.0) * volume, pans[d]);
      }
    }
  }
}

void harp(Stereo& out, double start, int midi, double volume, double pan) {
  std::size_t first = sampleAt(start), count = sampleAt(2.4);
  std::vector<float> string = pluck(frequency(midi), count, seedAt(start, midi));
  for (std::size_t n = 0; n < count; ++n) {
    double fade = n + 2000 > count ? static_cast<double>(count - n) / 2000 : 1;
    out.add(first + n, string[n] * volume * fade, pan);
  }
}

void bass(Stereo& out, double start, int midi, double volume) {
  double f = frequency(midi);
  for (std::size_t i = sampleAt(start), end = sampleAt(start + 1.4); i < end; ++i) {
    double t = static_cast<double>(i) / kRate - start;
    double s = std::sin(2 * M_PI * f * t) + 0.3 * std::sin(4 * M_PI * f * t) + 0.08 * std::sin(6 * M_PI * f * t);
    double env = std::min(1.0, t / 0.012) * std::exp(-t / 0.55) * std::min(1.0, (1.4 - t) / 0.1);
    out.add(i, s * env * volume, 0);
  }
}

void drum(Stereo& out, double start, double volume) {
  Dice dice(seedAt(start, 3));
  double phase = 0;
  for (std::size_t i = sampleAt(start), end = sampleAt(start + 0.6); i < end; ++i) {
    double t = static_cast<double>(i) / kRate - start;
    double f = 52 + 70 * std::exp(-t / 0.04);
    phase += 2 * M_PI * f / kRate;
    double body = std::sin(phase) * std::exp(-t / 0.22);
    double skin = dice.range(-1, 1) * std::exp(-t / 0.012) * 0.3;
    out.add(i, (body + skin) * volume * std::min(1.0, t / 0.002), 0);
  }
}

void shaker(Stereo& out, double start, double volume) {
  Dice dice(seedAt(start, 5));
  double previous = 0;
  for (std::size_t i = sampleAt(start), end = sampleAt(start + 0.09); i < end; ++i) {
    double t = static_cast<double>(i) / kRate - start;
    double n = dice.range(-1, 1), high = n - previous;
    previous = n;
    out.add(i, high * std::sin(M_PI * t / 0.09) * volume, 0.35);
  }
}

void chime(Stereo& out, double start, int midi, double volume) {
  double f = frequency(midi);
  for (std::size_t i = sampleAt(start), end = sampleAt(start + 2.5); i < end; ++i) {
    double t = static_cast<double>(i) / kRate - start;
    out.add(i, bell(f, t, 0.9) * volume * std::min(1.0, t / 0.003), -0.4);
  }
}

// ---- the score ---------------------------------------------------------------

struct Chord {
  std::vector<int> pad;  // held voicing
  int root;              // bass note
};

const Chord kD{{50, 54, 57, 62}, 38}, kBm{{47, 50, 54, 59}, 35}, kG{{43, 50, 55, 59}, 43}, kA{{45, 52, 57, 61}, 45},
    kFsm{{42, 49, 54, 57}, 42}, kEm{{40, 47, 52, 55}, 40};

const std::array<const Chord*, kBars> kChords = {
    &kD,  &kBm, &kG,  &kA,   &kA,                   // intro
    &kD,  &kA,  &kBm, &kFsm, &kG,  &kD, &kG,  &kA,  // first verse
    &kBm, &kG,  &kD,  &kA,   &kBm, &kG, &kEm, &kA,  // the rising middle (the repeat starts here)
    &kD,  &kA,  &kBm, &kFsm, &kG,  &kD, &kEm, &kA,  // second verse, leading back to the middle
};

struct Note {
  double beat, beats;
  int midi;
};
using Phrase = std::vector<Note>;

const Phrase kVerse[8] = {
    {{0, 2, 69}, {2, 1, 66}, {3, 1, 69}},
    {{0, 3, 76}, {3, 1, 73}},
    {{0, 1, 74}, {1, 1, 73}, {2, 2, 71}},
    {{0, 3, 69}, {3, 1, 66}},
    {{0, 1, 67}, {1, 1, 69}, {2, 1, 71}, {3, 1, 74}},
    {{0, 2, 78}, {2, 1, 76}, {3, 1, 74}},
    {{0, 1, 71}, {1, 1, 74}, {2, 2, 76}},
    {{0, 3, 73}, {3, 1, 76}},
};

const Phrase kMiddle[8] = {
    {{0, 2, 78}, {2, 1, 74}, {3, 1, 71}},
    {{0, 3, 74}, {3, 1, 71}},
    {{0, 1, 69}, {1, 1, 74}, {2, 1, 78}, {3, 1, 81}},
    {{0, 2, 79}, {2, 1, 78}, {3, 1, 76}},
    {{0, 3, 78}, {3, 1, 74}},
    {{0, 1, 71}, {1, 1, 74}, {2, 2, 79}},
    {{0, 1, 79}, {1, 1, 78}, {2, 1, 76}, {3, 1, 71}},
    {{0, 4, 73}},
};

// Two steps down the D major scale.
int thirdBelow(int midi) {
  static const int scale[7] = {2, 4, 6, 7, 9, 11, 13};  // D E F# G A B C#, as semitones above C
  int octave = (midi - 2) / 12, degree = 0;
  int inOctave = midi - 12 * octave;
  while (degree < 6 && scale[degree] < inOctave) ++degree;
  int target = degree - 2;
  return target >= 0 ? 12 * octave + scale[target] : 12 * (octave - 1) + scale[target + 7];
}

void playBar(Stereo& out, int bar) {
  const Chord& chord = *kChords[bar];
  double t0 = bar * kBar;
  bool intro = bar < 5, looping = bar >= kLoopBar;
  pad(out, t0, kBar, chord.pad, intro ? 0.028 : 0.022);
  // Harp arpeggio in eighths over the chord, an octave up.
  static const int pattern[8] = {0, 1, 2, 3, 2, 1, 2, 3};
  for (int k = 0; k < 8; ++k) {
    int midi = chord.pad[pattern[k]] + 12;
    harp(out, t0 + k * kBeat / 2, midi, (k % 2 ? 0.13 : 0.18), k % 2 ? 0.4 : -0.2);
  }
  if (!intro) {
    bass(out, t0, chord.root, 0.3);
    bass(out, t0 + 2 * kBeat, chord.root + 7 > 47 ? chord.root - 5 : chord.root + 7, 0.22);
  }
  if (bar == 4) {
    for (int k = 0; k < 4; ++k) chime(out, t0 + k * kBeat, 69 + 2 * k + (k == 3 ? 1 : 0), 0.09);
  }
  if (bar >= 5) {
    const Phrase& phrase = bar < kLoopBar ? kVerse[bar - 5] : bar < 21 ? kMiddle[bar - kLoopBar] : kVerse[bar - 21];
    for (const Note& note : phrase) {
      flute(out, t0 + note.beat * kBeat, note.beats * kBeat - 0.04, note.midi, 0.2);
      if (bar >= kLoopBar && bar < 21) horn(out, t0 + note.beat * kBeat, note.beats * kBeat, note.midi - 12, 0.07);
      // The second verse gains a soft voice a third below; its last bar stays bare, as the bar before 32.5 s is.
      if (bar >= 21 && bar < kBars - 1)
        horn(out, t0 + note.beat * kBeat, note.beats * kBeat, thirdBelow(note.midi), 0.045);
    }
  }
  if (looping || bar >= 9) {
    // The verse's drums come in softly; the bar before the repeat plays as the last bar does.
    double soft = looping || bar == kLoopBar - 1 ? 1.0 : 0.6;
    drum(out, t0, 0.4 * soft);
    drum(out, t0 + 2 * kBeat, 0.25 * soft);
    for (int k = 0; k < 8; ++k) shaker(out, t0 + k * kBeat / 2, (k % 2 ? 0.05 : 0.025) * soft);
  }
  if (bar == kLoopBar - 1 || bar == kBars - 1) {
    // A drum roll into the middle part, the same on the first pass and on every repeat.
    for (int k = 0; k < 3; ++k) drum(out, t0 + 3 * kBeat + k * kBeat / 3, 0.2 + 0.08 * k);
  }
}

// A small stereo room (four combs and two all-passes a side).
void reverb(Stereo& io, double wet) {
  struct Comb {
    std::vector<float> line;
    std::size_t at = 0;
    float store = 0;
  };
  struct AllPass {
    std::vector<float> line;
    std::size_t at = 0;
  };
  const int combLengths[4] = {1557, 1617, 1491, 1422}, passLengths[2] = {556, 225};
  for (int channel = 0; channel < 2; ++channel) {
    std::vector<float>& data = channel == 0 ? io.left : io.right;
    int spread = channel * 23;
    Comb combs[4];
    AllPass passes[2];
    for (int k = 0; k < 4; ++k) combs[k].line.assign(static_cast<std::size_t>(combLengths[k] + spread), 0);
    for (int k = 0; k < 2; ++k) passes[k].line.assign(static_cast<std::size_t>(passLengths[k] + spread), 0);
    for (float& sample : data) {
      float input = sample * 0.2f, sum = 0;
      for (Comb& c : combs) {
        float out = c.line[c.at];
        c.store = out * 0.8f + c.store * 0.2f;
        c.line[c.at] = input + c.store * 0.84f;
        c.at = (c.at + 1) % c.line.size();
        sum += out;
      }
      for (AllPass& a : passes) {
        float delayed = a.line[a.at];
        a.line[a.at] = sum + delayed * 0.5f;
        sum = delayed - sum * 0.5f;
        a.at = (a.at + 1) % a.line.size();
      }
      sample = sample + static_cast<float>(wet) * sum;
    }
  }
}

// Mixes the parts of bars [first, last) into a buffer starting at `origin`;
// with `ring`, sound past the end wraps round to the start.
Stereo mixBars(const std::vector<Stereo>& parts, int first, int last, std::size_t origin, std::size_t length,
               bool ring) {
  Stereo mix(origin, length);
  for (int bar = first; bar < last; ++bar) {
    const Stereo& part = parts[static_cast<std::size_t>(bar)];
    for (std::size_t i = 0; i < part.size(); ++i) {
      std::size_t at = part.origin + i - origin;
      if (ring) at %= length;
      if (at >= length) break;
      mix.left[at] += part.left[i];
      mix.right[at] += part.right[i];
    }
  }
  return mix;
}

// Echoes of a ring: the room is run over the ring twice and keeps the second
// pass, whose start already carries the echoes of the end.
void reverbRing(Stereo& ring, double wet) {
  Stereo twice(0, ring.size() * 2);
  std::copy(ring.left.begin(), ring.left.end(), twice.left.begin());
  std::copy(ring.left.begin(), ring.left.end(), twice.left.begin() + static_cast<std::ptrdiff_t>(ring.size()));
  std::copy(ring.right.begin(), ring.right.end(), twice.right.begin());
  std::copy(ring.right.begin(), ring.right.end(), twice.right.begin() + static_cast<std::ptrdiff_t>(ring.size()));
  reverb(twice, wet);
  std::copy(twice.left.begin() + static_cast<std::ptrdiff_t>(ring.size()), twice.left.end(), ring.left.begin());
  std::copy(twice.right.begin() + static_cast<std::ptrdiff_t>(ring.size()), twice.right.end(), ring.right.begin());
}

// Bars are played on all cores, each into its own stretch.
std::vector<Stereo> playAllBars() {
  std::vector<Stereo> parts;
  for (int bar = 0; bar < kBars; ++bar) parts.emplace_back(sampleAt(bar * kBar), sampleAt(kBar + kTail));
  std::atomic<int> nextBar{0};
  auto player = [&] {
    for (int bar = nextBar++; bar < kBars; bar = nextBar++) playBar(parts[static_cast<std::size_t>(bar)], bar);
  };
  std::vector<std::thread> players;
  for (unsigned t = 0; t < std::clamp(std::thread::hardware_concurrency(), 1u, 8u); ++t) players.emplace_back(player);
  for (std::thread& thread : players) thread.join();
  return parts;
}

// The intro up to 32.5 s, then the ring. Parts are mixed in bar order, so the
// sums come out the same on every run.
Stereo composeTrack() {
  const std::size_t loopStart = sampleAt(kLoopBar * kBar), loopLength = sampleAt(kBars * kBar) - loopStart;
  std::vector<Stereo> parts = playAllBars();
  Stereo intro = mixBars(parts, 0, kLoopBar, 0, loopStart, false);
  reverb(intro, 0.9);
  Stereo ring = mixBars(parts, kLoopBar, kBars, loopStart, loopLength, true);
  reverbRing(ring, 0.9);
  // The intro's last moments blend into the ring's end, which runs on into 32.5 s.
  const std::size_t blend = sampleAt(0.35);
  for (std::size_t j = 0; j < blend; ++j) {
    double a = 0.5 - 0.5 * std::cos(M_PI * static_cast<double>(j) / blend);
    std::size_t i = loopStart - blend + j, k = loopLength - blend + j;
    intro.left[i] = static_cast<float>((1 - a) * intro.left[i] + a * ring.left[k]);
    intro.right[i] = static_cast<float>((1 - a) * intro.right[i] + a * ring.right[k]);
  }
  Stereo track(0, loopStart + loopLength);
  std::copy(intro.left.begin(), intro.left.end(), track.left.begin());
  std::copy(intro.right.begin(), intro.right.end(), track.right.begin());
  std::copy(ring.left.begin(), ring.left.end(), track.left.begin() + static_cast<std::ptrdiff_t>(loopStart));
  std::copy(ring.right.begin(), ring.right.end(), track.right.begin() + static_cast<std::ptrdiff_t>(loopStart));
  return track;
}

// Writes the track as 16-bit stereo PCM, its loudest moment just below full scale.
bool writeWav(const std::string& path, const Stereo& track) {
  float peak = 0;
  for (std::size_t i = 0; i < track.size(); ++i)
    peak = std::max({peak, std::abs(track.left[i]), std::abs(track.right[i])});
  double gain = peak > 0 ? 0.9 / peak : 1;
  std::vector<float> interleaved(track.size() * 2);
  for (std::size_t i = 0; i < track.size(); ++i) {
    double fadeIn = std::min(1.0, static_cast<double>(i) / 441.0);
    interleaved[2 * i] = static_cast<float>(track.left[i] * gain * fadeIn);
    interleaved[2 * i + 1] = static_cast<float>(track.right[i] * gain * fadeIn);
  }
  return writeWav16(path, 2, interleaved);
}

}  // namespace

bool writeThemeWav(const std::string& path) { return writeWav(path, composeTrack()); }

}  // namespace kz::art
